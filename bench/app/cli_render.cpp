// gaugebench render MODULE GAUGE OUT.png [options]: draws one gauge.
#include "bench/host/bench.h"
#include "bench/host/number_text.h"
#include "bench/host/module_files.h"
#include "bench/app/cli.h"
#include "bench/draw/png_writer.h"
#include "bench/draw/panel_picture.h"
#include "bench/draw/render.h"
#include "bench/world/panel.h"
#include "bench/host/variables.h"

#include <algorithm>
#include <iostream>
#include <optional>

namespace gaugebench::cli {
namespace {

// Turns a command line into one PNG file. render_command reads all the options first, then either
// puts a single gauge on a bench itself or, with --panel and --vcockpit, hands over to
// render_vcockpit. Both ways keep the same order: load, set the variables, run the frames, draw,
// write, so the picture shows the state the frames left behind. A wrong set of arguments prints
// the usage and returns 2, a malformed --set or an unknown option throws BenchError, and a
// finished picture returns 0.
const char* const kUsage =
    "usage: gaugebench render MODULE GAUGE OUT.png [--frames N] [--set VAR=VALUE...] [--scale S] [--night]\n"
    "                         [--modules DIR]\n"
    "       gaugebench render --panel PANEL.cfg --vcockpit NN OUT.png [--frames N] [--set ...] [--night]\n"
    "                         [--modules DIR] [--codepage N]\n"
    "Places the gauge on a fresh bench, sets the variables, runs the frames and\n"
    "writes the gauge as drawn to a PNG file. With --vcockpit, the gauges of the\n"
    "panel's [VcockpitNN] section, drawn on its texture (pixel_size=; the texture\n"
    "bitmap itself is the aircraft model's, shown as a plain ground).\n"
    "  MODULE          a module name (found in --modules DIR, default: this program's folder) or a path\n"
    "  --frames N      frames to run before drawing (default 1)\n"
    "  --set VAR=VALUE a token number or variable name, a decimal value or a 0x hex word;\n"
    "                  several may follow one --set\n"
    "  --scale S       output pixels per gauge pixel, 0.05 to 16 (default 1)\n"
    "  --night         night lighting: only luminous and bright layers lit\n"
    "  --codepage N    the code page of a panel.cfg that is not UTF-8 (see gaugebench run --help)\n";

// The top of 1e8 fits a 32-bit int, so the casts to long and later to int keep the number whole.
constexpr NumberRange kFrameCount{"a number of frames", 0, 1e8, true};
constexpr NumberRange kVcockpitNumber{"a section number", 0, 999, true};

// The gauges of a panel's [VcockpitNN] drawn on its texture.
int render_vcockpit(const std::string& panel_path, unsigned code_page, int number, const std::string& out, const std::string& modules,
                    const std::vector<std::pair<std::string, std::string>>& sets, long frames,
                    const RenderOptions& options)
{
    Bench bench;
    const PanelConfig config = read_panel_config(panel_path, code_page);
    Panel panel(bench, config, modules);
    for (const std::string& w : panel.warnings())
        std::cerr << w << "\n";
    const auto& sections = panel.vcockpits();
    const auto it = std::find_if(sections.begin(), sections.end(),
                                 [&](const PanelWindow& v) { return v.config.number == number; });
    // The message lists the sections there are. Asking for 7 in a panel with sections 1 and 2
    // gives "no [Vcockpit07] section (it has: 1, 2)"; numbers below 10 are padded to two digits,
    // as in the section's name.
    if (it == sections.end()) {
        std::string numbers;
        for (const PanelWindow& v : sections)
            numbers += (numbers.empty() ? "" : ", ") + std::to_string(v.config.number);
        throw BenchError(panel_path + ": no [Vcockpit" + (number < 10 ? "0" : "") + std::to_string(number) +
                         "] section (it has: " + (numbers.empty() ? "none" : numbers) + ")");
    }
    // The panel takes the position in its list, not the section's number: if [Vcockpit03] is
    // second in the list, the index is 1. This comes before the frames, so that they run with the
    // section on.
    panel.set_vcockpit_running(static_cast<size_t>(it - sections.begin()), true);
    // Applied in the order given, so a variable named twice is set last to its later value.
    for (const auto& [var, text] : sets)
        set_variable(bench.variables(), var, text);
    bench.run_frames(static_cast<int>(frames));
    const Image image = render_window(*it, options);
    write_png(out, image);
    std::cout << "rendered " << it->config.title << " (texture " << it->config.texture << ", " << counted(it->gauges.size(), "gauge")
              << ") to " << out << " (" << image.width << "x" << image.height << ")\n";
    return 0;
}

}  // namespace

int render_command(const Args& args)
{
    std::vector<std::string> positional;
    std::vector<std::pair<std::string, std::string>> sets;
    std::string modules = executable_folder();
    RenderOptions options;
    long frames = 1;
    std::string panel_path;
    unsigned code_page = 0;
    // Kept optional because 0 is a section number in range and cannot stand for "not given".
    std::optional<long> vcockpit;
    for (size_t i = 0; i < args.size(); ++i) {
        // Bound to the option's own element, so a still names the option in messages after value()
        // has moved i on.
        const std::string& a = args[i];
        auto value = [&]() -> const std::string& {
            return option_value(args, i, " (see gaugebench render --help)");
        };
        if (a == "--help" || a == "-h") {
            std::cout << kUsage;
            return 0;
        } else if (a == "--frames") {
            frames = static_cast<long>(number_argument(a, value(), kFrameCount));
        } else if (a == "--scale") {
            options.scale = number_argument(a, value(), kGaugeScale);
        } else if (a == "--panel") {
            panel_path = value();
        } else if (a == "--codepage") {
            code_page = code_page_argument(a, value());
        } else if (a == "--vcockpit") {
            vcockpit = static_cast<long>(number_argument(a, value(), kVcockpitNumber));
        } else if (a == "--night") {
            options.night = true;
        } else if (a == "--modules") {
            modules = modules_folder_value(args, i, " (see gaugebench render --help)");
        } else if (a == "--set") {
            // Takes pairs until the next argument starts with '-' or has no '='. In "--set A=1 B=2
            // out.png", A=1 and B=2 are taken and out.png is left as a positional argument.
            do {
                const std::string& pair = value();
                const size_t eq = pair.find('=');
                // The split is at the first '=', so "A=b=c" sets A to "b=c". "=5" has no name and
                // is refused, while "A=" passes with an empty text for set_variable to judge.
                if (eq == std::string::npos || eq == 0)
                    throw BenchError("--set: '" + pair + "' is not VAR=VALUE");
                sets.emplace_back(pair.substr(0, eq), pair.substr(eq + 1));
            } while (i + 1 < args.size() && args[i + 1].rfind("-", 0) != 0 && args[i + 1].find('=') != std::string::npos);
        } else if (a.rfind("--", 0) == 0) {
            throw BenchError("unknown option '" + a + "' (see gaugebench render --help)");
        } else {
            positional.push_back(a);
        }
    }
    // Either option alone selects the panel way, which then needs both and exactly one positional
    // argument, the output file.
    if (vcockpit || !panel_path.empty()) {
        if (!vcockpit || panel_path.empty() || positional.size() != 1) {
            std::cerr << kUsage;
            return 2;
        }
        // The output name goes through png_file_name while the arguments are built, so a name it
        // throws on ends the command before the panel is read.
        return render_vcockpit(panel_file(panel_path), code_page, static_cast<int>(*vcockpit), png_file_name("OUT.png", positional[0]), modules,
                               sets, frames, options);
    }
    if (positional.size() != 3) {
        std::cerr << kUsage;
        return 2;
    }
    // The result is dropped: the call is made for its check alone, and write_png below gets the
    // name as typed.
    png_file_name("OUT.png", positional[2]);  // before the gauge runs
    Bench bench;
    Module& module = bench.load_module(find_module_file(positional[0], modules));
    Gauge& gauge = bench.add_gauge(module, positional[1]);
    // Set once the gauge is on the bench and before the first frame, so the frames run with these
    // values.
    for (const auto& [var, text] : sets)
        set_variable(bench.variables(), var, text);
    bench.run_frames(static_cast<int>(frames));
    const Image image = render_gauge(gauge, options);
    write_png(positional[2], image);
    std::cout << "rendered " << module.name() << " " << gauge.name() << " to " << positional[2] << " (" << image.width
              << "x" << image.height << ")\n";
    return 0;
}

}  // namespace gaugebench::cli
