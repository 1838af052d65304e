/*
 * Keeps two views of one panel in step: the panel.cfg text as a list of lines, and the live Panel
 * built from it. Lines carry ids that stay the same as others come and go, and a table gives the
 * line id of each live gauge, so an edit of a gauge finds its line. An edit checks its target,
 * records an undo step holding all lines as they were, then changes panel and text together. Undo
 * reverses the live changes and puts the lines back whole. Saving joins the lines, compares the
 * file on disk with what was last read or saved, and makes backups before overwriting it.
 */
#include "bench/world/panel_edit.h"
#include "bench/host/whole_file.h"
#include "bench/world/cfg_text.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <sstream>

namespace gaugebench {
namespace {

using namespace cfg_text;

constexpr int kMaxCoordinate = 16384;  // what panel.cfg reading accepts
constexpr const char* kByteOrderMark = "\xEF\xBB\xBF";

// A line's text without its comment and the spaces around it.
std::string content_of(const std::string& text)
{
    // A byte-order mark is part of the first line's text here; left in, it would hide a '[' at the
    // start and the first section header would not be recognised.
    const size_t start = text.compare(0, 3, kByteOrderMark) == 0 ? 3 : 0;
    const std::string rest = text.substr(start);
    return trim(rest.substr(0, comment_start(rest)));
}

// The lower-case key of a KEY=VALUE line, or "" for any other line.
std::string key_of(const std::string& text)
{
    const std::string content = content_of(text);
    const size_t eq = content.find('=');
    // A header is refused even if it holds an '=', and a commented-out line counts as empty
    // because its comment is already cut off.
    if (content.empty() || content.front() == '[' || eq == std::string::npos)
        return "";
    return lower(trim(content.substr(0, eq)));
}

bool is_section_header(const std::string& text)
{
    const std::string content = content_of(text);
    return !content.empty() && content.front() == '[';
}

// One comma-separated field given a new number, its padding kept where the
// number fits ("   20" -> "   25", " 980" -> " 1000"; ",20" -> ",125").
std::string renumbered_field(const std::string& field, int number)
{
    const std::string digits = std::to_string(number);
    const size_t lead = field.find_first_not_of(" \t");
    // A field of blanks alone gets one space before the number, an empty one none.
    if (lead == std::string::npos)
        return (field.empty() ? "" : " ") + digits;
    const size_t end = field.find_last_not_of(" \t") + 1;
    const size_t old_width = end - lead;
    const size_t min_lead = lead > 0 ? 1 : 0;
    // Keeps the number's right edge where it was: "   980" given 1000 has lead 3 and old width 3,
    // so 3 + 3 - 4 leaves 2 spaces. The sum is compared first because an unsigned subtraction
    // below zero would wrap. A field that had padding keeps at least one space, and tabs before
    // the number come back as spaces.
    const size_t new_lead = std::max(min_lead, lead + old_width >= digits.size() ? lead + old_width - digits.size() : 0);
    return std::string(new_lead, ' ') + digits + field.substr(end);
}

// A gauge line with its numbers (x, y[, width[, height]]) replaced or added;
// the key, the name as written, the spacing and a trailing comment kept.
std::string renumbered_gauge_line(const std::string& text, const std::vector<int>& numbers)
{
    // The line must have an '=' before its comment. With {45, 60, 150}, "gauge00=A!B, 40, 60 ; c"
    // splits into "A!B", " 40", " 60", gets an empty fourth field, and becomes "gauge00=A!B, 45,
    // 60, 150 ; c".
    const size_t cut = comment_start(text);
    const size_t eq = text.find('=');
    std::string value = text.substr(eq + 1, cut - eq - 1);
    const size_t value_end = value.find_last_not_of(" \t") + 1;
    // Set aside before splitting, so that a number added at the end lands before these blanks and
    // not after them.
    const std::string spaces_before_comment = value.substr(value_end);
    value.erase(value_end);
    std::vector<std::string> fields;
    std::istringstream in(value);
    for (std::string field; std::getline(in, field, ',');)
        fields.push_back(field);
    // Added numbers follow the style of the x field: ", 150" if it begins with a space, ",150" if
    // not.
    const bool spaced = fields.size() > 1 && !fields[1].empty() && fields[1].front() == ' ';
    // Field 0 is the gauge's name, hence the one extra. The list only ever grows, so a parameter
    // string after the height survives an edit that gives fewer numbers.
    fields.resize(std::max(fields.size(), numbers.size() + 1));
    for (size_t i = 0; i < numbers.size(); ++i)
        fields[i + 1] = fields[i + 1].empty() ? (spaced ? " " : "") + std::to_string(numbers[i])
                                              : renumbered_field(fields[i + 1], numbers[i]);
    std::string joined = text.substr(0, eq + 1);
    for (size_t i = 0; i < fields.size(); ++i)
        joined += (i > 0 ? "," : "") + fields[i];
    return joined + spaces_before_comment + text.substr(cut);
}

// The number of fields after the name in a gauge line that hold numbers
// (x, y, width, height; the parameter string after them is not one).
size_t gauge_line_numbers(const std::string& text)
{
    const std::string content = content_of(text);
    // Each comma starts one field after the name, so "A!B, 40, 60, 150" gives 3. The cap of 4
    // keeps commas inside the parameter string from counting.
    return std::min<size_t>(4, static_cast<size_t>(std::count(content.begin(), content.end(), ',')));
}

// A new line's value: visible=1 in place of visible=0, spaces and comment kept.
std::string with_value(const std::string& text, const std::string& value)
{
    const size_t eq = text.find('=');
    const size_t cut = comment_start(text);
    const std::string old = text.substr(eq + 1, cut - eq - 1);
    const size_t b = old.find_first_not_of(" \t");
    // Nothing but blanks after the '=': the value goes right behind it and the blanks stay between
    // value and comment.
    if (b == std::string::npos)
        return text.substr(0, eq + 1) + value + old + text.substr(cut);
    const size_t e = old.find_last_not_of(" \t") + 1;
    return text.substr(0, eq + 1) + old.substr(0, b) + value + old.substr(e) + text.substr(cut);
}

// PATH.original is written once, at the first save ever: the file as it
// was before the bench changed it (as the aircraft shipped it), which the
// per-session PATH.bak is not after a second session. A .bak an earlier
// bench left, there before any .original, is older than the file now: it
// is the nearer to the shipped file and becomes the original.
void keep_the_original(const PanelEditor::Saved& saved, const std::string& now_on_disk)
{
    std::error_code ec;
    if (std::filesystem::exists(saved.original, ec))
        return;
    const bool earlier_backup = std::filesystem::is_regular_file(saved.backup, ec);
    write_file_whole(saved.original, earlier_backup ? read_file_whole(saved.backup, "the earlier backup") : now_on_disk);
}

}  // namespace

// Cuts the text into lines so that joining text and ending again gives exactly the same string.
// The panel must have been built from this same text: its windows and gauges name their lines by
// number, and those numbers are used here as line ids.
PanelEditor::PanelEditor(Panel& panel, std::string text, std::string path, cfg_text::TextEncoding encoding)
    : panel_(panel), path_(std::move(path)), on_disk_(std::move(text)), encoding_(encoding)
{
    size_t start = 0;
    while (start < on_disk_.size()) {
        const size_t nl = on_disk_.find('\n', start);
        Line line;
        // Ids start at 1, so the first line read has id 1, matching its line number.
        line.id = ++next_id_;
        if (nl == std::string::npos) {
            line.text = on_disk_.substr(start);
            start = on_disk_.size();
        } else {
            // The test against start keeps an empty line from looking at the character that ended
            // the line before.
            const bool crlf = nl > start && on_disk_[nl - 1] == '\r';
            line.text = on_disk_.substr(start, nl - start - (crlf ? 1 : 0));
            line.ending = crlf ? "\r\n" : "\n";
            start = nl + 1;
        }
        lines_.push_back(std::move(line));
    }
    // The first line ending found serves for inserted lines, even in a file that mixes endings;
    // with none at all the default "\n" stays.
    for (const Line& line : lines_)
        if (!line.ending.empty()) {
            eol_ = line.ending;
            break;
        }
    for (const PanelWindow& w : panel_.windows()) {
        std::vector<int> ids;
        for (const PlacedGauge& g : w.gauges)
            ids.push_back(g.line);  // the ids of the lines as read are their numbers
        gauge_lines_.push_back(std::move(ids));
    }
}

// The path and the encoding found while decoding are kept with the text, so that save() can write
// it back in the same form.
PanelEditor PanelEditor::for_file(Panel& panel, const std::string& path, unsigned code_page)
{
    cfg_text::DecodedText file =
        cfg_text::decode_text(read_file_whole(path, "the panel configuration"), path, code_page);
    return PanelEditor(panel, std::move(file.text), path, file.encoding);
}

std::string PanelEditor::text() const
{
    std::string text;
    for (const Line& line : lines_)
        text += line.text + line.ending;
    return text;
}

void PanelEditor::check_window(size_t window) const
{
    if (window >= panel_.windows().size())
        throw BenchError(path_ + ": the panel has no window " + std::to_string(window) + " (it has " +
                         std::to_string(panel_.windows().size()) + ")");
}

PlacedGauge& PanelEditor::placed(GaugeRef gauge)
{
    // Must come first: the next test indexes the window list.
    check_window(gauge.window);
    if (gauge.index >= panel_.windows()[gauge.window].gauges.size())
        throw BenchError(path_ + ": window " + std::to_string(gauge.window) + " has no gauge " +
                         std::to_string(gauge.index));
    return panel_.placed_gauge(gauge.window, gauge.index);
}

// Positions shift with each inserted or removed line but ids do not, so a position is looked up
// afresh and holds only until the lines change. An id without a line means panel and text no
// longer match, and throws rather than editing some other line.
size_t PanelEditor::line_index(int id) const
{
    const auto it = std::find_if(lines_.begin(), lines_.end(), [&](const Line& l) { return l.id == id; });
    if (it == lines_.end())
        throw BenchError(path_ + ": the panel and its text went apart (no line " + std::to_string(id) + ")");
    return static_cast<size_t>(it - lines_.begin());
}

// The header is found by its line id and the section runs to the next header or the end of the
// file. Blank lines and comments ahead of the next header therefore belong to this section.
std::pair<size_t, size_t> PanelEditor::section(size_t window) const
{
    const size_t header = line_index(panel_.windows()[window].config.line);
    size_t end = header + 1;
    while (end < lines_.size() && !is_section_header(lines_[end].text))
        ++end;
    return {header, end};
}

size_t PanelEditor::insert_line(size_t at, std::string text)
{
    Line line{std::move(text), eol_, ++next_id_};
    // Appending behind an unended last line: "a\nb" plus "c" becomes "a\nb\nc". Without this the
    // new text would run on from the old last line.
    if (at > 0 && at == lines_.size() && lines_[at - 1].ending.empty()) {
        lines_[at - 1].ending = eol_;  // the file had no last line ending: it still has none
        line.ending.clear();
    }
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), std::move(line));
    return at;
}

// Has to run before the edit touches the panel or the lines, since it copies the lines as they are
// now and takes the old placements from the caller.
void PanelEditor::remember(std::vector<LiveEdit> live, Kind kind, bool continues)
{
    // The gauges a step places, in order (none for other steps).
    auto placed_by = [](const std::vector<LiveEdit>& edits) {
        std::vector<GaugeRef> gauges;
        for (const LiveEdit& e : edits)
            if (const auto* p = std::get_if<Placement>(&e))
                gauges.push_back(p->gauge);
        return gauges;
    };
    // A step is merged only if the newest undo step is of the same kind and covers the same gauges
    // in the same order. Nothing is pushed then, so one undo returns to the start of the drag.
    if (continues && !undo_.empty() && undo_.back().kind == kind && kind != Kind::Other &&
        placed_by(undo_.back().live) == placed_by(live))
        return;  // the drag's first step already holds what it started from
    undo_.push_back({lines_, gauge_lines_, std::move(live), kind});
}

// Brings a gauge's line up to date with the live gauge, so the gauge must be changed first.
// Numbers the line already gives stay written; width and height are added only when they differ
// from what a line without them would mean.
void PanelEditor::write_gauge_line(GaugeRef gauge)
{
    const PlacedGauge& g = panel_.placed_gauge(gauge.window, gauge.index);
    Line& line = lines_[line_index(gauge_lines_[gauge.window][gauge.index])];
    const size_t given = gauge_line_numbers(line.text);
    // Fields go by position, so a height can't stand without a width before it. A line with x and
    // y only, whose gauge has its natural width but another height, thus gets both. The implied
    // height is worked out before the width is forced in, from whether the width was needed for
    // itself.
    bool write_width = given >= 3 || g.width != natural_width(g);
    const bool write_height = given >= 4 || g.height != implied_height(g, write_width, g.width);
    write_width = write_width || write_height;
    std::vector<int> numbers{g.x, g.y};
    if (write_width)
        numbers.push_back(g.width);
    if (write_height)
        numbers.push_back(g.height);
    line.text = renumbered_gauge_line(line.text, numbers);
}

// Changes the live gauge only, clamped to the limits; the caller writes the line or, in undo(),
// puts the old lines back. A size never falls below 1.
void PanelEditor::place(GaugeRef gauge, int x, int y, int width, int height)
{
    PlacedGauge& g = panel_.placed_gauge(gauge.window, gauge.index);
    g.x = std::clamp(x, -kMaxCoordinate, kMaxCoordinate);
    g.y = std::clamp(y, -kMaxCoordinate, kMaxCoordinate);
    g.width = std::clamp(width, 1, kMaxCoordinate);
    g.height = std::clamp(height, 1, kMaxCoordinate);
}

void PanelEditor::move(GaugeRef gauge, int x, int y, bool continues) { move_all({{gauge, x, y}}, continues); }

void PanelEditor::resize(GaugeRef gauge, int width, int height, bool keep_aspect, bool continues)
{
    PlacedGauge& g = placed(gauge);
    remember({Placement{gauge, g.x, g.y, g.width, g.height}}, Kind::Resize, continues);
    if (keep_aspect) {
        // A gauge at its background's aspect stays at it exactly (its line
        // keeps giving only the width); any other keeps its own proportion.
        width = std::max(1, width);
        // For a gauge of 200 x 100 with a proportion of its own, a new width of 250 gives a height
        // of 250 * 100 / 200 = 125. A height rounded down to 0 is raised to 1 by place().
        if (g.height == implied_height(g, true, g.width))
            height = implied_height(g, true, width);
        else
            height = static_cast<int>(std::lround(static_cast<double>(width) * g.height / g.width));
    }
    place(gauge, g.x, g.y, width, height);
    write_gauge_line(gauge);
}

// Offsets from the live position; each nudge is an undo step of its own.
void PanelEditor::nudge(GaugeRef gauge, int dx, int dy)
{
    const PlacedGauge& g = placed(gauge);
    move(gauge, g.x + dx, g.y + dy);
}

void PanelEditor::move_all(const std::vector<Move>& moves, bool continues)
{
    std::vector<LiveEdit> before;
    // This first pass looks up every gauge, so an unknown one throws before anything is recorded
    // or moved.
    for (const Move& m : moves) {
        const PlacedGauge& g = placed(m.gauge);
        before.push_back(Placement{m.gauge, g.x, g.y, g.width, g.height});
    }
    remember(std::move(before), Kind::Move, continues);
    for (const Move& m : moves) {
        const PlacedGauge& g = panel_.placed_gauge(m.gauge.window, m.gauge.index);
        place(m.gauge, m.x, m.y, g.width, g.height);
        write_gauge_line(m.gauge);
    }
}

GaugeRef PanelEditor::add(size_t window, const std::string& module, const std::string& gauge, int x, int y,
                          bool placeholder, std::optional<std::pair<int, int>> size)
{
    check_window(window);
    const auto [header, end] = section(window);
    // The lowest number no line of the section uses: with gauge00, gauge01 and gauge03 present it
    // is 2, and the new line goes behind that of gauge01.
    std::set<int> used;
    for (size_t i = header + 1; i < end; ++i)
        if (auto n = numbered(key_of(lines_[i].text), "gauge"))
            used.insert(*n);
    int number = 0;
    while (used.count(number))
        ++number;
    // The new line goes after the gauge numbered next below it, else before
    // the next above it, else after the section's last line that is not blank.
    size_t after_lower = 0, before_higher = 0, after_last = header + 1;
    // In after_lower and before_higher 0 means not found, which no real position can be, as the
    // section's header comes before them. With only gauge01 and gauge02 present the new number is
    // 0, nothing is lower, and the line goes before the first higher one.
    int lower_number = -1;
    for (size_t i = header + 1; i < end; ++i) {
        if (!trim(lines_[i].text).empty())
            after_last = i + 1;
        if (auto n = numbered(key_of(lines_[i].text), "gauge")) {
            if (*n < number && *n > lower_number) {
                lower_number = *n;
                after_lower = i + 1;
            } else if (*n > number && before_higher == 0) {
                before_higher = i;
            }
        }
    }
    const size_t at = after_lower != 0 ? after_lower : before_higher != 0 ? before_higher : after_last;
    const std::vector<int>& ids = gauge_lines_[window];
    // Counts the window's gauges whose lines lie above the new one, so the live order and the line
    // ids keep following the order of the file.
    const size_t index = static_cast<size_t>(
        std::count_if(ids.begin(), ids.end(), [&](int id) { return line_index(id) < at; }));

    GaugePlacement placement;
    placement.module = module;
    placement.name = gauge;
    placement.x = std::clamp(x, -kMaxCoordinate, kMaxCoordinate);
    placement.y = std::clamp(y, -kMaxCoordinate, kMaxCoordinate);
    // Without a size both stay 0, which means not given.
    if (size) {
        placement.width = std::clamp(size->first, 1, kMaxCoordinate);
        placement.height = std::clamp(size->second, 1, kMaxCoordinate);
    }
    const PlacedGauge& added = panel_.insert_gauge(window, index, placement, placeholder);  // throws before anything changed
    const GaugeRef ref{window, index};
    // Taken once the panel has accepted the gauge but before the text changes, so a refused gauge
    // leaves no undo step and the lines recorded are the old ones.
    undo_.push_back({lines_, gauge_lines_, {Added{ref}}, Kind::Other});

    const std::string key = (number < 10 ? "gauge0" : "gauge") + std::to_string(number) + "=";
    // Uses the live gauge's position and width, which insert_gauge has settled, not the values
    // passed in.
    insert_line(at, key + module + "!" + gauge + ", " + std::to_string(added.x) + ", " + std::to_string(added.y) +
                        ", " + std::to_string(added.width));
    // The id must be in place before write_gauge_line(), which finds the line through it.
    gauge_lines_[window].insert(gauge_lines_[window].begin() + static_cast<std::ptrdiff_t>(index), lines_[at].id);
    write_gauge_line(ref);  // a height too when the size given is not at the gauge's aspect
    return ref;
}

// Records no undo step itself; the caller must have copied the lines already. The placement is
// copied out first because the gauge it comes from is about to be removed.
PanelEditor::Removed PanelEditor::take_out(GaugeRef gauge)
{
    const PlacedGauge& g = placed(gauge);
    const Removed removed{gauge, static_cast<const GaugePlacement&>(g), g.placeholder()};
    std::vector<int>& ids = gauge_lines_[gauge.window];
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(line_index(ids[gauge.index])));
    ids.erase(ids.begin() + static_cast<std::ptrdiff_t>(gauge.index));
    panel_.remove_gauge(gauge.window, gauge.index);
    return removed;
}

void PanelEditor::remove(GaugeRef gauge) { remove_all({gauge}); }

void PanelEditor::remove_all(std::vector<GaugeRef> gauges)
{
    // Last first, so that the gauges still to go keep their places; undone
    // first to last, each comes back where it was.
    std::sort(gauges.begin(), gauges.end(), [](GaugeRef a, GaugeRef b) {
        return a.window != b.window ? a.window > b.window : a.index > b.index;
    });
    // A gauge named twice would otherwise be taken out twice, and the second time its index would
    // stand for the gauge that moved up into its place. Sorting has put equal ones side by side,
    // as std::unique needs.
    gauges.erase(std::unique(gauges.begin(), gauges.end()), gauges.end());
    for (const GaugeRef g : gauges)
        placed(g);  // throws before anything is removed
    UndoStep step{lines_, gauge_lines_, {}, Kind::Other};
    for (const GaugeRef g : gauges)
        step.live.push_back(take_out(g));
    undo_.push_back(std::move(step));
}

void PanelEditor::set_window_visible(size_t window, bool visible)
{
    check_window(window);
    const auto [header, end] = section(window);
    // Holds the visibility before the change, so it has to come ahead of both the text edit and
    // the call to the panel.
    undo_.push_back({lines_, gauge_lines_, {Visibility{window, panel_.windows()[window].config.visible}}, Kind::Other});
    const std::string value = visible ? "1" : "0";
    size_t at = end;
    for (size_t i = header + 1; i < end; ++i)
        if (key_of(lines_[i].text) == "visible")
            at = i;
    if (at != end)
        lines_[at].text = with_value(lines_[at].text, value);
    else
        insert_line(header + 1, "visible=" + value);
    panel_.set_window_visible(window, visible);
}

bool PanelEditor::undo()
{
    if (undo_.empty())
        return false;
    UndoStep step = std::move(undo_.back());
    undo_.pop_back();
    // Backwards, as each index was valid only at its own moment. If gauges 4 and 1 were removed in
    // that order, 1 goes back first and 4 then fits its old index.
    for (auto it = step.live.rbegin(); it != step.live.rend(); ++it)
        std::visit(
            [&](const auto& live) {
                using T = std::decay_t<decltype(live)>;
                if constexpr (std::is_same_v<T, Placement>)
                    place(live.gauge, live.x, live.y, live.width, live.height);
                else if constexpr (std::is_same_v<T, Added>)
                    panel_.remove_gauge(live.gauge.window, live.gauge.index);
                else if constexpr (std::is_same_v<T, Removed>)
                    panel_.insert_gauge(live.gauge.window, live.gauge.index, live.placement, live.placeholder);
                else
                    panel_.set_window_visible(live.window, live.visible);
            },
            *it);
    // The lines and their id table are restored together, since either alone would leave gauges
    // pointing at missing lines. The id counter is not wound back, so an id is not handed out
    // twice.
    lines_ = std::move(step.lines);
    gauge_lines_ = std::move(step.gauge_lines);
    // Undoing past the save point lowers the shared depth, and later edits do not raise it again;
    // only a save does.
    shared_depth_ = std::min(shared_depth_, undo_.size());
    return true;
}

size_t PanelEditor::unsaved_edits() const
{
    if (!changed())
        return 0;
    // Saved at depth 5, then two undos and one new edit: the depth is 4 and the shared depth 3, so
    // (4 - 3) + (5 - 3) = 3. The minimum of 1 covers a drag continued across a save, which changes
    // the text without adding a step.
    return std::max<size_t>(1, (undo_.size() - shared_depth_) + (saved_depth_ - shared_depth_));
}

PanelEditor::Saved PanelEditor::save()
{
    const std::string now_on_disk = read_file_whole(path_, "the panel configuration");
    // Compares bytes, encoding the last known text the way it was read, so a change of encoding
    // alone counts as a change on disk too.
    if (now_on_disk != cfg_text::encode_text(on_disk_, encoding_, path_))
        throw BenchError(path_ + ": changed on disk since the bench read it; not saved (nothing was written)");
    if (const std::string why = why_not_writable(path_); !why.empty())
        throw BenchError(path_ + ": nothing was written: " + why);
    const std::string new_text = text();
    // Encoding comes ahead of the backups, so if it fails no file has been touched.
    const std::string bytes = cfg_text::encode_text(new_text, encoding_, path_);  // before anything is written
    const Saved saved{path_, path_ + ".bak", path_ + ".original"};
    if (!backup_made_) {
        // Must run before the .bak is overwritten, because an earlier .bak may be what the
        // original is made from.
        keep_the_original(saved, now_on_disk);
        write_file_whole(saved.backup, now_on_disk);
        // Set only after both copies succeed, so a failed backup is tried again at the next save.
        backup_made_ = true;
    }
    write_file_whole(path_, bytes);
    // From here on this text is what changed() and the next save's check on the disk compare with.
    // The undo steps are kept, so edits can be undone past a save.
    on_disk_ = new_text;
    saved_depth_ = shared_depth_ = undo_.size();
    return saved;
}

}  // namespace gaugebench
