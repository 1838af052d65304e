#include "bench/app/window_editor.h"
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

void WindowEditor::to_design(size_t window, double x, double y, double& dx, double& dy) const
{
    const PanelWindow& w = setup_.panel->windows()[window];
    int sw = 0, sh = 0, wx = 0, wy = 0;
    setup_.panel->screen_size(sw, sh);
    Panel::place(w, sw, sh, wx, wy);
    const double kx = w.design_width > 0 ? static_cast<double>(w.width_px) / w.design_width : 1.0;
    const double ky = w.design_height > 0 ? static_cast<double>(w.height_px) / w.design_height : 1.0;
    dx = (x - wx) / kx;
    dy = (y - wy) / ky;
}

void WindowEditor::gauge_box(GaugeRef g, double& x, double& y, double& w, double& h) const
{
    const PanelWindow& pw = setup_.panel->windows()[g.window];
    const PlacedGauge& p = pw.gauges[g.index];
    int sw = 0, sh = 0, wx = 0, wy = 0;
    setup_.panel->screen_size(sw, sh);
    Panel::place(pw, sw, sh, wx, wy);
    const double kx = pw.design_width > 0 ? static_cast<double>(pw.width_px) / pw.design_width : 1.0;
    const double ky = pw.design_height > 0 ? static_cast<double>(pw.height_px) / pw.design_height : 1.0;
    x = wx + std::lround(p.x * kx);
    y = wy + std::lround(p.y * ky);
    w = std::max(1.0, std::round(p.width * kx));
    h = std::max(1.0, std::round(p.height * ky));
}

std::optional<size_t> WindowEditor::window_at(double x, double y) const
{
    const auto& windows = setup_.panel->windows();
    int sw = 0, sh = 0;
    setup_.panel->screen_size(sw, sh);
    for (size_t i = windows.size(); i-- > 0;) {
        if (!setup_.bench.window_shown(windows[i].config.ident) || (working_window_ && *working_window_ != i))
            continue;
        int wx = 0, wy = 0;
        Panel::place(windows[i], sw, sh, wx, wy);
        if (x >= wx && y >= wy && x < wx + windows[i].width_px && y < wy + windows[i].height_px)
            return i;
    }
    return std::nullopt;
}

std::optional<GaugeRef> WindowEditor::gauge_at(double x, double y) const
{
    const auto& windows = setup_.panel->windows();
    for (size_t w = windows.size(); w-- > 0;) {
        if (!setup_.bench.window_shown(windows[w].config.ident) || (working_window_ && *working_window_ != w))
            continue;
        for (size_t i = windows[w].gauges.size(); i-- > 0;) {
            double gx, gy, gw, gh;
            gauge_box({w, i}, gx, gy, gw, gh);
            if (x >= gx && y >= gy && x < gx + gw && y < gy + gh)
                return GaugeRef{w, i};
        }
    }
    return std::nullopt;
}

void WindowEditor::mouse_down(double x, double y, bool)
{
    drag_ = Drag::None;
    drag_moved_ = false;
    if (adding_ && !adding_dragged_) {
        add_at(x, y);
        return;
    }
    if (selection_valid()) {
        double gx, gy, gw, gh;
        gauge_box(*selected_, gx, gy, gw, gh);
        if (std::abs(x - (gx + gw)) <= kHandlePx && std::abs(y - (gy + gh)) <= kHandlePx) {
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
    double dx, dy;
    to_design(selected_->window, x, y, dx, dy);
    grab_dx_ = dx - g.x;
    grab_dy_ = dy - g.y;
    drag_ = Drag::Move;
    status_ = placement_text(g);
}

void WindowEditor::mouse_move(double x, double y, bool shift)
{
    if (drag_ == Drag::None || !selection_valid())
        return;
    const PlacedGauge& g = setup_.panel->windows()[selected_->window].gauges[selected_->index];
    double dx, dy;
    to_design(selected_->window, x, y, dx, dy);
    if (drag_ == Drag::Move) {
        const int nx = static_cast<int>(std::lround(dx - grab_dx_)), ny = static_cast<int>(std::lround(dy - grab_dy_));
        if (nx == g.x && ny == g.y)
            return;
        run("move", [&] { editor().move(*selected_, nx, ny, drag_moved_); });
    } else {
        const int w = std::max(1, static_cast<int>(std::lround(dx - g.x)));
        const int h = std::max(1, static_cast<int>(std::lround(dy - g.y)));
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
    const std::optional<size_t> window = window_at(x, y);
    if (!gauges_fixed().empty()) {
        status_ = gauges_fixed();
        return;
    }
    if (!window) {
        status_ = "drop " + module + "!" + gauge + " on a shown panel window to add it";
        return;
    }
    double dx, dy;
    to_design(*window, x, y, dx, dy);
    const bool placeholder = std::any_of(palette_.begin(), palette_.end(),
                                         [&](const Palette& p) { return p.placeholders && p.module == module; });
    run("add", [&] {
        selected_ = editor().add(*window, module, gauge, static_cast<int>(std::lround(dx)),
                                 static_cast<int>(std::lround(dy)), placeholder);
        status_ = "added " + placement_text(setup_.panel->windows()[selected_->window].gauges[selected_->index]);
    });
}

void WindowEditor::save()
{
    run("not saved", [&] {
        const PanelEditor::Saved saved = editor().save();
        status_ = "saved " + saved.path + " (" + saved.backup + " keeps it as it was before this session's edits)";
    });
}

bool WindowEditor::key(SDL_Keycode key, uint16_t modifiers)
{
    const bool ctrl = (modifiers & KMOD_CTRL) != 0;
    const int step = (modifiers & KMOD_SHIFT) ? 10 : 1;
    if (ctrl && key == SDLK_z) {
        run("undo", [&] {
            status_ = editor().undo() ? "undone" : "nothing to undo";
            if (!selection_valid())
                selected_.reset();
        });
        return true;
    }
    if (ctrl && key == SDLK_s) {
        save();
        return true;
    }
    if (key == SDLK_LEFT || key == SDLK_RIGHT || key == SDLK_UP || key == SDLK_DOWN) {
        if (!selection_valid())
            return true;
        const int dx = key == SDLK_LEFT ? -step : key == SDLK_RIGHT ? step : 0;
        const int dy = key == SDLK_UP ? -step : key == SDLK_DOWN ? step : 0;
        run("nudge", [&] { editor().nudge(*selected_, dx, dy); });
        status_ = placement_text(setup_.panel->windows()[selected_->window].gauges[selected_->index]);
        return true;
    }
    if (key == SDLK_DELETE || key == SDLK_BACKSPACE) {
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
    if (key == SDLK_ESCAPE) {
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
    const auto& windows = setup_.panel->windows();
    int sw = 0, sh = 0;
    setup_.panel->screen_size(sw, sh);
    if (working_window_ && *working_window_ < windows.size()) {
        int wx = 0, wy = 0;
        Panel::place(windows[*working_window_], sw, sh, wx, wy);
        list->AddRect(at(wx, wy), at(wx + windows[*working_window_].width_px, wy + windows[*working_window_].height_px),
                      kWorkingWindow, 0, 0, 2);
    }
    for (size_t w = 0; w < windows.size(); ++w) {
        if (!setup_.bench.window_shown(windows[w].config.ident))
            continue;
        for (size_t i = 0; i < windows[w].gauges.size(); ++i) {
            double x, y, gw, gh;
            gauge_box({w, i}, x, y, gw, gh);
            list->AddRect(at(x, y), at(x + gw, y + gh), kOthers);
        }
    }
    if (!selection_valid() || !setup_.bench.window_shown(windows[selected_->window].config.ident))
        return;
    double x, y, w, h;
    gauge_box(*selected_, x, y, w, h);
    const ImVec2 a = at(x, y), b = at(x + w, y + h);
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
    int x = g.x, y = g.y, w = g.width, h = g.height;
    ImGui::PushItemWidth(110);
    if (ImGui::InputInt("x", &x) | ImGui::InputInt("y", &y))
        run("move", [&] { editor().move(*selected_, x, y); });
    if (ImGui::InputInt("width", &w) | ImGui::InputInt("height", &h))
        run("resize", [&] { editor().resize(*selected_, w, h); });
    ImGui::PopItemWidth();
    if (ImGui::Button("Delete"))
        key(SDLK_DELETE, 0);
}

void WindowEditor::windows_part()
{
    const auto& windows = setup_.panel->windows();
    if (ImGui::Selectable("all shown windows", !working_window_))
        working_window_.reset();
    for (size_t i = 0; i < windows.size(); ++i) {
        ImGui::PushID(static_cast<int>(i));
        bool shown = setup_.bench.window_shown(windows[i].config.ident);
        if (ImGui::Checkbox("##shown", &shown))
            run("visible", [&] { editor().set_window_visible(i, shown); });
        if (ImGui::IsItemHovered())
            ImGui::SetTooltip("shown or hidden (saved as visible=)");
        ImGui::SameLine();
        const std::string label = windows[i].config.title + "  (" + std::to_string(windows[i].gauges.size()) + " gauges)";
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
        key(SDLK_z, KMOD_CTRL);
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
