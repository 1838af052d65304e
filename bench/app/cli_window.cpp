// gaugebench window: flies a panel in an SDL2 window.
#include "bench/app/cli.h"
#include "bench/app/window.h"
#include "bench/host/variables.h"

#include <algorithm>
#include <iostream>
#include <tuple>
#include <utility>

namespace gaugebench::cli {
namespace {

// Turns the arguments of the window command into a RunSetup, a WindowScript of input timed by
// frame and WindowOptions, and hands them to run_window. parse_run_options reads the arguments
// first; what it leaves over goes to parse_window_option, which fills the script or the options,
// or returns false, on which window_command throws. The helpers cut texts such as X,Y@FRAME at
// their separators and pass each piece to number_argument with the range it must keep to. All of
// this comes before the display check and the setup of the run.
uint64_t parse_frame(const std::string& option, const std::string& text)
{
    return static_cast<uint64_t>(number_argument(option, text, kFrameNumber));
}

// "X,Y" in whole window pixels.
std::pair<int, int> parse_point(const std::string& option, const std::string& text, const std::string& form)
{
    // The caller passes the whole option's form, so the message shows the full shape wanted and
    // not just X,Y. Only the first comma splits: of 1,2,3 the second piece is 2,3.
    const size_t comma = text.find(',');
    if (comma == std::string::npos)
        throw BenchError(option + " wants " + form + ", got '" + text + "'");
    // Negative values are within the range, so a point may lie outside the window.
    constexpr NumberRange kWindowPixel{"X,Y in whole window pixels", -100000, 100000, true};
    return {static_cast<int>(number_argument(option, text.substr(0, comma), kWindowPixel)),
            static_cast<int>(number_argument(option, text.substr(comma + 1), kWindowPixel))};
}

// "X,Y:X2,Y2@FRAME[+FRAMES]": a drag from X,Y to X2,Y2 over FRAMES frames (default 4).
WindowScript::Drag parse_drag(const std::string& option, const std::string& text)
{
    static const std::string form = "X,Y:X2,Y2@FRAME[+FRAMES]";
    // In 10,20:30,40@50+6 the colon is at 5, the @ at 11 and the plus at 14, which gives the
    // points 10,20 and 30,40, frame 50 and 6 frames.
    const size_t colon = text.find(':'), at = text.find('@');
    // The order matters as well as the presence: with the @ before the colon, the length at -
    // colon - 1 below would wrap around to a huge number.
    if (colon == std::string::npos || at == std::string::npos || at < colon)
        throw BenchError(option + " wants " + form + ", got '" + text + "'");
    // Searched from the @ on, so that a plus sign in a coordinate is not taken for the start of
    // the frame count.
    const size_t plus = text.find('+', at);
    WindowScript::Drag d{};
    std::tie(d.x, d.y) = parse_point(option, text.substr(0, colon), form);
    std::tie(d.to_x, d.to_y) = parse_point(option, text.substr(colon + 1, at - colon - 1), form);
    // Without a plus the count is npos, and substr takes the rest of the text.
    d.frame = parse_frame(option, text.substr(at + 1, plus == std::string::npos ? std::string::npos : plus - at - 1));
    constexpr NumberRange kDragFrames{"a number of frames", 1, 1000, true};
    d.frames = plus == std::string::npos ? 4 : static_cast<int>(number_argument(option, text.substr(plus + 1), kDragFrames));
    return d;
}

}  // namespace

// On entry i stands on the option's name; it is a reference because the option's value is looked
// up through it. Returns false for an option it does not know, with script and window unchanged,
// and throws BenchError when a value lacks its separators or names an unknown key or variable.
bool parse_window_option(const Args& extra, size_t& i, WindowScript& script, WindowOptions& window)
{
    const std::string& a = extra[i];
    if (a == "--click") {
        const std::string v = option_value(extra, i);
        const size_t comma = v.find(','), at = v.find('@'), plus = v.find('+');
        // The comma has to come before the @, since Y is cut out between the two. 120,45@30+5
        // presses at 120,45 on frame 30 and holds for 5 frames; without the plus part the hold is
        // 1 frame.
        if (comma == std::string::npos || at == std::string::npos || at < comma)
            throw BenchError("--click wants X,Y@FRAME[+HOLD], got '" + v + "'");
        WindowScript::Click c{};
        constexpr NumberRange kWindowPixel{"X,Y in whole window pixels", -100000, 100000, true};
        c.x = static_cast<int>(number_argument(a, v.substr(0, comma), kWindowPixel));
        c.y = static_cast<int>(number_argument(a, v.substr(comma + 1, at - comma - 1), kWindowPixel));
        c.frame = parse_frame(a, v.substr(at + 1, plus == std::string::npos ? std::string::npos : plus - at - 1));
        constexpr NumberRange kHoldFrames{"a number of frames held", 1, 1e6, true};
        c.hold_frames = plus == std::string::npos ? 1 : static_cast<int>(number_argument(a, v.substr(plus + 1), kHoldFrames));
        script.clicks.push_back(c);
    } else if (a == "--drag") {
        script.drags.push_back(parse_drag(a, option_value(extra, i)));
    } else if (a == "--screenshot") {
        const std::string v = option_value(extra, i);
        const size_t at = v.rfind('@');
        if (at == std::string::npos || at == 0)
            throw BenchError("--screenshot wants FILE@FRAME, got '" + v + "'");
        // Screenshots and picks do not make WindowApp count as unattended, as clicks, drags and
        // keys do: with these alone, quitting with unsaved edits still asks.
        script.screenshots.push_back({parse_frame(a, v.substr(at + 1)), v.substr(0, at)});
    } else if (a == "--key") {
        const std::string v = option_value(extra, i);
        const size_t at = v.rfind('@');
        // The star counts only after the @, so one in the key's name is left alone. Without an @
        // the search starts at 0 merely to have a valid start; the check below then throws.
        // Shift+Tab@10*3 gives the name Shift+Tab, frame 10 and 3 presses.
        const size_t star = v.find('*', at == std::string::npos ? 0 : at);
        if (at == std::string::npos || at == 0)
            throw BenchError("--key wants [Shift+|Ctrl+]KEY@FRAME[*N], got '" + v + "'");
        WindowScript::Key k;
        k.name = v.substr(0, at);
        // Checked while parsing, so a mistyped key stops the command now and not in the middle of
        // a flight.
        if (!known_key_name(k.name))
            throw BenchError("--key: no key named '" + k.name + "' (SDL key names: PageUp, Tab, O, ...)");
        k.frame = parse_frame(a, v.substr(at + 1, star == std::string::npos ? std::string::npos : star - at - 1));
        constexpr NumberRange kTimes{"a number of presses", 1, 1000, true};
        k.times = star == std::string::npos ? 1 : static_cast<int>(number_argument(a, v.substr(star + 1), kTimes));
        script.keys.push_back(k);
    } else if (a == "--scale") {
        // The same range bounds zooming in the window. Left unset, the scale is chosen by
        // WindowApp to fit the panel.
        window.scale = number_argument(a, option_value(extra, i), kPanelScale);
    } else if (a == "--pick") {
        const std::string v = option_value(extra, i);
        const size_t at = v.rfind('@');
        if (at == std::string::npos || at == 0)
            throw BenchError("--pick wants VARIABLE@FRAME, got '" + v + "'");
        const std::string name = v.substr(0, at);
        const VariableInfo* known = find_variable(name);
        // Being found is not enough: the name must equal the entry's own spelling exactly, because
        // it is stored as typed and later handed to the side panel.
        if (known == nullptr || name != known->name) {
            std::string names;
            for (const VariableInfo& v : known_variables())
                names += (names.empty() ? "" : ", ") + std::string(v.name);
            throw BenchError("--pick: no variable named '" + name + "' (the inspector's: " + names + ")");
        }
        script.picks.push_back({parse_frame(a, v.substr(at + 1)), name});
    } else if (a == "--frames") {
        // Any value but 0 also marks the window as unattended, so it closes without asking about
        // unsaved edits.
        script.quit_frame = parse_frame(a, option_value(extra, i));
    } else {
        return false;
    }
    return true;
}

int window_command(const Args& args)
{
    // Looked for anywhere in the arguments and before any parsing, so the help appears even next
    // to a malformed option.
    if (std::find(args.begin(), args.end(), "--help") != args.end()) {
        std::cout << "usage: gaugebench window [OPTIONS]\n\n"
                     "Opens the panel's shown windows in a window and flies the scenario (the demo without\n"
                     "--panel and --scenario) in real time, 18 frames a second (--fast: as fast as it can).\n"
                     "Click and hold the gauges with the left button; keys:\n"
                     "  P or Space pause, S one frame, N day/night, Ctrl +/- zoom the panel,\n"
                     "  O mouse rectangles (handler and cursor; in full under the pointer; red: reaching outside\n"
                     "  the gauge's background); a click then prints its scenario step,\n"
                     "  M keyboard flying (arrows turn and climb, +/- speed), Tab/Shift-Tab pick a variable in\n"
                     "  the inspector, PgUp/PgDn nudge it within its range (Shift: by 10 steps), Enter type a\n"
                     "  value, Del unpin, Esc quit (Q too).\n"
                     "E edit mode: click a gauge to select it, drag it to move it, drag its lower right corner to\n"
                     "  resize it (Shift keeps the aspect), arrows nudge it by one size_mm unit (Shift: 10), Del\n"
                     "  removes it, Ctrl+Z undoes, Ctrl+S saves panel.cfg in place (panel.cfg.bak keeps it as it\n"
                     "  was); the side panel's palette adds any gauge of the modules folder, its window list\n"
                     "  shows and hides the panel's windows. The gauges keep running while you edit. A position or\n"
                     "  size typed in the side panel is one edit, taken when its field is left (Enter, Tab); the lock\n"
                     "  beside the size keeps the gauge's aspect unless unticked.\n"
                     "  Shift-click selects several gauges of one window: they move, nudge and delete together\n"
                     "  (one undo step). A palette gauge comes in at its header's size, centred under the pointer\n"
                     "  and kept inside its window; moving and adding snap to the window's and the other gauges'\n"
                     "  edges and centres, with guides (hold Alt not to snap); overlaps are warned of.\n"
                     "Quitting (Esc, Q, the close button) with unsaved edits asks: S save, D discard, Esc stay. With\n"
                     "--frames, --seconds, --click, --drag or --key no one is asked: the window closes, says on stderr\n"
                     "what was not saved and exits 1 (so it does when told to stop, Ctrl+C).\n"
#ifdef _WIN32
                     "With --out, --pictures or --every it writes what run writes (trace.csv, pictures, also\n"
                     "[output] pictures and picture steps, summary.txt) into the output folder; --seconds closes\n"
                     "it at that time.\n\n"
#else
                     "Without a display (DISPLAY or WAYLAND_DISPLAY, one that opens) it fails at once: use run.\n"
                     "With --out, --pictures, --every or --video it writes what run writes (trace.csv, pictures,\n"
                     "also [output] pictures and picture steps, summary.txt, the video of the flight as shown)\n"
                     "into the output folder; --seconds closes it at that time.\n\n"
#endif
                     "options:\n"
                  << run_options_help()
                  << "  --scale S                 the panel's view scale, 0.25 to 4 (default: fit a 1366x768 screen)\n"
                     "  --click X,Y@FRAME[+HOLD]  press the left button at window pixel X,Y at FRAME (held HOLD frames)\n"
                     "  --drag X,Y:X2,Y2@FRAME[+N] press at X,Y after FRAME, move to X2,Y2 over N frames (default 4), let go\n"
                     "  --key [Shift+|Ctrl+]KEY@FRAME[*N]  press KEY (an SDL key name: PageUp, Tab, O) at FRAME, N times\n"
                     "  --screenshot FILE@FRAME   write what the window shows at FRAME\n"
                     "  --pick VARIABLE@FRAME     pick the inspector's VARIABLE (pressure_setting) at FRAME\n"
                     "  --frames N                close after N frames\n"
                     "  --help                    this text\n";
        return 0;
    }
    std::vector<std::string> extra;
    RunOptions options = parse_run_options(args, &extra);
    WindowScript script;
    WindowOptions window;
    // Decided from the full arguments, not from what is left over. When set, WindowApp creates the
    // RunOutputs and shows their picture instead of drawing its own.
    window.write_outputs = asks_for_outputs(args);
    // parse_window_option shares this i, so after a false return extra[i] is still the argument to
    // name in the error.
    for (size_t i = 0; i < extra.size(); ++i)
        if (!parse_window_option(extra, i, script, window))
            throw unknown_argument(args, extra[i]);
    // Comes before RunSetup, so a missing display is found before the run is set up.
    check_window_display();
    // WindowApp keeps a reference to the setup, so it has to live until run_window returns.
    RunSetup setup(options);
    // Printed here because WindowApp::run later prints only the warnings added after it started,
    // and only when it writes outputs.
    for (const std::string& w : setup.warnings_before_the_flight(false))
        std::cerr << w << "\n";
    // The result becomes the exit code: 1 when edits were left unsaved without being discarded or
    // an output could not be written, otherwise 0.
    return run_window(setup, script, window);
}

}  // namespace gaugebench::cli
