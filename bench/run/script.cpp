/*
 * Runs a text script that loads gauge modules, places gauges, drives the bench and checks what the
 * gauges show. run_text() works in two passes: it first reads the whole text into Commands, each a
 * source Line with an Action, and then runs them in order, so a misspelt last line fails before
 * the first module is loaded. Reading checks what a line alone can tell; running checks what
 * depends on the bench, such as whether a gauge is placed. Wrong lines and impossible commands
 * throw BenchError, while an unmet expectation is recorded in ScriptResult and ends the script.
 */
#include "bench/run/script.h"

#include "bench/draw/png_writer.h"
#include "bench/host/element_kind.h"
#include "bench/host/module_files.h"
#include "bench/host/number_text.h"
#include "bench/host/whole_file.h"
#include "bench/draw/render.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <sstream>
#include <variant>

namespace gaugebench {
namespace {

namespace fs = std::filesystem;

// An absolute difference, not a share of the value; used when the line gives no tolerance.
constexpr double kDefaultTolerance = 1e-6;
// Bounds frame counts on reading, so that the casts to int below cannot overflow; read_seconds()
// holds times to the same number of frames.
constexpr long kMaxFrames = 100'000'000;
constexpr long kMaxPixel = 100'000;

const char* const kExpectUsage =
    "expect GAUGE element|y|angle DEPTH VALUE [TOLERANCE], expect GAUGE image DEPTH N, "
    "expect GAUGE hidden DEPTH yes|no, expect event ID VALUE, expect window ID shown|hidden";

// ---- The commands, as read ----
// Words kept as the line gives them are for messages.

struct Modules {
    std::string folder;
};
struct Load {
    std::string module;
};
// `gauge` is the name inside the module, `alias` the name later commands use. Without "as" both
// are the same.
struct PlaceGauge {
    std::string gauge;
    std::string alias;
};
struct Remove {
    std::string gauge;
};
struct Set {
    VariableSetting setting;
};
struct Frames {
    int count;
};
struct Seconds {
    double seconds;
};
struct Press {  // press, or hold for `hold_frames`
    std::string gauge;
    int x, y;
    std::string x_word, y_word;
    // Empty for press, which is how run() tells the two apart; a hold of 0 frames is still a hold.
    std::optional<int> hold_frames;
};
// An element an expectation names, and the words that name it.
struct ElementRef {
    std::string gauge;
    uint32_t depth;
    std::string depth_word;
    std::string subject;  // "GAUGE WHAT DEPTH" as written
};
// The script's words element, y and angle; each reads another field of ElementState.
enum class Reading { Value, Y, Angle };
struct ExpectReading {
    ElementRef element;
    Reading reading;
    double expected;
    double tolerance;
};
struct ExpectImage {
    ElementRef element;
    int image;
};
struct ExpectHidden {
    ElementRef element;
    bool hidden;
};
// `expect event|window ...`: the id as written; a gauge placed under the
// name "event" or "window" takes the line for its own when it runs.
struct ExpectEvent {
    uint32_t id;
    std::string id_word;
    uint32_t value;
};
struct ExpectWindow {
    uint32_t id;
    std::string id_word;
    bool shown;
};
struct Render {
    std::string gauge;
    std::string file;
    RenderOptions options;
};
struct Print {
    std::string gauge;
};
// No arguments: the type alone selects what runs.
struct Events {};

using Action = std::variant<Modules, Load, PlaceGauge, Remove, Set, Frames, Seconds, Press, ExpectReading, ExpectImage,
                            ExpectHidden, ExpectEvent, ExpectWindow, Render, Print, Events>;

// Ten significant digits keep 0.1 readable as "0.1". Values that differ only beyond them print
// alike, so a failed expectation with a tiny tolerance can show the same number twice.
std::string format_number(double v)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.10g", v);
    return text;
}

// Splits a line into words; "quoted words" keep their blanks; # ends the line.
std::vector<std::string> split_words(const std::string& text, std::string& error)
{
    std::vector<std::string> words;
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
        } else if (c == '#') {
            // Reached only where a word could start, so `A#1` stays one word and `A #1` ends after
            // A.
            break;
        } else if (c == '"') {
            const size_t end = text.find('"', i + 1);
            if (end == std::string::npos) {
                // This function knows neither file nor line, so it hands the reason back and
                // read_command() reports it.
                error = "unclosed quote";
                return {};
            }
            // A pair of quotes with nothing between them still gives a word, an empty one, which
            // counts as an argument. The closing quote ends the word: `"a"b` gives a and b.
            words.push_back(text.substr(i + 1, end - i - 1));
            i = end + 1;
        } else {
            size_t end = i;
            while (end < text.size() && text[end] != ' ' && text[end] != '\t' && text[end] != '\r')
                ++end;
            words.push_back(text.substr(i, end - i));
            i = end;
        }
    }
    return words;
}

bool values_match(double expected, double actual, double tolerance)
{
    // nan equals nothing, itself included, so the comparison below would never pass; here a script
    // can expect it by name.
    if (std::isnan(expected) || std::isnan(actual))
        return std::isnan(expected) && std::isnan(actual);
    // inf - inf is nan, which would fail the comparison below, so infinities are compared directly
    // and their signs must agree.
    if (std::isinf(expected) || std::isinf(actual))
        return expected == actual;
    // The limit itself passes: 10 with tolerance 0.5 accepts 10.5 and refuses 10.6.
    return std::fabs(actual - expected) <= tolerance;
}

// A line of a script: where it stands, its text and its words.
struct Line {
    std::string file;
    int number = 0;
    std::string text;
    std::vector<std::string> words;

    std::string where() const { return file + ":" + std::to_string(number); }
    // [[noreturn]] lets a function that must return a value end in fail() with no return after it.
    [[noreturn]] void fail(const std::string& why) const
    {
        throw BenchError(where() + ": " + why + " (in '" + text + "')");
    }
    // Unchecked: the readers rely on read_command() having compared the word count with the
    // command's shape, and check for themselves the words that are optional there.
    const std::string& operator[](size_t i) const { return words[i]; }
    size_t size() const { return words.size(); }

    // A value handed to or read from a gauge may be nan or inf; other numbers may not.
    double number_at(size_t i, const char* what, NonFinite non_finite = NonFinite::Refused) const
    {
        const std::optional<double> v = parse_number(words[i], non_finite);
        if (!v)
            fail(std::string("'") + words[i] + "' is not a number (" + what + ")");
        return *v;
    }
    // long long holds both ends of the ranges asked for, from INT32_MIN to UINT32_MAX, so the
    // range is checked before a caller narrows the result. Hexadecimal is accepted as well as
    // decimal.
    long long integer_at(size_t i, const char* what, long long min, long long max) const
    {
        const std::optional<int64_t> whole = parse_whole_number(words[i], WholeForm::DecimalOrHex);
        if (!whole)
            fail(std::string("'") + words[i] + "' is not a whole number (" + what + ")");
        const long long v = *whole;
        if (v < min || v > max)
            fail(std::string(what) + " " + words[i] + " is out of range (" + std::to_string(min) + " to " +
                 std::to_string(max) + ")");
        return v;
    }
    uint32_t depth_at(size_t i) const { return static_cast<uint32_t>(integer_at(i, "depth", 0, UINT32_MAX)); }
};

// ---- Reading: each kind of line into its command, checked ----

Action read_modules(const Line& w) { return Modules{w[1]}; }
Action read_load(const Line& w) { return Load{w[1]}; }
Action read_remove(const Line& w) { return Remove{w[1]}; }
Action read_print(const Line& w) { return Print{w[1]}; }
Action read_events(const Line&) { return Events{}; }

Action read_gauge(const Line& w)
{
    // The shape allows one to three arguments, so `gauge A as`, with its alias forgotten, gets
    // this far and is refused here.
    if (!(w.size() == 2 || (w.size() == 4 && w[2] == "as")))
        w.fail("usage: gauge NAME [as ALIAS]");
    return PlaceGauge{w[1], w.size() == 4 ? w[3] : w[1]};
}

Action read_set(const Line& w)
{
    try {
        return Set{parse_variable_setting(w[1], w[2])};
    } catch (const BenchError& e) {
        // The setting's own error does not know the script; fail() puts the file and line before
        // it.
        w.fail(e.what());
    }
}

Action read_frames(const Line& w) { return Frames{static_cast<int>(w.integer_at(1, "frames", 0, kMaxFrames))}; }

Action read_seconds(const Line& w)
{
    const double seconds = w.number_at(1, "seconds");
    // Compared as frames, so that `seconds` cannot ask for more of them than `frames` may.
    if (!(seconds >= 0 && seconds * kFramesPerSecond <= kMaxFrames))
        w.fail("seconds " + w[1] + " is out of range");
    return Seconds{seconds};
}

Action read_press(const Line& w)
{
    Press press{w[1], 0, 0, w[2], w[3], std::nullopt};
    press.x = static_cast<int>(w.integer_at(2, "x", -kMaxPixel, kMaxPixel));
    press.y = static_cast<int>(w.integer_at(3, "y", -kMaxPixel, kMaxPixel));
    // Only hold has a fifth word; its row in kCommands requires it, so w[4] exists here.
    if (w[0] == "hold")
        press.hold_frames = static_cast<int>(w.integer_at(4, "frames", 0, kMaxFrames));
    return press;
}

Action read_render(const Line& w)
{
    Render render{w[1], w[2], {}};
    // Scale and night may come in either order: `render A a.png 2 night` and `render A a.png night
    // 2` mean the same. Any other word has to be a number, and of two scales the last one counts.
    for (size_t i = 3; i < w.size(); ++i) {
        if (w[i] == "night")
            render.options.night = true;
        else
            render.options.scale = w.number_at(i, "scale");
    }
    return render;
}

// Needs four words, which the shape of expect guarantees. `expect A y 20 5` gives gauge A, depth
// 20 and the subject "A y 20"; the expected value is left to the caller.
ElementRef element_ref(const Line& w) { return {w[1], w.depth_at(3), w[3], w[1] + " " + w[2] + " " + w[3]}; }

Action read_expect_reading(const Line& w)
{
    const std::string& what = w[2];
    // The shape lets four words through for the event and window forms, so the value's presence is
    // checked here, before w[4] is read.
    if (w.size() < 5)
        w.fail("usage: expect GAUGE " + what + " DEPTH VALUE [TOLERANCE]");
    const ElementRef element = element_ref(w);
    // The expected value may be nan or inf, as a gauge can show either; the tolerance may not.
    const double expected = w.number_at(4, "value", NonFinite::Allowed);
    const double tolerance = w.size() == 6 ? w.number_at(5, "tolerance") : kDefaultTolerance;
    if (!(tolerance >= 0))
        w.fail("the tolerance must be zero or more");
    const Reading reading = what == "y" ? Reading::Y : what == "angle" ? Reading::Angle : Reading::Value;
    return ExpectReading{element, reading, expected, tolerance};
}

Action read_expect_image(const Line& w)
{
    if (w.size() != 5)
        w.fail("usage: expect GAUGE image DEPTH N");
    const ElementRef element = element_ref(w);
    return ExpectImage{element, static_cast<int>(w.integer_at(4, "image", -1, 1000))};
}

Action read_expect_hidden(const Line& w)
{
    if (w.size() != 5)
        w.fail("usage: expect GAUGE hidden DEPTH yes|no");
    const ElementRef element = element_ref(w);
    if (w[4] != "yes" && w[4] != "no")
        w.fail("expected 'yes' or 'no', not '" + w[4] + "'");
    return ExpectHidden{element, w[4] == "yes"};
}

Action read_expect_event_or_window(const Line& w)
{
    const auto id = static_cast<uint32_t>(w.integer_at(2, "id", 0, UINT32_MAX));
    // Negative values are taken and wrap to the unsigned value an event carries: -1 is compared as
    // 4294967295.
    if (w[1] == "event")
        return ExpectEvent{id, w[2], static_cast<uint32_t>(w.integer_at(3, "value", INT32_MIN, UINT32_MAX))};
    if (w[3] != "shown" && w[3] != "hidden")
        w.fail("expected 'shown' or 'hidden', not '" + w[3] + "'");
    return ExpectWindow{id, w[2], w[3] == "shown"};
}

Action read_expect(const Line& w)
{
    const std::string& what = w[2];
    // The third word decides before the second is looked at, so a gauge placed under the name
    // "event" or "window" can still be checked with `expect event y 20 5`.
    if (what == "element" || what == "y" || what == "angle")
        return read_expect_reading(w);
    if (what == "image")
        return read_expect_image(w);
    if (what == "hidden")
        return read_expect_hidden(w);
    if ((w[1] == "event" || w[1] == "window") && w.size() == 4)
        return read_expect_event_or_window(w);
    w.fail("unknown expectation; usage: " + std::string(kExpectUsage));
}

// A command's word count (the command word and at least `min`, at most
// `max` arguments) and how the rest of its line is read.
struct CommandShape {
    const char* name;
    int min;
    int max;
    const char* usage;
    Action (*read)(const Line&);
};

// The counts leave out the command word. A new command needs a row here, a reader, a struct listed
// in Action and a specialization of ScriptRunner::run(). The order of the rows is the order in
// which an unknown command's message lists them.
const CommandShape kCommands[] = {
    {"modules", 1, 1, "modules DIR", read_modules},
    {"load", 1, 1, "load MODULE", read_load},
    {"gauge", 1, 3, "gauge NAME [as ALIAS]", read_gauge},
    {"remove", 1, 1, "remove GAUGE", read_remove},
    {"set", 2, 2, "set VAR VALUE", read_set},
    {"frames", 1, 1, "frames N", read_frames},
    {"seconds", 1, 1, "seconds S", read_seconds},
    {"press", 3, 3, "press GAUGE X Y", read_press},
    {"hold", 4, 4, "hold GAUGE X Y FRAMES", read_press},
    {"expect", 3, 5, kExpectUsage, read_expect},
    {"render", 2, 4, "render GAUGE FILE.png [SCALE] [night]", read_render},
    {"print", 1, 1, "print GAUGE", read_print},
    {"events", 0, 0, "events", read_events},
};

// The line must have at least one word; read_command() sees to that. The reference stays valid, as
// the table is static.
const CommandShape& shape_of(const Line& line)
{
    for (const CommandShape& c : kCommands)
        if (line[0] == c.name)
            return c;
    std::string names;
    for (const CommandShape& c : kCommands)
        names += std::string(names.empty() ? "" : ", ") + c.name;
    line.fail("unknown command '" + line[0] + "' (commands: " + names + ")");
}

}  // namespace

// Keeps its line along with the action, because errors while running and unmet expectations name
// the file and line too.
struct ScriptRunner::Command {
    Line line;
    Action action;

    std::string where() const { return line.where(); }
    [[noreturn]] void fail(const std::string& why) const { line.fail(why); }
};

namespace {

// The line's command, read and checked; nothing for a blank or comment line.
std::optional<ScriptRunner::Command> read_command(Line line)
{
    // For the messages that quote the text: split_words() skips these characters itself. In a file
    // with Windows line ends getline() leaves the carriage return.
    while (!line.text.empty() && (line.text.back() == '\r' || line.text.back() == ' '))
        line.text.pop_back();
    std::string error;
    line.words = split_words(line.text, error);
    // Has to come before the test for no words: an unclosed quote also returns none, and the line
    // would pass as a blank one.
    if (!error.empty())
        line.fail(error);
    if (line.words.empty())
        return std::nullopt;
    const CommandShape& shape = shape_of(line);
    // `press A 10 20` has four words and so three arguments, as its shape asks.
    const int args = static_cast<int>(line.size()) - 1;
    if (args < shape.min || args > shape.max)
        line.fail("wrong number of words; usage: " + std::string(shape.usage));
    // The reader takes the line by reference, so it must run before the line is moved into the
    // Command.
    Action action = shape.read(line);
    return ScriptRunner::Command{std::move(line), std::move(action)};
}

}  // namespace

// The stream is kept by reference and must outlive the runner.
ScriptRunner::ScriptRunner(Bench& bench, std::ostream& out, std::string modules_folder)
    : bench_(bench), out_(out), modules_folder_(std::move(modules_folder))
{
}

ScriptResult ScriptRunner::run_file(const std::string& path)
{
    const std::string text = read_file_whole(path, "the script");
    // A bare file name has an empty parent path. It becomes ".", since an empty folder would make
    // resolve() return paths as they are.
    fs::path folder = fs::path(path).parent_path();
    return run_text(text, path, folder.empty() ? std::string(".") : folder.string());
}

ScriptResult ScriptRunner::run_text(const std::string& text, const std::string& file_name, const std::string& folder)
{
    std::vector<Command> commands;
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    // The number goes up before the line is read, so blank and comment lines count and messages
    // give the line an editor shows.
    while (std::getline(in, raw))
        if (std::optional<Command> command = read_command(Line{file_name, ++number, raw, {}}))
            commands.push_back(std::move(*command));

    // Set only once the whole text has been read. Placed gauges, loaded modules and the modules
    // folder are not reset here, so a second script on the same runner still has those of the
    // first.
    folder_ = folder;
    ScriptResult result;
    for (const Command& command : commands) {
        try {
            run(command, result);
        } catch (const std::exception& e) {
            const std::string message = e.what();
            // fail() has already put the place before its message, so such an error passes
            // unchanged. Others, such as gauge_named()'s "no gauge 'A' in this script", get it
            // added here and become a BenchError whatever type they had.
            if (message.rfind(command.where() + ":", 0) == 0)
                throw;
            command.fail(message);
        }
        // Counted before the check, so the expectation that ends the script is included.
        ++result.commands_run;
        if (!result.passed)
            break;
    }
    return result;
}

// Relative paths start at the script's folder, not the current directory: with the folder "tests",
// "out/a.png" becomes "tests/out/a.png".
std::string ScriptRunner::resolve(const std::string& path) const
{
    fs::path p(path);
    if (p.is_absolute() || folder_.empty())
        return p.string();
    return (fs::path(folder_) / p).string();
}

// Takes the alias, not the module's name for the gauge. Its error carries no line; run_text() adds
// that.
Gauge& ScriptRunner::gauge_named(const std::string& name) const
{
    auto it = gauges_.find(name);
    if (it != gauges_.end())
        return *it->second;
    std::string names;
    for (const auto& [alias, gauge] : gauges_)
        names += (names.empty() ? "" : ", ") + alias;
    throw BenchError("no gauge '" + name + "' in this script (gauges: " + (names.empty() ? "none yet" : names) + ")");
}

namespace {

// An expectation's outcome in the result.
void expect(ScriptResult& result, const ScriptRunner::Command& command, bool met, const std::string& what,
            const std::string& expected, const std::string& actual)
{
    // run_text() stops as soon as passed is false, so the failure kept is the first one.
    if (met) {
        ++result.expects_passed;
        return;
    }
    result.passed = false;
    result.failure = command.where() + ": expect " + what + ": expected " + expected + ", got " + actual;
}

}  // namespace

// ---- Running: one specialization per kind of command ----

template <>
void ScriptRunner::run(const Modules& c, const Command&, ScriptResult&)
{
    // Only remembered: the folder is not looked at until the next load, and modules already loaded
    // stay.
    modules_folder_ = resolve(c.folder);
}

template <>
void ScriptRunner::run(const Load& c, const Command&, ScriptResult&)
{
    // Kept in load order, which placing a gauge relies on.
    loaded_.push_back(&bench_.load_module(find_module_file(c.module, modules_folder_, folder_)));
}

template <>
void ScriptRunner::run(const PlaceGauge& c, const Command& command, ScriptResult&)
{
    // Without "as" the alias is the gauge's own name, so placing the same gauge twice needs an
    // alias for the second.
    if (gauges_.count(c.alias) != 0)
        command.fail("a gauge called '" + c.alias + "' is already placed; use 'as ALIAS' to place another copy");
    Module* from = nullptr;
    // Searched from the back: when two loaded modules have a gauge of that name, the one loaded
    // last provides it.
    for (auto it = loaded_.rbegin(); it != loaded_.rend() && from == nullptr; ++it)
        if ((*it)->find_gauge(c.gauge) != nullptr)
            from = *it;
    if (from == nullptr) {
        if (loaded_.empty())
            command.fail("no module loaded yet (use 'load MODULE' first)");
        std::string names;
        for (Module* m : loaded_) {
            std::string list;
            for (const auto& n : m->gauge_names())
                list += (list.empty() ? "" : ", ") + n;
            names += (names.empty() ? "" : "; ") + m->name() + ": " + (list.empty() ? "no gauges" : list);
        }
        command.fail("no loaded module has a gauge named '" + c.gauge + "' (" + names + ")");
    }
    // The right side is evaluated first, so if add_gauge() throws, no null entry is left under the
    // alias.
    gauges_[c.alias] = &bench_.add_gauge(*from, c.gauge);
}

template <>
void ScriptRunner::run(const Remove& c, const Command&, ScriptResult&)
{
    // Looked up first, so an unknown name throws with nothing changed. The reference is to the
    // gauge, not to the map's entry, and outlives the erase; afterwards the alias is free again.
    Gauge& gauge = gauge_named(c.gauge);
    gauges_.erase(c.gauge);
    bench_.remove_gauge(gauge);
}

template <>
void ScriptRunner::run(const Set& c, const Command&, ScriptResult&)
{
    apply_variable_setting(bench_.variables(), c.setting);
}

template <>
void ScriptRunner::run(const Frames& c, const Command&, ScriptResult&)
{
    bench_.run_frames(c.count);
}

template <>
void ScriptRunner::run(const Seconds& c, const Command&, ScriptResult&)
{
    bench_.run_seconds(c.seconds);
}

template <>
void ScriptRunner::run(const Press& c, const Command& command, ScriptResult&)
{
    Gauge& gauge = gauge_named(c.gauge);
    const bool hit = c.hold_frames ? bench_.hold(gauge, c.x, c.y, *c.hold_frames) : bench_.press(gauge, c.x, c.y);
    // A miss is an error in the script, not an unmet expectation, so it throws and leaves the
    // result's failure unset.
    if (!hit)
        command.fail("no mouse rectangle of " + c.gauge + " at (" + c.x_word + ", " + c.y_word + ")");
}

template <>
void ScriptRunner::run(const ExpectReading& c, const Command& command, ScriptResult& result)
{
    const ElementState& state = gauge_named(c.element.gauge).element(c.element.depth);
    const uint32_t type = state.element->element_type;
    // y and angle have a meaning for one type of element each, so another type is an error and not
    // a mismatch; `element` reads the plain value of any type.
    if (c.reading == Reading::Y && type != ELEMENT_TYPE_MOVING_IMAGE)
        command.fail("the element at depth " + c.element.depth_word + " is not a moving image");
    if (c.reading == Reading::Angle && type != ELEMENT_TYPE_NEEDLE)
        command.fail("the element at depth " + c.element.depth_word + " is not a needle");
    const double actual = c.reading == Reading::Y       ? state.value_y
                          : c.reading == Reading::Angle ? state.needle_angle_deg
                                                        : state.value;
    expect(result, command, values_match(c.expected, actual, c.tolerance), c.element.subject,
           format_number(c.expected) + " (tolerance " + format_number(c.tolerance) + ")", format_number(actual));
}

template <>
void ScriptRunner::run(const ExpectImage& c, const Command& command, ScriptResult& result)
{
    const ElementState& state = gauge_named(c.element.gauge).element(c.element.depth);
    // Checked before the comparison, so that icon_image is not compared for an element that has no
    // image to choose.
    if (state.element->element_type != ELEMENT_TYPE_ICON)
        command.fail("the element at depth " + c.element.depth_word + " is not an icon");
    expect(result, command, state.icon_image == c.image, c.element.subject, std::to_string(c.image),
           std::to_string(state.icon_image));
}

template <>
void ScriptRunner::run(const ExpectHidden& c, const Command& command, ScriptResult& result)
{
    // No type check: the gauge answers this by depth for any element.
    const bool hidden = gauge_named(c.element.gauge).element_hidden(c.element.depth);
    expect(result, command, hidden == c.hidden, c.element.subject, c.hidden ? "yes" : "no", hidden ? "yes" : "no");
}

template <>
void ScriptRunner::run(const ExpectEvent& c, const Command& command, ScriptResult& result)
{
    // Can be told only now, as all lines are read before a gauge is placed. Taken as a gauge's, a
    // line of this form has no known reading in its third word, hence the usage.
    if (gauges_.count("event") != 0)
        command.fail("usage: expect GAUGE element|y|angle|image|hidden DEPTH VALUE [TOLERANCE]");
    // Only the latest event with this id counts: after values 1 and 2 were sent, expecting 1 fails
    // with "got 2".
    const std::vector<KeyEvent> sent = bench_.key_events(c.id);
    const std::string actual = sent.empty() ? "no such event sent" : std::to_string(sent.back().value);
    expect(result, command, !sent.empty() && sent.back().value == c.value, "event " + c.id_word,
           std::to_string(c.value), actual);
}

template <>
void ScriptRunner::run(const ExpectWindow& c, const Command& command, ScriptResult& result)
{
    // As for events: a gauge placed under the name "window" claims the line.
    if (gauges_.count("window") != 0)
        command.fail("usage: expect GAUGE element|y|angle|image|hidden DEPTH VALUE [TOLERANCE]");
    const bool shown = bench_.window_shown(c.id);
    expect(result, command, shown == c.shown, "window " + c.id_word, c.shown ? "shown" : "hidden",
           shown ? "shown" : "hidden");
}

template <>
void ScriptRunner::run(const Render& c, const Command&, ScriptResult&)
{
    Gauge& gauge = gauge_named(c.gauge);
    const std::string path = resolve(c.file);
    const Image image = render_gauge(gauge, c.options);
    write_png(path, image);
    // Printed last, so an exception while drawing or writing leaves no line saying the picture was
    // made.
    out_ << "rendered " << c.gauge << " to " << path << " (" << image.width << "x" << image.height << ")\n";
}

template <>
void ScriptRunner::run(const Print& c, const Command&, ScriptResult&)
{
    Gauge& gauge = gauge_named(c.gauge);
    out_ << c.gauge << " (" << gauge.module().name() << " " << gauge.name() << ", frame " << bench_.frame_number()
         << "):\n";
    for (const ElementState& s : gauge.elements()) {
        const ELEMENT_HEADER* e = s.element;
        out_ << "  " << s.depth << " " << element_kind_name(e->element_type) << " bitmap " << e->resource_id;
        // Each type prints the readings an expectation can check on it, so the output can be
        // copied into expect lines. Types not listed show only their depth, kind, bitmap and
        // whether they are hidden.
        switch (e->element_type) {
        case ELEMENT_TYPE_NEEDLE:
            out_ << " value " << format_number(s.value) << " angle " << format_number(s.needle_angle_deg);
            break;
        case ELEMENT_TYPE_ICON:
            out_ << " value " << format_number(s.value) << " image " << s.icon_image;
            break;
        case ELEMENT_TYPE_MOVING_IMAGE:
            out_ << " value " << format_number(s.value) << " y " << format_number(s.value_y);
            break;
        case ELEMENT_TYPE_SPRITE:
            out_ << " value " << format_number(s.value);
            break;
        default:
            break;
        }
        out_ << " hidden " << (gauge.element_hidden(s.depth) ? "yes" : "no") << "\n";
    }
}

template <>
void ScriptRunner::run(const Events&, const Command&, ScriptResult&)
{
    // Starts where the previous `events` stopped, so each event is printed once.
    const std::span<const KeyEvent> events = bench_.events().key_events_since(events_printed_);
    if (events.empty())
        out_ << "no events\n";
    for (const KeyEvent& k : events)
        out_ << "event " << k.id << " value " << k.value << " (frame " << k.frame << ")\n";
    // Moved on after printing, to the current end of the key events; the next `events` begins
    // there.
    events_printed_ = bench_.events().end().key_events;
}

void ScriptRunner::run(const Command& command, ScriptResult& result)
{
    // The type held by the variant picks the specialization. The call inside passes three
    // arguments, so it cannot come back to this overload.
    std::visit([&](const auto& action) { run(action, command, result); }, command.action);
}

}  // namespace gaugebench
