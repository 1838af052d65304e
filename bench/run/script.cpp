#include "bench/run/script.h"

#include "bench/draw/png_writer.h"
#include "bench/draw/render.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>

namespace gaugebench {
namespace {

namespace fs = std::filesystem;

#if defined(_WIN32)
constexpr const char* kModuleExtension = ".gau";
#else
constexpr const char* kModuleExtension = ".so";
#endif

constexpr double kDefaultTolerance = 1e-6;
constexpr long kMaxFrames = 100'000'000;
constexpr long kMaxPixel = 100'000;

// A command's word count: the command word and at least `min`, at most `max` arguments.
struct CommandShape {
    const char* name;
    int min;
    int max;
    const char* usage;
};

const char* const kExpectUsage =
    "expect GAUGE element|y|angle DEPTH VALUE [TOLERANCE], expect GAUGE image DEPTH N, "
    "expect GAUGE hidden DEPTH yes|no, expect event ID VALUE, expect window ID shown|hidden";

const CommandShape kCommands[] = {
    {"modules", 1, 1, "modules DIR"},
    {"load", 1, 1, "load MODULE"},
    {"gauge", 1, 3, "gauge NAME [as ALIAS]"},
    {"remove", 1, 1, "remove GAUGE"},
    {"set", 2, 2, "set VAR VALUE"},
    {"frames", 1, 1, "frames N"},
    {"seconds", 1, 1, "seconds S"},
    {"press", 3, 3, "press GAUGE X Y"},
    {"hold", 4, 4, "hold GAUGE X Y FRAMES"},
    {"expect", 3, 5, kExpectUsage},
    {"render", 2, 4, "render GAUGE FILE.png [SCALE] [night]"},
    {"print", 1, 1, "print GAUGE"},
    {"events", 0, 0, "events"},
};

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
            break;
        } else if (c == '"') {
            const size_t end = text.find('"', i + 1);
            if (end == std::string::npos) {
                error = "unclosed quote";
                return {};
            }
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

bool parse_double(const std::string& word, double& out)
{
    if (word.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    out = std::strtod(word.c_str(), &end);
    return end != nullptr && *end == '\0' && errno != ERANGE;
}

bool parse_long(const std::string& word, long long& out)
{
    if (word.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    const bool hex = word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X');
    out = std::strtoll(word.c_str(), &end, hex ? 16 : 10);  // decimal or 0x hex
    return end != nullptr && *end == '\0' && errno != ERANGE;
}

bool is_hex(const std::string& word) { return word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X'); }

struct VariableSetting {
    int32_t token = 0;
    bool raw_word = false;
    uint32_t bits = 0;
    double value = 0;
};

VariableSetting parse_setting(const std::string& var, const std::string& value)
{
    VariableSetting setting;
    if (const VariableInfo* info = find_variable(var)) {
        setting.token = info->token;
    } else {
        long long number = 0;
        if (!parse_long(var, number) || number < INT32_MIN || number > INT32_MAX) {
            std::string names;
            for (const VariableInfo& v : known_variables())
                names += std::string(names.empty() ? "" : ", ") + v.name;
            throw BenchError("unknown variable '" + var + "' (a token number or one of: " + names + ")");
        }
        setting.token = static_cast<int32_t>(number);
    }
    if (is_hex(value)) {
        long long bits = 0;
        if (!parse_long(value, bits) || bits < 0 || bits > UINT32_MAX)
            throw BenchError("'" + value + "' is not a 32-bit hex word");
        setting.raw_word = true;
        setting.bits = static_cast<uint32_t>(bits);
    } else if (!parse_double(value, setting.value)) {
        throw BenchError("'" + value + "' is not a number (value of " + var + ")");
    }
    return setting;
}

bool values_match(double expected, double actual, double tolerance)
{
    if (std::isnan(expected) || std::isnan(actual))
        return std::isnan(expected) && std::isnan(actual);
    if (std::isinf(expected) || std::isinf(actual))
        return expected == actual;
    return std::fabs(actual - expected) <= tolerance;
}

const char* kind_word(uint32_t kind)
{
    switch (kind) {
    case ELEMENT_TYPE_STATIC_IMAGE: return "static";
    case ELEMENT_TYPE_NEEDLE: return "needle";
    case ELEMENT_TYPE_ICON: return "icon";
    case ELEMENT_TYPE_MOVING_IMAGE: return "moving";
    case ELEMENT_TYPE_SPRITE: return "sprite";
    default: return "other";
    }
}

}  // namespace

struct ScriptRunner::Line {
    std::string file;
    int number = 0;
    std::string text;
    std::vector<std::string> words;

    std::string where() const { return file + ":" + std::to_string(number); }
    [[noreturn]] void fail(const std::string& why) const { throw BenchError(where() + ": " + why + " (in '" + text + "')"); }

    double number_at(size_t i, const char* what) const
    {
        double v = 0;
        if (!parse_double(words[i], v))
            fail(std::string("'") + words[i] + "' is not a number (" + what + ")");
        return v;
    }
    long long integer_at(size_t i, const char* what, long long min, long long max) const
    {
        long long v = 0;
        if (!parse_long(words[i], v))
            fail(std::string("'") + words[i] + "' is not a whole number (" + what + ")");
        if (v < min || v > max)
            fail(std::string(what) + " " + words[i] + " is out of range (" + std::to_string(min) + " to " +
                 std::to_string(max) + ")");
        return v;
    }
};

namespace {

// The numbers and keywords of a line, checked while the script is read.
void check_words(const ScriptRunner::Line& line)
{
    const std::vector<std::string>& w = line.words;
    const std::string& command = w[0];
    if (command == "set") {
        try {
            parse_setting(w[1], w[2]);
        } catch (const BenchError& e) {
            line.fail(e.what());
        }
    } else if (command == "frames") {
        line.integer_at(1, "frames", 0, kMaxFrames);
    } else if (command == "seconds") {
        const double seconds = line.number_at(1, "seconds");
        if (!(seconds >= 0 && seconds * kFramesPerSecond <= kMaxFrames))
            line.fail("seconds " + w[1] + " is out of range");
    } else if (command == "press" || command == "hold") {
        line.integer_at(2, "x", -kMaxPixel, kMaxPixel);
        line.integer_at(3, "y", -kMaxPixel, kMaxPixel);
        if (command == "hold")
            line.integer_at(4, "frames", 0, kMaxFrames);
    } else if (command == "gauge") {
        if (!(w.size() == 2 || (w.size() == 4 && w[2] == "as")))
            line.fail("usage: gauge NAME [as ALIAS]");
    } else if (command == "render") {
        for (size_t i = 3; i < w.size(); ++i)
            if (w[i] != "night")
                line.number_at(i, "scale");
    } else if (command == "expect" && w.size() >= 4) {
        const std::string& what = w[2];
        if (what == "element" || what == "y" || what == "angle") {
            if (w.size() < 5)
                line.fail("usage: expect GAUGE " + what + " DEPTH VALUE [TOLERANCE]");
            line.integer_at(3, "depth", 0, UINT32_MAX);
            line.number_at(4, "value");
            if (w.size() == 6 && !(line.number_at(5, "tolerance") >= 0))
                line.fail("the tolerance must be zero or more");
        } else if (what == "image" || what == "hidden") {
            if (w.size() != 5)
                line.fail(what == "image" ? "usage: expect GAUGE image DEPTH N" : "usage: expect GAUGE hidden DEPTH yes|no");
            line.integer_at(3, "depth", 0, UINT32_MAX);
            if (what == "image")
                line.integer_at(4, "image", -1, 1000);
            else if (w[4] != "yes" && w[4] != "no")
                line.fail("expected 'yes' or 'no', not '" + w[4] + "'");
        } else if ((w[1] == "event" || w[1] == "window") && w.size() == 4) {
            line.integer_at(2, "id", 0, UINT32_MAX);
            if (w[1] == "event")
                line.integer_at(3, "value", INT32_MIN, UINT32_MAX);
            else if (w[3] != "shown" && w[3] != "hidden")
                line.fail("expected 'shown' or 'hidden', not '" + w[3] + "'");
        } else {
            line.fail("unknown expectation; usage: " + std::string(kExpectUsage));
        }
    } else if (command == "expect") {
        line.fail("wrong number of words; usage: " + std::string(kExpectUsage));
    }
}

}  // namespace

ScriptRunner::ScriptRunner(Bench& bench, std::ostream& out, std::string modules_folder)
    : bench_(bench), out_(out), modules_folder_(std::move(modules_folder))
{
}

ScriptResult ScriptRunner::run_file(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw BenchError(path + ": cannot open the script");
    std::ostringstream text;
    text << file.rdbuf();
    fs::path folder = fs::path(path).parent_path();
    return run_text(text.str(), path, folder.empty() ? std::string(".") : folder.string());
}

ScriptResult ScriptRunner::run_text(const std::string& text, const std::string& file_name, const std::string& folder)
{
    // Read every line first, so that a mistake anywhere stops the script
    // before it has run half-way.
    std::vector<Line> lines;
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        ++number;
        Line line{file_name, number, raw, {}};
        while (!line.text.empty() && (line.text.back() == '\r' || line.text.back() == ' '))
            line.text.pop_back();
        std::string error;
        line.words = split_words(line.text, error);
        if (!error.empty())
            line.fail(error);
        if (line.words.empty())
            continue;
        const CommandShape* shape = nullptr;
        for (const CommandShape& c : kCommands)
            if (line.words[0] == c.name)
                shape = &c;
        if (shape == nullptr) {
            std::string names;
            for (const CommandShape& c : kCommands)
                names += std::string(names.empty() ? "" : ", ") + c.name;
            line.fail("unknown command '" + line.words[0] + "' (commands: " + names + ")");
        }
        const int args = static_cast<int>(line.words.size()) - 1;
        if (args < shape->min || args > shape->max)
            line.fail("wrong number of words; usage: " + std::string(shape->usage));
        check_words(line);
        lines.push_back(std::move(line));
    }

    folder_ = folder;
    ScriptResult result;
    for (const Line& line : lines) {
        try {
            run_line(line, result);
        } catch (const std::exception& e) {
            const std::string message = e.what();
            if (message.rfind(line.where() + ":", 0) == 0)
                throw;
            line.fail(message);
        }
        ++result.commands_run;
        if (!result.passed)
            break;
    }
    return result;
}

std::string ScriptRunner::resolve(const std::string& path) const
{
    fs::path p(path);
    if (p.is_absolute() || folder_.empty())
        return p.string();
    return (fs::path(folder_) / p).string();
}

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

void ScriptRunner::run_line(const Line& line, ScriptResult& result)
{
    const std::vector<std::string>& w = line.words;
    const std::string& command = w[0];
    auto expect_failed = [&](const std::string& what, const std::string& expected, const std::string& actual) {
        result.passed = false;
        result.failure = line.where() + ": expect " + what + ": expected " + expected + ", got " + actual;
    };

    if (command == "modules") {
        modules_folder_ = resolve(w[1]);
    } else if (command == "load") {
        loaded_.push_back(&bench_.load_module(module_file(w[1], modules_folder_, folder_)));
    } else if (command == "gauge") {
        std::string alias = w[1];
        if (w.size() == 4 && w[2] == "as")
            alias = w[3];
        else if (w.size() != 2)
            line.fail("usage: gauge NAME [as ALIAS]");
        if (gauges_.count(alias) != 0)
            line.fail("a gauge called '" + alias + "' is already placed; use 'as ALIAS' to place another copy");
        Module* from = nullptr;
        for (auto it = loaded_.rbegin(); it != loaded_.rend() && from == nullptr; ++it)
            if ((*it)->find_gauge(w[1]) != nullptr)
                from = *it;
        if (from == nullptr) {
            if (loaded_.empty())
                line.fail("no module loaded yet (use 'load MODULE' first)");
            std::string names;
            for (Module* m : loaded_) {
                std::string list;
                for (const auto& n : m->gauge_names())
                    list += (list.empty() ? "" : ", ") + n;
                names += (names.empty() ? "" : "; ") + m->name() + ": " + (list.empty() ? "no gauges" : list);
            }
            line.fail("no loaded module has a gauge named '" + w[1] + "' (" + names + ")");
        }
        gauges_[alias] = &bench_.add_gauge(*from, w[1]);
    } else if (command == "remove") {
        Gauge& gauge = gauge_named(w[1]);
        gauges_.erase(w[1]);
        bench_.remove_gauge(gauge);
    } else if (command == "set") {
        set_variable(bench_, w[1], w[2]);
    } else if (command == "frames") {
        bench_.run_frames(static_cast<int>(line.integer_at(1, "frames", 0, kMaxFrames)));
    } else if (command == "seconds") {
        const double seconds = line.number_at(1, "seconds");
        if (!(seconds >= 0 && seconds * kFramesPerSecond <= kMaxFrames))
            line.fail("seconds " + w[1] + " is out of range");
        bench_.run_seconds(seconds);
    } else if (command == "press" || command == "hold") {
        Gauge& gauge = gauge_named(w[1]);
        const int x = static_cast<int>(line.integer_at(2, "x", -kMaxPixel, kMaxPixel));
        const int y = static_cast<int>(line.integer_at(3, "y", -kMaxPixel, kMaxPixel));
        const bool hit = command == "press"
                             ? bench_.press(gauge, x, y)
                             : bench_.hold(gauge, x, y, static_cast<int>(line.integer_at(4, "frames", 0, kMaxFrames)));
        if (!hit)
            line.fail("no mouse rectangle of " + w[1] + " at (" + w[2] + ", " + w[3] + ")");
    } else if (command == "expect" && (w[1] == "event" || w[1] == "window") && w.size() == 4 &&
               gauges_.count(w[1]) == 0) {
        const auto id = static_cast<uint32_t>(line.integer_at(2, "id", 0, UINT32_MAX));
        if (w[1] == "event") {
            const auto value = static_cast<uint32_t>(line.integer_at(3, "value", INT32_MIN, UINT32_MAX));
            const std::vector<KeyEvent> sent = bench_.key_events(id);
            const std::string expected = std::to_string(value);
            if (sent.empty())
                expect_failed("event " + w[2], expected, "no such event sent");
            else if (sent.back().value != value)
                expect_failed("event " + w[2], expected, std::to_string(sent.back().value));
        } else {
            if (w[3] != "shown" && w[3] != "hidden")
                line.fail("expected 'shown' or 'hidden', not '" + w[3] + "'");
            const bool shown = bench_.window_shown(id);
            if (shown != (w[3] == "shown"))
                expect_failed("window " + w[2], w[3], shown ? "shown" : "hidden");
        }
        if (result.passed)
            ++result.expects_passed;
    } else if (command == "expect") {
        if (w.size() < 5)
            line.fail("usage: expect GAUGE element|y|angle|image|hidden DEPTH VALUE [TOLERANCE]");
        Gauge& gauge = gauge_named(w[1]);
        const std::string& what = w[2];
        const auto depth = static_cast<uint32_t>(line.integer_at(3, "depth", 0, UINT32_MAX));
        const ElementState& state = gauge.element(depth);
        const std::string subject = w[1] + " " + what + " " + w[3];
        if (what == "hidden") {
            if (w.size() != 5 || (w[4] != "yes" && w[4] != "no"))
                line.fail("usage: expect GAUGE hidden DEPTH yes|no");
            const bool hidden = gauge.element_hidden(depth);
            if (hidden != (w[4] == "yes"))
                expect_failed(subject, w[4], hidden ? "yes" : "no");
        } else if (what == "image") {
            if (w.size() != 5)
                line.fail("usage: expect GAUGE image DEPTH N");
            if (state.element->element_type != ELEMENT_TYPE_ICON)
                line.fail("the element at depth " + w[3] + " is not an icon");
            const auto image = static_cast<int>(line.integer_at(4, "image", -1, 1000));
            if (state.icon_image != image)
                expect_failed(subject, std::to_string(image), std::to_string(state.icon_image));
        } else if (what == "element" || what == "y" || what == "angle") {
            const double expected = line.number_at(4, "value");
            const double tolerance = w.size() == 6 ? line.number_at(5, "tolerance") : kDefaultTolerance;
            if (!(tolerance >= 0))
                line.fail("the tolerance must be zero or more");
            if (what == "y" && state.element->element_type != ELEMENT_TYPE_MOVING_IMAGE)
                line.fail("the element at depth " + w[3] + " is not a moving image");
            if (what == "angle" && state.element->element_type != ELEMENT_TYPE_NEEDLE)
                line.fail("the element at depth " + w[3] + " is not a needle");
            const double actual = what == "y" ? state.value_y : what == "angle" ? state.needle_angle_deg : state.value;
            if (!values_match(expected, actual, tolerance))
                expect_failed(subject, format_number(expected) + " (tolerance " + format_number(tolerance) + ")",
                              format_number(actual));
        } else {
            line.fail("unknown expectation '" + what + "' (element, y, angle, image, hidden; or expect event/window)");
        }
        if (result.passed)
            ++result.expects_passed;
    } else if (command == "render") {
        Gauge& gauge = gauge_named(w[1]);
        RenderOptions options;
        for (size_t i = 3; i < w.size(); ++i) {
            if (w[i] == "night")
                options.night = true;
            else
                options.scale = line.number_at(i, "scale");
        }
        const std::string path = resolve(w[2]);
        const Image image = render_gauge(gauge, options);
        write_png(path, image);
        out_ << "rendered " << w[1] << " to " << path << " (" << image.width << "x" << image.height << ")\n";
    } else if (command == "print") {
        Gauge& gauge = gauge_named(w[1]);
        out_ << w[1] << " (" << gauge.module().name() << " " << gauge.name() << ", frame " << bench_.frame_number()
             << "):\n";
        for (const ElementState& s : gauge.elements()) {
            const ELEMENT_HEADER* e = s.element;
            out_ << "  " << s.depth << " " << kind_word(e->element_type) << " bitmap " << e->resource_id;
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
    } else if (command == "events") {
        const std::span<const KeyEvent> events = bench_.events().key_events_since(events_printed_);
        if (events.empty())
            out_ << "no events\n";
        for (const KeyEvent& k : events)
            out_ << "event " << k.id << " value " << k.value << " (frame " << k.frame << ")\n";
        events_printed_ = bench_.events().end().key_events;
    }
}

std::string module_file(const std::string& name_or_path, const std::string& modules_folder, const std::string& folder)
{
    const fs::path p(name_or_path);
    const bool is_path = name_or_path.find('/') != std::string::npos || name_or_path.find('\\') != std::string::npos ||
                         p.extension() == ".so" || p.extension() == ".gau" || p.extension() == ".dll";
    if (!is_path)
        return (fs::path(modules_folder) / (name_or_path + kModuleExtension)).string();
    if (p.is_absolute() || folder.empty())
        return p.string();
    return (fs::path(folder) / p).string();
}

void set_variable(Bench& bench, const std::string& var, const std::string& value)
{
    const VariableSetting setting = parse_setting(var, value);
    if (setting.raw_word)
        bench.set_var_bits(setting.token, setting.bits);
    else
        bench.set_var(setting.token, setting.value);
}

}  // namespace gaugebench
