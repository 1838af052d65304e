#include "bench/app/window_editor.h"
#include "bench/host/number_text.h"
#include "bench/host/module_files.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace gaugebench {
namespace {

constexpr double kHandlePx = 7;  // the resize handle's half size, window pixels
constexpr ImU32 kSelected = IM_COL32(255, 210, 40, 255);
constexpr ImU32 kOthers = IM_COL32(120, 200, 255, 110);
constexpr ImU32 kWorkingWindow = IM_COL32(120, 255, 160, 200);

std::string name_of(const PlacedGauge& g)
{
    return g.module + "!" + g.name + (g.placeholder() ? " (placeholder: module not loaded)" : "");
}

std::string placement_text(const PlacedGauge& g)
{
    return name_of(g) + " at " + std::to_string(g.x) + ", " + std::to_string(g.y) + ", size " +
           std::to_string(g.width) + " x " + std::to_string(g.height);
}

}  // namespace

WindowEditor::WindowEditor(RunSetup& setup, bool keep_gauges) : setup_(setup), keep_gauges_(keep_gauges) {}

std::string WindowEditor::gauges_fixed() const
{
    return keep_gauges_ ? "the window is writing a trace of these gauges (--out, --pictures, --every, --video): "
                          "gauges can be moved and resized, not added or deleted"
                        : "";
}

PanelEditor& WindowEditor::editor()
{
    if (!editor_)
        editor_.emplace(PanelEditor::for_file(*setup_.panel, setup_.config.path));
    return *editor_;
}

void WindowEditor::set_active(bool on)
{
    if (on && !editor_) {
        try {
            editor();
        } catch (const BenchError& e) {
            status_ = std::string("cannot edit: ") + e.what();
            return;
        }
    }
    active_ = on;
    drag_ = Drag::None;
    adding_.reset();
    if (on)
        status_ = "edit mode: click a gauge, drag it, drag its corner; palette on the right; E leaves";
    else
        status_ = editor_ && editor_->changed() ? "left edit mode: unsaved edits (E, then Ctrl+S saves)"
                                                : "left edit mode";
}

void WindowEditor::run(const char* what, const std::function<void()>& action)
{
    try {
        action();
    } catch (const BenchError& e) {
        status_ = std::string(what) + ": " + e.what();
    }
}

bool WindowEditor::selection_valid() const
{
    const auto& windows = setup_.panel->windows();
    return selected_ && selected_->window < windows.size() && selected_->index < windows[selected_->window].gauges.size();
}

std::optional<GaugeRef> WindowEditor::gauge_at(double x, double y) const
{
    for (const GaugeHit& hit : setup_.panel->gauges_at(x, y))
        if (!working_window_ || *working_window_ == hit.window)
            return GaugeRef{hit.window, hit.index};
    return std::nullopt;
}

void WindowEditor::mouse_down(double x, double y)
{
    drag_ = Drag::None;
    drag_moved_ = false;
    if (adding_ && !adding_dragged_) {
        add_at(x, y);
        return;
    }
    if (selection_valid()) {
        const PanelBox box = setup_.panel->gauge_box(selected_->window, selected_->index);
        if (std::abs(x - (box.x + box.width)) <= kHandlePx && std::abs(y - (box.y + box.height)) <= kHandlePx) {
            drag_ = Drag::Resize;
            return;
        }
    }
    selected_ = gauge_at(x, y);
    if (!selected_) {
        status_ = "nothing selected";
        return;
    }
    const PlacedGauge& g = setup_.panel->windows()[selected_->window].gauges[selected_->index];
    const DesignPoint at = setup_.panel->to_design(selected_->window, x, y);
    grab_dx_ = at.x - g.x;
    grab_dy_ = at.y - g.y;
    drag_ = Drag::Move;
    status_ = placement_text(g);
}

void WindowEditor::mouse_move(double x, double y, bool shift)
{
    if (drag_ == Drag::None || !selection_valid())
        return;
    const PlacedGauge& g = setup_.panel->windows()[selected_->window].gauges[selected_->index];
    const DesignPoint at = setup_.panel->to_design(selected_->window, x, y);
    if (drag_ == Drag::Move) {
        const int nx = static_cast<int>(std::lround(at.x - grab_dx_)), ny = static_cast<int>(std::lround(at.y - grab_dy_));
        if (nx == g.x && ny == g.y)
            return;
        run("move", [&] { editor().move(*selected_, nx, ny, drag_moved_); });
    } else {
        const int w = std::max(1, static_cast<int>(std::lround(at.x - g.x)));
        const int h = std::max(1, static_cast<int>(std::lround(at.y - g.y)));
        if (w == g.width && (shift || h == g.height))
            return;
        run("resize", [&] { editor().resize(*selected_, w, h, shift, drag_moved_); });
    }
    drag_moved_ = true;
    status_ = placement_text(setup_.panel->windows()[selected_->window].gauges[selected_->index]);
}

void WindowEditor::mouse_up(double x, double y)
{
    drag_ = Drag::None;
    if (adding_ && adding_dragged_)
        add_at(x, y);
}

void WindowEditor::add_at(double x, double y)
{
    const auto [module, gauge] = *adding_;
    adding_.reset();
    adding_dragged_ = false;
    const std::optional<size_t> window = setup_.panel->window_at(x, y, working_window_);
    if (!gauges_fixed().empty()) {
        status_ = gauges_fixed();
        return;
    }
    if (!window) {
        status_ = "drop " + module + "!" + gauge + " on a shown panel window to add it";
        return;
    }
    const DesignPoint at = setup_.panel->to_design(*window, x, y);
    const bool placeholder = std::any_of(palette_.begin(), palette_.end(),
                                         [&](const Palette& p) { return p.placeholders && p.module == module; });
    run("add", [&] {
        selected_ = editor().add(*window, module, gauge, static_cast<int>(std::lround(at.x)),
                                 static_cast<int>(std::lround(at.y)), placeholder);
        status_ = "added " + placement_text(setup_.panel->windows()[selected_->window].gauges[selected_->index]);
    });
}

bool WindowEditor::save()
{
    bool saved_now = false;
    run("not saved", [&] {
        const PanelEditor::Saved saved = editor().save();
        status_ = "saved " + saved.path + " (" + saved.backup + " keeps it as it was before this session's edits)";
        saved_now = true;
    });
    return saved_now;
}

std::optional<UnsavedEdits> WindowEditor::unsaved() const
{
    if (!editor_ || !editor_->changed())
        return std::nullopt;
    return UnsavedEdits{editor_->path(), editor_->unsaved_edits()};
}

// After Ctrl+Z: the selection as it stands again.
std::string WindowEditor::undone_text() const
{
    if (!selection_valid())
        return "undone";
    return "undone: " + placement_text(setup_.panel->windows()[selected_->window].gauges[selected_->index]);
}

bool WindowEditor::key(Key key, Modifiers modifiers)
{
    const bool ctrl = modifiers.ctrl;
    const int step = modifiers.shift ? 10 : 1;
    if (ctrl && key == Key::Z) {
        run("undo", [&] {
            const bool undone = editor().undo();
            if (!selection_valid())
                selected_.reset();
            status_ = undone ? undone_text() : "nothing to undo";
        });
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
        run("nudge", [&] { editor().nudge(*selected_, dx, dy); });
        status_ = placement_text(setup_.panel->windows()[selected_->window].gauges[selected_->index]);
        return true;
    }
    if (key == Key::Delete || key == Key::Backspace) {
        if (selection_valid() && !gauges_fixed().empty()) {
            status_ = gauges_fixed();
        } else if (const Gauge* g = selection_valid() ? setup_.panel->windows()[selected_->window].gauges[selected_->index].gauge : nullptr;
                   g != nullptr && setup_.sim->clicking(*g)) {
            status_ = "the flight's click step is pressing this gauge: delete it when the step is done";
        } else if (selection_valid()) {
            const std::string name = name_of(setup_.panel->windows()[selected_->window].gauges[selected_->index]);
            run("delete", [&] { editor().remove(*selected_); });
            selected_.reset();
            status_ = "removed " + name + " (Ctrl+Z brings it back)";
        }
        return true;
    }
    if (key == Key::Escape) {
        if (adding_)
            adding_.reset();
        else if (selected_)
            selected_.reset();
        else
            set_active(false);
        return true;
    }
    return false;
}

void WindowEditor::draw_outline(ImDrawList* list, double scale) const
{
    if (!active_)
        return;
    auto at = [&](double x, double y) { return ImVec2(static_cast<float>(x * scale), static_cast<float>(y * scale)); };
    const Panel& panel = *setup_.panel;
    const auto& windows = panel.windows();
    if (working_window_ && *working_window_ < windows.size()) {
        const PanelBox w = panel.window_box(*working_window_);
        list->AddRect(at(w.x, w.y), at(w.x + w.width, w.y + w.height), kWorkingWindow, 0, 0, 2);
    }
    for (const GaugeOnScreen& g : panel.shown_gauges())
        list->AddRect(at(g.box.x, g.box.y), at(g.box.x + g.box.width, g.box.y + g.box.height), kOthers);
    if (!selection_valid() || !panel.shown(selected_->window))
        return;
    const PanelBox box = panel.gauge_box(selected_->window, selected_->index);
    const ImVec2 a = at(box.x, box.y), b = at(box.x + box.width, box.y + box.height);
    list->AddRect(a, b, kSelected, 0, 0, 2);
    list->AddRectFilled(ImVec2(b.x - kHandlePx, b.y - kHandlePx), ImVec2(b.x + kHandlePx, b.y + kHandlePx), kSelected);
    const std::string label = placement_text(windows[selected_->window].gauges[selected_->index]);
    const ImVec2 text_at(a.x, std::max(0.0f, a.y - ImGui::GetTextLineHeight() - 2));
    const ImVec2 size = ImGui::CalcTextSize(label.c_str());
    list->AddRectFilled(text_at, ImVec2(text_at.x + size.x + 4, text_at.y + size.y), IM_COL32(0, 0, 0, 190));
    list->AddText(ImVec2(text_at.x + 2, text_at.y), kSelected, label.c_str());
}

void WindowEditor::selection_part()
{
    if (!selection_valid()) {
        ImGui::TextDisabled("no gauge selected: click one on the panel");
        return;
    }
    const PlacedGauge& g = setup_.panel->windows()[selected_->window].gauges[selected_->index];
    ImGui::Text("%s", name_of(g).c_str());
    ImGui::TextDisabled("in %s, size_mm units", setup_.panel->windows()[selected_->window].config.title.c_str());
    ImGui::PushItemWidth(100);
    position_fields(g);
    size_fields(g);
    ImGui::PopItemWidth();
    if (ImGui::Button("Delete"))
        key(Key::Delete, {});
}

// A number field of the selection, showing `value`: what is typed in it
// is taken when the field is left (Enter, Tab, a click elsewhere), as one
// edit, not one a keystroke; its - and + buttons count when let go. The
// new value, once taken, when it differs.
std::optional<int> WindowEditor::number_field(const char* label, int value)
{
    const bool typing_here = typed_ && typed_->field == label && typed_->gauge == *selected_;
    int shown = typing_here ? typed_->value : value;
    if (ImGui::InputInt(label, &shown))
        typed_ = TypedNumber{label, *selected_, shown};
    if (ImGui::IsItemDeactivatedAfterEdit()) {
        const bool typed_here = typed_ && typed_->field == label && typed_->gauge == *selected_;
        const int taken = typed_here ? typed_->value : shown;
        if (typed_here)
            typed_.reset();
        return taken != value ? std::optional<int>(taken) : std::nullopt;
    }
    if (typing_here && !ImGui::IsItemActive())
        typed_.reset();  // left without an edit (Esc)
    return std::nullopt;
}

void WindowEditor::position_fields(const PlacedGauge& g)
{
    const int x = g.x, y = g.y;
    const std::optional<int> new_x = number_field("x", x);
    ImGui::SameLine();
    const std::optional<int> new_y = number_field("y", y);
    if (!new_x && !new_y)
        return;
    run("move", [&] {
        editor().move(*selected_, new_x.value_or(x), new_y.value_or(y));
        status_ = placement_text(setup_.panel->windows()[selected_->window].gauges[selected_->index]);
    });
}

// Width and height, and the lock beside them: locked, a new width or height
// brings the other with it at the gauge's aspect (a gauge at its
// background's aspect keeps it exactly: its line goes on giving only the width).
void WindowEditor::size_fields(const PlacedGauge& g)
{
    const int w = g.width, h = g.height;
    const std::optional<int> new_w = number_field("width", w);
    ImGui::SameLine();
    const std::optional<int> new_h = number_field("height", h);
    ImGui::SameLine();
    ImGui::Checkbox("lock", &keep_aspect_);
    if (ImGui::IsItemHovered())
        ImGui::SetTooltip(keep_aspect_ ? "the aspect is kept: a new width brings its height, and back"
                                       : "width and height change apart");
    if (!new_w && !new_h)
        return;
    run("resize", [&] {
        if (!keep_aspect_)
            editor().resize(*selected_, new_w.value_or(w), new_h.value_or(h));
        else if (new_w)
            editor().resize(*selected_, *new_w, h, true);
        else  // the width that brings this height at the gauge's aspect
            editor().resize(*selected_, std::max(1, static_cast<int>(std::lround(static_cast<double>(*new_h) * w / h))),
                            *new_h, true);
        status_ = placement_text(setup_.panel->windows()[selected_->window].gauges[selected_->index]);
    });
}

void WindowEditor::windows_part()
{
    const auto& windows = setup_.panel->windows();
    if (ImGui::Selectable("all shown windows", !working_window_))
        working_window_.reset();
    for (size_t i = 0; i < windows.size(); ++i) {
        ImGui::PushID(static_cast<int>(i));
        bool shown = setup_.panel->shown(i);
        if (ImGui::Checkbox("##shown", &shown))
            run("visible", [&] { editor().set_window_visible(i, shown); });
        if (ImGui::IsItemHovered())
            ImGui::SetTooltip("shown or hidden (saved as visible=)");
        ImGui::SameLine();
        const std::string label = windows[i].config.title + "  (" + counted(windows[i].gauges.size(), "gauge") + ")";
        if (ImGui::Selectable(label.c_str(), working_window_ == i))
            working_window_ = i;
        ImGui::PopID();
    }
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

void WindowEditor::palette_part()
{
    if (palette_.empty()) {
        for (const std::string& file : modules_in_folder(setup_.options.modules_dir)) {
            try {
                const Module& module = loaded_module(file);
                palette_.push_back({module.name(), module.gauge_names()});
            } catch (const BenchError& e) {
                status_ = std::string("palette: ") + e.what();
            }
        }
        // The panel's gauges of modules that are not loaded, to place more of them.
        for (const PanelWindow& w : setup_.panel->windows())
            for (const PlacedGauge& g : w.gauges) {
                if (!g.placeholder())
                    continue;
                auto it = std::find_if(palette_.begin(), palette_.end(),
                                       [&](const Palette& p) { return p.placeholders && p.module == g.module; });
                if (it == palette_.end())
                    it = palette_.insert(palette_.end(), Palette{g.module, {}, true});
                if (std::find(it->gauges.begin(), it->gauges.end(), g.name) == it->gauges.end())
                    it->gauges.push_back(g.name);
            }
    }
    ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
    ImGui::TextWrapped("drag a gauge onto the panel, or click one and then the panel");
    ImGui::PopStyleColor();
    for (const Palette& p : palette_) {
        const std::string label = p.module + (p.placeholders ? " (not loaded: placeholders)" : "");
        if (!ImGui::TreeNode(label.c_str()))
            continue;
        for (const std::string& gauge : p.gauges) {
            const bool chosen = adding_ && adding_->first == p.module && adding_->second == gauge;
            if (ImGui::Selectable(gauge.c_str(), chosen)) {
                adding_ = std::make_pair(p.module, gauge);
                adding_dragged_ = false;
                status_ = "click the panel where " + p.module + "!" + gauge + " goes (Esc: none)";
            }
            if (ImGui::IsItemActive() && ImGui::IsMouseDragging(ImGuiMouseButton_Left)) {
                adding_ = std::make_pair(p.module, gauge);
                adding_dragged_ = true;
            }
        }
        ImGui::TreePop();
    }
    if (adding_ && adding_dragged_)
        ImGui::SetTooltip("%s!%s: drop it on the panel", adding_->first.c_str(), adding_->second.c_str());
}

void WindowEditor::draw_side_panel()
{
    if (!active_)
        return;
    if (!ImGui::CollapsingHeader("Edit panel (E)", ImGuiTreeNodeFlags_DefaultOpen))
        return;
    ImGui::TextWrapped("%s%s", editor().path().c_str(), editor().changed() ? "  (unsaved edits)" : "");
    if (ImGui::Button("Undo (Ctrl+Z)"))
        key(Key::Z, {false, true});
    ImGui::SameLine();
    if (ImGui::Button("Save (Ctrl+S)"))
        save();
    if (!status_.empty())
        ImGui::TextWrapped("%s", status_.c_str());
    ImGui::Separator();
    ImGui::TextUnformatted("selection");
    selection_part();
    ImGui::Separator();
    ImGui::TextUnformatted("windows");
    windows_part();
    ImGui::Separator();
    ImGui::TextUnformatted("palette");
    palette_part();
}

}  // namespace gaugebench
