/*
 * Turns mouse, keyboard and palette input in edit mode into edits of the panel, and keeps the
 * selection, the drag under way and the status text that go with them. A press picks what the
 * following moves do: place a palette entry, resize one gauge, or move the selection; the release
 * ends it. The edits themselves go through the setup's PanelEditor inside run(), which turns a
 * BenchError into status text. Gauges are named by window and index, so a reference can go stale
 * when gauges are added, removed or undone; selection_valid() has to hold before placed() is used
 * on the selection. Positions arrive in panel pixels and are converted to the window's design
 * units before they are compared with gauges or stored.
 */
#include "bench/app/window_editor.h"
#include "bench/host/module_files.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <utility>

namespace gaugebench {
namespace {

constexpr double kSnapPx = 6;  // how near a line snaps, panel pixels

}  // namespace

std::string gauge_label(const PlacedGauge& g)
{
    return g.module + "!" + g.name +
           (!g.placeholder() ? "" : g.module_loaded ? " (placeholder: no such gauge)" : " (placeholder: module not loaded)");
}

std::string placement_text(const PlacedGauge& g)
{
    return gauge_label(g) + " at " + std::to_string(g.x) + ", " + std::to_string(g.y) + ", size " +
           std::to_string(g.width) + " x " + std::to_string(g.height);
}

WindowEditor::WindowEditor(RunSetup& setup, bool keep_gauges) : setup_(setup), keep_gauges_(keep_gauges) {}

// Empty means gauges may be added and deleted. Otherwise the text is the reason they may not,
// which callers show as the status.
std::string WindowEditor::gauges_fixed() const
{
    return keep_gauges_ ? "the window is writing a trace of these gauges (--out, --pictures, --every, --video): "
                          "gauges can be moved and resized, not added or deleted"
                        : "";
}

PanelEditor& WindowEditor::editor()
{
    return setup_.panel_editor();
}

// Either way the change of mode drops a drag and a pending palette entry, so neither carries on
// into the other mode.
void WindowEditor::set_active(bool on)
{
    // The editor is made here, before any state changes: if that throws, the mode stays as it was
    // and the status says why.
    if (on && setup_.panel_editor_made() == nullptr) {
        try {
            editor();
        } catch (const BenchError& e) {
            status_ = std::string("cannot edit: ") + e.what();
            return;
        }
    }
    active_ = on;
    drag_ = Drag::None;
    stop_adding();
    if (on)
        status_ = "edit mode: click a gauge, drag it, drag its corner; palette on the right; E leaves";
    else
        status_ = unsaved() ? "left edit mode: unsaved edits (E, then Ctrl+S saves)" : "left edit mode";
    // The palette is filled on the first entry only. It comes after the status above because a
    // module that fails to load replaces that text.
    if (on && !palette_loaded_)
        load_palette();
}

// A module of the modules folder: the one the panel loaded, when it did (the
// same file named another way would be loaded a second time), else loaded now.
const Module& WindowEditor::loaded_module(const std::string& file)
{
    const std::string name = std::filesystem::path(file).stem().string();
    for (const auto& gauge : setup_.bench.gauges())
        if (gauge->module().name() == name)
            return gauge->module();
    return setup_.bench.load_module(file);
}

void WindowEditor::load_palette()
{
    // Set before the loading, so a module that fails is not tried again each time edit mode is
    // entered.
    palette_loaded_ = true;
    for (const std::string& file : modules_in_folder(setup_.options.modules_dir)) {
        try {
            const Module& module = loaded_module(file);
            // The entry keeps the module's address, which adding_size() reads later, so the module
            // has to outlive the palette.
            palette_.push_back({module.name(), module.gauge_names(), false, &module});
        } catch (const BenchError& e) {
            status_ = std::string("palette: ") + e.what();
        }
    }
    // The panel's gauges of modules that are not loaded, to place more of them.
    for (const PanelWindow& w : setup_.panel->windows())
        for (const PlacedGauge& g : w.gauges) {
            if (!g.placeholder() || g.module_loaded)  // a misspelt gauge is none to place more of
                continue;
            // Matching on the placeholders flag as well keeps these entries apart from a loaded
            // module's entry of the same name.
            auto it = std::find_if(palette_.begin(), palette_.end(),
                                   [&](const PaletteModule& p) { return p.placeholders && p.module == g.module; });
            if (it == palette_.end())
                it = palette_.insert(palette_.end(), PaletteModule{g.module, {}, true});
            // A gauge placed several times on the panel is listed once.
            if (std::find(it->gauges.begin(), it->gauges.end(), g.name) == it->gauges.end())
                it->gauges.push_back(g.name);
        }
}

// Only BenchError is caught. A throw skips the rest of the action, so a success text set inside
// the action cannot replace the error; code after run() goes on either way.
void WindowEditor::run(const char* what, const std::function<void()>& action)
{
    try {
        action();
    } catch (const BenchError& e) {
        status_ = std::string(what) + ": " + e.what();
    }
}

// The selected reference may outlive its gauge, for instance after an undo, so both the window and
// the index are checked against the panel as it is now.
bool WindowEditor::selection_valid() const
{
    const auto& windows = setup_.panel->windows();
    return selected_ && selected_->window < windows.size() && selected_->index < windows[selected_->window].gauges.size();
}

std::optional<GaugeRef> WindowEditor::selected() const
{
    return selection_valid() ? selected_ : std::nullopt;
}

// Does no range check: the reference must name a gauge that exists now.
const PlacedGauge& WindowEditor::placed(GaugeRef gauge) const
{
    return setup_.panel->windows()[gauge.window].gauges[gauge.index];
}

// Takes the first hit in the order the panel lists them, passing over hits outside the working
// window when one is set.
std::optional<GaugeRef> WindowEditor::gauge_at(double x, double y) const
{
    for (const GaugeHit& hit : setup_.panel->gauges_at(x, y))
        if (!working_window_ || *working_window_ == hit.window)
            return GaugeRef{hit.window, hit.index};
    return std::nullopt;
}

// The order of the tests decides what a press means: first an entry waiting to be placed, then the
// resize corner of a single selected gauge, then a change of selection, and last the start of a
// move.
void WindowEditor::mouse_down(double x, double y, Modifiers modifiers)
{
    click_keeps_.reset();
    drag_ = Drag::None;
    drag_moved_ = false;
    guides_.clear();
    // Only an entry chosen by a click is placed on the press; one dragged from the palette is
    // placed by mouse_up().
    if (adding_ && !adding_dragged_) {
        add_at(x, y, !modifiers.alt);
        return;
    }
    if (selection_valid() && group_.empty()) {
        // The handle is a square reaching kHandlePx to each side of the lower right corner, so it
        // can be grabbed from just outside the gauge. It is tested before gauge_at(), so a gauge
        // lying over the corner does not take the press.
        const PanelBox box = setup_.panel->gauge_box(selected_->window, selected_->index);
        if (std::abs(x - (box.x + box.width)) <= kHandlePx && std::abs(y - (box.y + box.height)) <= kHandlePx) {
            drag_ = Drag::Resize;
            return;
        }
    }
    const std::optional<GaugeRef> hit = gauge_at(x, y);
    // A group stays within one window, because a move converts the pointer through the selected
    // gauge's window alone. Shift-click on a gauge of another window therefore replaces the
    // selection.
    if (modifiers.shift && hit && selection_valid() && hit->window == selected_->window) {
        shift_click(*hit);
        // The click took this gauge out of the selection, so it must not start dragging the ones
        // that remain.
        if (!is_selected(*hit))
            return;
    } else if (!hit || !is_selected(*hit)) {
        selected_ = hit;
        group_.clear();
    } else if (!group_.empty()) {
        click_keeps_ = hit;  // a press on one of the selection drags them all; a click selects it alone
    }
    if (!selection_valid()) {
        status_ = "nothing selected";
        return;
    }
    start_move(x, y);
}

void WindowEditor::mouse_move(double x, double y, Modifiers modifiers)
{
    // A palette entry pressed and the pointer, button held, now over the
    // panel: dragged there. (Told by the window's own pointer, since Dear
    // ImGui may stop following a held pointer once it leaves the side panel.)
    if (palette_pressed_ && !adding_dragged_ && setup_.panel->window_at(x, y, working_window_)) {
        adding_ = palette_pressed_;
        adding_dragged_ = true;
        // The cached size belongs to the entry placed before this one.
        adding_size_.reset();
    }
    // While an entry is being placed, a move only updates its preview; the panel is not edited
    // until add_at().
    if (adding_) {
        landing_ = landing_at(x, y, !modifiers.alt);
        return;
    }
    if (drag_ == Drag::None || !selection_valid())
        return;
    if (drag_ == Drag::Move)
        move_selection(x, y, !modifiers.alt);
    else
        resize_selected(x, y, modifiers.shift);
}

// The new size is the pointer's distance from the gauge's top left corner in design units, at
// least 1. With the gauge at x 100, a pointer at 250.4 gives width 150, and one at 90 gives -10,
// raised to 1.
void WindowEditor::resize_selected(double x, double y, bool keep_aspect)
{
    const PlacedGauge& g = placed(*selected_);
    const DesignPoint at = setup_.panel->to_design(selected_->window, x, y);
    const int w = std::max(1, static_cast<int>(std::lround(at.x - g.x)));
    const int h = std::max(1, static_cast<int>(std::lround(at.y - g.y)));
    // With the aspect kept the height follows from the width, so only the width tells whether
    // anything changes.
    if (w == g.width && (keep_aspect || h == g.height))
        return;
    // The last argument is false for a drag's first edit and true for its later ones, so
    // drag_moved_ may be set only after this call.
    run("resize", [&] { editor().resize(*selected_, w, h, keep_aspect, drag_moved_); });
    drag_moved_ = true;
    status_ = selection_text();
}

void WindowEditor::mouse_up(double x, double y, Modifiers modifiers)
{
    drag_ = Drag::None;
    guides_.clear();
    palette_pressed_.reset();
    // Taken out whichever branch follows, so it cannot affect a later release.
    const std::optional<GaugeRef> keep = std::exchange(click_keeps_, std::nullopt);
    if (adding_ && adding_dragged_) {
        palette_dropped_ = true;
        // A drag that edited something ends here. Without an edit the press was a plain click, and
        // a click on one of a group selects that gauge alone.
        add_at(x, y, !modifiers.alt);
    } else if (std::exchange(drag_moved_, false)) {
        report_layout();
    } else if (keep && is_selected(*keep)) {
        selected_ = keep;
        group_.clear();
        status_ = selection_text();
    }
}

// Called at the end of a drag or an add, not at each step, so the terminal does not get a warning
// for every mouse move.
void WindowEditor::report_layout() const
{
    if (const std::string warning = layout_warning(); !warning.empty())
        std::cerr << setup_.config.path << ": " << warning << "\n";
}

// The main selected gauge comes first, then the group, which does not hold the main one itself. A
// stale main selection makes the whole list empty.
std::vector<GaugeRef> WindowEditor::selection() const
{
    if (!selection_valid())
        return {};
    std::vector<GaugeRef> list{*selected_};
    list.insert(list.end(), group_.begin(), group_.end());
    return list;
}

bool WindowEditor::is_selected(GaugeRef gauge) const
{
    const std::vector<GaugeRef> list = selection();
    return std::find(list.begin(), list.end(), gauge) != list.end();
}

// Needs a valid selection in the gauge's window. When the main gauge is clicked, the last of the
// group takes its place: with A selected and B, C in the group, clicking A leaves C selected and B
// in the group.
void WindowEditor::shift_click(GaugeRef gauge)
{
    if (gauge == *selected_) {
        if (group_.empty()) {
            selected_.reset();
        } else {
            selected_ = group_.back();
            group_.pop_back();
        }
    } else if (auto it = std::find(group_.begin(), group_.end(), gauge); it != group_.end()) {
        group_.erase(it);
    } else {
        group_.push_back(gauge);
    }
    status_ = selection_valid() ? selection_text() : "nothing selected";
}

// Remembers where the pointer and each selected gauge began. Every later step is worked out from
// these, so rounding and snapping do not add up over a long drag.
void WindowEditor::start_move(double x, double y)
{
    drag_from_ = setup_.panel->to_design(selected_->window, x, y);
    drag_start_.clear();
    for (const GaugeRef g : selection()) {
        const PlacedGauge& p = placed(g);
        drag_start_.push_back({g, p.x, p.y});
    }
    drag_ = Drag::Move;
    status_ = selection_text();
}

// The window's own edges are a target, and so are its gauges that stay put. Selected gauges are
// left out during a move, or they would snap to themselves; while adding they do not move and so
// count as targets.
std::vector<DesignBox> WindowEditor::snap_targets(size_t window) const
{
    const PanelWindow& w = setup_.panel->windows()[window];
    std::vector<DesignBox> targets{{0, 0, w.design_width, w.design_height}};
    for (size_t i = 0; i < w.gauges.size(); ++i) {
        const PlacedGauge& g = w.gauges[i];
        const bool moving = !adding_ && is_selected({window, i});
        if (!moving)
            targets.push_back(design_box(g));
    }
    return targets;
}

// Converts the snap distance from panel pixels to design units, so it feels the same at any scale:
// a design width of 1024 shown 512 pixels wide gives 6 * 1024 / 512 = 12. Without usable widths
// the figure is taken as design units.
double WindowEditor::snap_tolerance(size_t window) const
{
    const PanelWindow& w = setup_.panel->windows()[window];
    return w.width_px > 0 && w.design_width > 0 ? kSnapPx * w.design_width / w.width_px : kSnapPx;
}

void WindowEditor::move_selection(double x, double y, bool snap)
{
    const size_t window = selected_->window;
    const auto& gauges = setup_.panel->windows()[window].gauges;
    const DesignPoint at = setup_.panel->to_design(window, x, y);
    int dx = static_cast<int>(std::lround(at.x - drag_from_.x)), dy = static_cast<int>(std::lround(at.y - drag_from_.y));
    // The selection's bounds where the pointer takes them, snapped as one box.
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    for (const DragStart& s : drag_start_) {
        const PlacedGauge& g = gauges[s.gauge.index];
        left = std::min(left, s.x + dx);
        top = std::min(top, s.y + dy);
        right = std::max(right, s.x + dx + g.width);
        bottom = std::max(bottom, s.y + dy + g.height);
    }
    // Cleared on each step, so no old guide stays when snapping is switched off in mid-drag.
    guides_.clear();
    if (snap) {
        const DesignBox bounds{left, top, right - left, bottom - top};
        const Snapped snapped_to = snapped(bounds, snap_targets(window), snap_tolerance(window));
        // The snap's shift of the whole box is added to the common offset, so distances between
        // the gauges hold. If the pointer gives dx 8 and the box snaps from 108 to 110, dx becomes
        // 10 for each gauge.
        dx += snapped_to.box.x - bounds.x;
        dy += snapped_to.box.y - bounds.y;
        guides_ = snapped_to.guides;
        guides_window_ = window;
    }
    std::vector<PanelEditor::Move> moves;
    bool moved = false;
    for (const DragStart& s : drag_start_) {
        moves.push_back({s.gauge, s.x + dx, s.y + dy});
        const PlacedGauge& g = gauges[s.gauge.index];
        moved = moved || g.x != s.x + dx || g.y != s.y + dy;
    }
    // Pointer motion too small to change a whole design unit, or held by a snap, makes no edit.
    if (!moved)
        return;
    run("move", [&] { editor().move_all(moves, drag_moved_); });
    drag_moved_ = true;
    status_ = selection_text();
}

void WindowEditor::nudge_selection(int dx, int dy)
{
    std::vector<PanelEditor::Move> moves;
    for (const GaugeRef g : selection()) {
        const PlacedGauge& p = placed(g);
        moves.push_back({g, p.x + dx, p.y + dy});
    }
    run("nudge", [&] { editor().move_all(moves); });
    status_ = selection_text();
}

void WindowEditor::delete_selection()
{
    const std::vector<GaugeRef> gauges = selection();
    if (gauges.empty())
        return;
    if (!gauges_fixed().empty()) {
        status_ = gauges_fixed();
        return;
    }
    // One gauge under the click step refuses the whole deletion, and the check runs over all of
    // them before any is removed.
    for (const GaugeRef g : gauges)
        if (const Gauge* running = placed(g).gauge; running != nullptr && setup_.sim->clicking(*running)) {
            status_ = "the flight's click step is pressing " + running->name() + ": delete it when the step is done";
            return;
        }
    // Built before the removal, since the references no longer name these gauges afterwards.
    const std::string what = gauges.size() == 1 ? gauge_label(placed(gauges[0])) : std::to_string(gauges.size()) + " gauges";
    run("delete", [&] {
        editor().remove_all(gauges);
        status_ = "removed " + what + " (Ctrl+Z brings " + (gauges.size() == 1 ? "it" : "them") + " back)";
    });
    // Removal shifts the indexes in a window, so the old references could name other gauges.
    selected_.reset();
    group_.clear();
}

// Needs an entry in adding_. A placeholder, or a gauge whose size cannot be read, gets the square
// default. The result is cached, so a preview that follows the mouse does not ask the module, or
// report its error, at every move.
DesignSize WindowEditor::adding_size()
{
    if (adding_size_)
        return *adding_size_;
    DesignSize size{kPlaceholderSize, kPlaceholderSize};
    for (const PaletteModule& p : palette_)
        if (p.loaded != nullptr && p.module == adding_->first)
            run("palette", [&] { size = new_gauge_size(*p.loaded, adding_->second); });
    adding_size_ = size;
    return size;
}

// Gives the box an entry would take, centred on the pointer, or nothing when no shown window is
// there. Preview and placing both use it, so the gauge lands where the preview showed it.
std::optional<WindowEditor::Preview> WindowEditor::landing_at(double x, double y, bool snap)
{
    guides_.clear();
    const std::optional<size_t> window = setup_.panel->window_at(x, y, working_window_);
    if (!window)
        return std::nullopt;
    const PanelWindow& w = setup_.panel->windows()[*window];
    const DesignSize room{w.design_width, w.design_height};
    const gaugebench::Landing centred = landing_box(setup_.panel->to_design(*window, x, y), adding_size(), room);
    Preview landing{*window, centred.box, centred.fits};
    // A box that does not fit is not snapped; fits goes along in the result to tell so.
    if (snap && centred.fits) {
        const Snapped snapped_to = snapped(centred.box, snap_targets(*window), snap_tolerance(*window));
        landing.box = kept_inside(snapped_to.box, room);
        // If keeping the box inside moved it off the snapped place, its edges no longer lie on the
        // guide lines, so none are shown.
        if (landing.box == snapped_to.box) {
            guides_ = snapped_to.guides;
            guides_window_ = *window;
        }
    }
    return landing;
}

// Checks the selected gauges only, against their window's bounds and its unselected gauges.
// Overlaps within the selection are not listed, and a neighbour under two selected gauges appears
// twice, once with each.
WindowEditor::LayoutFaults WindowEditor::layout_faults() const
{
    LayoutFaults faults;
    const std::vector<GaugeRef> chosen = selection();
    for (const GaugeRef g : chosen) {
        const PanelWindow& w = setup_.panel->windows()[g.window];
        const DesignBox box = design_box(w.gauges[g.index]);
        if (!inside(box, {w.design_width, w.design_height}))
            faults.outside.push_back(g);
        for (size_t i = 0; i < w.gauges.size(); ++i)
            if (std::find(chosen.begin(), chosen.end(), GaugeRef{g.window, i}) == chosen.end() &&
                overlaps(box, design_box(w.gauges[i])))
                faults.overlaps.emplace_back(g, GaugeRef{g.window, i});
    }
    return faults;
}

// Empty when there is nothing to warn of. Overlaps come first, as in "warning: A!x overlaps B!y;
// A!x partly outside its window".
std::string WindowEditor::layout_warning() const
{
    auto named = [&](GaugeRef g) {
        const PlacedGauge& p = placed(g);
        return p.module + "!" + p.name;
    };
    const LayoutFaults faults = layout_faults();
    std::string overlaps, outside;
    for (const GaugeRef g : faults.outside)
        outside += (outside.empty() ? "" : ", ") + named(g);
    for (const auto& [g, other] : faults.overlaps)
        overlaps += (overlaps.empty() ? "" : ", ") + named(g) + " overlaps " + named(other);
    std::string warning;
    if (!overlaps.empty())
        warning += "warning: " + overlaps;
    if (!outside.empty())
        warning += (warning.empty() ? "warning: " : "; ") + outside + " partly outside its window" +
                   (outside.find(", ") == std::string::npos ? "" : "s");
    return warning;
}

std::string WindowEditor::selection_text() const
{
    const std::vector<GaugeRef> list = selection();
    if (list.empty())
        return "nothing selected";
    std::string text = list.size() == 1 ? placement_text(placed(list[0]))
                                        : std::to_string(list.size()) + " gauges selected (Shift-click adds or takes one away)";
    const std::string warning = layout_warning();
    return warning.empty() ? text : text + "; " + warning;
}

// Leaves palette_dropped_ alone: after a drop, palette_click() still has to see it.
void WindowEditor::stop_adding()
{
    adding_.reset();
    adding_dragged_ = false;
    adding_size_.reset();
    landing_.reset();
    palette_pressed_.reset();
    guides_.clear();
}

void WindowEditor::add_at(double x, double y, bool snap)
{
    // Worked out first, because landing_at() reads the entry that stop_adding() clears; the names
    // below are copied for the same reason.
    const std::optional<Preview> at = landing_at(x, y, snap);
    // (Plain names, not a structured binding: a lambda below captures them.)
    const std::string module = adding_->first, gauge = adding_->second;
    stop_adding();
    if (!gauges_fixed().empty()) {
        status_ = gauges_fixed();
        return;
    }
    if (!at) {
        status_ = "drop " + module + "!" + gauge + " on a shown panel window to add it";
        return;
    }
    const bool placeholder = std::any_of(palette_.begin(), palette_.end(),
                                         [&](const PaletteModule& p) { return p.placeholders && p.module == module; });
    run("add", [&] {
        // The selection changes only if the add succeeds, and before the status, which describes
        // the selected gauge.
        selected_ = editor().add(at->window, module, gauge, at->box.x, at->box.y, placeholder,
                                 std::make_pair(at->box.width, at->box.height));
        group_.clear();
        status_ = "added " + selection_text();
        report_layout();
    });
}

// Only remembers the entry; it is picked up by mouse_move() once the pointer is over a shown
// window. Any mark left by an earlier drop is cleared, so the click of this press counts.
void WindowEditor::palette_press(const PaletteGauge& gauge)
{
    palette_pressed_ = gauge;
    palette_dropped_ = false;
}

// Leads to the same state as the drag mouse_move() detects. Whichever notices the drag first sets
// it up, and the other then leaves it alone.
void WindowEditor::palette_drag(const PaletteGauge& gauge)
{
    if (adding_dragged_)
        return;
    adding_ = gauge;
    adding_size_.reset();
    adding_dragged_ = true;
}

// The entry stays armed until a press on the panel places it or Escape drops it.
void WindowEditor::palette_click(const PaletteGauge& gauge)
{
    if (palette_dropped_) {
        palette_dropped_ = false;  // the release of the press that dragged it onto the panel
        return;
    }
    adding_ = gauge;
    adding_dragged_ = false;
    adding_size_.reset();
    status_ = "click the panel where " + gauge.first + "!" + gauge.second + " goes (Esc: none)";
}

void WindowEditor::set_window_visible(size_t window, bool visible)
{
    run("visible", [&] { editor().set_window_visible(window, visible); });
}

// A typed number counts only for the field and the gauge it was typed for, so it does not show up
// on another gauge selected meanwhile.
bool WindowEditor::typing(Field field) const
{
    return typed_ && typed_->field == field && selected_ && typed_->gauge == *selected_;
}

void WindowEditor::type_number(Field field, int value)
{
    if (selected_)
        typed_ = TypedNumber{field, *selected_, value};
}

// Applies the number typed for this field or, when there is none, the one shown. The typed number
// is used up even if the selection has gone, and a value equal to the present one makes no edit.
void WindowEditor::take_number(Field field, int shown)
{
    const bool typed_here = typing(field);
    const int taken = typed_here ? typed_->value : shown;
    if (typed_here)
        typed_.reset();
    if (!selection_valid())
        return;
    const PlacedGauge& g = placed(*selected_);
    // Copied before the edit, because g refers to the panel's own entry.
    const int x = g.x, y = g.y, w = g.width, h = g.height;
    const int now = field == Field::X ? x : field == Field::Y ? y : field == Field::Width ? w : h;
    if (taken == now)
        return;
    if (field == Field::X || field == Field::Y) {
        run("move", [&] {
            editor().move(*selected_, field == Field::X ? taken : x, field == Field::Y ? taken : y);
            status_ = placement_text(placed(*selected_));
        });
        return;
    }
    // With the aspect kept, a typed height is turned into a width first: for a 200 x 100 gauge,
    // height 50 gives 50 * 200 / 100 = 100.
    run("resize", [&] {
        if (!keep_aspect_)
            editor().resize(*selected_, field == Field::Width ? taken : w, field == Field::Height ? taken : h);
        else if (field == Field::Width)
            editor().resize(*selected_, taken, h, true);
        else  // the width that brings this height at the gauge's aspect
            editor().resize(*selected_, std::max(1, static_cast<int>(std::lround(static_cast<double>(taken) * w / h))),
                            taken, true);
        status_ = placement_text(placed(*selected_));
    });
}

bool WindowEditor::save()
{
    // run() swallows the error, so this flag is what tells success from failure. It is set last in
    // the action; on failure the status already holds the reason and goes to stderr.
    bool saved_now = false;
    run("not saved", [&] {
        const PanelEditor::Saved saved = editor().save();
        const auto name = [](const std::string& path) { return std::filesystem::path(path).filename().string(); };
        status_ = "saved " + saved.path + "; " + name(saved.backup) + " holds it as it was before this session's edits, " +
                  name(saved.original) + " as it was before the bench first saved it";
        std::cout << status_ << std::endl;  // where the files are, for the terminal too
        saved_now = true;
    });
    if (!saved_now)
        std::cerr << status_ << std::endl;
    return saved_now;
}

std::optional<UnsavedEdits> WindowEditor::unsaved() const
{
    // Asks for the editor only if one was made already; without one there can be no edits, and
    // none is made just to find that out.
    const PanelEditor* editor = setup_.panel_editor_made();
    const size_t edits = editor != nullptr ? editor->unsaved_edits() : 0;  // 0 when the text is the file's
    if (edits == 0)
        return std::nullopt;
    return UnsavedEdits{editor->path(), edits};
}

// After Ctrl+Z: the selection as it stands again.
std::string WindowEditor::undone_text() const
{
    if (!selection_valid())
        return "undone";
    return "undone: " + placement_text(placed(*selected_));
}

void WindowEditor::undo()
{
    run("undo", [&] {
        std::vector<size_t> counts;
        // The counts from before show which windows gained or lost a gauge through the undo.
        for (const PanelWindow& w : setup_.panel->windows())
            counts.push_back(w.gauges.size());
        const bool undone = editor().undo();
        for (size_t i = 0; i < counts.size(); ++i)
            if (setup_.panel->windows()[i].gauges.size() != counts[i])
                group_.clear();  // the gauges' places in their windows moved: a group would name others
        // Undoing an add can leave the selected index past the end: index 5 is stale once the
        // window is back to five gauges, 0 to 4.
        if (!selection_valid()) {
            selected_.reset();
            group_.clear();
        }
        status_ = undone ? undone_text() : "nothing to undo";
    });
}

// Returns whether the key was taken. Arrows and delete are taken even when nothing is selected, so
// they do not fall through to whatever else the caller does with them.
bool WindowEditor::key(Key key, Modifiers modifiers)
{
    const bool ctrl = modifiers.ctrl;
    const int step = modifiers.shift ? 10 : 1;
    if (ctrl && key == Key::Z) {
        undo();
        return true;
    }
    if (ctrl && key == Key::S) {
        save();
        return true;
    }
    if (key == Key::Left || key == Key::Right || key == Key::Up || key == Key::Down) {
        if (!selection_valid())
            return true;
        const int dx = key == Key::Left ? -step : key == Key::Right ? step : 0;
        const int dy = key == Key::Up ? -step : key == Key::Down ? step : 0;
        nudge_selection(dx, dy);
        return true;
    }
    if (key == Key::Delete || key == Key::Backspace) {
        delete_selection();
        return true;
    }
    // Escape steps back one level at a time: it drops the entry being placed, then the selection,
    // and only then leaves edit mode.
    if (key == Key::Escape) {
        if (adding_) {
            stop_adding();
        } else if (selected_) {
            selected_.reset();
            group_.clear();
        } else {
            set_active(false);
        }
        return true;
    }
    return false;
}

}  // namespace gaugebench
