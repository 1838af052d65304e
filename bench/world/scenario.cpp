/*
 * Reads a scenario's TOML text into a Scenario, stopping at the first mistake with a BenchError
 * that gives path and line. parse_scenario rules out non-ASCII text outside comment lines, lets
 * the TOML library build a tree, then walks it section by section; an optional key left out keeps
 * the default. Reader does the checks on type, range and unknown keys. Flight steps go through
 * kStepCommands, a table that pairs each command's name with the function that reads it. Station
 * names used by the flight are checked last, when the stations and the steps have all been read.
 */
#include "bench/world/scenario.h"
#include "bench/host/bench_error.h"
#include "bench/host/module_files.h"
#include "bench/host/number_text.h"
#include "bench/host/whole_file.h"

#include <toml++/toml.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>

namespace gaugebench {
namespace {

// Wraps the checks on TOML nodes so that each refusal starts with path and line. The fail
// functions return the error for the caller to throw, which lets no_command build one and hand it
// on. The tables it returns are references into the parsed tree and last only as long as that
// does.
class Reader {
public:
    explicit Reader(const std::string& path) : path_(path) {}

    BenchError fail(const toml::node& node, const std::string& message) const
    {
        return fail(static_cast<int>(node.source().begin.line), message);
    }
    BenchError fail(int line, const std::string& message) const
    {
        return BenchError(path_ + ":" + std::to_string(line) + ": " + message);
    }

    const toml::table& table(const toml::node& node, const std::string& what) const
    {
        if (!node.is_table())
            throw fail(node, what + " must be a table");
        return *node.as_table();
    }

    // A misspelt key would otherwise leave its default in place without a word. The set puts the
    // known keys in the message in alphabetical order.
    void only_keys(const toml::table& t, const std::set<std::string>& allowed, const std::string& what) const
    {
        for (const auto& [key, value] : t)
            if (!allowed.count(std::string(key.str()))) {
                std::string list;
                for (const auto& a : allowed)
                    list += (list.empty() ? "" : ", ") + a;
                const std::string name(key.str());
                throw fail(value, "unknown key '" + name + "' in " + what +
                                      did_you_mean(name, std::vector<std::string>(allowed.begin(), allowed.end())) +
                                      " (known: " + list + ")");
            }
    }

    // Whole and decimal notation both count as numbers, so heading = 90 and heading = 90.0 are
    // alike. Both limits are themselves allowed.
    double number(const toml::node& node, const std::string& what, double low, double high) const
    {
        std::optional<double> v;
        if (node.is_floating_point())
            v = node.as_floating_point()->get();
        else if (node.is_integer())
            v = static_cast<double>(node.as_integer()->get());
        if (!v)
            throw fail(node, what + " must be a number");
        // TOML can write nan and inf; nan would get past both comparisons, so it needs the
        // isfinite test.
        if (!std::isfinite(*v) || *v < low || *v > high)
            throw fail(node, what + " = " + limit_text(*v) + " is out of range " + limit_text(low) + " to " +
                                 limit_text(high));
        return *v;
    }

    // A missing key leaves out as it was, so the caller's default has to be in place before the
    // call.
    void read_number(const toml::table& t, const char* key, double& out, double low, double high) const
    {
        if (const toml::node* n = t.get(key))
            out = number(*n, key, low, high);
    }

    // A count, a pixel or an id: a number in range without a fraction (2.5 frames is a mistake, not 2).
    int64_t whole(const toml::node& node, const std::string& what, double low, double high) const
    {
        // Going through a double is exact up to 2^53, well above the largest limit used here,
        // 0xFFFFFFFF. A value written 2.0 passes as 2.
        const double v = number(node, what, low, high);
        if (v != std::trunc(v))
            throw fail(node, range_text(what + " = " + limit_text(v) + " wants a whole number", low, high));
        return static_cast<int64_t>(v);
    }

    template <typename T>
    void read_whole(const toml::table& t, const char* key, T& out, double low, double high) const
    {
        if (const toml::node* n = t.get(key))
            out = static_cast<T>(whole(*n, key, low, high));
    }

    std::string text(const toml::node& node, const std::string& what) const
    {
        if (!node.is_string())
            throw fail(node, what + " must be a string");
        return node.as_string()->get();
    }

    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// Takes seconds since midnight as a number, or a quoted clock time. TOML's own unquoted 07:30:00
// is neither a string nor a number and is refused.
double parse_time(const Reader& r, const toml::node& node)
{
    if (!node.is_string())
        return r.number(node, "start", 0, 86399.999);
    const std::string s = node.as_string()->get();
    // Hours, minutes and seconds, each within its limit.
    const int64_t limits[] = {23, 59, 59};
    int64_t parts[] = {0, 0, 0};
    size_t count = 0, start = 0;
    bool good = true;
    // Runs while start equals the size too, so text ending in a colon still has its empty last
    // part looked at. When no colon is left, colon becomes the size and start goes one past it,
    // which ends the loop.
    while (good && start <= s.size()) {
        const size_t colon = std::min(s.find(':', start), s.size());
        // A fourth part gets no value, which makes good false before limits[count] is read past
        // its end.
        const std::optional<int64_t> v = count < 3 ? parse_whole_number(std::string_view(s).substr(start, colon - start))
                                                   : std::nullopt;
        good = v && *v >= 0 && *v <= limits[count];
        if (good)
            parts[count++] = *v;
        start = colon + 1;
    }
    if (!good || count < 2)
        throw r.fail(node, "start wants \"HH:MM\" or \"HH:MM:SS\", got \"" + s + "\"");
    // "07:30" gives 25200 + 1800 = 27000; seconds not written stay 0.
    return parts[0] * 3600.0 + parts[1] * 60.0 + parts[2];
}

struct StepText;
using StepReader = void (*)(const StepText& s, FlightStep& step);

// The flight's commands by the names a scenario writes, in the order the
// documentation lists them ("descend_to": a ClimbTo that says it descends),
// each with its reader and the keys it takes beside its own.
struct StepCommand {
    const char* name;
    FlightStep::Kind kind;
    StepReader read;
    // Four is what click needs; a command with more options needs a longer array, and the loops
    // over it follow by themselves.
    const char* options[4];  // the rest null
};

// A step as its command's reader has it: the step's table, the command's
// value, and what messages call the step ("flight step 3").
struct StepText {
    // Only references, some to read_step's own locals: good for one reader call and not to be
    // kept.
    const Reader& r;
    const toml::node& node;
    const toml::table& t;
    const toml::node& value;
    const StepCommand& command;
    const std::string& what;

    // Refuses every key but the command and its options.
    void only_its_keys() const
    {
        std::set<std::string> keys{command.name};
        for (const char* option : command.options)
            if (option != nullptr)
                keys.insert(option);
        r.only_keys(t, keys, what);
    }
};

void read_turn_to(const StepText& s, FlightStep& step)
{
    step.value = s.r.number(s.value, s.command.name, 0, 360);
    s.only_its_keys();
    s.r.read_number(s.t, "rate", step.rate, 0.1, 30);
    if (const toml::node* d = s.t.get("direction")) {
        const std::string dir = s.r.text(*d, "direction");
        if (dir != "left" && dir != "right")
            throw s.r.fail(*d, "direction wants \"left\" or \"right\", got \"" + dir + "\"");
        step.direction = dir == "left" ? -1 : 1;
    }
}

void read_climb_to(const StepText& s, FlightStep& step)
{
    step.value = s.r.number(s.value, s.command.name, -500, 15000);
    s.only_its_keys();
    s.r.read_number(s.t, "rate", step.rate, 0.1, 50);
}

void read_descend_to(const StepText& s, FlightStep& step)
{
    // Both commands have the kind ClimbTo; this flag is what step_name tells them apart by.
    step.descend = true;
    read_climb_to(s, step);
}

void read_hold(const StepText& s, FlightStep& step)
{
    step.value = s.r.number(s.value, "hold (seconds)", 0, 86400);
    s.only_its_keys();
}

void read_fly_to(const StepText& s, FlightStep& step)
{
    step.name = s.r.text(s.value, s.command.name);
    // Kilometres here, but metres of height in read_intercept: the unit of until depends on the
    // step's kind. It is set before read_number so that it stands when until_km is missing.
    step.until = 0.5;
    s.only_its_keys();
    s.r.read_number(s.t, "until_km", step.until, 0.05, 1000);
}

void read_intercept(const StepText& s, FlightStep& step)
{
    step.name = s.r.text(s.value, s.command.name);
    step.until = 30;
    s.only_its_keys();
    s.r.read_number(s.t, "until_height_m", step.until, 0, 3000);
}

void read_speed(const StepText& s, FlightStep& step)
{
    step.value = s.r.number(s.value, "speed (km/h)", 0, 1200);
    s.only_its_keys();
    s.r.read_number(s.t, "rate", step.rate, 0.1, 100);
}

void read_click(const StepText& s, FlightStep& step)
{
    step.name = s.r.text(s.value, s.command.name);
    s.only_its_keys();
    // The table lists these two as options, but click requires them; the lookups below dereference
    // without a check of their own.
    if (!s.t.get("x") || !s.t.get("y"))
        throw s.r.fail(s.node, s.what + ": click needs x and y (gauge pixels)");
    step.x = static_cast<int>(s.r.whole(*s.t.get("x"), "x", -10000, 10000));
    step.y = static_cast<int>(s.r.whole(*s.t.get("y"), "y", -10000, 10000));
    s.r.read_whole(s.t, "frames", step.frames, 0, 100000);
    s.r.read_whole(s.t, "times", step.times, 1, 1000);
}

void read_key(const StepText& s, FlightStep& step)
{
    step.event_id = static_cast<uint32_t>(s.r.whole(s.value, "key (event id)", 0x10000, 0xFFFFFFFF));
    s.only_its_keys();
    s.r.read_whole(s.t, "value", step.event_value, 0, 0xFFFFFFFF);
}

void read_set(const StepText& s, FlightStep& step)
{
    // Two levels are checked: this call covers the step's own table, the only_keys below the names
    // inside set = { ... }.
    s.only_its_keys();
    const toml::table& settings = s.r.table(s.value, "set");
    // begin and end come from separate calls, which works because world_setting_names returns the
    // same static vector each time.
    std::set<std::string> names(world_setting_names().begin(), world_setting_names().end());
    s.r.only_keys(settings, names, "set");
    for (const auto& [key, value] : settings)
        step.settings[std::string(key.str())] = s.r.number(value, std::string(key.str()), -1e9, 1e9);
    if (step.settings.empty())
        throw s.r.fail(s.value, "set needs at least one setting");
}

void read_toggle_window(const StepText& s, FlightStep& step)
{
    if (s.value.is_string())  // an ident as panel.cfg writes it: a name
        step.name = s.r.text(s.value, s.command.name);
    else
        step.value = s.r.number(s.value, s.command.name, 0, 1e9);
    s.only_its_keys();
}

void read_picture(const StepText& s, FlightStep& step)
{
    step.name = s.r.text(s.value, s.command.name);
    s.only_its_keys();
    // isalnum is undefined for the negative values a plain char can have, hence the cast. Dots and
    // slashes are refused as well. An empty name passes this loop and is caught after it.
    for (char c : step.name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-'))
            throw s.r.fail(s.value, "picture names use letters, digits, '_' and '-': \"" + step.name + "\"");
    if (step.name.empty())
        throw s.r.fail(s.value, "picture needs a name");
}

using K = FlightStep::Kind;
// One row makes a command known to the lookup, the messages and the list of options; a new command
// needs a reader and a row. Kinds may repeat, and step_name takes the first row that matches, so
// climb_to has to stay above descend_to. Options not written are null.
constexpr StepCommand kStepCommands[] = {
    {"turn_to", K::TurnTo, read_turn_to, {"rate", "direction"}},
    {"climb_to", K::ClimbTo, read_climb_to, {"rate"}},
    {"descend_to", K::ClimbTo, read_descend_to, {"rate"}},
    {"hold", K::Hold, read_hold, {}},
    {"fly_to", K::FlyTo, read_fly_to, {"until_km"}},
    {"intercept", K::Intercept, read_intercept, {"until_height_m"}},
    {"speed", K::Speed, read_speed, {"rate"}},
    {"click", K::Click, read_click, {"x", "y", "frames", "times"}},
    {"key", K::Key, read_key, {"value"}},
    {"set", K::Set, read_set, {}},
    {"toggle_window", K::ToggleWindow, read_toggle_window, {}},
    {"picture", K::Picture, read_picture, {}},
};

// "turn_to, climb_to, ... and picture".
std::string step_command_list()
{
    std::string list;
    for (size_t i = 0; i < std::size(kStepCommands); ++i)
        list += std::string(i == 0 ? "" : i + 1 == std::size(kStepCommands) ? " and " : ", ") + kStepCommands[i].name;
    return list;
}

const StepCommand* step_command(std::string_view key)
{
    for (const StepCommand& c : kStepCommands)
        if (key == c.name)
            return &c;
    return nullptr;
}

// The keys a step may have beside its command ("rate", "x", ...).
bool is_step_option(std::string_view key)
{
    for (const StepCommand& c : kStepCommands)
        for (const char* option : c.options)
            if (option != nullptr && key == option)
                return true;
    return false;
}

// A step without a command: refused at its key that looks like a misspelt
// command ("climb_too"), else at the step.
BenchError no_command(const Reader& r, const toml::node& step, const toml::table& t, const std::string& what)
{
    std::vector<std::string> commands;
    for (const StepCommand& c : kStepCommands)
        commands.push_back(c.name);
    // Options are passed over, so that a correct one is not reported as a misspelt command. The
    // first other key that comes close to a command name is blamed.
    for (const auto& [key, value] : t) {
        const std::string name(key.str());
        if (!is_step_option(name) && closest_name(name, commands))
            return r.fail(value, what + " has no command: unknown key '" + name + "'" + did_you_mean(name, commands) +
                                     " (a step has one of " + step_command_list() + ")");
    }
    return r.fail(step, what + " has no command (one of " + step_command_list() + ")");
}

FlightStep read_step(const Reader& r, const toml::node& node, size_t index)
{
    const std::string what = "flight step " + std::to_string(index + 1);
    const toml::table& t = r.table(node, what);
    FlightStep step;
    // Kept in the step because parse_scenario checks station names when it no longer has the
    // step's node at hand.
    step.line = static_cast<int>(node.source().begin.line);
    const StepCommand* command = nullptr;
    // Goes on after a match so that a step with two commands is refused, instead of one of them
    // being picked by key order.
    for (const auto& [key, value] : t)
        if (const StepCommand* c = step_command(key.str())) {
            if (command != nullptr)
                throw r.fail(value, what + " has two commands: " + command->name + " and " + std::string(key.str()));
            command = c;
        }
    if (command == nullptr)
        throw no_command(r, node, t, what);
    step.kind = command->kind;
    // The lookup cannot be null, since the loop above found the command among this table's keys.
    // The temporary StepText lives until the reader returns.
    command->read(StepText{r, node, t, *t.get(command->name), *command, what}, step);
    return step;
}

// The range is checked in the unit written, before scaling. lround is needed because a decimal
// such as 118.3 has no exact binary form and its product may come out just under the whole; a cast
// alone would then lose 1 kHz.
int frequency_khz(const Reader& r, const toml::node& node, const char* what, double scale, double low, double high)
{
    return static_cast<int>(std::lround(r.number(node, what, low, high) * scale));
}

}  // namespace

const std::vector<std::string>& world_setting_names()
{
    static const std::vector<std::string> names = {
        "latitude",   "longitude", "heading",          "altitude_m",     "airspeed_kmh",
        "vertical_speed_ms", "pitch", "bank",          "ground_elevation_m", "time_of_day_s",
        "com_mhz",    "nav_mhz",   "adf_khz",          "pressure_inhg",  "metric"};
    return names;
}

// Opens no file: path serves for messages and is stored in the result. Two steps are tied to their
// place: the ASCII check has to come before toml::parse, and the check of the flight's names after
// both station lists.
Scenario parse_scenario(const std::string& text, const std::string& path)
{
    Reader r(path);
    // The TOML library of Debian 12 (toml++ 3.3) runs into undefined
    // behaviour on non-ASCII characters wherever it looks for blanks (outside
    // comments). Scenarios are therefore ASCII, but for whole-line comments.
    int line_number = 1;
    for (size_t at = 0; at < text.size();) {
        const size_t end = std::min(text.find('\n', at), text.size());
        const size_t first = text.find_first_not_of(" \t", at);
        // For a blank line the search runs on into a later line or finds nothing; first < end
        // rules out both, so only a # on this very line counts.
        const bool comment_line = first < end && text[first] == '#';
        // The column counts bytes from 1: in name = "Zürich" the ü begins at offset 9, so column
        // 10 is reported.
        for (size_t i = at; i < end && !comment_line; ++i)
            if (static_cast<unsigned char>(text[i]) >= 0x80)
                throw r.fail(line_number, "only ASCII text is read here (a non-ASCII character at column " +
                                              std::to_string(i - at + 1) + "); other text may stand in comment lines");
        at = end + 1;
        ++line_number;
    }
    toml::table root;
    try {
        root = toml::parse(text, path);
    } catch (const toml::parse_error& e) {
        // Rethrown as a BenchError so that a syntax error reads like the other refusals, path and
        // line first.
        throw r.fail(static_cast<int>(e.source().begin.line), std::string(e.description()));
    }
    Scenario s;
    s.path = path;
    r.only_keys(root, {"aircraft", "time", "settings", "radios", "ndb", "ils", "output", "flight"}, "the scenario");

    if (const toml::node* n = root.get("aircraft")) {
        const toml::table& a = r.table(*n, "[aircraft]");
        r.only_keys(a, {"latitude", "longitude", "heading", "altitude_m", "airspeed_kmh", "vertical_speed_ms", "pitch",
                        "bank", "ground_elevation_m"},
                    "[aircraft]");
        AircraftState& ac = s.aircraft;
        r.read_number(a, "latitude", ac.latitude_deg, -89, 89);
        r.read_number(a, "longitude", ac.longitude_deg, -180, 180);
        r.read_number(a, "heading", ac.heading_deg, 0, 360);
        r.read_number(a, "altitude_m", ac.altitude_m, -500, 15000);
        r.read_number(a, "airspeed_kmh", ac.airspeed_kmh, 0, 1200);
        r.read_number(a, "vertical_speed_ms", ac.vertical_speed_ms, -100, 100);
        r.read_number(a, "pitch", ac.pitch_deg, -90, 90);
        r.read_number(a, "bank", ac.bank_deg, -180, 180);
        r.read_number(a, "ground_elevation_m", ac.ground_elevation_m, -500, 9000);
    }
    if (const toml::node* n = root.get("time")) {
        const toml::table& t = r.table(*n, "[time]");
        r.only_keys(t, {"start"}, "[time]");
        if (const toml::node* st = t.get("start"))
            s.start_time_s = parse_time(r, *st);
    }
    if (const toml::node* n = root.get("settings")) {
        const toml::table& t = r.table(*n, "[settings]");
        r.only_keys(t, {"units"}, "[settings]");
        if (const toml::node* u = t.get("units")) {
            const std::string units = r.text(*u, "units");
            if (units != "metric" && units != "us")
                throw r.fail(*u, "units wants \"metric\" or \"us\", got \"" + units + "\"");
            s.metric = units == "metric";
        }
    }
    if (const toml::node* n = root.get("radios")) {
        const toml::table& t = r.table(*n, "[radios]");
        r.only_keys(t, {"com_mhz", "nav_mhz", "adf_khz", "pressure_inhg"}, "[radios]");
        if (const toml::node* v = t.get("com_mhz"))
            s.com_khz = frequency_khz(r, *v, "com_mhz", 1000, 118.0, 136.975);
        if (const toml::node* v = t.get("nav_mhz"))
            s.nav_khz = frequency_khz(r, *v, "nav_mhz", 1000, 108.0, 117.95);
        if (const toml::node* v = t.get("adf_khz"))
            s.adf_khz = frequency_khz(r, *v, "adf_khz", 1, 100, 1799);
        r.read_number(t, "pressure_inhg", s.pressure_inhg, 28.0, 31.5);
    }
    // Shared by both lists, so an NDB and an ILS cannot have the same name: fly_to looks in both
    // by name alone.
    std::set<std::string> station_names;
    // Does what the two kinds of station have in common, then hands each table to read_one. A
    // missing list is no mistake and adds no stations.
    auto station_list = [&](const char* key, auto&& read_one) {
        const toml::node* n = root.get(key);
        if (n == nullptr)
            return;
        if (!n->is_array())
            throw r.fail(*n, std::string(key) + " must be a list: write [[" + key + "]] sections");
        for (const toml::node& item : *n->as_array()) {
            const toml::table& t = r.table(item, std::string("[[") + key + "]]");
            const toml::node* name = t.get("name");
            if (name == nullptr)
                throw r.fail(item, std::string("[[") + key + "]] needs a name");
            const std::string nm = r.text(*name, "name");
            if (nm.empty() || !station_names.insert(nm).second)
                throw r.fail(*name, "station name \"" + nm + "\" is empty or used twice");
            // Position is needed from both kinds, frequency_khz only from an ndb and frequency_mhz
            // only from an ils. For an ils without frequency_khz the first bracket is false and
            // nothing is thrown. The frequency lookups in the two callbacks below depend on this
            // check, as they dereference without one of their own.
            for (const char* k : {"latitude", "longitude", "frequency_khz", "frequency_mhz"})
                if (t.get(k) == nullptr && (std::string(k) != "frequency_khz" || std::string(key) == "ndb") &&
                    (std::string(k) != "frequency_mhz" || std::string(key) == "ils"))
                    throw r.fail(item, std::string("[[") + key + "]] \"" + nm + "\" needs " + k);
            read_one(t, nm);
        }
    };
    station_list("ndb", [&](const toml::table& t, const std::string& name) {
        r.only_keys(t, {"name", "frequency_khz", "latitude", "longitude", "range_km"}, "[[ndb]]");
        NdbStation st;
        st.name = name;
        st.frequency_khz = frequency_khz(r, *t.get("frequency_khz"), "frequency_khz", 1, 100, 1799);
        r.read_number(t, "latitude", st.latitude_deg, -89, 89);
        r.read_number(t, "longitude", st.longitude_deg, -180, 180);
        r.read_number(t, "range_km", st.range_km, 1, 2000);
        s.ndbs.push_back(st);
    });
    station_list("ils", [&](const toml::table& t, const std::string& name) {
        r.only_keys(t, {"name", "frequency_mhz", "latitude", "longitude", "course", "elevation_m", "glide_slope",
                        "runway_length_m", "range_km"},
                    "[[ils]]");
        IlsStation st;
        st.name = name;
        // The same conversion as nav_mhz in [radios], so the same decimal written in both places
        // gives equal whole kHz.
        st.frequency_khz = frequency_khz(r, *t.get("frequency_mhz"), "frequency_mhz", 1000, 108.0, 117.95);
        r.read_number(t, "latitude", st.latitude_deg, -89, 89);
        r.read_number(t, "longitude", st.longitude_deg, -180, 180);
        r.read_number(t, "course", st.course_deg, 0, 360);
        r.read_number(t, "elevation_m", st.elevation_m, -500, 9000);
        r.read_number(t, "glide_slope", st.glide_slope_deg, 1, 10);
        r.read_number(t, "runway_length_m", st.runway_length_m, 100, 10000);
        r.read_number(t, "range_km", st.range_km, 1, 200);
        s.ils.push_back(st);
    });
    if (const toml::node* n = root.get("output")) {
        const toml::table& t = r.table(*n, "[output]");
        r.only_keys(t, {"pictures"}, "[output]");
        if (const toml::node* p = t.get("pictures")) {
            if (!p->is_array())
                throw r.fail(*p, "pictures must be a list of seconds");
            for (const toml::node& item : *p->as_array()) {
                // The two lists grow together: the line at an index belongs to the time at that
                // index.
                s.picture_times_s.push_back(r.number(item, "picture time", 0, 1e7));
                s.picture_lines.push_back(static_cast<int>(item.source().begin.line));
            }
        }
    }
    if (const toml::node* n = root.get("flight")) {
        // TOML puts a key written after a table header into that table, so a bare flight = [ ... ]
        // has to stand above them all, while the [flight] form can come last. n is then moved on
        // to the list itself, so both forms share the code below.
        if (n->is_table()) {  // [flight] steps = [ ... ]: the list after the other tables
            r.only_keys(*n->as_table(), {"steps"}, "[flight]");
            n = n->as_table()->get("steps");
            if (n == nullptr)
                throw r.fail(*root.get("flight"), "[flight] needs steps = [ ... ]");
        }
        if (!n->is_array())
            throw r.fail(*n, "flight must be a list of steps: flight = [ { turn_to = 90 }, ... ]");
        size_t index = 0;
        for (const toml::node& item : *n->as_array())
            s.flight.push_back(read_step(r, item, index++));
    }
    // Names used in the flight must exist.
    for (const FlightStep& step : s.flight) {
        // A station of either kind will do. As the search runs after reading, a flight may be
        // written above the stations it names.
        if (step.kind == FlightStep::Kind::FlyTo) {
            bool found = false;
            for (const auto& st : s.ndbs)
                found |= st.name == step.name;
            for (const auto& st : s.ils)
                found |= st.name == step.name;
            if (!found)
                throw r.fail(step.line, "fly_to names no station: \"" + step.name + "\"");
        }
        // Only an ILS counts: an NDB's name is refused here even though fly_to takes it.
        if (step.kind == FlightStep::Kind::Intercept) {
            bool found = false;
            for (const auto& st : s.ils)
                found |= st.name == step.name;
            if (!found)
                throw r.fail(step.line, "intercept names no [[ils]]: \"" + step.name + "\"");
        }
    }
    return s;
}

const char* step_name(const FlightStep& step)
{
    // Tested first, because the search by kind would stop at climb_to.
    if (step.kind == FlightStep::Kind::ClimbTo && step.descend)
        return "descend_to";
    for (const StepCommand& c : kStepCommands)
        if (c.kind == step.kind)
            return c.name;
    return "step";
}

Scenario read_scenario(const std::string& path)
{
    return parse_scenario(read_file_whole(path, "the scenario"), path);
}

}  // namespace gaugebench
