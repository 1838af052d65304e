// The renderer's geometry on tiny hand-made bitmaps: layer order and
// transparency, needle turns, icon images, moving-image windows, sprite
// masks, scale, night lighting and the errors for missing bitmaps.
#include "bench/draw/render.h"

#include "frame/records.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>

namespace {

using gaugebench::BenchError;
using gaugebench::Bitmap;
using gaugebench::ElementState;
using gaugebench::Image;
using gaugebench::RenderOptions;

constexpr uint32_t RED = 0xFF0000, GREEN = 0x00FF00, BLUE = 0x0000FF, WHITE = 0xFFFFFF, GREY = 0x808080;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A bitmap drawn as text rows: '.' black (transparent), R G B W Y (grey)
// colours, digits 1-8 shades of red (20 per step) for strips.
Bitmap art(std::initializer_list<const char*> rows)
{
    Bitmap b;
    b.height = static_cast<int>(rows.size());
    b.width = static_cast<int>(std::string(*rows.begin()).size());
    b.palette.assign(256, 0);
    for (const char* row : rows)
        for (const char* c = row; *c != '\0'; ++c) {
            const auto index = static_cast<uint8_t>(*c);
            uint32_t rgb = 0;
            switch (*c) {
            case 'R': rgb = RED; break;
            case 'G': rgb = GREEN; break;
            case 'B': rgb = BLUE; break;
            case 'W': rgb = WHITE; break;
            case 'Y': rgb = GREY; break;
            case '.': rgb = 0; break;
            default: rgb = static_cast<uint32_t>(*c - '0') * 20 << 16; break;
            }
            b.palette[index] = rgb;
            b.indices.push_back(index);
        }
    return b;
}

Bitmap blank(int w, int h)
{
    Bitmap b;
    b.width = w;
    b.height = h;
    b.palette.assign(256, 0);
    b.indices.assign(static_cast<size_t>(w) * h, 0);
    return b;
}

struct Scene {
    std::map<uint32_t, Bitmap> bitmaps;
    std::vector<ElementState> elements;

    void add(ELEMENT_HEADER& e)
    {
        ElementState s;
        s.element = &e;
        s.depth = static_cast<uint32_t>(elements.size());
        elements.push_back(s);
    }
    ElementState& top() { return elements.back(); }

    Image render(RenderOptions options = {}) const
    {
        gaugebench::BitmapLookup lookup = [this](uint32_t id) -> const Bitmap* {
            auto it = bitmaps.find(id);
            return it == bitmaps.end() ? nullptr : &it->second;
        };
        return gaugebench::render_elements(elements, lookup, options, "fixture_gauges", "Fixture");
    }
};

uint32_t rgb(const Image& image, int x, int y)
{
    const Image::Pixel p = image.at(x, y);
    return p.a == 0 ? 0 : p.rgb();
}

bool near_rgb(uint32_t actual, uint32_t expected, int tolerance)
{
    for (int shift = 0; shift < 24; shift += 8)
        if (std::abs(int((actual >> shift) & 0xFF) - int((expected >> shift) & 0xFF)) > tolerance)
            return false;
    return true;
}

// Every opaque pixel as "x,y=rrggbb", to compare whole small pictures.
std::map<std::pair<int, int>, uint32_t> opaque_pixels(const Image& image)
{
    std::map<std::pair<int, int>, uint32_t> drawn;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (image.at(x, y).a != 0)
                drawn[{x, y}] = image.at(x, y).rgb();
    return drawn;
}

ELEMENT_STATIC_IMAGE background(uint32_t id) { return static_image({id, {0, 0}, {0, 0}, FLAGS_PLAIN}, nullptr, nullptr); }

TEST(Render, LayersInChainOrderWithBlackTransparentAndHiddenSkipped)
{
    Scene scene;
    scene.bitmaps[1] = art({"YYYY", "YYYY", "YYY.", "YYYY"});
    scene.bitmaps[2] = art({"R.", "RR"});
    scene.bitmaps[3] = art({"GG", "GG"});
    scene.bitmaps[4] = art({"BB", "BB"});
    auto bg = background(1);
    auto red = static_image({2, {1, 1}, {0, 0}, FLAGS_PLAIN}, nullptr, nullptr);
    auto green = static_image({3, {2, 2}, {0, 0}, FLAGS_PLAIN}, nullptr, nullptr);
    auto hidden_blue = static_image({4, {0, 0}, {0, 0}, FLAGS_PLAIN | IMAGE_HIDDEN}, nullptr, nullptr);
    scene.add(bg.header);
    scene.add(red.header);
    scene.add(green.header);
    scene.add(hidden_blue.header);

    const Image image = scene.render();
    ASSERT_EQ(image.width, 4);
    ASSERT_EQ(image.height, 4);
    EXPECT_EQ(rgb(image, 0, 0), GREY);       // the hidden blue layer is not drawn
    EXPECT_EQ(rgb(image, 1, 1), RED);
    EXPECT_EQ(rgb(image, 2, 1), GREY);       // black in the red layer: the background shows
    EXPECT_EQ(rgb(image, 2, 2), GREEN);      // the later layer covers the earlier one
    EXPECT_EQ(rgb(image, 3, 3), GREEN);
    EXPECT_EQ(image.at(0, 3).a, 255);
    EXPECT_EQ(image.at(3, 2).a, 255);        // covered by green
    scene.elements.pop_back();
    scene.elements.pop_back();
    EXPECT_EQ(scene.render().at(3, 2).a, 0); // black background pixel: transparent
}

TEST(Render, NeedleTurnsClockwiseAboutItsPivot)
{
    // A 4-pixel needle pointing right, pivot at its first pixel, placed with
    // the pivot on (4,4) of a 9x9 gauge.
    struct Case {
        double angle_deg;
        std::map<std::pair<int, int>, uint32_t> pixels;
    };
    const Case cases[] = {
        {0, {{{4, 4}, GREEN}, {{5, 4}, RED}, {{6, 4}, RED}, {{7, 4}, BLUE}}},
        {90, {{{4, 4}, GREEN}, {{4, 5}, RED}, {{4, 6}, RED}, {{4, 7}, BLUE}}},  // clockwise: down
        {180, {{{4, 4}, GREEN}, {{3, 4}, RED}, {{2, 4}, RED}, {{1, 4}, BLUE}}},
        {-90, {{{4, 4}, GREEN}, {{4, 3}, RED}, {{4, 2}, RED}, {{4, 1}, BLUE}}},
        {450, {{{4, 4}, GREEN}, {{4, 5}, RED}, {{4, 6}, RED}, {{4, 7}, BLUE}}},
        {kNaN, {}},
    };
    for (const Case& c : cases) {
        Scene scene;
        scene.bitmaps[1] = blank(9, 9);
        scene.bitmaps[2] = art({"GRRB"});
        auto bg = background(1);
        auto hand = needle({2, {4, 4}, {0, 0}, FLAGS_ROTATED}, {0, nullptr}, nullptr, nullptr);
        scene.add(bg.header);
        scene.add(hand.header);
        scene.top().needle_angle_deg = c.angle_deg;
        EXPECT_EQ(opaque_pixels(scene.render()), c.pixels) << "angle " << c.angle_deg;
    }
}

TEST(Render, NeedleAtAnOddAngleIsSampledWithoutBlackFringes)
{
    Scene scene;
    scene.bitmaps[1] = blank(21, 21);
    scene.bitmaps[2] = art({"WWWWWWWWWW"});
    auto bg = background(1);
    auto hand = needle({2, {10, 10}, {0, 0}, FLAGS_ROTATED}, {0, nullptr}, nullptr, nullptr);
    scene.add(bg.header);
    scene.add(hand.header);
    scene.top().needle_angle_deg = 45;
    const Image image = scene.render();
    // Along the diagonal down-right, the white needle; no pixel anywhere is
    // darker than white (transparent neighbours are not mixed in).
    EXPECT_EQ(rgb(image, 13, 13), WHITE);
    EXPECT_EQ(rgb(image, 16, 16), WHITE);
    EXPECT_EQ(image.at(18, 18).a, 0);  // past the tip
    EXPECT_EQ(image.at(7, 7).a, 0);
    for (const auto& [at, colour] : opaque_pixels(image))
        EXPECT_EQ(colour, WHITE) << at.first << "," << at.second;
}

TEST(Render, IconShowsTheImageAtItsIndex)
{
    struct Case {
        int image;
        uint32_t shown;  // 0: nothing
    };
    for (const Case c : {Case{0, RED}, Case{1, GREEN}, Case{2, BLUE}, Case{-1, 0}, Case{3, 0}}) {
        Scene scene;
        scene.bitmaps[1] = blank(2, 2);
        scene.bitmaps[10] = art({"R"});
        scene.bitmaps[11] = art({"G"});
        scene.bitmaps[12] = art({"B"});
        auto bg = background(1);
        auto lamp = icon({10, {1, 1}, {0, 0}, FLAGS_BRIGHT}, {0, 3, nullptr}, nullptr, nullptr);
        scene.add(bg.header);
        scene.add(lamp.header);
        scene.top().icon_image = c.image;
        EXPECT_EQ(rgb(scene.render(), 1, 1), c.shown) << "image " << c.image;
    }
}

TEST(Render, MovingImageShowsTheStripBehindItsWindow)
{
    // Strip of eight shades 1..8 (shade 5 black), window of four pixels with
    // a black (closed) third pixel; x range 0 to 100, so the strip moves by
    // up to 8 - 4 = 4 pixels.
    struct Case {
        double x;
        double min, max;
        std::vector<uint32_t> row;  // the four window pixels
    };
    auto shade = [](int n) { return static_cast<uint32_t>(n * 20) << 16; };
    const Case cases[] = {
        {0, 0, 100, {shade(1), shade(2), 0, shade(4)}},
        {50, 0, 100, {shade(3), shade(4), 0, shade(6)}},    // f = 0.5: from pixel 2
        {37.5, 0, 100, {shade(3), shade(4), 0, shade(6)}},  // 1.5 pixels: rounded
        {100, 0, 100, {0, shade(6), 0, shade(8)}},          // strip pixel 4 is black: nothing
        {250, 0, 100, {0, shade(6), 0, shade(8)}},          // clamped to the end
        {-40, 0, 100, {shade(1), shade(2), 0, shade(4)}},   // clamped to the start
        {75, 100, 0, {shade(2), shade(3), 0, 0}},           // reversed range: f = 0.25
        {7, 0, 0, {shade(1), shade(2), 0, shade(4)}},       // empty range: the start
        {kNaN, 0, 100, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        Scene scene;
        scene.bitmaps[1] = blank(6, 1);
        scene.bitmaps[20] = art({"1234.678"});
        scene.bitmaps[21] = art({"WW.W"});
        auto bg = background(1);
        auto drum = moving_image({20, {1, 0}, {0, 0}, FLAGS_LUMINOUS}, {0, c.min, c.max, nullptr}, {0, 0, 1, nullptr},
                                 nullptr, nullptr);
        scene.add(bg.header);
        scene.add(drum.header);
        scene.top().value = c.x;
        const Image image = scene.render();
        std::vector<uint32_t> row;
        for (int x = 1; x <= 4; ++x)
            row.push_back(rgb(image, x, 0));
        EXPECT_EQ(row, c.row) << "x " << c.x << " range " << c.min << " to " << c.max;
        EXPECT_EQ(image.at(0, 0).a, 0);
        EXPECT_EQ(image.at(5, 0).a, 0);
    }
}

TEST(Render, MovingImageStripShorterThanItsWindowSitsAtTheFarEndAtFullRange)
{
    // A 1-row strip behind a 3-row window with y at the top of its range:
    // the strip starts 1 - 3 = -2 pixels in, so it shows in the bottom row.
    Scene scene;
    scene.bitmaps[1] = blank(2, 3);
    scene.bitmaps[20] = art({"RG"});
    scene.bitmaps[21] = art({"WW", "WW", "WW"});
    auto bg = background(1);
    auto tape = moving_image({20, {0, 0}, {0, 0}, FLAGS_LUMINOUS}, {0, 0, 0, nullptr}, {0, 0, 1, nullptr}, nullptr,
                             nullptr);
    scene.add(bg.header);
    scene.add(tape.header);
    scene.top().value_y = 1.0;
    const std::map<std::pair<int, int>, uint32_t> expected = {{{0, 2}, RED}, {{1, 2}, GREEN}};
    EXPECT_EQ(opaque_pixels(scene.render()), expected);
}

TEST(Render, SpriteTurnsCounterClockwiseShrunkAndClippedByItsMask)
{
    // An 8x8 texture of four coloured quadrants at texture scale 2 covers a
    // 4x4 gauge, centred on (2,2). The mask opens the left half only.
    struct Case {
        double rotation;
        double scale;  // the sprite's rotation scale
        uint32_t top_left, bottom_left;
    };
    const Case cases[] = {
        {0, 1, RED, BLUE},
        {90, 1, GREEN, RED},    // counter-clockwise: top-right comes to top-left
        {-90, 1, BLUE, WHITE},  // clockwise
        {45, 2, GREEN, RED},    // value times the rotation scale
        {360 * 1e6 + 180, 1, WHITE, GREEN},
    };
    for (const Case& c : cases) {
        Scene scene;
        scene.bitmaps[1] = blank(4, 4);
        scene.bitmaps[30] = art({"RRRRGGGG", "RRRRGGGG", "RRRRGGGG", "RRRRGGGG",  //
                                 "BBBBWWWW", "BBBBWWWW", "BBBBWWWW", "BBBBWWWW"});
        scene.bitmaps[31] = art({"WW..", "WW..", "WW..", "WW.."});
        auto bg = background(1);
        auto card = sprite({30, {0, 0}, {2, 2}, FLAGS_ROTATED}, {0, c.scale, nullptr, 2.0f, 2.0f}, nullptr, nullptr);
        scene.add(bg.header);
        scene.add(card.header);
        scene.top().value = c.rotation;
        const Image image = scene.render();
        EXPECT_EQ(rgb(image, 0, 0), c.top_left) << "rotation " << c.rotation;
        EXPECT_EQ(rgb(image, 1, 1), c.top_left) << "rotation " << c.rotation;
        EXPECT_EQ(rgb(image, 0, 3), c.bottom_left) << "rotation " << c.rotation;
        for (int y = 0; y < 4; ++y)
            for (int x = 2; x < 4; ++x)
                EXPECT_EQ(image.at(x, y).a, 0) << "masked pixel " << x << "," << y;
    }
}

TEST(Render, NonFiniteSpriteRotationDrawsNothing)
{
    for (double rotation : {kNaN, std::numeric_limits<double>::infinity()}) {
        Scene scene;
        scene.bitmaps[1] = blank(4, 4);
        scene.bitmaps[30] = art({"RR", "RR"});
        scene.bitmaps[31] = art({"WWWW", "WWWW", "WWWW", "WWWW"});
        auto bg = background(1);
        auto card = sprite({30, {0, 0}, {2, 2}, FLAGS_ROTATED}, {0, 1.0, nullptr, 1.0f, 1.0f}, nullptr, nullptr);
        scene.add(bg.header);
        scene.add(card.header);
        scene.top().value = rotation;
        EXPECT_TRUE(opaque_pixels(scene.render()).empty()) << rotation;
    }
}

TEST(Render, ScaleSetsTheImageSizeAndEnlargesEveryLayer)
{
    Scene scene;
    scene.bitmaps[1] = art({"YYYY", "YYYY"});
    scene.bitmaps[2] = art({"RG"});
    scene.bitmaps[3] = art({"GRRB"});
    auto bg = background(1);
    auto mark = static_image({2, {2, 1}, {0, 0}, FLAGS_PLAIN}, nullptr, nullptr);
    auto hand = needle({3, {0, 0}, {0, 0}, FLAGS_ROTATED}, {0, nullptr}, nullptr, nullptr);
    scene.add(bg.header);
    scene.add(mark.header);
    scene.add(hand.header);

    // The needle is mixed bilinearly, so its edge softens over the output
    // pixels within half a gauge pixel of it (row 3 here), and the scale's
    // 16.16 fixed point lets a neighbour in by a weight of 1/128: compared
    // to within 3 per channel.
    const Image big = scene.render({3.0, false});
    ASSERT_EQ(big.width, 12);
    ASSERT_EQ(big.height, 6);
    for (int y = 4; y < 6; ++y) {
        EXPECT_PRED3(near_rgb, rgb(big, 6, y), RED, 3);
        EXPECT_PRED3(near_rgb, rgb(big, 8, y), RED, 3);
        EXPECT_PRED3(near_rgb, rgb(big, 9, y), GREEN, 3);
    }
    EXPECT_PRED3(near_rgb, rgb(big, 1, 1), GREEN, 3);  // the needle's pivot pixel, three times as large
    EXPECT_PRED3(near_rgb, rgb(big, 10, 1), BLUE, 3);  // its tip
    EXPECT_PRED3(near_rgb, rgb(big, 5, 4), GREY, 3);

    scene.elements.pop_back();  // a needle edge would fall on the half-size pixel centres
    const Image half = scene.render({0.5, false});
    EXPECT_EQ(half.width, 2);
    EXPECT_EQ(half.height, 1);
    EXPECT_EQ(rgb(half, 1, 0), GREEN);  // gauge pixel (3,1)

    for (double bad : {0.0, -1.0, 100.0, kNaN})
        EXPECT_THROW(scene.render({bad, false}), BenchError) << bad;
}

TEST(Render, NightLightsOnlyLuminousAndBrightLayers)
{
    Scene scene;
    scene.bitmaps[1] = art({"WWW"});
    scene.bitmaps[2] = art({"W"});
    auto bg = background(1);
    auto luminous = static_image({2, {1, 0}, {0, 0}, FLAGS_LUMINOUS}, nullptr, nullptr);
    auto lamp = static_image({2, {2, 0}, {0, 0}, FLAGS_BRIGHT}, nullptr, nullptr);
    scene.add(bg.header);
    scene.add(luminous.header);
    scene.add(lamp.header);

    const Image day = scene.render();
    const Image night = scene.render({1.0, true});
    EXPECT_EQ(rgb(day, 0, 0), WHITE);
    EXPECT_LT(night.at(0, 0).r, 128);
    EXPECT_EQ(night.at(0, 0).a, 255);
    EXPECT_EQ(rgb(night, 1, 0), WHITE);
    EXPECT_EQ(rgb(night, 2, 0), WHITE);
}

TEST(Render, MissingBitmapIsNamedWithModuleGaugeDepthAndId)
{
    struct Case {
        const char* what;
        uint32_t remove;
        const char* message;
    };
    const Case cases[] = {
        {"background", 1, "fixture_gauges: gauge 'Fixture', static image at depth 0: no bitmap 1"},
        {"strip window", 21, "moving image at depth 1: no bitmap 21"},
        {"icon image", 11, "icon at depth 2: no bitmap 11"},
    };
    for (const Case& c : cases) {
        Scene scene;
        scene.bitmaps[1] = blank(4, 4);
        scene.bitmaps[20] = art({"RRRR"});
        scene.bitmaps[21] = art({"WW"});
        scene.bitmaps[10] = art({"R"});
        scene.bitmaps[11] = art({"G"});
        auto bg = background(1);
        auto drum = moving_image({20, {0, 0}, {0, 0}, FLAGS_LUMINOUS}, {0, 0, 1, nullptr}, {0, 0, 0, nullptr}, nullptr,
                                 nullptr);
        auto lamp = icon({10, {0, 0}, {0, 0}, FLAGS_BRIGHT}, {0, 2, nullptr}, nullptr, nullptr);
        scene.add(bg.header);
        scene.add(drum.header);
        scene.add(lamp.header);
        scene.top().icon_image = 1;
        scene.bitmaps.erase(c.remove);
        try {
            scene.render();
            ADD_FAILURE() << c.what << ": no error";
        } catch (const BenchError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("fixture_gauges: gauge 'Fixture'"), std::string::npos) << e.what();
        }
    }
}

}  // namespace
