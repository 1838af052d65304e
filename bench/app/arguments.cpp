#include "bench/app/arguments.h"
#include "bench/draw/video.h"
#include "bench/host/build_features.h"
#include "bench/host/number_text.h"
#include "bench/host/whole_file.h"
#include "bench/world/cfg_text.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <sstream>

namespace gaugebench::cli {

const std::string& option_value(const Args& args, size_t& i, const std::string& hint)
{
    if (i + 1 >= args.size())
        throw BenchError(args[i] + " needs a value" + hint);
    return args[++i];
}

std::string wanted_text(const NumberRange& range)
{
    if (range.min == kAnyNumber.min && range.max == kAnyNumber.max)
        return range.wanted;
    return range_text(range.wanted, range.min, range.max);
}

double number_argument(const std::string& option, const std::string& text, const NumberRange& range)
{
    const std::optional<double> v = parse_number(text);
    if (!v || *v < range.min || *v > range.max || (range.whole && *v != std::trunc(*v)))
        throw BenchError(option + " wants " + wanted_text(range) + ", got '" + text + "'");
    return *v;
}

Args split_option_values(const Args& args)
{
    Args split;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--") {
            split.insert(split.end(), args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
            break;
        }
        const size_t eq = a.find('=');
        if (a.rfind("--", 0) == 0 && eq != std::string::npos && eq > 2) {
            split.push_back(a.substr(0, eq));
            split.push_back(a.substr(eq + 1));
        } else {
            split.push_back(a);
        }
    }
    return split;
}

double picture_interval(const std::string& option, const std::string& text)
{
    const double seconds = number_argument(option, text, kSeconds);
    if (seconds <= 0)
        throw BenchError(option + " wants seconds above 0 (a picture every S seconds), got '" + text + "'");
    return seconds;
}

const std::string& png_file_name(const std::string& option, const std::string& path)
{
    namespace fs = std::filesystem;
    if (writes_straight(path))
        return path;  // a pipe or a device: what it is called is not the format's
    if (cfg_text::lower(fs::path(path).extension().string()) != ".png")
        throw BenchError(option + ": '" + path + "' is not a .png name; the bench writes PNG pictures (name it " +
                         fs::path(path).replace_extension(".png").string() + ")");
    return path;
}

std::string run_options_help()
{
    std::string help =
    "  --panel FILE        panel.cfg to load (default: the demo panel)\n"
    "  --scenario FILE     scenario (TOML) to fly (default: the demo flight)\n"
    "  --modules DIR       folder of the gauge modules (default: gaugebench's own folder)\n"
    "  --seconds T         simulated seconds to run, at most 10000000 (default: until the flight\n"
    "                      ends, at most 4 hours); the trace takes about 600 bytes a frame for\n"
    "                      24 gauges, 18 frames a second: a warning comes before one of over 2 GB\n"
    "  --out DIR           output folder (default: bench-out)\n"
    "  --pictures T1,T2..  panel pictures at these seconds (also [output] pictures)\n"
    "  --every S           a panel picture every S seconds\n"
    "  --fast              as fast as the machine allows (default: real time)\n"
    "  --night             night lighting in the pictures\n"
    "  --quiet             no progress bar\n";
    if (built(Feature::Video))
        help += "  --video FILE        a video of the flight, a picture per frame: .mp4 (H.264) or .gif\n";
    if (built(Feature::Serve))
        help += "  --serve [ADDR:]PORT the panel live to browsers at http://ADDR:PORT/ (ADDR: 127.0.0.1 unless\n"
                "                      given; 0.0.0.0 for the home network, with a one-time token in the URL)\n";
    return help;
}

RunOptions parse_run_options(const Args& args, Args* extra)
{
    RunOptions o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&]() -> const std::string& { return option_value(args, i); };
        if (a == "--panel")
            o.panel_path = value();
        else if (a == "--scenario")
            o.scenario_path = value();
        else if (a == "--modules")
            o.modules_dir = value();
        else if (a == "--out")
            o.out_dir = value();
        else if (a == "--seconds")
            o.seconds = number_argument(a, value(), kSeconds);
        else if (a == "--every")
            o.picture_every_s = picture_interval(a, value());
        else if (a == "--pictures") {
            std::stringstream list(value());
            std::string item;
            while (std::getline(list, item, ',')) {
                // "30, 60": blanks around a list's items are the list's, not the number's
                item.erase(0, item.find_first_not_of(' '));
                item.erase(item.find_last_not_of(' ') + 1);
                o.picture_times.push_back(number_argument(a, item, kSeconds));
            }
        } else if (a == "--fast")
            o.fast = true;
        else if (a == "--night")
            o.night = true;
        else if (a == "--quiet")
            o.progress = false;
        else if (a == "--video") {
            require(Feature::Video, a);
            o.video_path = value();
            video_format(o.video_path);  // a name it cannot write stops the run before it starts
        } else if (a == "--serve") {
            require(Feature::Serve, a);
            o.serve = value();
        } else if (a == "--no-window")
            o.no_window = true;
        else if (extra != nullptr)
            extra->push_back(a);
        else
            throw BenchError("unknown option '" + a + "' (see --help)");
    }
    return o;
}

bool asks_for_outputs(const Args& args)
{
    return std::any_of(args.begin(), args.end(), [](const std::string& a) {
        return a == "--out" || a == "--pictures" || a == "--every" || a == "--video";
    });
}

}  // namespace gaugebench::cli
