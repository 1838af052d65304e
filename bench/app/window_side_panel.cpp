/*
 * Draws the side panel afresh in each build() and measures what frames cost. The parts read the
 * simulation and the variables through setup_, and a value typed or nudged goes back as a pin on
 * the simulation, clamped to the variable's range. Keys, pick() and clicks on a row share one
 * selection, selected_, an index into known_variables(). Two wishes outlive the call that made
 * them: focus_selected_ waits for the next variable table, and seek_request_ waits until the
 * caller takes it. FrameCost stands apart: its counts grow through the add functions, and tick()
 * turns them into the figures shown.
 */
#include "bench/app/window_side_panel.h"

#include "bench/app/window_editor_widget.h"
#include "bench/app/window_feed.h"
#include "bench/host/element_kind.h"

#include <imgui.h>

#include <cfloat>
#include <cmath>
#include <cstdio>

namespace gaugebench {

// Needs wall_s above zero. The frame rate counts simulated frames, while drawing time is averaged
// over its own count, as the two may differ. The share is CPU seconds over wall seconds: 0.5 s of
// CPU time in 1.25 s gives 0.4, shown as 40%.
void FrameCost::show(double wall_s, std::clock_t cpu)
{
    fps_ = frames_ / wall_s;
    sim_ms_shown_ = frames_ > 0 ? sim_ms_ / frames_ : 0;
    draw_ms_shown_ = draws_ > 0 ? draw_ms_ / draws_ : 0;
    cpu_share_ = static_cast<double>(cpu - cpu_since_) / CLOCKS_PER_SEC / wall_s;
}

bool FrameCost::tick()
{
    const Clock::time_point now = Clock::now();
    const double wall_s = std::chrono::duration<double>(now - since_).count();
    const std::clock_t cpu = std::clock();
    if (wall_s < 1.0) {
        // The first second: the figures so far, the counts kept going.
        if (!first_second_ || frames_ == 0 || wall_s <= 0)
            return false;
        show(wall_s, cpu);
        return true;
    }
    first_second_ = false;
    show(wall_s, cpu);
    // Both clocks and the counts start over together; resetting one without the others would
    // divide figures of different spans. A span may run past a second, which is why show() divides
    // by the measured time.
    since_ = now;
    cpu_since_ = cpu;
    frames_ = draws_ = 0;
    sim_ms_ = draw_ms_ = 0;
    return true;
}

// One edit value for each known variable, at the same index, as variables_part() relies on. The
// setup is held by reference and has to outlive the panel.
SidePanel::SidePanel(RunSetup& setup) : setup_(setup), edit_values_(known_variables().size(), 0) {}

void SidePanel::build(float left, float width, float height, const WindowStatus& status, const FrameCost& cost,
                      WindowEditorWidget& editor)
{
    ImGui::SetNextWindowPos(ImVec2(left, 0));
    ImGui::SetNextWindowSize(ImVec2(width, height));
    constexpr ImGuiWindowFlags kFlags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize |
                                        ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse |
                                        ImGuiWindowFlags_NoBringToFrontOnFocus;
    ImGui::Begin("side panel", nullptr, kFlags);
    status_part(status, cost);
    editor.draw_side_panel();
    address_part();
    keys_part(status.replay_frames > 0);
    variables_part();
    log_part();
    gauges_part();
    ImGui::Separator();
    // The message goes through "%s" so that a percent sign in it is not read as a format.
    ImGui::TextWrapped("%s", status.message.c_str());
    ImGui::End();
}

bool SidePanel::key(Key key, Modifiers modifiers, std::string& message)
{
    const int count = static_cast<int>(known_variables().size());
    switch (key) {
    // Adding count keeps the remainder from going negative: with 20 variables, Shift+Tab at 0
    // gives (0 - 1 + 20) % 20 = 19, and Tab at 19 gives 0.
    case Key::Tab: selected_ = (selected_ + (modifiers.shift ? -1 : 1) + count) % count; return true;
    case Key::PageUp: nudge_selected(modifiers.shift ? 10 : 1, message); return true;
    case Key::PageDown: nudge_selected(modifiers.shift ? -10 : -1, message); return true;
    // The input field exists just while the table is being built, so the focus is left for
    // variables_part() to set.
    case Key::Return: focus_selected_ = true; return true;
    case Key::Delete:
    case Key::Backspace: setup_.sim->unpin(known_variables()[static_cast<size_t>(selected_)].token); return true;
    default: return false;
    }
}

// A name that matches no variable leaves the selection as it was.
void SidePanel::pick(const std::string& name)
{
    const auto& vars = known_variables();
    for (size_t i = 0; i < vars.size(); ++i)
        if (name == vars[i].name)
            selected_ = static_cast<int>(i);
}

// PgUp/PgDn: the selected variable pinned `steps` of its steps from what it
// is now (its pin, when pinned: presses within one frame all count), kept
// inside its range.
void SidePanel::nudge_selected(double steps, std::string& message)
{
    Simulation& sim = *setup_.sim;
    const VariableInfo& v = known_variables()[static_cast<size_t>(selected_)];
    const auto pinned = sim.pins().find(v.token);
    const double now = pinned != sim.pins().end() ? pinned->second
                       : v.form == VarForm::Int32 ? static_cast<double>(setup_.bench.variables().get_bits(v.token))
                                                  : setup_.bench.var(v.token);
    // Rounding puts the result on a multiple of the step even when the value was between two: at
    // 47 with a step of 10, one step up is 57, rounded to 60. Clamping comes last, so the range
    // holds even where its end is not a multiple.
    const double value = clamp_to_range(v, std::round((now + steps * v.step) / v.step) * v.step);
    sim.pin(v.token, value);
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "pinned %s = %.6g", v.name, value);
    message = buffer;
}

std::optional<double> SidePanel::take_seek_request()
{
    std::optional<double> request;
    // Swapping with an empty optional hands a request out once; moving from seek_request_ would
    // leave it holding a value, and the seek would be repeated at the next call.
    request.swap(seek_request_);
    return request;
}

void SidePanel::show_address(const std::string& url)
{
    // Set together, so the code drawn belongs to the address above it. Without a code,
    // address_part() shows the text alone.
    url_ = url;
    qr_ = qr_matrix(url);
}

// The served address and its QR code, drawn a filled square a dark module on a light square.
void SidePanel::address_part()
{
    if (url_.empty() || !ImGui::CollapsingHeader("Served at", ImGuiTreeNodeFlags_DefaultOpen))
        return;
    ImGui::TextWrapped("%s", url_.c_str());
    if (!qr_)
        return;
    constexpr float kModulePx = 4;
    // The quiet zone, the light margin that scanners need, lies on both sides of the code, hence
    // twice here and once in each module's offset below.
    const size_t side = qr_->size + 2 * kQrQuietModules;
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const float edge = static_cast<float>(side) * kModulePx;
    draw->AddRectFilled(at, ImVec2(at.x + edge, at.y + edge), IM_COL32(255, 255, 255, 255));
    for (size_t y = 0; y < qr_->size; ++y)
        for (size_t x = 0; x < qr_->size; ++x)
            if (qr_->at(x, y)) {
                const ImVec2 corner(at.x + static_cast<float>(x + kQrQuietModules) * kModulePx,
                                    at.y + static_cast<float>(y + kQrQuietModules) * kModulePx);
                draw->AddRectFilled(corner, ImVec2(corner.x + kModulePx, corner.y + kModulePx), IM_COL32(0, 0, 0, 255));
            }
    // Drawing on the draw list takes no room in the layout; this item reserves the square so that
    // the next part starts below it.
    ImGui::Dummy(ImVec2(edge, edge));
}

void SidePanel::status_part(const WindowStatus& status, const FrameCost& cost)
{
    Simulation& sim = *setup_.sim;
    ImGui::Text("t %.1f s  frame %llu", sim.elapsed_s(), static_cast<unsigned long long>(sim.frames()));
    if (status.paused) {
        ImGui::SameLine();
        ImGui::TextColored(ImVec4(1, 0.8f, 0.3f, 1), "PAUSED");
    }
    if (setup_.options.night) {  // the run's own (the window's N, a served page)
        ImGui::SameLine();
        ImGui::TextUnformatted("night");
    }
    if (sim.manual()) {
        ImGui::SameLine();
        ImGui::TextUnformatted("keyboard");
    }
    if (status.overlay) {
        ImGui::SameLine();
        ImGui::TextUnformatted("rectangles");
    }
    ImGui::TextWrapped("step: %s", sim.current_step().c_str());
    if (!sim.status().empty())
        ImGui::TextColored(ImVec4(1.0f, 0.5f, 0.4f, 1.0f), "%s", sim.status().c_str());
    if (sim.feed() != nullptr)
        if (const std::optional<LinkHealth> health = sim.feed()->link_health())
            draw_link_health(*health);
    // The replay's length goes in as seconds, from its frame count. A new request replaces one not
    // yet taken.
    if (status.replay_frames > 0)
        if (const std::optional<double> to =
                draw_replay_seek(sim.elapsed_s(), static_cast<double>(status.replay_frames) * kFrameSeconds, seek_target_s_))
            seek_request_ = to;
    ImGui::Text("%.1f frames/s%s  scale %.2f", cost.fps(), setup_.options.fast ? " (fast)" : "", status.scale);
    ImGui::Text("a frame: simulation %.1f ms, drawing %.1f ms (CPU);\nthe window uses %.0f%% of a core", cost.simulation_ms(), cost.drawing_ms(),
                cost.cpu_share() * 100);
}

void SidePanel::keys_part(bool replay)
{
    if (!ImGui::CollapsingHeader("Keys"))
        return;
    ImGui::TextUnformatted("P/Space pause   S one frame   N night\n"
                           "O rectangles (a click prints its step)\n"
                           "M keyboard flying: arrows turn and climb,\n"
                           "  +/- speed;  Ctrl +/- zoom the panel\n"
                           "Tab/Shift-Tab pick a variable, PgUp/PgDn\n"
                           "  nudge it (Shift: x10), Enter type a value,\n"
                           "  Del unpin;  Esc/Q quit\n"
                           "E edit mode (Edit panel, above)");
    if (replay)
        ImGui::TextUnformatted("[ / ] replay: 10 s back / on (Shift: 60 s)");
}

void SidePanel::variables_part()
{
    if (!ImGui::CollapsingHeader("Variables", ImGuiTreeNodeFlags_DefaultOpen))
        return;
    Simulation& sim = *setup_.sim;
    const auto& vars = known_variables();
    constexpr ImGuiTableFlags kFlags = ImGuiTableFlags_RowBg | ImGuiTableFlags_BordersInnerV | ImGuiTableFlags_SizingFixedFit;
    if (!ImGui::BeginTable("variables", 4, kFlags))
        return;
    ImGui::TableSetupColumn("variable");
    ImGui::TableSetupColumn("value", ImGuiTableColumnFlags_WidthStretch);
    ImGui::TableSetupColumn("unit");
    ImGui::TableSetupColumn("by");
    ImGui::TableHeadersRow();
    for (size_t i = 0; i < vars.size(); ++i) {
        const VariableInfo& v = vars[i];
        const bool pinned = sim.pins().count(v.token) != 0;
        ImGui::TableNextRow();
        // The value fields share the label "##value", so the row number is what gives each its own
        // ID.
        ImGui::PushID(static_cast<int>(i));
        ImGui::TableNextColumn();
        if (ImGui::Selectable(v.name, selected_ == static_cast<int>(i)))
            selected_ = static_cast<int>(i);
        if (ImGui::IsItemHovered())
            ImGui::SetTooltip("%d: %s", v.token, v.meaning);
        ImGui::TableNextColumn();
        ImGui::SetNextItemWidth(-FLT_MIN);
        // The focus call applies to the next widget, so it stands right before the input. The flag
        // is cleared at once, or the field would take the focus back in each frame.
        if (focus_selected_ && selected_ == static_cast<int>(i)) {
            ImGui::SetKeyboardFocusHere();
            focus_selected_ = false;
        }
        double& edit = edit_values_[i];
        if (editing_row_ != static_cast<int>(i))  // not being typed in: show what the gauges read
            edit = v.form == VarForm::Int32 ? setup_.bench.variables().get_bits(v.token) : setup_.bench.var(v.token);
        bool entered;
        if (v.form == VarForm::Int32) {
            // A double holds every 32-bit unsigned value exactly, so the bits pass through
            // edit_values_ unchanged. The field is in hexadecimal: typing 1F enters 31.
            auto bits = static_cast<uint32_t>(edit);
            entered = ImGui::InputScalar("##value", ImGuiDataType_U32, &bits, nullptr, nullptr, "%X",
                                         ImGuiInputTextFlags_CharsHexadecimal | ImGuiInputTextFlags_EnterReturnsTrue);
            edit = bits;
        } else {
            entered = ImGui::InputDouble("##value", &edit, 0, 0, "%.3f", ImGuiInputTextFlags_EnterReturnsTrue);
        }
        // Asks about the input just built. A row clears editing_row_ only if it holds it: when
        // typing moves from row 5 up to row 3, row 3 takes it first and row 5 then leaves it
        // alone. Text left without Enter is replaced by the variable's value in the next frame.
        if (ImGui::IsItemActive())
            editing_row_ = static_cast<int>(i);
        else if (editing_row_ == static_cast<int>(i))
            editing_row_ = -1;
        if (entered) {
            // Reached on Enter alone, so a half-typed number is not pinned. The "by" column still
            // shows the state read at the top of the row and changes in the next frame.
            sim.pin(v.token, clamp_to_range(v, edit));
            selected_ = static_cast<int>(i);
        }
        ImGui::TableNextColumn();
        ImGui::TextUnformatted(v.unit);
        ImGui::TableNextColumn();
        if (pinned)
            ImGui::TextColored(ImVec4(1, 0.75f, 0.4f, 1), "you");
        else
            ImGui::TextUnformatted("world");
        if (selected_ == static_cast<int>(i))
            ImGui::TableSetBgColor(ImGuiTableBgTarget_RowBg1, IM_COL32(60, 75, 130, 255));
        ImGui::PopID();
    }
    ImGui::EndTable();
}

void SidePanel::log_part()
{
    if (!ImGui::CollapsingHeader("Key events and window toggles", ImGuiTreeNodeFlags_DefaultOpen))
        return;
    ImGui::BeginChild("log", ImVec2(0, 180), true);
    for (const std::string& line : setup_.sim->log())
        ImGui::TextUnformatted(line.c_str());
    // The scroll limit still dates from before this frame's new lines, so a view that was at the
    // bottom passes the test and follows them, while one scrolled up stays put. The 1 allows for a
    // pixel of rounding.
    if (ImGui::GetScrollY() >= ImGui::GetScrollMaxY() - 1)
        ImGui::SetScrollHereY(1.0f);  // follow the newest while at the bottom
    ImGui::EndChild();
}

void SidePanel::gauges_part()
{
    if (!ImGui::CollapsingHeader("Gauges"))
        return;
    for (const GaugeOnScreen& g : setup_.panel->shown_gauges()) {
        if (g.gauge == nullptr)
            continue;  // a placeholder has nothing to inspect
        // The tree nodes share the ID "gauge"; the object's address keeps them apart, even for two
        // gauges of the same name.
        ImGui::PushID(g.gauge);
        if (ImGui::TreeNode("gauge", "%s (%s)", g.gauge->name().c_str(), g.gauge->module().path().c_str())) {
            constexpr ImGuiTableFlags kFlags = ImGuiTableFlags_RowBg | ImGuiTableFlags_SizingFixedFit;
            if (ImGui::BeginTable("elements", 4, kFlags)) {
                ImGui::TableSetupColumn("depth");
                ImGui::TableSetupColumn("element");
                ImGui::TableSetupColumn("value", ImGuiTableColumnFlags_WidthStretch);
                ImGui::TableSetupColumn("image");
                ImGui::TableHeadersRow();
                for (const ElementState& e : g.gauge->elements()) {
                    ImGui::TableNextRow();
                    ImGui::TableNextColumn();
                    ImGui::Text("%u", e.depth);
                    ImGui::TableNextColumn();
                    ImGui::TextUnformatted(e.element != nullptr ? element_kind_name(e.element->element_type) : "?");
                    ImGui::TableNextColumn();
                    // The order matters: a hidden element shows no value even if it has one, and
                    // the kinds that print more than the plain value are tried before the general
                    // case.
                    if (e.hidden)
                        ImGui::TextDisabled("hidden");
                    else if (!e.has_value)
                        ImGui::TextDisabled("-");
                    else if (e.element != nullptr && e.element->element_type == ELEMENT_TYPE_NEEDLE)
                        ImGui::Text("%.4g (%.1f deg)", e.value, e.needle_angle_deg);
                    else if (e.element != nullptr && e.element->element_type == ELEMENT_TYPE_MOVING_IMAGE)
                        ImGui::Text("%.4g, %.4g", e.value, e.value_y);
                    else
                        ImGui::Text("%.4g", e.value);
                    ImGui::TableNextColumn();
                    if (e.element == nullptr)
                        ImGui::TextUnformatted("?");
                    else if (e.element->element_type == ELEMENT_TYPE_ICON)
                        ImGui::Text("%u+%d", e.element->resource_id, e.icon_image);
                    else
                        ImGui::Text("%u", e.element->resource_id);
                }
                ImGui::EndTable();
            }
            ImGui::TreePop();
        }
        ImGui::PopID();
    }
}

}  // namespace gaugebench
