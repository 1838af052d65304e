// Draws the demo panel's background: a painted instrument panel with seams,
// screws and the placards under the instruments, written as a 24-bit .bmp.
//   make_background OUT.bmp
#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <vector>

namespace {

// Paints the whole picture into a cairo image in memory, then converts it by hand into the bytes
// of a bitmap file. Drawing goes from back to front: metal, seams and screws, then the placards.
// The pixels are read only after cairo has finished, and the file takes its final name only once
// it is completely written.
constexpr int kWidth = 1280;
constexpr int kHeight = 800;

struct Placard {
    // The middle of the text and its baseline, not a corner of the plate.
    double x, y;
    // Must be UTF-8, which cairo's text calls expect.
    const char* text;
};

// Under the gauges of panel.cfg (design coordinates = pixels here).
const Placard placards[] = {
    {85, 165, "ЧАСЫ"},          {250, 190, "СКОРОСТЬ"},  {430, 225, "ВЫСОТА"},   {620, 215, "ГИК"},
    {810, 190, "ВАР-10"},       {1000, 215, "ПСП-48"},   {1185, 185, "РВ"},      {85, 395, "СЕКУНДОМЕР"},
    {250, 430, "СКОРОСТЬ"},     {430, 430, "ВАР-30"},    {620, 445, "ГПК"},      {830, 365, "КУРС"},
    {985, 355, "СОГЛ."},        {1095, 375, "ОПАСН. ВЫСОТА"}, {85, 630, "ЧАСЫ"}, {335, 660, "УКВ"},
    {670, 700, "ПСП-48 ПУЛЬТ"}, {922, 592, "АЗС"},       {1080, 594, "КАНАЛ АРК"},
};

// Expects an empty path, since cairo_arc would draw a line from any current point; the strokes
// before each call leave it empty. The preserving fill keeps the circle for its outline, and the
// last line is the slot.
void screw(cairo_t* cr, double x, double y)
{
    cairo_arc(cr, x, y, 5, 0, 2 * M_PI);
    cairo_set_source_rgb(cr, 0.55, 0.57, 0.58);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    cairo_move_to(cr, x - 4, y);
    cairo_line_to(cr, x + 4, y);
    cairo_stroke(cr);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_background OUT.bmp\n");
        return 2;
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
    cairo_t* cr = cairo_create(surface);
    // Painted metal: a blue-grey with a soft vertical light.
    cairo_pattern_t* paint = cairo_pattern_create_linear(0, 0, 0, kHeight);
    cairo_pattern_add_color_stop_rgb(paint, 0, 0.26, 0.31, 0.33);
    cairo_pattern_add_color_stop_rgb(paint, 1, 0.17, 0.21, 0.23);
    cairo_set_source(cr, paint);
    cairo_paint(cr);
    // The context holds its own reference to the pattern, so this one can be released.
    cairo_pattern_destroy(paint);
    // Three panel sections with seams and screws.
    const double rows[][2] = {{8, 232}, {240, 480}, {488, 792}};
    for (const auto& r : rows) {
        // The rows leave 8 pixels between sections: the first ends at 232.5 and the next starts at
        // 240.5.
        cairo_rectangle(cr, 8.5, r[0] + 0.5, kWidth - 17, r[1] - r[0]);
        cairo_set_source_rgb(cr, 0.1, 0.12, 0.13);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        for (double x : {20.0, kWidth - 20.0})
            for (double y : {r[0] + 12, r[1] - 12})
                screw(cr, x, y);
    }
    // Placards.
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 12);
    for (const Placard& p : placards) {
        cairo_text_extents_t e;
        cairo_text_extents(cr, p.text, &e);
        // The plate follows the text's width with 6 pixels to spare on each side, but its height
        // is fixed at 12 above the baseline and 5 below.
        cairo_rectangle(cr, p.x - e.width / 2 - 6, p.y - 12, e.width + 12, 17);
        cairo_set_source_rgb(cr, 0.08, 0.08, 0.08);
        cairo_fill(cr);
        // Subtracting the bearing centres the visible ink. With x = 85, width 40 and bearing 1,
        // the text starts at 64 and its ink at 65, which is 85 - 20.
        cairo_move_to(cr, p.x - e.width / 2 - e.x_bearing, p.y);
        cairo_set_source_rgb(cr, 0.85, 0.85, 0.8);
        cairo_show_text(cr, p.text);
    }
    cairo_destroy(cr);
    // Pending drawing must reach the memory before the pixels are read directly.
    cairo_surface_flush(surface);

    // 24-bit bottom-up .bmp.
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* pixels = cairo_image_surface_get_data(surface);
    // Bitmap rows are padded to a multiple of 4 bytes; 1280 * 3 = 3840 already is one.
    const uint32_t row_bytes = (kWidth * 3 + 3) & ~3u;
    const uint32_t image_size = row_bytes * kHeight;
    std::vector<unsigned char> file(54 + image_size, 0);
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            file[at + i] = static_cast<unsigned char>(v >> (8 * i));
    };
    file[0] = 'B';
    file[1] = 'M';
    put32(2, static_cast<uint32_t>(file.size()));
    // Pixels start after the 14-byte file header and the 40-byte info header.
    put32(10, 54);
    put32(14, 40);
    put32(18, kWidth);
    put32(22, kHeight);
    // Planes and bits per pixel are 16-bit fields; their high bytes stay zero from the vector's
    // fill.
    file[26] = 1;
    file[28] = 24;
    put32(34, image_size);
    for (int y = 0; y < kHeight; ++y) {
        const uint32_t* src = reinterpret_cast<const uint32_t*>(pixels + static_cast<size_t>(y) * stride);
        // A positive height means bottom row first, so row 0 of the image goes to the last row of
        // the file.
        unsigned char* dst = file.data() + 54 + static_cast<size_t>(kHeight - 1 - y) * row_bytes;
        for (int x = 0; x < kWidth; ++x) {
            // The file wants blue, green, red. Shifting the whole 32-bit pixel gives that on any
            // byte order.
            dst[x * 3] = src[x] & 0xFF;
            dst[x * 3 + 1] = (src[x] >> 8) & 0xFF;
            dst[x * 3 + 2] = (src[x] >> 16) & 0xFF;
        }
    }
    cairo_surface_destroy(surface);
    // Writing beside the target and renaming keeps a failed write from leaving a truncated
    // OUT.bmp.
    const std::string part = std::string(argv[1]) + ".part";
    std::ofstream out(part, std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    out.close();
    // Checked after close, so that an error in the final flush counts too.
    if (!out || std::rename(part.c_str(), argv[1]) != 0) {
        std::fprintf(stderr, "make_background: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
