// Editing a panel while it runs: the panel.cfg text it was read from, kept
// line by line, and edits that change the live Panel and those lines
// together, with undo for the session's edits.
//
//   PanelEditor editor(panel, text, "my/panel.cfg");
//   editor.move({0, 3}, 540, 25);       // window 0's fourth gauge, in size_mm units
//   editor.add(1, "panel_gauges", "ADF", 10, 10);
//   editor.undo();                      // the ADF is gone again
//   editor.save();                      // my/panel.cfg.bak (and .original once) kept, my/panel.cfg written
//
// The saved file is the file read with only the edited lines changed: other
// lines stay byte for byte (comments, blank lines, order, line endings, a
// byte-order mark); a UTF-16 file is written back as UTF-16 of its own byte
// order, an ANSI one in its own code page; an edited gauge line keeps its key, its name as written,
// its spacing where the numbers fit and its trailing comment. Positions and
// sizes are in the window's size_mm units, as panel.cfg gives them.
#pragma once

#include "bench/world/cfg_text.h"
#include "bench/world/panel.h"

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace gaugebench {

// A gauge of the panel: its window (index in Panel::windows()) and its place
// in that window's gauges.
struct GaugeRef {
    size_t window = 0;
    size_t index = 0;
    bool operator==(const GaugeRef&) const = default;
};

class PanelEditor {
public:
    // `text` is the panel.cfg at `path` from which `panel` was built, as
    // text (bench/world/cfg_text.h), saved in `encoding`.
    PanelEditor(Panel& panel, std::string text, std::string path,
                cfg_text::TextEncoding encoding = {});
    // Reads the file (ANSI in `code_page`, 0 for the system's); throws
    // BenchError when it cannot.
    static PanelEditor for_file(Panel& panel, const std::string& path, unsigned code_page = 0);

    // Each edit throws BenchError for a gauge or window the panel does not
    // have. `continues`: one more step of the same drag as the edit before
    // (same gauge, same kind), undone with it in one step.
    void move(GaugeRef gauge, int x, int y, bool continues = false);
    // keep_aspect: the height follows the width at the gauge's present aspect.
    void resize(GaugeRef gauge, int width, int height, bool keep_aspect = false, bool continues = false);
    void nudge(GaugeRef gauge, int dx, int dy);
    // Several gauges moved at once, undone in one step; `continues` as for
    // move(), for the same gauges. Throws before anything moves when one of
    // them is not the panel's.
    struct Move {
        GaugeRef gauge;
        int x = 0, y = 0;
    };
    void move_all(const std::vector<Move>& moves, bool continues = false);
    // A gauge of a module in the panel's modules folder, at (x, y) in its
    // background's size, as the window's next free gaugeNN. Throws
    // BenchError when the module does not load or has no such gauge, unless
    // `placeholder`: then a gauge of a module that is not there is added
    // as a placeholder (another of the panel's own, say). `size`: the
    // gauge's width and height (else as a line without them sizes it).
    GaugeRef add(size_t window, const std::string& module, const std::string& gauge, int x, int y,
                 bool placeholder = false, std::optional<std::pair<int, int>> size = std::nullopt);
    void remove(GaugeRef gauge);
    // Several gauges removed at once, brought back by one undo; throws
    // before anything is removed when one of them is not the panel's.
    void remove_all(std::vector<GaugeRef> gauges);
    // visible= of the window (written in, or added after its header), and
    // shown or hidden now.
    void set_window_visible(size_t window, bool visible);
    // Takes back the last edit not yet undone; false when there is none.
    bool undo();
    bool can_undo() const { return !undo_.empty(); }

    const std::string& path() const { return path_; }
    // The file as save() would write it.
    std::string text() const;
    // Whether text() differs from the file as last read or saved.
    bool changed() const { return text() != on_disk_; }
    // How many edits lie between the panel now and the file as last read or
    // saved: those made since, and those of the file's undone (0 when the
    // text is the file's again).
    size_t unsaved_edits() const;
    // Writes text() in place. The first save of the session first copies the
    // file as it is to PATH.bak, so the .bak holds the panel from before the
    // session's edits, and, when there is no PATH.original yet, to that: it
    // keeps the file as it was before the bench first saved it, never
    // written again. Throws BenchError when the file changed on disk since
    // it was read or is read-only (nothing written then, no backup either)
    // or cannot be written.
    struct Saved {
        std::string path;
        std::string backup;    // PATH.bak: before this session's edits
        std::string original;  // PATH.original: before the bench's first save
    };
    Saved save();

private:
    struct Line {
        std::string text;    // without its ending
        std::string ending;  // "\n", "\r\n", or "" for a last line without one
        int id = 0;          // the line number as read; new lines count on from there
    };
    // How to take back one edit on the live panel (the lines come back whole).
    struct Placement {
        GaugeRef gauge;
        int x, y, width, height;
    };
    struct Added {
        GaugeRef gauge;
    };
    struct Removed {
        GaugeRef gauge;
        GaugePlacement placement;
        bool placeholder;
    };
    struct Visibility {
        size_t window;
        bool visible;
    };
    enum class Kind { Move, Resize, Other };
    using LiveEdit = std::variant<Placement, Added, Removed, Visibility>;
    // One undo step: the lines before it, and its edits of the live panel,
    // taken back last first.
    struct UndoStep {
        std::vector<Line> lines;
        std::vector<std::vector<int>> gauge_lines;
        std::vector<LiveEdit> live;
        Kind kind = Kind::Other;
    };

    PlacedGauge& placed(GaugeRef gauge);
    void check_window(size_t window) const;
    // Records the state before an edit, unless it continues the last one.
    void remember(std::vector<LiveEdit> live, Kind kind, bool continues);
    void place(GaugeRef gauge, int x, int y, int width, int height);
    // Removes a gauge's line and the gauge; what brings it back.
    Removed take_out(GaugeRef gauge);
    size_t line_index(int id) const;
    // The window's section: its header line's index and the index after its last line.
    std::pair<size_t, size_t> section(size_t window) const;
    size_t insert_line(size_t at, std::string text);
    void write_gauge_line(GaugeRef gauge);

    Panel& panel_;
    std::string path_;
    std::string on_disk_;      // the file's text as last read or saved
    cfg_text::TextEncoding encoding_;  // how it is written on disk
    std::string eol_ = "\n";   // for new lines: the file's own
    std::vector<Line> lines_;
    // For each window, its live gauges' line ids, in the order of its gauges.
    std::vector<std::vector<int>> gauge_lines_;
    std::vector<UndoStep> undo_;
    int next_id_ = 0;
    bool backup_made_ = false;
    // The undo depth at the last save, and the least depth since then: the
    // steps below it are shared by the saved file and the panel now.
    size_t saved_depth_ = 0;
    size_t shared_depth_ = 0;
};

}  // namespace gaugebench
