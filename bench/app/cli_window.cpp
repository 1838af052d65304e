// gaugebench window: flies a panel in an SDL2 window.
#include "bench/app/cli.h"
#include "bench/app/window.h"

#include <algorithm>
#include <iostream>

namespace gaugebench::cli {
namespace {

uint64_t parse_frame(const std::string& option, const std::string& text)
{
    return static_cast<uint64_t>(number_argument(option, text, kFrameNumber));
}

}  // namespace

int window_command(const Args& args)
{
    if (std::find(args.begin(), args.end(), "--help") != args.end()) {
        std::cout << "usage: gaugebench window [OPTIONS]\n\n"
                     "Opens the panel's shown windows in a window and flies the scenario (the demo without\n"
                     "--panel and --scenario). Click and hold the gauges with the left button; keys:\n"
                     "  P or Space pause, S one frame, N day/night, O mouse rectangles with their handlers,\n"
                     "  M keyboard flying (arrows turn and climb, +/- speed), Tab/Shift-Tab pick a variable in\n"
                     "  the inspector, PgUp/PgDn nudge it (Shift: by 10), Enter type a value, Del unpin, Esc quit.\n\n"
                     "options:\n"
                  << kRunOptionsHelp
                  << "  --click X,Y@FRAME[+HOLD]  press the left button at window pixel X,Y at FRAME (held HOLD frames)\n"
                     "  --screenshot FILE@FRAME   write what the window shows at FRAME\n"
                     "  --frames N                close after N frames\n"
                     "  --help                    this text\n";
        return 0;
    }
    std::vector<std::string> extra;
    RunOptions options = parse_run_options(args, &extra);
    WindowScript script;
    for (size_t i = 0; i < extra.size(); ++i) {
        const std::string& a = extra[i];
        if (a == "--click") {
            const std::string v = option_value(extra, i);
            const size_t comma = v.find(','), at = v.find('@'), plus = v.find('+');
            if (comma == std::string::npos || at == std::string::npos || at < comma)
                throw BenchError("--click wants X,Y@FRAME[+HOLD], got '" + v + "'");
            WindowScript::Click c{};
            constexpr NumberRange kWindowPixel{"X,Y in whole window pixels", -100000, 100000, true};
            c.x = static_cast<int>(number_argument(a, v.substr(0, comma), kWindowPixel));
            c.y = static_cast<int>(number_argument(a, v.substr(comma + 1, at - comma - 1), kWindowPixel));
            c.frame = parse_frame(a, v.substr(at + 1, plus == std::string::npos ? std::string::npos : plus - at - 1));
            constexpr NumberRange kHoldFrames{"a number of frames held from 1 to 1000000", 1, 1e6, true};
            c.hold_frames = plus == std::string::npos ? 1 : static_cast<int>(number_argument(a, v.substr(plus + 1), kHoldFrames));
            script.clicks.push_back(c);
        } else if (a == "--screenshot") {
            const std::string v = option_value(extra, i);
            const size_t at = v.rfind('@');
            if (at == std::string::npos || at == 0)
                throw BenchError("--screenshot wants FILE@FRAME, got '" + v + "'");
            script.screenshots.push_back({parse_frame(a, v.substr(at + 1)), v.substr(0, at)});
        } else if (a == "--frames") {
            script.quit_frame = parse_frame(a, option_value(extra, i));
        } else {
            throw BenchError("unknown option '" + a + "' (see --help)");
        }
    }
    RunSetup setup(options);
    for (const std::string& w : setup.panel->warnings())
        std::cerr << w << "\n";
    return run_window(setup, script);
}

}  // namespace gaugebench::cli
