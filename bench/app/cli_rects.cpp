// gaugebench rects MODULE GAUGE: where to click on a gauge.
#include "bench/app/cli.h"
#include "bench/host/number_text.h"
#include "bench/host/bench.h"
#include "bench/host/module_files.h"
#include "bench/host/rectangle_info.h"

#include <iomanip>
#include <iostream>
#include <sstream>

namespace gaugebench::cli {
namespace {

// Loads one module, adds the named gauge to a bench and prints a table with a row for each of its
// mouse rectangles. rects_command collects two positional arguments, checks that the gauge exists,
// then builds every row in a string stream from the rectangle's box, cursor, mouse flags, handler
// and events. Rectangles that reach past the background get a note in their row and are counted
// for a closing line.
const char* const kUsage =
    "usage: gaugebench rects MODULE GAUGE [--modules DIR]\n"
    "Lists the gauge's mouse rectangles, as a click step or the window's overlay sees them:\n"
    "their bounds in the gauge's background pixels (x, y, width, height; a click step's\n"
    "x = X, y = Y inside them hits), the cursor, the buttons and repeat, the handler (its\n"
    "name from the module's symbols; without them the key event the rectangle sends, else\n"
    "MODULE+OFFSET), the key event or help text id where the rectangle has one, and how far\n"
    "a rectangle reaches outside the gauge's background.\n"
    "  MODULE         a module name (found in --modules DIR, default: this program's folder) or a path\n"
    "  --modules DIR  the modules folder\n";

std::string joined(const std::vector<std::string>& names)
{
    // The separator goes in front of a name once there is text before it, so one name stands alone
    // and an empty list gives an empty string.
    std::string all;
    for (const std::string& n : names)
        all += (all.empty() ? "" : ", ") + n;
    return all;
}

}  // namespace

int rects_command(const Args& args)
{
    std::vector<std::string> positional;
    std::string modules = executable_folder();
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            std::cout << kUsage;
            return 0;
        } else if (a == "--modules") {
            modules = modules_folder_value(args, i, " (see gaugebench rects --help)");
        } else if (a.rfind("--", 0) == 0) {
            throw BenchError("unknown option '" + a + "' (see gaugebench rects --help)");
        } else {
            positional.push_back(a);
        }
    }
    // Exactly a module and a gauge are needed; otherwise the usage goes to the error stream with
    // status 2, unlike --help, which prints it to standard output with status 0.
    if (positional.size() != 2) {
        std::cerr << kUsage;
        return 2;
    }
    Bench bench;
    Module& module = bench.load_module(find_module_file(positional[0], modules));
    const std::vector<std::string> names = module.gauge_names();
    // Checked before add_gauge so that the message can suggest a similar name and list the gauges
    // the module does have.
    if (module.find_gauge(positional[1]) == nullptr)
        throw BenchError("module " + module.name() + " has no gauge '" + positional[1] + "'" +
                         did_you_mean(positional[1], names) + " (it has: " + joined(names) + ")");
    const Gauge& gauge = bench.add_gauge(module, positional[1]);
    const std::vector<const MOUSERECT*> rects = gauge.child_rectangles();
    std::cout << module.name() << "!" << gauge.name() << ": background " << gauge.width_px() << "x"
              << gauge.height_px() << " pixels, " << counted(rects.size(), "mouse rectangle")
              << "\n";
    // The line above has already reported a count of zero, so the table heading is left out.
    if (rects.empty())
        return 0;
    // The heading is spaced by hand to match the widths set below: 4, four times 6, two spaces,
    // then 12, 14 and 30. Change them together.
    std::cout << "   #     x     y     w     h  cursor      buttons       handler                       event/help\n";
    HandlerNames handlers;
    int number = 0;
    int outside = 0;
    for (const MOUSERECT* r : rects) {
        const PIXBOX& b = r->relative_box;
        const std::string& handler = handlers.name(*r);
        const std::string event = joined(event_and_help(*r, handler));
        // A new stream for each row, because std::left stays in force once set: on a shared stream
        // the numbers of the second row would be left-aligned.
        std::ostringstream line;
        line << std::setw(4) << ++number << std::setw(6) << b.x << std::setw(6) << b.y << std::setw(6) << b.width
             << std::setw(6) << b.height << "  " << std::left << std::setw(12) << cursor_name(r->cursor)
             << std::setw(14) << mouse_flag_names(r->mouse_flags) << std::setw(30) << handler << event;
        // An empty text means the rectangle lies within the background, so there is neither a note
        // nor a count.
        if (const std::string past = outside_background(b, gauge.width_px(), gauge.height_px()); !past.empty()) {
            // Two spaces set the note off from an event; without one, the padding after the
            // handler already does so.
            line << (event.empty() ? "" : "  ") << "(" << past << ")";
            ++outside;
        }
        std::string text = line.str();
        // With no event or note the row ends in the handler's padding, which is cut off here. The
        // row number is always present, so a character other than a space is always found.
        text.erase(text.find_last_not_of(' ') + 1);
        std::cout << text << "\n";
    }
    if (outside > 0)
        std::cout << outside << " of them reach outside the background, where the gauge is not drawn\n";
    return 0;
}

}  // namespace gaugebench::cli
