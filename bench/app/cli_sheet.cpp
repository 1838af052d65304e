// gaugebench sheet -o FILE.png: every gauge of the modules on one labelled
// sheet, grouped by module, for a panel builder to look at or print.
#include "bench/app/cli.h"
#include "bench/host/number_text.h"
#include "bench/draw/png_writer.h"
#include "bench/draw/render.h"
#include "bench/host/bench.h"
#include "bench/host/module_files.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <memory>

namespace gaugebench::cli {
namespace {

// Makes one PNG sheet out of a folder of gauge modules. sheet_command reads the options;
// gauge_cells loads the modules, runs one frame and renders the gauges into Cells; lay_out places
// the cells, and draw_sheet paints them with cairo into the Image that write_png gets. The vector
// of cells carries the data between the stages: lay_out writes the positions that the painting
// loop reads, so it has to run first. A module's cells must stand next to each other, because
// layout and painting both start a heading wherever the module name changes.
const char* const kUsage =
    "usage: gaugebench sheet -o FILE.png [--night] [--modules DIR] [--scale S]\n"
    "Draws every gauge of every module in the modules folder on one sheet, grouped by module,\n"
    "each on a panel-grey plate with its frame, its MODULE!GAUGE name, its background size and\n"
    "its number of mouse rectangles below it. The gauges run one frame first, so needles and\n"
    "drums stand where the gauge puts them with every host variable at zero.\n"
    "  -o, --out FILE  the PNG file to write\n"
    "  --night         night lighting (only luminous and bright layers lit)\n"
    "  --modules DIR   the modules folder (default: this program's folder)\n"
    "  --scale S       sheet pixels per gauge pixel, 0.25 to 4 (default 1)\n";

constexpr double kMargin = 28;
constexpr double kGap = 28;
constexpr double kPlatePadding = 8;
// Room below a plate for its two lines of text, whose baselines draw_sheet puts 15 and 29 below
// the plate.
constexpr double kLabelHeight = 36;
constexpr double kModuleHeading = 34;
constexpr double kTitleHeight = 44;
// Bounds a row, not the sheet: a single cell wider than this still gets a row of its own, and
// lay_out widens the sheet to hold it.
constexpr double kMaxRowWidth = 1600;

struct Cell {
    std::string module;
    std::string label;   // MODULE!GAUGE
    std::string detail;  // size and rectangles
    Image image;         // empty: nothing to draw (the reason is in `detail`)
    double x = 0, y = 0, width = 0, height = 0;  // the plate, on the sheet
};

struct Colours {
    double paper[3], plate[3], frame[3], text[3], faint[3];
};
constexpr Colours kDay{{0.96, 0.96, 0.94}, {0.36, 0.38, 0.40}, {0.55, 0.57, 0.60}, {0.1, 0.1, 0.1}, {0.4, 0.4, 0.4}};
constexpr Colours kNight{{0.11, 0.11, 0.12}, {0.05, 0.05, 0.06}, {0.25, 0.25, 0.28}, {0.9, 0.9, 0.88}, {0.6, 0.6, 0.6}};

using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

// Image keeps its colours not yet multiplied by alpha; cairo's ARGB32 wants one native-endian
// 32-bit word per pixel with the colours already multiplied.
Surface surface_of(const Image& image)
{
    Surface s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, image.width, image.height), cairo_surface_destroy);
    cairo_surface_flush(s.get());
    unsigned char* data = cairo_image_surface_get_data(s.get());
    const int stride = cairo_image_surface_get_stride(s.get());
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const Image::Pixel p = image.at(x, y);
            // Adding 127 rounds to the nearest value instead of down: colour 200 at alpha 127 is
            // 25527 / 255 = 100, where 25400 / 255 would give 99. Alpha 255 leaves the colour as
            // it is.
            auto pre = [&](uint8_t c) { return static_cast<uint32_t>((c * p.a + 127) / 255); };
            // Rows are found by cairo's stride, which counts bytes and may be longer than width *
            // 4.
            reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride)[x] =
                (static_cast<uint32_t>(p.a) << 24) | (pre(p.r) << 16) | (pre(p.g) << 8) | pre(p.b);
        }
    // Needed after writing the pixels directly, or cairo may go on using what it had cached of the
    // surface.
    cairo_surface_mark_dirty(s.get());
    return s;
}

// Reads back an RGB24 surface, whose top byte is unused: alpha is set to 255 rather than taken
// from the pixel.
Image image_of(cairo_surface_t* surface)
{
    // Drawing still pending has to reach the pixels before they are read directly.
    cairo_surface_flush(surface);
    Image image;
    image.width = cairo_image_surface_get_width(surface);
    image.height = cairo_image_surface_get_height(surface);
    image.rgba.resize(static_cast<size_t>(image.width) * image.height * 4);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const uint32_t p = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride)[x];
            uint8_t* d = &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
            d[0] = (p >> 16) & 0xFF;
            d[1] = (p >> 8) & 0xFF;
            d[2] = p & 0xFF;
            d[3] = 255;
        }
    return image;
}

// Every gauge of every module in the folder, drawn after one frame.
std::vector<Cell> gauge_cells(Bench& bench, const std::string& modules, const RenderOptions& options)
{
    const std::vector<std::string> files = modules_in_folder(modules);
    if (files.empty())
        throw BenchError("no gauge modules (" + std::string(module_extension()) + ") in " + modules);
    // These pointers are used after all modules are loaded and the frame has run, so Bench must
    // keep its modules and gauges at fixed addresses while it takes in more.
    std::vector<std::pair<Module*, Gauge*>> gauges;
    for (const std::string& file : files) {
        Module* module = nullptr;
        // A module that fails to load costs only its own gauges. add_gauge stands outside the try,
        // so an error from it ends the command.
        try {
            module = &bench.load_module(file);
        } catch (const BenchError& e) {
            std::cerr << "skipped: " << e.what() << "\n";
            continue;
        }
        for (const std::string& name : module->gauge_names())
            gauges.emplace_back(module, &bench.add_gauge(*module, name));
    }
    // One frame for all gauges together, after the last one is added and before the first is
    // drawn.
    bench.run_frame();
    std::vector<Cell> cells;
    for (const auto& [module, gauge] : gauges) {
        Cell c;
        c.module = module->name();
        c.label = module->name() + "!" + gauge->name();
        const size_t rects = gauge->child_rectangles().size();
        c.detail = std::to_string(gauge->width_px()) + " x " + std::to_string(gauge->height_px()) + " px, " +
                   counted(static_cast<uint64_t>(rects), "mouse rectangle");
        // Without a size there is nothing to render: the image stays empty, and the reason takes
        // the place of the size text.
        if (gauge->width_px() <= 0 || gauge->height_px() <= 0) {
            c.detail = "no background bitmap";
        } else {
            // A gauge that cannot be drawn keeps its place on the sheet, with the error as its
            // detail line.
            try {
                c.image = render_gauge(*gauge, options);
            } catch (const BenchError& e) {
                c.detail = e.what();
            }
        }
        cells.push_back(std::move(c));
    }
    return cells;
}

// Leaves the font set on cr. The face, weight and size must match what show_text uses for the same
// text, or lay_out reserves the wrong width.
double text_width(cairo_t* cr, const std::string& text, double size, bool bold)
{
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, text.c_str(), &e);
    return e.x_advance;
}

// Rows of plates under each module's heading; returns the sheet's size.
std::pair<double, double> lay_out(std::vector<Cell>& cells, cairo_t* measure)
{
    // y is the top of the current row's plates and x the left edge of the next cell. The sheet is
    // at least 600 wide, so that few or small gauges still leave room for the title.
    double y = kMargin + kTitleHeight, widest = 600, x = 0, row_height = 0;
    std::string module;
    for (Cell& c : cells) {
        // An empty image still gets a plate, 90 + 16 = 106 wide and 60 + 16 = 76 high.
        c.width = std::max<double>(c.image.width, 90) + 2 * kPlatePadding;
        c.height = std::max<double>(c.image.height, 60) + 2 * kPlatePadding;
        // The texts count towards the space a cell takes but not towards its plate, so a long name
        // cannot run into the next cell.
        const double cell_width = std::max({c.width, text_width(measure, c.label, 12, true),
                                            text_width(measure, c.detail, 10, false)});
        // The first module has no row above it and gets no gap: its plates start at 28 + 44 + 34 =
        // 106. If its only row holds a gauge 100 high, that row takes 116 + 36 = 152, and the next
        // module's plates start at 106 + 152 + 28 + 34 = 320.
        if (c.module != module) {
            y += row_height + (module.empty() ? 0 : kGap) + kModuleHeading;
            module = c.module;
            x = kMargin;
            row_height = 0;
        } else if (x + cell_width > kMargin + kMaxRowWidth) {
            y += row_height + kGap;
            x = kMargin;
            row_height = 0;
        }
        c.x = x;
        c.y = y;
        x += cell_width + kGap;
        // x already includes the gap after this cell, which is taken off again before the right
        // margin is added.
        widest = std::max(widest, x - kGap + kMargin);
        row_height = std::max(row_height, c.height + kLabelHeight);
    }
    // Rounded up because draw_sheet cuts the sizes to int. The last row's height is added here,
    // since y moves on only when a new row starts.
    return {std::ceil(widest), std::ceil(y + row_height + kMargin)};
}

void show_text(cairo_t* cr, double x, double y, const std::string& text, double size, bool bold, const double* rgb)
{
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    cairo_set_source_rgb(cr, rgb[0], rgb[1], rgb[2]);
    cairo_move_to(cr, x, y);
    cairo_show_text(cr, text.c_str());
}

Image draw_sheet(std::vector<Cell>& cells, const std::string& title, const Colours& colours)
{
    // The sheet's size depends on text widths, and measuring text takes a context, so a throwaway
    // one serves until the size is known.
    Surface scratch(cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1), cairo_surface_destroy);
    std::unique_ptr<cairo_t, decltype(&cairo_destroy)> measure(cairo_create(scratch.get()), cairo_destroy);
    const auto [width, height] = lay_out(cells, measure.get());
    Surface sheet(cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(width), static_cast<int>(height)),
                  cairo_surface_destroy);
    std::unique_ptr<cairo_t, decltype(&cairo_destroy)> holder(cairo_create(sheet.get()), cairo_destroy);
    cairo_t* cr = holder.get();
    cairo_set_source_rgb(cr, colours.paper[0], colours.paper[1], colours.paper[2]);
    cairo_paint(cr);
    show_text(cr, kMargin, kMargin + 20, title, 18, true, colours.text);
    std::string module;
    for (const Cell& c : cells) {
        if (c.module != module) {
            module = c.module;
            show_text(cr, kMargin, c.y - 12, module, 15, true, colours.text);
            cairo_set_source_rgb(cr, colours.frame[0], colours.frame[1], colours.frame[2]);
            cairo_set_line_width(cr, 1);
            // The half pixel centres the line of width 1 on a row of pixels, so it is not smeared
            // over two.
            cairo_move_to(cr, kMargin, c.y - 6.5);
            cairo_line_to(cr, width - kMargin, c.y - 6.5);
            cairo_stroke(cr);
        }
        cairo_set_source_rgb(cr, colours.plate[0], colours.plate[1], colours.plate[2]);
        cairo_rectangle(cr, c.x, c.y, c.width, c.height);
        cairo_fill(cr);
        if (c.image.width > 0) {
            // Rounded down to keep the offset in whole pixels: a gauge 61 wide on a plate of 106
            // sits 22 in, not 22.5, and is not blurred.
            const double gx = c.x + std::floor((c.width - c.image.width) / 2);
            const double gy = c.y + std::floor((c.height - c.image.height) / 2);
            // cairo takes its own reference to the source, so this Surface may go out of scope
            // while it is still set.
            Surface gauge = surface_of(c.image);
            cairo_set_source_surface(cr, gauge.get(), gx, gy);
            cairo_paint(cr);
            // The background's extent: what a gauge line's width and height scale.
            cairo_set_source_rgb(cr, colours.frame[0], colours.frame[1], colours.frame[2]);
            // Half a pixel out on each side puts the line on the pixels just around the picture,
            // covering none of it. The line width is the one set with the module's heading.
            cairo_rectangle(cr, gx - 0.5, gy - 0.5, c.image.width + 1, c.image.height + 1);
            cairo_stroke(cr);
        }
        show_text(cr, c.x, c.y + c.height + 15, c.label, 12, true, colours.text);
        show_text(cr, c.x, c.y + c.height + 29, c.detail, 10, false, colours.faint);
    }
    return image_of(sheet.get());
}

}  // namespace

int sheet_command(const Args& args)
{
    std::string out;
    std::string modules = executable_folder();
    RenderOptions options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&]() -> const std::string& { return option_value(args, i, " (see gaugebench sheet --help)"); };
        if (a == "--help" || a == "-h") {
            std::cout << kUsage;
            return 0;
        } else if (a == "-o" || a == "--out") {
            out = png_file_name(a, value());
        } else if (a == "--night") {
            options.night = true;
        } else if (a == "--modules") {
            modules = modules_folder_value(args, i, " (see gaugebench sheet --help)");
        } else if (a == "--scale") {
            options.scale = number_argument(a, value(), kPanelScale);
        } else {
            throw BenchError("unknown argument '" + a + "' (see gaugebench sheet --help)");
        }
    }
    // Checked before any module is loaded; 2 is also what main returns for a wrong command line.
    if (out.empty()) {
        std::cerr << kUsage;
        return 2;
    }
    Bench bench;
    std::vector<Cell> cells = gauge_cells(bench, modules, options);
    char scale[32];
    // %g drops trailing zeros, so the title says 1 or 0.25 and not 1.000000.
    std::snprintf(scale, sizeof scale, "%g", options.scale);
    const std::string title = "Gauges in " + std::filesystem::absolute(modules).lexically_normal().string() + "  (" +
                              (options.night ? "night" : "day") + ", scale " + scale + ")";
    write_png(out, draw_sheet(cells, title, options.night ? kNight : kDay));
    std::cout << "drew " << counted(cells.size(), "gauge") << " to " << out << "\n";
    return 0;
}

}  // namespace gaugebench::cli
