// The modules' artwork and sound, read back from the built modules: every
// bitmap a gauge names is there, sizes, which few bitmaps are 4 bits per pixel
// (the rest are 8) and that they keep their paint exactly, the warning sound's
// chunk layout, dial marks where the gauges' own scales put the needle for
// the printed value, and a generator that writes the same bytes every run.
#include "tests/support/test_support.h"

#include "clocks/clock_scale.h"
#include "com_radio/com_radio_scale.h"
#include "compass/compass_scale.h"
#include "frame/calibration.h"
#include "landing/landing_scale.h"
#include "pressure/pressure_scale.h"
#include "radio_altimeter/radio_altimeter_scale.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <tuple>
#include <unistd.h>
#include <string>
#include <vector>

namespace {

using gaugetest::ModuleBench;

const char* const kModules[] = {"panel_gauges", "landing_gauges", "pressure_gauges", "timepiece_gauges", "panel_link"};

constexpr double kPi = 3.14159265358979323846;

uint32_t read_u32(const unsigned char* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }
uint16_t read_u16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

int bits_per_pixel(const gaugebench::Module& module, uint32_t id)
{
    const ResourceBytes r = module.resource(RESOURCE_TYPE_BITMAP, nullptr, id);
    return r.data != nullptr && r.size >= 16 ? read_u16(r.data + 14) : 0;
}

double luminance(uint32_t rgb) { return ((rgb >> 16 & 0xFF) + (rgb >> 8 & 0xFF) + (rgb & 0xFF)) / 3.0; }

// ---- catalogue ---------------------------------------------------------------

// Walks every gauge's element chain and lists the bitmaps it draws: the
// element's own, an icon's further images, a moving image's window and a
// sprite's mask.
std::vector<std::pair<std::string, uint32_t>> bitmaps_named_by_gauges(const gaugebench::Module& module)
{
    std::vector<std::pair<std::string, uint32_t>> ids;
    for (GAUGEHDR* header : module.gauge_headers()) {
        const std::string gauge = header->gauge_name ? header->gauge_name : "?";
        ELEMENT_HEADER* e = header->elements_list ? header->elements_list[0] : nullptr;
        for (int depth = 0; e != nullptr && depth < 64; ++depth) {
            const std::string where = gauge + " depth " + std::to_string(depth);
            ids.emplace_back(where, e->resource_id);
            if (e->element_type == ELEMENT_TYPE_ICON) {
                const auto* icon = reinterpret_cast<const ELEMENT_ICON*>(e);
                for (uint32_t i = 1; i < icon->num_icons; ++i)
                    ids.emplace_back(where + " image " + std::to_string(i), e->resource_id + i);
            }
            if (e->element_type == ELEMENT_TYPE_MOVING_IMAGE || e->element_type == ELEMENT_TYPE_SPRITE)
                ids.emplace_back(where + " mask", e->resource_id + 1);
            e = e->next_element ? e->next_element[0] : nullptr;
        }
    }
    return ids;
}

TEST(ArtworkCatalogue, EveryBitmapThatAGaugeDrawsIsInItsModule)
{
    for (const char* name : kModules) {
        ModuleBench mb(name);
        for (const auto& [where, id] : bitmaps_named_by_gauges(mb.module)) {
            EXPECT_TRUE(mb.module.has_bitmap(id)) << name << " " << where << ": no bitmap " << id;
            if (mb.module.has_bitmap(id)) {
                const int bits = bits_per_pixel(mb.module, id);
                EXPECT_TRUE(bits == 4 || bits == 8) << name << " " << id << ": " << bits << " bits";
            }
        }
    }
}

// One bench per module, loaded when first asked for.
class ModuleBenches {
public:
    const gaugebench::Module& module(const std::string& name)
    {
        auto& bench = benches_[name];
        if (!bench)
            bench = std::make_unique<ModuleBench>(name);
        return bench->module;
    }

private:
    std::map<std::string, std::unique_ptr<ModuleBench>> benches_;
};

TEST(ArtworkCatalogue, Sizes)
{
    struct Case {
        const char* module;
        uint32_t id;
        int width, height;
    };
    const Case cases[] = {
        // small images: the clock's window images, the caging flag, the ADF's units index
        {"timepiece_gauges", 4117, 12, 11},
        {"timepiece_gauges", 4118, 12, 11},
        {"timepiece_gauges", 4119, 12, 11},
        {"panel_gauges", 10368, 15, 15},
        {"panel_gauges", 10373, 15, 15},
        {"panel_gauges", 13680, 4, 9},
        {"panel_gauges", 13685, 4, 9},
        // textures, strips and their windows
        {"panel_gauges", 8773, 256, 256},
        {"panel_gauges", 8774, 150, 150},
        {"panel_gauges", 10336, 1170, 30},
        {"panel_gauges", 10337, 90, 60},
        {"panel_gauges", 13317, 1100, 55},
        {"panel_gauges", 13840, 20, 450},
        {"panel_gauges", 13841, 20, 46},
        {"landing_gauges", 17173, 28, 275},
        {"landing_gauges", 25461, 206, 201},
        {"pressure_gauges", 9488, 256, 256},
        {"pressure_gauges", 9573, 50, 575},
        {"timepiece_gauges", 4352, 393, 358},
        {"timepiece_gauges", 4448, 216, 16},
        // further variants that no gauge draws
        {"panel_gauges", 8208, 166, 34},
        {"panel_gauges", 8224, 16, 170},
        {"panel_gauges", 8784, 256, 256},
        {"panel_gauges", 9889, 34, 16},
        {"panel_gauges", 10341, 1170, 30},
        {"panel_gauges", 13345, 200, 80},
        {"panel_gauges", 13717, 63, 63},
        {"pressure_gauges", 9493, 256, 256},
        {"pressure_gauges", 9509, 150, 183},
    };
    ModuleBenches benches;
    for (const Case& c : cases) {
        const gaugebench::Module& module = benches.module(c.module);
        ASSERT_TRUE(module.has_bitmap(c.id)) << c.module << " " << c.id;
        const gaugebench::Bitmap& b = module.bitmap(c.id);
        EXPECT_EQ(c.width, b.width) << c.id;
        EXPECT_EQ(c.height, b.height) << c.id;
    }
}

// Every bitmap is 8 bits per pixel but these four, small and of one or two
// flat colours, at 4: the caging flag by day and by night (red or orange, a
// white stripe) and the ADF's units index by day and by night. Each shows its
// paint exactly as the 8-bit palette holds it.
constexpr uint32_t kWhitePaint = 0xF0F0E6, kOrangePaint = 0xF28C1A, kLuminousGreen = 0x9EEB73;
struct FourBitBitmap {
    const char* module;
    uint32_t id;
    std::set<uint32_t> colours;
};
const FourBitBitmap kFourBitBitmaps[] = {
    {"panel_gauges", 10368, {0xFF0000, kWhitePaint}},
    {"panel_gauges", 10373, {kOrangePaint, kWhitePaint}},
    {"panel_gauges", 13680, {kWhitePaint}},
    {"panel_gauges", 13685, {kLuminousGreen}},
};

TEST(ArtworkCatalogue, FourBitsForExactlyTheListedBitmaps)
{
    for (const char* name : kModules) {
        ModuleBench mb(name);
        std::set<uint32_t> listed, four_bit;
        for (const FourBitBitmap& f : kFourBitBitmaps)
            if (std::string(f.module) == name)
                listed.insert(f.id);
        size_t bitmaps = 0;
        for (uint32_t id = 1; id <= 0xFFFF; ++id) {  // every id a resource can have
            if (!mb.module.has_bitmap(id))
                continue;
            ++bitmaps;
            const int bits = bits_per_pixel(mb.module, id);
            EXPECT_EQ(listed.count(id) ? 4 : 8, bits) << name << " " << id;
            if (bits == 4)
                four_bit.insert(id);
        }
        EXPECT_GE(bitmaps, 3u) << name;
        EXPECT_EQ(listed, four_bit) << name;
    }
}

TEST(ArtworkCatalogue, FourBitBitmapsKeepTheirPaintExactly)
{
    ModuleBenches benches;
    for (const FourBitBitmap& f : kFourBitBitmaps) {
        const gaugebench::Bitmap& b = benches.module(f.module).bitmap(f.id);
        std::set<uint32_t> shown;
        for (int y = 0; y < b.height; ++y)
            for (int x = 0; x < b.width; ++x)
                shown.insert(b.rgb_at(x, y));
        EXPECT_EQ(f.colours, shown) << f.id;
    }
}

TEST(ArtworkCatalogue, OpaqueDarkPaintIsNotTheTransparentBlack)
{
    // The clock's dial centre and the compass case are dark paint: they must
    // stay visible.
    ModuleBench clocks("timepiece_gauges");
    EXPECT_FALSE(clocks.module.bitmap(clock_scale::small::kBackground).transparent_at(60, 100));
    ModuleBench panel("panel_gauges");
    EXPECT_FALSE(panel.module.bitmap(8768).transparent_at(75, 30));
    // ... while a needle's background is transparent
    EXPECT_TRUE(panel.module.bitmap(8848).transparent_at(54, 0));
}

// ---- the warning sound -------------------------------------------------------

TEST(ArtworkSound, ChunkLayoutAndTone)
{
    ModuleBench mb("panel_gauges");
    const ResourceBytes r = mb.module.resource(0, "WAVE", radio_altimeter_scale::kWarningSoundId);
    ASSERT_NE(nullptr, r.data);
    ASSERT_GE(r.size, 12u);
    const unsigned char* p = r.data;
    EXPECT_EQ(0, std::memcmp(p, "RIFF", 4));
    EXPECT_EQ(r.size - 8, read_u32(p + 4));
    EXPECT_EQ(0, std::memcmp(p + 8, "WAVE", 4));

    struct Chunk {
        std::string tag;
        uint32_t size;
        const unsigned char* body;
    };
    std::vector<Chunk> chunks;
    for (uint32_t at = 12; at + 8 <= r.size;) {
        const uint32_t size = read_u32(p + at + 4);
        chunks.push_back({std::string(reinterpret_cast<const char*>(p + at), 4), size, p + at + 8});
        at += 8 + size + (size & 1);
    }
    ASSERT_EQ(4u, chunks.size());
    EXPECT_EQ("fmt ", chunks[0].tag);
    EXPECT_EQ(18u, chunks[0].size);
    EXPECT_EQ("fact", chunks[1].tag);
    EXPECT_EQ(4u, chunks[1].size);
    EXPECT_EQ("data", chunks[2].tag);
    EXPECT_EQ(35863u, chunks[2].size);
    EXPECT_EQ("smpl", chunks[3].tag);
    EXPECT_EQ(60u, chunks[3].size);

    const unsigned char* fmt = chunks[0].body;
    EXPECT_EQ(1, read_u16(fmt));           // PCM
    EXPECT_EQ(1, read_u16(fmt + 2));       // mono
    EXPECT_EQ(22050u, read_u32(fmt + 4));  // samples per second
    EXPECT_EQ(22050u, read_u32(fmt + 8));  // bytes per second
    EXPECT_EQ(1, read_u16(fmt + 12));      // block alignment
    EXPECT_EQ(8, read_u16(fmt + 14));      // bits
    EXPECT_EQ(0, read_u16(fmt + 16));      // extra size
    EXPECT_EQ(35863u, read_u32(chunks[1].body));

    // A tone, not noise or silence: loud, and crossing the middle at a
    // steady beep frequency (a few hundred to a few thousand Hz) within the
    // first beep; silent at both ends so that the loop does not click.
    const unsigned char* s = chunks[2].body;
    EXPECT_NEAR(128, s[0], 2);
    EXPECT_NEAR(128, s[35862], 2);
    int crossings = 0, peak = 0;
    for (int i = 1; i < 22050 / 10; ++i) {  // the first 0.1 s
        crossings += (s[i - 1] < 128) != (s[i] < 128);
        peak = std::max(peak, std::abs(s[i] - 128));
    }
    EXPECT_GT(peak, 40);
    const double hz = crossings / 2.0 / 0.1;
    EXPECT_GT(hz, 300);
    EXPECT_LT(hz, 3000);
}

// ---- dial marks against the gauges' scales -------------------------------------

// True when a light mark crosses the ray at angle deg between radii r0 and r1
// (looking a degree either side for antialiased edges).
bool light_mark_on_ray(const gaugebench::Bitmap& b, double cx, double cy, double deg, double r0, double r1)
{
    for (double d = deg - 1.0; d <= deg + 1.0; d += 0.5)
        for (double r = r0; r <= r1; r += 0.5) {
            const int x = static_cast<int>(std::lround(cx + r * std::cos(d * kPi / 180)));
            const int y = static_cast<int>(std::lround(cy + r * std::sin(d * kPi / 180)));
            if (x >= 0 && y >= 0 && x < b.width && y < b.height && !b.transparent_at(x, y) &&
                luminance(b.rgb_at(x, y)) > 150)
                return true;
        }
    return false;
}

TEST(DialMarks, TableNeedlesPointAtThePrintedValues)
{
    struct Case {
        const char* module;
        uint32_t dial;
        std::vector<CalibrationRow> rows;  // the needle's calibration about the dial centre (75,75)
        std::vector<double> printed;
    };
    const Case cases[] = {
        {"pressure_gauges", 9637, calibration_rows(pressure_scale::kAirspeed450Marks, 75, 75),
         {50, 100, 150, 200, 250, 300, 350, 400, 450}},
        {"pressure_gauges", 9648, calibration_rows(pressure_scale::kAirspeed800Marks, 75, 75),
         {50, 100, 150, 200, 300, 500, 700, 800}},
        {"pressure_gauges", 9744, calibration_rows(pressure_scale::kVario30Marks, 75, 75),
         {-30, -20, -10, -5, 0, 5, 10, 20}},
        {"panel_gauges", radio_altimeter_scale::kDialLuminousBitmap,
         calibration_rows(radio_altimeter_scale::kDialMarks, 75, 75),
         {0, 20, 40, 60, 80, 100, 150, 200, 250, 300, 400, 500, 600}},
    };
    for (const Case& c : cases) {
        ModuleBench mb(c.module);
        const gaugebench::Bitmap& dial = mb.module.bitmap(c.dial);
        for (double v : c.printed) {
            const double a = calibrated_angle(c.rows, v);
            EXPECT_TRUE(light_mark_on_ray(dial, 75, 75, a, 56, 64)) << c.dial << ": no mark for " << v << " at " << a;
        }
        // and no major mark a quarter of the way from one printed value to the next
        const double between = calibrated_angle(c.rows, c.printed[0] + (c.printed[1] - c.printed[0]) / 4);
        EXPECT_FALSE(light_mark_on_ray(dial, 75, 75, between, 54.5, 56.5)) << c.dial;
    }
}

TEST(DialMarks, AngleNeedlesPointAtThePrintedValues)
{
    ModuleBench pressure("pressure_gauges");
    const gaugebench::Bitmap& vario = pressure.module.bitmap(9733);
    for (double v : {-8.0, -5.0, -1.0, 0.0, 1.0, 5.0, 10.0}) {
        const double a = v * pressure_scale::kVario10DegPerMs + pressure_scale::kVario10ZeroDeg;
        EXPECT_TRUE(light_mark_on_ray(vario, 75, 75, a, 55, 64)) << "vario 10: " << v;
    }
    // altimeter: the long needle for 0, 100 ... 900 m (the digits 0-9)
    const gaugebench::Bitmap& alt = pressure.module.bitmap(9504);
    for (int m = 0; m < 1000; m += 100) {
        const double a = pressure_scale::kTwelveOClockDeg + pressure_scale::kMetreNeedleDegPerMetre * m;
        EXPECT_TRUE(light_mark_on_ray(alt, 75, 75, a, 56, 64)) << "altimeter: " << m;
    }
    // the clocks' hour marks
    ModuleBench clocks("timepiece_gauges");
    namespace cl = clock_scale;
    for (auto [id, c, r] : {std::tuple{cl::small::kMarkingsOneHour, cl::small::kDialCentre, cl::small::kMainDialRadiusPx},
                            std::tuple{cl::large::kMarkings, cl::large::kDialCentre, cl::large::kMainDialRadiusPx}}) {
        const gaugebench::Bitmap& dial = clocks.module.bitmap(id);
        for (int h = 0; h < 12; ++h) {
            const double a = cl::kTwelveOClockDeg + h * cl::kMainDialDegPerHour;
            EXPECT_TRUE(light_mark_on_ray(dial, c.x, c.y, a, r - 5, r - 1)) << id << ": hour " << h;
        }
    }
}

TEST(DialMarks, PressureRingLabelsStandWhereTheRingTurnsThem)
{
    // The ring turns counter-clockwise by (p - 760) x 3, so the label for p
    // is drawn (p - 760) x 3 clockwise of 3 o'clock; labelled mmHg carry a
    // longer tick than the others.
    ModuleBench mb("pressure_gauges");
    const gaugebench::Bitmap& ring = mb.module.bitmap(9488);
    const double k = pressure_scale::kRingTextureScale;
    for (double p : {710.0, 735.0, 760.0, 765.0, 815.0}) {
        const double a = (p - pressure_scale::kRingReferenceMmHg) * pressure_scale::kRingDegPerMmHg;
        EXPECT_TRUE(light_mark_on_ray(ring, 128, 128, a, 32.5 * k, 32.5 * k)) << p;
    }
    for (double p : {712.0, 758.0, 762.0}) {
        const double a = (p - pressure_scale::kRingReferenceMmHg) * pressure_scale::kRingDegPerMmHg;
        EXPECT_FALSE(light_mark_on_ray(ring, 128, 128, a, 32.7 * k, 32.7 * k)) << p;
    }
}

TEST(DialMarks, TapesCarryTheirTensWhereTheStripMovesThem)
{
    namespace cs = compass_scale;
    ModuleBench mb("panel_gauges");
    auto light = [](const gaugebench::Bitmap& b, double x, int y) {
        const int ix = static_cast<int>(std::lround(x));
        return ix >= 0 && ix < b.width && !b.transparent_at(ix, y) && luminance(b.rgb_at(ix, y)) > 150;
    };
    // GPK: heading H under the index at strip x = index + 3 (360 - H); only
    // the tens' ticks reach row 21.
    for (uint32_t id : {10336u, 10352u}) {
        const gaugebench::Bitmap& tape = mb.module.bitmap(id);
        for (int h : {370, 360, 350, 180, 90, 10, 0, -10}) {
            const double x = cs::kGpkTapeIndexX + cs::kGpkTapePxPerDeg * (360 - h);
            EXPECT_TRUE(light(tape, x, 21)) << id << ": heading " << h;
            EXPECT_FALSE(light(tape, x + 5 * cs::kGpkTapePxPerDeg, 21)) << id << ": heading " << h - 5;
        }
    }
    // GIK_Ext: heading H at strip x = index + 2.5 H; tens' ticks reach row 11.
    const gaugebench::Bitmap& ext = mb.module.bitmap(13317);
    for (int h : {-30, 0, 90, 180, 270, 360, 390}) {
        const double x = cs::kExtTapeIndexX + cs::kExtTapePxPerDeg * h;
        EXPECT_TRUE(light(ext, x, 11)) << "heading " << h;
        EXPECT_FALSE(light(ext, x + 5 * cs::kExtTapePxPerDeg, 11)) << "heading " << h + 5;
    }
}

// A drum digit is ink in the middle of its window and the rows between two
// digits are bare.
TEST(DialMarks, DrumDigitsSitInTheirWindows)
{
    auto row_has_ink = [](const gaugebench::Bitmap& b, int y) {
        for (int x = 0; x < b.width; ++x)
            if (luminance(b.rgb_at(x, y)) > 150)
                return true;
        return false;
    };
    struct Case {
        const char* module;
        uint32_t strip;
        double pitch, first_centre;
    };
    const Case cases[] = {
        {"panel_gauges", com_radio_scale::kDrumBitmap, com_radio_scale::kDrumDigitPitchPx,
         com_radio_scale::kDrumWindowHeightPx / 2.0},
        {"landing_gauges", landing_scale::kDrumBitmap, double(landing_scale::kDrumDigitPitchPx),
         landing_scale::kDrumWindowHeightPx / 2.0},
        {"landing_gauges", landing_scale::kFourthDrumBitmap, double(landing_scale::kDrumDigitPitchPx),
         landing_scale::kDrumWindowHeightPx / 2.0},
    };
    for (const Case& c : cases) {
        ModuleBench mb(c.module);
        const gaugebench::Bitmap& strip = mb.module.bitmap(c.strip);
        for (int d = 0; d <= 10; ++d) {
            const double centre = c.first_centre + c.pitch * d;
            EXPECT_TRUE(row_has_ink(strip, static_cast<int>(centre))) << c.strip << ": digit " << d;
            if (d < 10) {
                EXPECT_FALSE(row_has_ink(strip, static_cast<int>(centre + c.pitch / 2))) << c.strip << ": after " << d;
            }
        }
    }
    // the altimeter's magnified strip: dark ink on a light strip, the long
    // ticks at every fifth mmHg
    ModuleBench pressure("pressure_gauges");
    const gaugebench::Bitmap& ps = pressure.module.bitmap(9573);
    for (int p = 710; p <= 815; ++p) {
        const int y = pressure_scale::kStripWindowPx / 2 + pressure_scale::kStripPxPerMmHg * (p - 710);
        EXPECT_EQ(p % 5 == 0, luminance(ps.rgb_at(9, y)) < 100) << "strip at " << p << " mmHg";
    }
}

// ---- the generator -----------------------------------------------------------

#ifndef _WIN32
namespace fs = std::filesystem;

fs::path artgen_path() { return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "tools" / "artgen"; }

int run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()); }

std::vector<char> file_bytes(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// artgen runs on the build machine only: these two are native tests.
TEST(Artgen, WritesTheSameBytesOnEveryRun)
{
    const fs::path artgen = artgen_path();
    ASSERT_TRUE(fs::exists(artgen)) << artgen;
    const gaugetest::ScratchFolder scratch("artgen_test");
    const fs::path& root = scratch.path();
    for (const char* module : kModules) {
        const fs::path a = root / "a" / module, b = root / "b" / module;
        ASSERT_EQ(0, run(artgen.string() + " --module " + module + " --out " + a.string()));
        ASSERT_EQ(0, run(artgen.string() + " --module " + module + " --out " + b.string()));
        size_t files = 0;
        for (const auto& entry : fs::directory_iterator(a)) {
            const fs::path name = entry.path().filename();
            if (name.extension() == ".rc" || name.extension() == ".cpp")
                continue;  // these name their own folder
            EXPECT_EQ(file_bytes(entry.path()), file_bytes(b / name)) << module << " " << name;
            ++files;
        }
        EXPECT_GE(files, 3u) << module;
    }
}

TEST(Artgen, CommandLine)
{
    const std::string artgen = artgen_path().string();
    EXPECT_EQ(0, run(artgen + " --help"));
    EXPECT_EQ(0, run(artgen + " --list"));
    const gaugetest::ScratchFolder scratch("artgen_err");
    const fs::path log = scratch / "stderr.txt";
    EXPECT_NE(0, std::system((artgen + " --module no_such_module --out /tmp/x 2>" + log.string()).c_str()));
    const std::vector<char> err = file_bytes(log);
    EXPECT_NE(std::string::npos, std::string(err.begin(), err.end()).find("no_such_module"));
}
#endif

}  // namespace
