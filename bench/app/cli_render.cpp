// gaugebench render MODULE GAUGE OUT.png [options]: draws one gauge.
#include "bench/host/bench.h"
#include "bench/host/module_files.h"
#include "bench/app/cli.h"
#include "bench/draw/png_writer.h"
#include "bench/draw/render.h"
#include "bench/run/script.h"

#include <iostream>

namespace gaugebench::cli {
namespace {

// Draws a single gauge to a PNG file after running it for some frames. Parsing only collects the
// variable settings as text; they are applied once the module is loaded and the gauge is on the
// bench. The order after that matters: variables are set first, then the frames run so that the
// gauge can react to them, and the picture is taken last.
const char* const kUsage =
    "usage: gaugebench render MODULE GAUGE OUT.png [--frames N] [--set VAR=VALUE...] [--scale S] [--night]\n"
    "                         [--modules DIR]\n"
    "Places the gauge on a fresh bench, sets the variables, runs the frames and\n"
    "writes the gauge as drawn to a PNG file.\n"
    "  MODULE          a module name (found in --modules DIR, default: this program's folder) or a path\n"
    "  --frames N      frames to run before drawing (default 1)\n"
    "  --set VAR=VALUE a token number or variable name, a decimal value or a 0x hex word;\n"
    "                  several may follow one --set\n"
    "  --scale S       output pixels per gauge pixel (default 1)\n"
    "  --night         night lighting: only luminous and bright layers lit\n";

// The upper limit of 1e8 fits both a 32-bit long and an int, so the two casts the frame count goes
// through keep its value.
constexpr NumberRange kFrameCount{"a whole number from 0 to 100000000", 0, 1e8, true};

}  // namespace

int render_command(const Args& args)
{
    std::vector<std::string> positional;
    std::vector<std::pair<std::string, std::string>> sets;
    std::string modules = executable_folder();
    RenderOptions options;
    long frames = 1;
    for (size_t i = 0; i < args.size(); ++i) {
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
            options.scale = number_argument(a, value(), kAnyNumber);
        } else if (a == "--night") {
            options.night = true;
        } else if (a == "--modules") {
            modules = value();
        } else if (a == "--set") {
            // The first argument after --set is taken as a pair whatever it looks like. Further
            // ones are taken while they contain '=' and do not start with '-'. In \"--set A=1 B=2
            // out.png\" two pairs are read and out.png stays positional; an output path with '='
            // in it would be read as a pair in that place.
            do {
                const std::string& pair = value();
                // Splits at the first '=', so \"A=b=c\" sets A to \"b=c\". An empty name is
                // refused, but \"A=\" passes with an empty value text.
                const size_t eq = pair.find('=');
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
    if (positional.size() != 3) {
        std::cerr << kUsage;
        return 2;
    }
    Bench bench;
    Module& module = bench.load_module(find_module_file(positional[0], modules));
    Gauge& gauge = bench.add_gauge(module, positional[1]);
    // Settings are applied in command-line order, so when a variable is given twice the later
    // value is set last.
    for (const auto& [var, text] : sets)
        set_variable(bench, var, text);
    bench.run_frames(static_cast<int>(frames));
    const Image image = render_gauge(gauge, options);
    write_png(positional[2], image);
    std::cout << "rendered " << module.name() << " " << gauge.name() << " to " << positional[2] << " (" << image.width
              << "x" << image.height << ")\n";
    return 0;
}

}  // namespace gaugebench::cli
