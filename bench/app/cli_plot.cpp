// gaugebench plot TRACE.csv --columns A,B -o FILE.png: trace columns against time.
#include "bench/app/cli.h"
#include "bench/draw/plot.h"

#include <iostream>
#include <sstream>

namespace gaugebench::cli {

// Reads the arguments into PlotOptions, a trace path and an output path, then loads the trace and
// its column units and has plot_trace write the picture. Options may stand before or after the
// trace, since nothing is read from disk until the loop has ended and both paths are known. Wrong
// arguments throw a BenchError before any drawing.
int plot_command(const Args& args)
{
    if (args.empty() || args[0] == "--help") {
        std::cout << "usage: gaugebench plot TRACE.csv --columns A,B,... -o FILE.png [OPTIONS]\n\n"
                     "Draws chosen columns of a trace (from gaugebench run) against time: a needle's lag\n"
                     "(GIK_2K2.5 beside adf_bearing), a timer's steps, an alignment curve. Columns of\n"
                     "different units (from trace_columns.csv beside the trace) get a panel each, with\n"
                     "its own value axis, over one time axis.\n\n"
                     "options:\n"
                     "  --columns A,B,...   trace columns (a gauge's element: GAUGE.DEPTH, e.g. RV_UM.2)\n"
                     "  -o FILE.png         the picture to write\n"
                     "  --from S, --to S    the time range, in seconds\n"
                     "  --size WxH          picture size, 200x150 to 10000x10000 (default 1000x500)\n"
                     "  --title TEXT        a title above the plot\n"
                     "  --help              this text\n";
        // Without arguments the help counts as a usage error, status 2; asked for with --help it
        // is a success, status 0.
        return args.empty() ? 2 : 0;
    }
    PlotOptions options;
    std::string trace_path, out_path;
    for (size_t i = 0; i < args.size(); ++i) {
        // Bound to the argument itself and not to the index, so it still names the option in
        // messages after i has moved on to the value.
        const std::string& a = args[i];
        // Captures i by reference so that option_value can move the loop past the value; each
        // branch therefore calls it just once.
        auto value = [&]() -> const std::string& { return option_value(args, i); };
        if (a == "--columns") {
            std::stringstream list(value());
            std::string c;
            // Empty pieces are dropped, so A,,B gives A and B. A second --columns adds to the list
            // and does not replace it.
            while (std::getline(list, c, ','))
                if (!c.empty())
                    options.columns.push_back(c);
        } else if (a == "-o" || a == "--out") {
            out_path = png_file_name(a, value());
        } else if (a == "--from") {
            options.from_s = number_argument(a, value(), kAnyNumber);
        } else if (a == "--to") {
            options.to_s = number_argument(a, value(), kAnyNumber);
        } else if (a == "--title") {
            options.title = value();
        } else if (a == "--size") {
            // Kept in a variable because the text is needed several times, while value() is to be
            // called once.
            const std::string v = value();
            const size_t x = v.find('x');
            if (x == std::string::npos)
                throw BenchError("--size wants WIDTHxHEIGHT, got '" + v + "'");
            constexpr NumberRange kWidth{"a width in whole pixels", kMinPlotWidth, kMaxPlotSide, true};
            constexpr NumberRange kHeight{"a height in whole pixels", kMinPlotHeight, kMaxPlotSide, true};
            // For 800x400 the x is at index 3, so the width is read from 800 and the height from
            // 400. The ranges cap both sides at kMaxPlotSide before the casts to int.
            options.width = static_cast<int>(number_argument(a, v.substr(0, x), kWidth));
            options.height = static_cast<int>(number_argument(a, v.substr(x + 1), kHeight));
        } else if (!a.empty() && a[0] == '-') {
            throw BenchError("unknown option '" + a + "' (see --help)");
        } else if (trace_path.empty()) {
            trace_path = a;
        } else {
            throw BenchError("one trace at a time: '" + a + "'");
        }
    }
    if (trace_path.empty() || out_path.empty())
        throw BenchError("give a trace and -o FILE.png (see --help)");
    // The units are looked up from the trace's path and must be in the options before plot_trace
    // gets them.
    options.units = read_column_units(trace_path);
    plot_trace(read_trace(trace_path), options, out_path);
    std::cout << "wrote " << out_path << "\n";
    return 0;
}

}  // namespace gaugebench::cli
