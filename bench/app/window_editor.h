// Edit mode of the bench's window (E): the panel's gauges placed by hand
// while they keep running. A click selects a gauge (outlined, named
// MODULE!GAUGE, its position and size in its window's size_mm units); a drag
// moves it, a drag of its lower right corner resizes it (Shift keeps the
// aspect); the arrows nudge it by one unit (Shift: ten), Delete removes it,
// Ctrl+Z undoes, Ctrl+S saves panel.cfg in place (panel.cfg.bak keeps it as
// it was). The side panel's fields take a typed position or size as one edit
// when left, the size at the gauge's aspect while its lock is on. The palette lists every gauge of the modules folder: drag one
// onto the panel to add it there. The panel's windows are listed to pick the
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
    void mouse_down(double x, double y);
    void mouse_move(double x, double y, bool shift);
    void mouse_up(double x, double y);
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
    };
    enum class Drag { None, Move, Resize };

    PanelEditor& editor();
    // The topmost gauge at a panel pixel, in the window worked in (any shown one when none is).
    std::optional<GaugeRef> gauge_at(double x, double y) const;
    bool selection_valid() const;
    void add_at(double x, double y);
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
    double grab_dx_ = 0, grab_dy_ = 0;  // pointer minus gauge origin, size_mm units
    // A gauge from the palette (module, gauge) on its way to the panel:
    // dragged there, or clicked and then placed by a click on the panel.
    std::optional<std::pair<std::string, std::string>> adding_;
    bool adding_dragged_ = false;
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
