/*
 * Draws the editor's state over the panel and in a side panel, anew on each frame, and hands what
 * the user does there back to the editor. The widget holds nothing but a reference to the editor,
 * so a field, checkbox or list entry starts from the editor's value and reports a change through a
 * call. The overlay works in panel pixels multiplied by the window's scale; boxes in a window's
 * own units go through the panel's conversions first. Both public drawing methods do nothing while
 * edit mode is off.
 */
#include "bench/app/window_editor_widget.h"
#include "bench/app/window_overlay.h"
#include "bench/host/number_text.h"

#include <algorithm>

namespace gaugebench {
namespace {

// The fourth number is the alpha: at 110 of 255 the outlines of the other gauges stay faint beside
// the selection's.
constexpr ImU32 kSelected = IM_COL32(255, 210, 40, 255);
constexpr ImU32 kOthers = IM_COL32(120, 200, 255, 110);
constexpr ImU32 kWorkingWindow = IM_COL32(120, 255, 160, 200);
constexpr ImU32 kLanding = IM_COL32(80, 255, 120, 255);
constexpr ImU32 kWarning = IM_COL32(255, 70, 50, 255);

// A label on a dark band, its top left at `at`.
void draw_label(ImDrawList* list, ImVec2 at, ImU32 colour, const std::string& label)
{
    const ImVec2 size = ImGui::CalcTextSize(label.c_str());
    // The band goes in before the text because a draw list paints in order. It is 4 pixels wider
    // than the text, which starts 2 pixels in, so 2 are left on either side.
    list->AddRectFilled(at, ImVec2(at.x + size.x + 4, at.y + size.y), IM_COL32(0, 0, 0, 190));
    list->AddText(ImVec2(at.x + 2, at.y), colour, label.c_str());
}

}  // namespace

// Paints from back to front: the window worked in, the shown gauges, the layout marks, then the
// selected gauge with its handle and name on top.
void WindowEditorWidget::draw_outline(ImDrawList* list, double scale) const
{
    if (!editor_.active())
        return;
    // Panel pixels to window pixels: at scale 1.5 a gauge edge at x = 100 is drawn at 150.
    auto at = [&](double x, double y) { return ImVec2(static_cast<float>(x * scale), static_cast<float>(y * scale)); };
    const Panel& panel = editor_.panel();
    const auto& windows = panel.windows();
    if (const std::optional<size_t> working = editor_.working_window(); working && *working < windows.size()) {
        const PanelBox w = panel.window_box(*working);
        list->AddRect(at(w.x, w.y), at(w.x + w.width, w.y + w.height), kWorkingWindow, 0, 0, 2);
    }
    for (const GaugeOnScreen& g : panel.shown_gauges())
        list->AddRect(at(g.box.x, g.box.y), at(g.box.x + g.box.width, g.box.y + g.box.height), kOthers);
    // Comes before the return below, as a gauge on its way from the palette must show its landing
    // place even when nothing is selected.
    draw_layout_marks(list, scale);
    const std::optional<GaugeRef> selected = editor_.selected();
    if (!selected || !panel.shown(selected->window))
        return;
    const PanelBox box = panel.gauge_box(selected->window, selected->index);
    const ImVec2 a = at(box.x, box.y), b = at(box.x + box.width, box.y + box.height);
    list->AddRect(a, b, kSelected, 0, 0, 2);
    constexpr float kHandle = static_cast<float>(WindowEditor::kHandlePx);
    if (editor_.group().empty())  // one gauge is resized by its corner, not a group
        list->AddRectFilled(ImVec2(b.x - kHandle, b.y - kHandle), ImVec2(b.x + kHandle, b.y + kHandle), kSelected);
    // The name sits one text line and 2 pixels above the gauge. Near the top it is held at 0 so
    // that it stays in view: with a line height of 13 and a.y = 10, 10 - 13 - 2 = -5 becomes 0.
    draw_label(list, ImVec2(a.x, std::max(0.0f, a.y - ImGui::GetTextLineHeight() - 2)), kSelected,
               placement_text(windows[selected->window].gauges[selected->index]));
}

void WindowEditorWidget::draw_layout_marks(ImDrawList* list, double scale) const
{
    const Panel& panel = editor_.panel();
    const WindowEditor::LayoutFaults faults = editor_.layout_faults();
    // The gauge marked is the one not selected. Its index is looked up in g's window, so the two
    // gauges of a pair must share a window.
    for (const auto& [g, other] : faults.overlaps)
        if (panel.shown(g.window))
            draw_design_box(list, panel, g.window, design_box(panel.windows()[g.window].gauges[other.index]), scale,
                            kWarning, 2, true);
    // Dereferenced in the loop below without a check, so selection() must be empty whenever
    // selected() is.
    const std::optional<GaugeRef> selected = editor_.selected();
    for (const GaugeRef g : editor_.selection()) {
        if (!panel.shown(g.window))
            continue;
        const bool within = std::find(faults.outside.begin(), faults.outside.end(), g) == faults.outside.end();
        // The selected gauge is skipped while it lies within its window, since draw_outline gives
        // it its outline; the rest of the group is drawn here.
        if (!(g == *selected) || !within)
            draw_design_box(list, panel, g.window, design_box(panel.windows()[g.window].gauges[g.index]), scale,
                            within ? kSelected : kWarning, 2);
    }
    if (!editor_.guides().empty() && editor_.guides_window() < panel.windows().size())
        draw_snap_guides(list, panel, editor_.guides_window(), editor_.guides(), scale);
    const std::optional<WindowEditor::Preview>& landing = editor_.landing();
    if (landing && editor_.adding()) {
        const ImU32 colour = landing->fits ? kLanding : kWarning;
        draw_design_box(list, panel, landing->window, landing->box, scale, colour, 2, true);
        // Only the position of the result is used, to put the label at the landing box's top left
        // corner; the 1 by 1 size just fills the arguments.
        const PanelBox b = panel.to_panel(landing->window, landing->box.x, landing->box.y, 1, 1);
        const auto& [module, gauge] = *editor_.adding();
        const std::string label = module + "!" + gauge + " " + std::to_string(landing->box.width) + " x " +
                                  std::to_string(landing->box.height) +
                                  (landing->fits ? "" : ": larger than its window");
        draw_label(list, ImVec2(static_cast<float>(b.x * scale), static_cast<float>(b.y * scale) + 2), colour, label);
    }
}

void WindowEditorWidget::selection_part()
{
    const std::optional<GaugeRef> selected = editor_.selected();
    if (!selected) {
        ImGui::TextDisabled("no gauge selected: click one on the panel");
        return;
    }
    const PanelWindow& window = editor_.panel().windows()[selected->window];
    const PlacedGauge& g = window.gauges[selected->index];
    // Passed through "%s" so that a percent sign in a name is not read as a format.
    ImGui::Text("%s", gauge_label(g).c_str());
    ImGui::TextDisabled("in %s, size_mm units", window.config.title.c_str());
    ImGui::PushItemWidth(100);
    position_fields(g);
    size_fields(g);
    ImGui::PopItemWidth();
    // Kept last: g refers to a gauge in the panel, and nothing here reads it once the gauge may be
    // gone.
    if (ImGui::Button("Delete"))
        editor_.delete_selection();
}

// A number field of the selection, showing `value`, or the number typed in
// it and not taken yet; its - and + buttons count when let go.
void WindowEditorWidget::number_field(const char* label, WindowEditor::Field field, int value)
{
    // Read before the field is drawn, so a number first stored on this frame is not dropped on the
    // same frame by the last branch.
    const bool typing_here = editor_.typing(field);
    int shown = typing_here ? editor_.typed(field) : value;
    // Typing 120 over 100 stores 1, 12 and 120 in turn while the gauge keeps 100; only leaving the
    // field hands 120 to take_number.
    if (ImGui::InputInt(label, &shown))
        editor_.type_number(field, shown);
    // These queries concern the item drawn last, so no other item may come between them and the
    // InputInt.
    if (ImGui::IsItemDeactivatedAfterEdit())
        editor_.take_number(field, shown);
    else if (typing_here && !ImGui::IsItemActive())
        editor_.drop_typed();  // left without an edit (Esc)
}

void WindowEditorWidget::position_fields(const PlacedGauge& g)
{
    // Copied first, because a number taken in the x field edits the gauge that g refers to before
    // the y field is drawn.
    const int x = g.x, y = g.y;
    number_field("x", WindowEditor::Field::X, x);
    ImGui::SameLine();
    number_field("y", WindowEditor::Field::Y, y);
}

// Width and height, and the lock beside them.
void WindowEditorWidget::size_fields(const PlacedGauge& g)
{
    // Copied for the same reason: with the lock on, a width taken also changes the height, which
    // the second field shows from the next frame.
    const int w = g.width, h = g.height;
    number_field("width", WindowEditor::Field::Width, w);
    ImGui::SameLine();
    number_field("height", WindowEditor::Field::Height, h);
    ImGui::SameLine();
    bool lock = editor_.keep_aspect();
    if (ImGui::Checkbox("lock", &lock))
        editor_.set_keep_aspect(lock);
    if (ImGui::IsItemHovered())
        ImGui::SetTooltip(lock ? "the aspect is kept: a new width brings its height, and back"
                               : "width and height change apart");
}

void WindowEditorWidget::windows_part()
{
    const Panel& panel = editor_.panel();
    const auto& windows = panel.windows();
    const std::optional<size_t> working = editor_.working_window();
    if (ImGui::Selectable("all shown windows", !working))
        editor_.work_in(std::nullopt);
    for (size_t i = 0; i < windows.size(); ++i) {
        // The checkboxes share one label and window titles may repeat, so the index is what keeps
        // their ImGui ids apart.
        ImGui::PushID(static_cast<int>(i));
        bool shown = panel.shown(i);
        if (ImGui::Checkbox("##shown", &shown))
            editor_.set_window_visible(i, shown);
        if (ImGui::IsItemHovered())
            ImGui::SetTooltip("shown or hidden (saved as visible=)");
        ImGui::SameLine();
        const std::string label = windows[i].config.title + "  (" + counted(windows[i].gauges.size(), "gauge") + ")";
        // An empty working window equals no index, so then only the "all shown windows" entry is
        // highlighted.
        if (ImGui::Selectable(label.c_str(), working == i))
            editor_.work_in(i);
        ImGui::PopID();
    }
}

void WindowEditorWidget::palette_part()
{
    // TextWrapped has no greyed variant, so the disabled colour is pushed around it.
    ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
    ImGui::TextWrapped("drag a gauge onto the panel, or click one and then the panel");
    ImGui::PopStyleColor();
    for (const WindowEditor::PaletteModule& p : editor_.palette()) {
        const std::string label = p.module + (p.placeholders ? " (not loaded: placeholders)" : "");
        if (!ImGui::TreeNode(label.c_str()))
            continue;
        for (const std::string& gauge : p.gauges) {
            const WindowEditor::PaletteGauge entry{p.module, gauge};
            if (ImGui::Selectable(gauge.c_str(), editor_.adding() == entry))
                editor_.palette_click(entry);
            if (ImGui::IsItemActivated())
                editor_.palette_press(entry);
            // An ImGui item stays active while the button is held, even with the pointer away from
            // it, so the drag goes on being reported over the panel.
            if (ImGui::IsItemActive() && ImGui::IsMouseDragging(ImGuiMouseButton_Left))
                editor_.palette_drag(entry);
        }
        ImGui::TreePop();
    }
    if (editor_.adding() && editor_.adding_dragged() && !editor_.landing())  // over the panel its outline shows it
        ImGui::SetTooltip("%s!%s: drop it on the panel", editor_.adding()->first.c_str(), editor_.adding()->second.c_str());
}

void WindowEditorWidget::draw_side_panel()
{
    if (!editor_.active())
        return;
    if (!ImGui::CollapsingHeader("Edit panel (E)", ImGuiTreeNodeFlags_DefaultOpen))
        return;
    if (const PanelEditor* file = editor_.panel_editor())
        ImGui::TextWrapped("%s%s", file->path().c_str(), file->changed() ? "  (unsaved edits)" : "");
    // The buttons come before the status and the parts below, which therefore show the outcome of
    // an undo or save on the same frame.
    if (ImGui::Button("Undo (Ctrl+Z)"))
        editor_.undo();
    ImGui::SameLine();
    if (ImGui::Button("Save (Ctrl+S)"))
        editor_.save();
    if (!editor_.status().empty())
        ImGui::TextWrapped("%s", editor_.status().c_str());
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
