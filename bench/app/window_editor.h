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
// overlapping another or partly outside its window is warned of. The
// panel's windows are listed to pick the one to work in, and to show or hide.
//
// This is the editor's state and what each gesture does to it, with no
// Dear ImGui and no platform: the window feeds it mouse events at panel
// pixels (the panel's picture before the window's scale) and keys, and
// WindowEditorWidget (window_editor_widget.h) draws it and hands it what is
// done in the side panel.
#pragma once

#include "bench/app/window_input.h"
#include "bench/app/window_quit.h"
#include "bench/run/run_setup.h"
#include "bench/world/panel_edit.h"
#include "bench/world/panel_layout.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace gaugebench {

// "panel_gauges!ADF", with a note when the gauge is a placeholder.
std::string gauge_label(const PlacedGauge& g);
// "panel_gauges!ADF at 10, 20, size 100 x 100"
std::string placement_text(const PlacedGauge& g);

class WindowEditor {
public:
    // The resize handle's half size: the corner's reach for a press, and
    // what the widget draws of it.
    static constexpr double kHandlePx = 7;

    // A module of the palette and its gauges.
    struct PaletteModule {
        std::string module;
        std::vector<std::string> gauges;
        bool placeholders = false;  // a module the panel names that is not loaded: its gauges as placeholders
        const Module* loaded = nullptr;  // the module, when it is loaded
    };
    // A gauge from the palette (module, gauge).
    using PaletteGauge = std::pair<std::string, std::string>;
    // Where a gauge from the palette would land now.
    struct Preview {
        size_t window = 0;
        DesignBox box;
        bool fits = true;  // false: larger than its window
    };
    // The selection's gauges that overlap gauges not selected, and those
    // partly outside their window.
    struct LayoutFaults {
        std::vector<std::pair<GaugeRef, GaugeRef>> overlaps;  // selected, other
        std::vector<GaugeRef> outside;
    };
    // The selection's number fields in the side panel.
    enum class Field { X, Y, Width, Height };

    // `keep_gauges`: the window writes a run's trace, whose columns hold the
    // panel's gauges: moving and resizing still work, adding and deleting do not.
    WindowEditor(RunSetup& setup, bool keep_gauges);

    bool active() const { return active_; }
    // On the first time: reads panel.cfg, and loads the modules folder's
    // modules for the palette.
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

    // What the side panel's buttons and lists do.
    void undo();
    void delete_selection();
    // The window worked in (none: all shown windows).
    void work_in(std::optional<size_t> window) { working_window_ = window; }
    void set_window_visible(size_t window, bool visible);
    // A palette entry: the button pressed on it, held and dragged from it,
    // and released over it (a click: the panel's next click places it).
    void palette_press(const PaletteGauge& gauge);
    void palette_drag(const PaletteGauge& gauge);
    void palette_click(const PaletteGauge& gauge);
    // The selection's number fields: what is typed in one is taken when the
    // field is left, as one edit (not one a keystroke); a size at the
    // gauge's aspect while keep_aspect() (a gauge at its background's aspect
    // keeps it exactly: its line goes on giving only the width).
    // Whether a number typed in the field waits to be taken, and that number.
    bool typing(Field field) const;
    int typed(Field field) const { return typing(field) ? typed_->value : 0; }
    void type_number(Field field, int value);
    // The field left after an edit: the number typed there (else `shown`)
    // taken, when it differs from the gauge's.
    void take_number(Field field, int shown);
    // The field left without an edit (Esc).
    void drop_typed() { typed_.reset(); }
    bool keep_aspect() const { return keep_aspect_; }
    void set_keep_aspect(bool keep) { keep_aspect_ = keep; }

    // The panel's edits not saved yet (none before edit mode was first used).
    std::optional<UnsavedEdits> unsaved() const;
    // Saves panel.cfg; false when it could not (status() says why).
    bool save();
    // What the last action did, as the side panel shows it.
    const std::string& status() const { return status_; }

    // What the widget shows.
    const Panel& panel() const { return *setup_.panel; }
    // The panel.cfg being edited (null until edit mode first opened).
    const PanelEditor* panel_editor() const { return setup_.panel_editor_made(); }
    // The gauge selected (none, or one no longer the panel's: nothing), and
    // the whole selection: it and the gauges Shift-click added (group()),
    // all in its window.
    std::optional<GaugeRef> selected() const;
    const std::vector<GaugeRef>& group() const { return group_; }
    std::vector<GaugeRef> selection() const;
    LayoutFaults layout_faults() const;
    std::optional<size_t> working_window() const { return working_window_; }
    const std::vector<PaletteModule>& palette() const { return palette_; }
    // The gauge on its way from the palette, whether dragged there (not
    // clicked), and where it would land under the pointer.
    const std::optional<PaletteGauge>& adding() const { return adding_; }
    bool adding_dragged() const { return adding_dragged_; }
    const std::optional<Preview>& landing() const { return landing_; }
    // The snap's guides while dragging, in guides_window().
    const std::vector<SnapGuide>& guides() const { return guides_; }
    size_t guides_window() const { return guides_window_; }

private:
    struct DragStart {
        GaugeRef gauge;
        int x = 0, y = 0;
    };
    enum class Drag { None, Move, Resize };
    // A number being typed in one of the selection's fields, not yet taken.
    struct TypedNumber {
        Field field;
        GaugeRef gauge;
        int value = 0;
    };

    PanelEditor& editor();
    // The palette: the modules folder's modules, and the panel's gauges of
    // modules that are not loaded.
    void load_palette();
    const Module& loaded_module(const std::string& file);
    // The topmost gauge at a panel pixel, in the window worked in (any shown one when none is).
    std::optional<GaugeRef> gauge_at(double x, double y) const;
    bool selection_valid() const;
    const PlacedGauge& placed(GaugeRef gauge) const;
    void add_at(double x, double y, bool snap);
    // No gauge on its way from the palette any more (added, dropped, or Esc).
    void stop_adding();

    bool is_selected(GaugeRef gauge) const;
    void shift_click(GaugeRef gauge);
    void start_move(double x, double y);
    void move_selection(double x, double y, bool snap);
    void resize_selected(double x, double y, bool keep_aspect);
    void nudge_selection(int dx, int dy);
    // What snapping lines up with in a window: its own box and its gauges not being moved.
    std::vector<DesignBox> snap_targets(size_t window) const;
    // How near (design units) a line must come to snap: a few panel pixels.
    double snap_tolerance(size_t window) const;
    // The size the gauge being added comes in at, and where it would land at a panel pixel.
    DesignSize adding_size();
    std::optional<Preview> landing_at(double x, double y, bool snap);
    // The selection's gauges that overlap others, or lie partly outside their window: "" when none do.
    std::string layout_warning() const;
    std::string selection_text() const;
    // The layout warning, when there is one, on stderr (as a headless run warns of a gauge outside its window).
    void report_layout() const;
    void run(const char* what, const std::function<void()>& action);
    std::string undone_text() const;

    // Why adding or deleting is refused ("" when it is not).
    std::string gauges_fixed() const;

    RunSetup& setup_;
    bool keep_gauges_;
    bool active_ = false;
    bool palette_loaded_ = false;
    std::vector<PaletteModule> palette_;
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
    // A gauge from the palette on its way to the panel: dragged there, or
    // clicked and then placed by a click on the panel.
    std::optional<PaletteGauge> adding_;
    bool adding_dragged_ = false;
    // The palette entry the button was pressed on, while held; and whether
    // that press ended in a drop on the panel (its release is no click).
    std::optional<PaletteGauge> palette_pressed_;
    bool palette_dropped_ = false;
    std::string status_;
    // The selection's size fields keep its aspect (the lock beside them).
    bool keep_aspect_ = true;
    std::optional<TypedNumber> typed_;
};

}  // namespace gaugebench
