/*
 * Turns the text of a panel.cfg into a PanelConfig: windows, virtual cockpits, their gauges, and
 * warnings. Bytes are decoded first, then one PanelReader walks the text line by line, with a
 * section header choosing how the key lines after it are taken. Values that depend on a whole
 * section wait for its end, and those that depend on the whole file (titles, idents, required
 * sizes) wait for the last line. A value that cannot be used throws a BenchError with path and
 * line; what can be passed over becomes a warning and reading goes on.
 */
#include "bench/world/panel_config.h"
#include "bench/world/cfg_text.h"

#include "bench/host/bench_error.h"
#include "bench/host/module_files.h"
#include "bench/host/number_text.h"
#include "bench/host/whole_file.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>

namespace gaugebench {
namespace {

using namespace cfg_text;

// Empty fields keep their place: "a,,b" gives three parts, the middle one empty, so callers can
// check the count. An empty string gives no parts at all.
std::vector<std::string> split_commas(const std::string& s)
{
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(s);
    while (std::getline(in, part, ','))
        parts.push_back(trim(part));
    // getline reports no field after a final comma, so "400," would look like the single value
    // "400". The empty part added here makes it two, and the missing second value is seen by the
    // caller.
    if (!s.empty() && s.back() == ',')
        parts.emplace_back();
    return parts;
}

// Two fractions of the screen ("0.25, 0.1"), each from 0 to 1 (window_pos=, window_size=).
std::optional<std::pair<double, double>> parse_fractions(const std::string& value)
{
    const auto parts = split_commas(value);
    if (parts.size() != 2)
        return std::nullopt;
    auto a = parse_number(trim(parts[0])), b = parse_number(trim(parts[1]));
    if (!a || !b || *a < 0 || *b < 0 || *a > 1 || *b > 1)
        return std::nullopt;
    return std::make_pair(*a, *b);
}

// The largest design coordinate or size a panel.cfg line may give.
constexpr long kMostDesignUnits = 16384;

// The keys of a [WindowNN] the bench uses.
const std::set<std::string>& window_keys_used()
{
    // A key added here also needs a branch in PanelReader::window_key: the chain there has no
    // final else, so a key listed without one would be accepted and dropped with no message. The
    // same set feeds known_key and the spelling suggestions.
    static const std::set<std::string> used{"file",    "file_1024", "size_mm", "window_size_ratio", "position",
                                            "visible", "ident",     "zorder",  "window_pos",        "window_size"};
    return used;
}

bool window_key_used(const std::string& key)
{
    return window_keys_used().count(key) != 0 || cfg_text::numbered(key, "gauge");
}

// A window key such as ident= in a cockpit section is not used but still passes known_key, so it
// gets a note rather than an unknown-key warning. The same holds for texture= in a window section.
bool vcockpit_key_used(const std::string& key)
{
    return key == "texture" || key == "pixel_size" || cfg_text::numbered(key, "gauge");
}

// Keys the simulator reads in a window or virtual-cockpit section that the
// bench has no use for: the backgrounds of other screen sizes, the colour
// behind a window, its menu entry, its kind.
const std::set<std::string>& simulator_only_keys()
{
    static const std::set<std::string> keys{"file_640",         "file_800",   "file_1280", "file_1600",
                                            "background_color", "nomenu",     "type",      "render_3d_window",
                                            "child_3d",         "no_luminous", "alpha_blend"};
    return keys;
}

// Every key of a window or virtual-cockpit section the simulator knows
// (gaugeNN aside), used by the bench or not.
std::vector<std::string> known_keys()
{
    std::vector<std::string> keys(simulator_only_keys().begin(), simulator_only_keys().end());
    keys.insert(keys.end(), window_keys_used().begin(), window_keys_used().end());
    keys.insert(keys.end(), {"texture", "pixel_size"});
    return keys;
}

// Has to agree with known_keys, which lists the same names for suggestions. gaugeNN is absent
// because both sections use it, so such a key does not get as far as this test.
bool known_key(const std::string& key)
{
    return simulator_only_keys().count(key) || window_keys_used().count(key) || key == "texture" || key == "pixel_size";
}

// The names a misspelt key is held against: the known keys, and gaugeNN
// with the key's own number ("guage02" -> gauge02).
std::vector<std::string> key_suggestions(const std::string& key)
{
    std::vector<std::string> names = known_keys();
    // Index where the trailing digits begin. For "guage02" the last non-digit is at 4, so this is
    // 5 and the suffix "02" gives "gauge02". A key of digits alone gives npos + 1, which wraps to
    // 0, and the whole key is the suffix.
    const size_t digits = key.find_last_not_of("0123456789") + 1;
    if (digits < key.size() && key.compare(0, digits, "gauge") != 0)  // not gauge1000 for gauge1000
        names.push_back("gauge" + key.substr(digits));
    return names;
}

// Reads one text into the config it is given; its sets and maps gather state over the whole file,
// so each text needs a fresh reader. The config must outlive the reader, which holds a reference
// to it.
class PanelReader {
public:
    PanelReader(PanelConfig& config) : config_(config) {}
    void read(const std::string& text);

private:
    enum class Section { None, Titles, Window, Vcockpit, Other };
    struct Pending {  // what a window section gives that is settled at its end
        std::string file, file_1024;
        int file_line = 0, file_1024_line = 0;
        bool ident_given = false;
        int ident_line = 0;
    };

    // Builds the error without throwing it, so callers write `throw fail(...)` and the compiler
    // sees that control ends there.
    BenchError fail(int line, const std::string& message) const
    {
        return BenchError(config_.path + ":" + std::to_string(line) + ": " + message);
    }
    // Goes into the config's list in the order met; reading continues.
    void warn(int line, const std::string& message)
    {
        config_.warnings.push_back(config_.path + ":" + std::to_string(line) + ": warning: " + message);
    }
    // Noted once per key or section name, at its first line.
    void note_ignored(int line, const std::string& what, const std::string& key,
                      const std::string& why = "the bench has no use for it; noted once")
    {
        if (noted_.insert(key).second)
            config_.warnings.push_back(config_.path + ":" + std::to_string(line) + ": note: " + what + " ignored (" +
                                       why + ")");
    }
    // A whole number of a line from min to max; otherwise an error saying the range.
    int whole_in_range(const std::string& text, long min, long max, const std::string& what, int line) const
    {
        // Both bounds are inclusive. The check is made on the long, before narrowing, so the
        // bounds a caller passes must themselves fit an int.
        const std::optional<long> v = parse_int(text);
        if (!v || *v < min || *v > max)
            throw fail(line, range_text(what + " wants a whole number", static_cast<double>(min),
                                        static_cast<double>(max)) + ", got: " + text);
        return static_cast<int>(*v);
    }
    void unused_key(const std::string& key, const std::string& value, int line);
    void section_header(const std::string& content, int line);
    void window_key(const std::string& key, const std::string& value, int line);
    GaugePlacement gauge_line(const std::string& value, int line) const;
    void finish_window();
    void settle_idents();

    PanelConfig& config_;
    // Kept apart from the windows until the text ends, so [Window Titles] may stand before or
    // after the sections it names.
    std::map<int, std::string> titles_;
    // Two sets, so [Window01] and [Vcockpit01] can both be there; a number repeats only within its
    // own kind.
    std::set<int> window_numbers_, vcockpit_numbers_;
    // Lower-case ident name to its id, shared by all windows: two windows that write the same name
    // get the same id, which settle_idents then sees as a duplicate.
    std::map<std::string, uint32_t> named_idents_;
    // Keys met in the current section; emptied at each header.
    std::set<std::string> seen_keys_;
    // Holds keys and section names together. Section names go in with their brackets, so "[type]"
    // and the key "type" do not silence each other.
    std::set<std::string> noted_;
    Section section_ = Section::None;
    std::string section_name_;
    std::string comment_;  // the line's comment, from its // or ; on ("" when none)
    // Points at the last element of config_.windows or config_.vcockpits, so it goes stale when
    // that vector grows. finish_window sets it to null before a new section is added; null also
    // means no window is open.
    PanelWindowConfig* window_ = nullptr;
    Pending pending_;
    // Runs parallel to config_.windows: entry i belongs to window i. Cockpits add no entry.
    std::vector<int> ident_lines_;  // per window: the ident= line (0: none)
};

void PanelReader::section_header(const std::string& content, int line)
{
    if (content.back() != ']')
        throw fail(line, "section header without ']': " + content);
    // Must come before anything below changes pending_ or window_: the section just ended still
    // has its file and ident line to settle, even when the new header turns out to be ignored.
    finish_window();
    const std::string written = trim(content.substr(1, content.size() - 2));
    const std::string name = lower(written);
    seen_keys_.clear();
    section_name_ = "[" + written + "]";
    if (name == "window titles") {
        section_ = Section::Titles;
        return;
    }
    const auto window_number = numbered(name, "window");
    const auto vcockpit_number = numbered(name, "vcockpit");
    if (!window_number && !vcockpit_number) {
        section_ = Section::Other;  // views, colours and the like
        note_ignored(line, section_name_, "[" + name + "]");
        return;
    }
    std::set<int>& numbers = window_number ? window_numbers_ : vcockpit_numbers_;
    const int n = window_number ? *window_number : *vcockpit_number;
    if (!numbers.insert(n).second) {
        // As the simulator reads the file: the first section of a name counts.
        warn(line, section_name_ + " given again: this one is ignored (the first counts)");
        // As Other, the repeated section's keys are skipped and window_ stays null, so nothing in
        // it can reach the first section's window.
        section_ = Section::Other;
        return;
    }
    std::vector<PanelWindowConfig>& list = window_number ? config_.windows : config_.vcockpits;
    section_ = window_number ? Section::Window : Section::Vcockpit;
    list.emplace_back();
    window_ = &list.back();
    window_->number = n;
    window_->line = line;
    window_->virtual_cockpit = !window_number;
    pending_ = Pending{};
}

// A key the simulator knows is noted once; one it does not know (a misspelt
// gauge02, say) is warned of at every line, with the key it is nearest to:
// the simulator ignores it silently, and what it held is missing.
void PanelReader::unused_key(const std::string& key, const std::string& value, int line)
{
    // Notes are kept by key for the whole file, not by section: nomenu= in five windows gives one
    // note, showing the first one's value.
    if (known_key(key)) {
        note_ignored(line, key + "=" + value, key);
        return;
    }
    warn(line, "unknown key '" + key + "' in " + section_name_ + did_you_mean(key, key_suggestions(key)) +
                   ": the simulator ignores the line, and so does the bench");
}

GaugePlacement PanelReader::gauge_line(const std::string& value, int line) const
{
    // MODULE!GAUGE, X, Y[, WIDTH[, HEIGHT[, PARAMETERS]]]: the parameters are
    // the rest of the line, commas and all.
    std::vector<std::string> parts;
    size_t from = 0;
    // Stops after five fields and leaves `from` at the start of the sixth. "M!G, 10, 20, 100, 80,
    // a,b" gives five parts and then the parameters "a,b", its comma kept. When the commas run out
    // earlier, `from` becomes npos and there are no parameters.
    while (parts.size() < 5) {
        const size_t comma = value.find(',', from);
        parts.push_back(trim(value.substr(from, comma == std::string::npos ? std::string::npos : comma - from)));
        if (comma == std::string::npos) {
            from = std::string::npos;
            break;
        }
        from = comma + 1;
    }
    GaugePlacement g;
    g.line = line;
    if (from != std::string::npos)
        g.parameters = trim(value.substr(from));
    const std::string& name = parts[0];
    const size_t bang = name.find('!');
    if (bang == std::string::npos)
        throw fail(line, "gauge line wants MODULE!GAUGE, X, Y[, WIDTH[, HEIGHT[, PARAMETERS]]], got: " + value);
    g.module = trim(name.substr(0, bang));
    g.name = trim(name.substr(bang + 1));
    if (g.module.empty() || g.name.empty())
        throw fail(line, "gauge line wants MODULE!GAUGE, got: " + name);
    // Checked before parts[1] and parts[2] are read; a line with just the name has a single part.
    if (parts.size() < 3)
        throw fail(line, "gauge line wants X, Y[, WIDTH[, HEIGHT[, PARAMETERS]]] after the name, got: " + value);
    auto x = parse_int(parts[1]);
    auto y = parse_int(parts[2]);
    if (!x || !y || std::labs(*x) > kMostDesignUnits || std::labs(*y) > kMostDesignUnits)
        throw fail(line, range_text("gauge position wants whole numbers", -kMostDesignUnits, kMostDesignUnits) +
                             ", got: " + parts[1] + ", " + parts[2]);
    g.x = static_cast<int>(*x);
    g.y = static_cast<int>(*y);
    for (size_t i = 3; i < parts.size(); ++i) {
        // An empty field is skipped before the range check, which would refuse it. Since a given
        // size is at least 1, a width or height of 0 can stand for "not given".
        if (parts[i].empty())
            continue;  // "x, y, , , text": no size given, as the simulator reads it
        (i == 3 ? g.width : g.height) = whole_in_range(parts[i], 1, kMostDesignUnits, i == 3 ? "width" : "height", line);
    }
    // Catches "M!G, 10, 20, , 80", where the empty width was passed over above but the height was
    // read.
    if (g.height > 0 && g.width == 0)
        throw fail(line, "a height wants a width before it, got: " + value);
    return g;
}

void PanelReader::window_key(const std::string& key, const std::string& value, int line)
{
    PanelWindowConfig& w = *window_;
    // The same key can be used in one kind of section and not in the other, so the section decides
    // which test applies.
    const bool used = section_ == Section::Window ? window_key_used(key) : vcockpit_key_used(key);
    if (!used) {
        unused_key(key, value, line);
        return;
    }
    if (numbered(key, "gauge")) {
        // "X, Y; WIDTH": a ';' typed for a ',' makes a comment of the rest.
        const std::string after = trim(comment_.substr(std::min<size_t>(1, comment_.size())));
        // Tells a mistyped separator from a real remark by what follows the ';'. "M!G, 10, 20;
        // 100" leaves the comment "; 100", which starts with a digit, so it is taken as a lost
        // field; "; left dial" is not. A // comment does not count.
        const bool fields_cut = !comment_.empty() && comment_.front() == ';' && !after.empty() &&
                                (std::isdigit(static_cast<unsigned char>(after.front())) || after.front() == ',' ||
                                 after.front() == '-');
        const std::string why = "';' starts a comment, so '" + trim(comment_) + "' is not read as the gauge's fields";
        // The lost fields may make the line fail or just shorten it. "M!G, 10; 20" has no Y and
        // throws, and the reason is added to that error. "M!G, 10, 20; 100" is still a valid line,
        // so the gauge is kept without its width and the warning below says why.
        try {
            w.gauges.push_back(gauge_line(value, line));
        } catch (const BenchError& e) {
            if (!fields_cut)
                throw;
            throw BenchError(std::string(e.what()) + " (" + why + ": separate them with ',')");
        }
        if (fields_cut)
            warn(line, why + ": separate them with ','");
        return;
    }
    if (key == "file" || key == "file_1024") {
        if (value.empty())
            throw fail(line, key + "= needs a bitmap name");
        (key == "file" ? pending_.file : pending_.file_1024) = value;
        (key == "file" ? pending_.file_line : pending_.file_1024_line) = line;
    } else if (key == "texture") {
        w.texture = value;
    } else if (key == "size_mm" || key == "pixel_size") {
        auto parts = split_commas(value);
        std::optional<long> width, height;
        // With three or more parts width stays unset, so the check below refuses the line along
        // with other bad widths.
        if (parts.size() == 1 || parts.size() == 2)
            width = parse_int(parts[0]);
        if (parts.size() == 2)
            height = parse_int(parts[1]);
        // A height is judged only when a second part is there: "400" alone is accepted, while
        // "400,0" is an error.
        const bool bad_height = parts.size() == 2 && (!height || *height <= 0 || *height > kMostDesignUnits);
        if (!width || *width <= 0 || *width > kMostDesignUnits || bad_height)
            throw fail(line, range_text(key + " wants WIDTH[,HEIGHT], whole numbers", 1, kMostDesignUnits) +
                                 ", got: " + value);
        w.size_mm_x = static_cast<int>(*width);
        if (height)
            w.size_mm_y = static_cast<int>(*height);
        else if (key == "pixel_size")
            w.size_mm_y = w.size_mm_x;  // a texture is square
    } else if (key == "window_size_ratio") {
        auto r = parse_number(trim(value));
        if (!r || *r <= 0 || *r > 16)
            throw fail(line, "window_size_ratio wants a number above 0, up to 16, got: " + value);
        w.size_ratio = *r;
    } else if (key == "window_pos" || key == "window_size") {
        auto f = parse_fractions(value);
        // A window may sit at 0,0 but may not have a size of 0, so window_size= is held to a
        // stricter lower bound than window_pos=.
        if (!f || (key == "window_size" && (f->first <= 0 || f->second <= 0)))
            throw fail(line, key + " wants two fractions of the screen from 0 to 1 (X,Y), got: " + value);
        (key == "window_pos" ? w.pos_x : w.size_x) = f->first;
        (key == "window_pos" ? w.pos_y : w.size_y) = f->second;
    } else if (key == "zorder") {
        w.zorder = whole_in_range(value, -1000000, 1000000, "zorder", line);
    } else if (key == "position") {
        w.position = whole_in_range(value, 0, 8, "position", line);
    } else if (key == "visible") {
        const std::string v = lower(value);
        if (v == "1" || v == "yes" || v == "true")
            w.visible = true;
        else if (v == "0" || v == "no" || v == "false")
            w.visible = false;
        else
            throw fail(line, "visible wants 0 or 1, got: " + value);
    } else if (key == "ident") {
        if (value.empty())
            throw fail(line, "ident needs a number or a name");
        if (parse_int(value)) {
            // Numbers stop just below kNamedIdentBase, where the ids given to names begin, so a
            // number and a name cannot end up as the same id.
            w.ident = static_cast<uint32_t>(whole_in_range(value, 0, kNamedIdentBase - 1, "ident as a number", line));
        } else {
            const bool is_name = std::all_of(value.begin(), value.end(), [](char c) {
                return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
            });
            if (!is_name)
                throw fail(line, "ident wants a number or a name of letters, digits and '_', got: " + value);
            // Names as the simulator matches them: in any case.
            auto it = named_idents_.emplace(lower(value), kNamedIdentBase + static_cast<uint32_t>(named_idents_.size()))
                          .first;
            w.ident = it->second;
        }
        w.ident_text = value;
        pending_.ident_given = true;
        pending_.ident_line = line;
    }
}

// A window's file= and file_1024=: the bench shows the panel as at a
// 1024-wide screen, where the simulator takes file_1024= when given.
void PanelReader::finish_window()
{
    // Called at each section header and once more at the end of the text, often with no window
    // open, as after an ignored section.
    if (window_ == nullptr)
        return;
    PanelWindowConfig& w = *window_;
    if (!pending_.file_1024.empty()) {
        w.file = pending_.file_1024;
        w.file_line = pending_.file_1024_line;
        if (!pending_.file.empty())
            note_ignored(pending_.file_line, "file=" + pending_.file, "file beside file_1024",
                         "file_1024= is shown, as at a 1024-wide screen");
    } else {
        w.file = pending_.file;
        w.file_line = pending_.file_line;
    }
    // One entry for each window, 0 included, keeps the list in step with config_.windows, which
    // settle_idents indexes by the same i.
    if (!w.virtual_cockpit)
        ident_lines_.push_back(pending_.ident_given ? pending_.ident_line : 0);
    window_ = nullptr;
}

// Windows without an ident, and a window whose ident an earlier window has,
// get ids no toggle reaches: panel_window_toggle reaches the first window
// of an ident, as the simulator's does.
void PanelReader::settle_idents()
{
    // Holds pointers into config_.windows, which stays valid because no window is added or removed
    // in this pass.
    std::map<uint32_t, const PanelWindowConfig*> first;
    for (size_t i = 0; i < config_.windows.size(); ++i) {
        PanelWindowConfig& w = config_.windows[i];
        char number[8];
        std::snprintf(number, sizeof number, "%02d", w.number);
        // Window 7 without an ident gets kNamedIdentBase + 1007. Window numbers are unique here,
        // since section_header drops repeats, so these ids differ from each other.
        if (ident_lines_[i] == 0) {
            w.ident = kNamedIdentBase + 1000 + static_cast<uint32_t>(w.number);
            continue;
        }
        auto [it, inserted] = first.emplace(w.ident, &w);
        if (inserted)
            continue;
        char other[8];
        std::snprintf(other, sizeof other, "%02d", it->second->number);
        warn(ident_lines_[i], "ident=" + w.ident_text + " is also window " + other + "'s (line " +
                                  std::to_string(it->second->line) + "): a toggle of " + w.ident_text +
                                  " reaches window " + other + "; window " + number + " keeps to its visible=");
        // With ident=62 in windows 01 and 03, window 01 keeps 62 and window 03 becomes
        // kNamedIdentBase + 1003. Its text is cleared after the warning has used it, so that 62 no
        // longer appears as this window's ident.
        w.ident = kNamedIdentBase + 1000 + static_cast<uint32_t>(w.number);
        w.ident_text.clear();
    }
}

void PanelReader::read(const std::string& text)
{
    std::istringstream in(text);
    std::string raw;
    int line = 0;
    while (std::getline(in, raw)) {
        ++line;
        // With the UTF-8 byte order mark left on, a first line "[Window00]" would not begin with
        // '[' and would be refused as neither key nor section.
        if (line == 1 && raw.size() >= 3 && raw.compare(0, 3, "\xEF\xBB\xBF") == 0)
            raw.erase(0, 3);
        // The cut must be no greater than raw.size(), the value for a line without a comment:
        // substr throws beyond it. comment_ is set on each line, even an empty one, so window_key
        // does not see an earlier line's comment.
        const size_t cut = comment_start(raw);
        const std::string content = trim(raw.substr(0, cut));
        comment_ = raw.substr(cut);
        if (content.empty())
            continue;
        if (content == "\x1A")
            break;  // the end-of-file mark old DOS editors write: what follows it is not the file's
        if (content.front() == '[') {
            section_header(content, line);
            continue;
        }
        // Splits at the first '=', so a value may hold further ones. This check comes before the
        // section test, so a line without '=' is an error even inside an ignored section.
        const size_t eq = content.find('=');
        if (eq == std::string::npos)
            throw fail(line, "expected KEY=VALUE or [SECTION], got: " + content);
        const std::string key = lower(trim(content.substr(0, eq)));
        const std::string value = trim(content.substr(eq + 1));
        if (key.empty())
            throw fail(line, "empty key before '='");
        // None lasts until the first header. A key before it is an error, while keys under a
        // header the bench does not use are skipped below.
        if (section_ == Section::None)
            throw fail(line, "'" + key + "' outside any section");
        if (section_ == Section::Other)
            continue;
        // The key is recorded before its value is looked at, and in lower case, so "Size_MM" after
        // "size_mm" counts as given again.
        if (!seen_keys_.insert(key).second) {
            warn(line, key + "= given again in " + section_name_ + ": this line is ignored (the first counts)");
            continue;
        }
        if (section_ == Section::Titles) {
            // A key here that is not windowNN is passed over without a message. A title for a
            // window that does not exist is stored and not used.
            if (auto n = numbered(key, "window"))
                titles_[*n] = value;
            continue;
        }
        window_key(key, value, line);
    }
    // The last section has no header after it to close it. This must come before settle_idents,
    // which expects an ident_lines_ entry for the last window too.
    finish_window();
    settle_idents();

    for (PanelWindowConfig& w : config_.windows) {
        if (auto t = titles_.find(w.number); t != titles_.end())
            w.title = t->second;
        else
            w.title = "Window" + std::to_string(w.number);
        // The window's size comes from size_mm= or from its background, so with neither there is
        // nothing to size it by. The error points to the section's header line.
        if (w.file.empty() && !w.size_mm_x)
            throw fail(w.line, "window " + std::to_string(w.number) + " has neither file= nor size_mm=");
    }
    for (PanelWindowConfig& w : config_.vcockpits) {
        w.title = "Vcockpit" + std::to_string(w.number);
        w.visible = false;
        // Cockpit 1 gets kNamedIdentBase + 2001, apart from window 1's possible + 1001. ident= is
        // not read in a cockpit section, so no id from the file is overwritten.
        w.ident = kNamedIdentBase + 2000 + static_cast<uint32_t>(w.number);
        if (!w.size_mm_x)
            throw fail(w.line, "virtual cockpit " + std::to_string(w.number) + " has no pixel_size=");
    }
    // No single line is at fault here, so the error carries the last line read.
    if (config_.windows.empty() && config_.vcockpits.empty())
        throw fail(line, "no [WindowNN] section: the panel has no windows");
}

}  // namespace

PanelConfig parse_panel_config(const std::string& bytes, const std::string& path, unsigned code_page)
{
    PanelConfig config;
    config.path = path;
    // Takes either kind of slash: "panels/a\panel.cfg" gives the folder "panels/a", and a bare
    // "panel.cfg" gives ".".
    const size_t slash = path.find_last_of("/\\");
    config.folder = slash == std::string::npos ? "." : path.substr(0, slash);
    DecodedText decoded = decode_text(bytes, path, code_page);
    config.encoding = decoded.encoding;
    // The reader fills config through its reference and is gone after this statement. If it
    // throws, the partly filled config is lost with it and the caller gets none.
    PanelReader(config).read(decoded.text);
    return config;
}

PanelConfig read_panel_config(const std::string& path, unsigned code_page)
{
    return parse_panel_config(read_file_whole(path, "the panel configuration"), path, code_page);
}

}  // namespace gaugebench
