// Edit mode of the bench's window (E): the panel's gauges placed by hand
// while they keep running. A click selects a gauge (outlined, named
// MODULE!GAUGE, its position and size in its window's size_mm units); a drag
// moves it, a drag of its lower right corner resizes it (Shift keeps the
// aspect); the arrows nudge it by one unit (Shift: ten), Delete removes it,
// Ctrl+Z undoes, Ctrl+S saves panel.cfg in place (panel.cfg.bak keeps it as
// it was). The side panel's fields take a typed position or size as one edit
// when left, the size at the gauge's aspect while its lock is on.
// Shift-click adds a gauge of the same window to the selection (or
// takes it out): the gauges selected move, nudge and delete together, each
// move one undo step. The palette lists every gauge of the modules folder:
// drag one onto the panel to add it there, at its header's size, centred
// under the pointer and kept inside its window; its outline shows where it
// will land. Moving and adding snap to the window's and the other gauges'
// edges and centres, with guides drawn (Alt held: no snapping); a gauge left
// overlapping another or partly outside its window is warned of. The panel's windows are listed to pick the
// one to work in, and to show or hide.
//
// The window feeds it mouse events at panel pixels (the panel's picture
// before the window's scale) and keys, and has it draw its outline and its
// side panel parts (Dear ImGui).
#pragma once

#include "bench/app/window_input.h"
#include "bench/app/window_quit.h"
#include "bench/run/run_setup.h"
#include "bench/world/panel_edit.h"
#include "bench/world/panel_layout.h"

#include <imgui.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace gaugebench {

class WindowEditor {
public:
    // `keep_gauges`: the window writes a run's trace, whose columns hold the
    // panel's gauges: moving and resizing still work, adding and deleting do not.
    WindowEditor(RunSetup& setup, bool keep_gauges);

    bool active() const { return active_; }
    void set_active(bool on);

    // Mouse at panel pixels, while active.
    // Shift: on a press, a gauge added to or taken from the selection; in a
    // resize, the aspect kept. Alt: no snapping.
    void mouse_down(double x, double y, Modifiers modifiers = {});
    void mouse_move(double x, double y, Modifiers modifiers);
    void mouse_up(double x, double y, Modifiers modifiers = {});
    // A key while active; true when it was the editor's (the arrows always
    // are, so that they do not fly the aircraft).
    bool key(Key key, Modifiers modifiers);

    // The panel's edits not saved yet (none before edit mode was first used).
    std::optional<UnsavedEdits> unsaved() const;
    // Saves panel.cfg; false when it could not (status() says why).
    bool save();
    // What the last action did, as the side panel shows it.
    const std::string& status() const { return status_; }

    // The selection's outline and name over the panel, drawn at the window's scale.
    void draw_outline(ImDrawList* list, double scale) const;
    // The palette, the windows and the selection, in the current ImGui window.
    void draw_side_panel();

private:
    struct Palette {
        std::string module;
        std::vector<std::string> gauges;
        bool placeholders = false;  // a module the panel names that is not loaded: its gauges as placeholders
        const Module* loaded = nullptr;  // the module, when it is loaded
    };
    // Where a gauge from the palette would land now.
    struct Preview {
        size_t window = 0;
        DesignBox box;
        bool fits = true;  // false: larger than its window
    };
    struct DragStart {
        GaugeRef gauge;
        int x = 0, y = 0;
    };
    enum class Drag { None, Move, Resize };

    PanelEditor& editor();
    // The topmost gauge at a panel pixel, in the window worked in (any shown one when none is).
    std::optional<GaugeRef> gauge_at(double x, double y) const;
    bool selection_valid() const;
    void add_at(double x, double y, bool snap);
    // No gauge on its way from the palette any more (added, dropped, or Esc).
    void stop_adding();
    // The group, its overlaps, the snap guides and where a gauge being added will land.
    void draw_layout_marks(ImDrawList* list, double scale) const;

    // The selection: selected_ and the gauges Shift-click added (group_), all in selected_'s window.
    std::vector<GaugeRef> selection() const;
    bool is_selected(GaugeRef gauge) const;
    void shift_click(GaugeRef gauge);
    void start_move(double x, double y);
    void move_selection(double x, double y, bool snap);
    void nudge_selection(int dx, int dy);
    void delete_selection();
    // What snapping lines up with in a window: its own box and its gauges not being moved.
    std::vector<DesignBox> snap_targets(size_t window) const;
    // How near (design units) a line must come to snap: a few panel pixels.
    double snap_tolerance(size_t window) const;
    // The size the gauge being added comes in at, and where it would land at a panel pixel.
    DesignSize adding_size();
    std::optional<Preview> landing_at(double x, double y, bool snap);
    // The selection's gauges that overlap gauges not selected, and those
    // partly outside their window.
    struct LayoutFaults {
        std::vector<std::pair<GaugeRef, GaugeRef>> overlaps;  // selected, other
        std::vector<GaugeRef> outside;
    };
    LayoutFaults layout_faults() const;
    // The selection's gauges that overlap others, or lie partly outside their window: "" when none do.
    std::string layout_warning() const;
    std::string selection_text() const;
    // The layout warning, when there is one, on stderr (as a headless run warns of a gauge outside its window).
    void report_layout() const;
    void run(const char* what, const std::function<void()>& action);

    const Module& loaded_module(const std::string& file);
    void palette_part();
    void windows_part();
    void selection_part();
    void position_fields(const PlacedGauge& g);
    void size_fields(const PlacedGauge& g);
    std::optional<int> number_field(const char* label, int value);
    std::string undone_text() const;

    // Why adding or deleting is refused ("" when it is not).
    std::string gauges_fixed() const;

    RunSetup& setup_;
    bool keep_gauges_;
    std::optional<PanelEditor> editor_;  // made on first use: reads panel.cfg then
    bool active_ = false;
    std::vector<Palette> palette_;
    std::optional<GaugeRef> selected_;
    std::optional<size_t> working_window_;  // empty: all shown windows
    Drag drag_ = Drag::None;
    bool drag_moved_ = false;
    std::vector<GaugeRef> group_;           // selected with selected_ (Shift-click)
    std::optional<GaugeRef> click_keeps_;   // pressed on in a group: alone selected if not dragged
    std::vector<DragStart> drag_start_;     // where the selection was when the move began
    DesignPoint drag_from_;                 // the pointer then, in the window's units
    std::vector<SnapGuide> guides_;         // the snap's guides while dragging, in guides_window_
    size_t guides_window_ = 0;
    std::optional<Preview> landing_;        // the gauge being added, under the pointer
    std::optional<DesignSize> adding_size_;
    // A gauge from the palette (module, gauge) on its way to the panel:
    // dragged there, or clicked and then placed by a click on the panel.
    std::optional<std::pair<std::string, std::string>> adding_;
    bool adding_dragged_ = false;
    // The palette entry the button was pressed on, while held; and whether
    // that press ended in a drop on the panel (its release is no click).
    std::optional<std::pair<std::string, std::string>> palette_pressed_;
    bool palette_dropped_ = false;
    std::string status_;
    // The selection's size fields keep its aspect (the lock beside them).
    bool keep_aspect_ = true;
    // A number being typed in one of the selection's fields, not yet taken.
    struct TypedNumber {
        std::string field;
        GaugeRef gauge;
        int value = 0;
    };
    std::optional<TypedNumber> typed_;
};

}  // namespace gaugebench
