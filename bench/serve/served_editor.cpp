/*
 * Carries out a served page's edits on the panel and builds the JSON sent back to it. apply
 * refuses what the page may not do, then edit converts the view's pixels to design units and calls
 * the PanelEditor. A BenchError on the way becomes a refusal carrying its text. layout_message
 * gives the outlines in the same view pixels that edits arrive in, so both directions share one
 * origin.
 */
#include "bench/serve/served_editor.h"

#include "bench/host/bench_error.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace gaugebench {
namespace {

// A point of the view in the window's design units, to the nearest unit.
std::pair<int, int> design_point(const Panel& panel, const PanelView& view, int x, int y)
{
    // The page counts from its view's corner, so the box's origin is added before the panel
    // converts.
    const DesignPoint p = panel.to_design(view.window, view.box.x + x, view.box.y + y);
    // lround takes halves away from zero: 12.5 becomes 13 and -12.5 becomes -13.
    return {static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y))};
}

std::string placed_text(const PlacedGauge& g)
{
    return g.module + "!" + g.name + " at " + std::to_string(g.x) + ", " + std::to_string(g.y) + ", size " +
           std::to_string(g.width) + " x " + std::to_string(g.height);
}

}  // namespace

ServedEditor::ServedEditor(Panel& panel, std::function<PanelEditor&()> editor, std::string why_no_fit)
    : panel_(panel), editor_(std::move(editor)), why_no_fit_(std::move(why_no_fit))
{
}

EditAnswer ServedEditor::apply(const EditMessage& message, const PanelView& view, EditAccess access)
{
    if (!access.edit_mode)
        return {false, "the bench serves this panel without edit mode (start it with --serve-edit)"};
    if (!access.token)
        return {false, "editing wants the token: open the address the bench printed"};
    if (view.gauge)
        return {false, "edit on a window's page (/window/N): this one shows a gauge alone"};
    if (!panel_.shown(view.window))
        return {false, "the window is hidden: nothing to edit on it now"};
    try {
        return edit(message, view);
    } catch (const BenchError& e) {
        return {false, e.what()};
    }
}

EditAnswer ServedEditor::edit(const EditMessage& message, const PanelView& view)
{
    using Kind = EditMessage::Kind;
    // The answers read the gauge through this reference after the editor call, so they report the
    // place and size it then has, not the ones asked for.
    const std::vector<PlacedGauge>& gauges = panel_.windows().at(view.window).gauges;
    const bool of_a_gauge = message.kind == Kind::Move || message.kind == Kind::Size;
    if (message.kind == Kind::Fit && !why_no_fit_.empty())
        return {false, why_no_fit_};
    // The cast turns a negative index into a huge one, so a single comparison refuses both ends.
    // Fit, undo and save skip it, as they do not use the gauge.
    if (of_a_gauge && static_cast<size_t>(message.gauge) >= gauges.size())
        return {false, "the window has no gauge " + std::to_string(message.gauge) + " (it has " +
                           std::to_string(gauges.size()) + ")"};
    // Asked for after the checks above, since the first call reads panel.cfg and may throw; apply
    // catches that too.
    PanelEditor& editor = editor_();
    const GaugeRef gauge{view.window, static_cast<size_t>(message.gauge)};
    switch (message.kind) {
    case Kind::Move: {
        const auto [x, y] = design_point(panel_, view, message.x, message.y);
        editor.move(gauge, x, y, message.continues);
        return {true, "moved " + placed_text(gauges[gauge.index])};
    }
    case Kind::Size: {
        const PanelBox at = panel_.gauge_box(view.window, gauge.index);
        const int left = at.x - view.box.x, top = at.y - view.box.y;
        // Both corners are converted and then subtracted, so the far edge lands on the unit
        // nearest to where the page put it. At half a unit a pixel from origin 0, left 11 and
        // width 21 give corners 5.5 and 16, rounded to 6 and 16: a width of 10, where 10.5 rounded
        // alone would give 11.
        const auto [x0, y0] = design_point(panel_, view, left, top);
        const auto [x1, y1] = design_point(panel_, view, left + message.x, top + message.y);
        editor.resize(gauge, x1 - x0, y1 - y0, false, message.continues);
        return {true, "resized " + placed_text(gauges[gauge.index])};
    }
    case Kind::Fit:
        editor.fit_window(view.window, message.x, message.y);
        return {true, "window sized to this screen: " + std::to_string(message.x) + " x " +
                          std::to_string(message.y) + " pixels, a panel pixel a pixel of the screen"};
    case Kind::Undo:
        return editor.undo() ? EditAnswer{true, "undone"} : EditAnswer{false, "nothing to undo"};
    case Kind::Save: {
        const PanelEditor::Saved saved = editor.save();
        return {true, "saved " + saved.path + " (as it was before this session: " + saved.backup + ")"};
    }
    }
    return {false, "not an edit"};
}

std::string answer_message(const EditAnswer& answer)
{
    // By default dump throws on a string that is not valid UTF-8; the replace handler puts U+FFFD
    // for the bad bytes, so an answer still goes out.
    return nlohmann::json{{"type", "edit"}, {"done", answer.done}, {"text", answer.text}}.dump(
        -1, ' ', false, nlohmann::json::error_handler_t::replace);  // a path or name as written, whatever its bytes
}

std::string layout_message(const Panel& panel, const PanelView& view, size_t unsaved)
{
    nlohmann::json gauges = nlohmann::json::array();
    const std::vector<PlacedGauge>& placed = panel.windows().at(view.window).gauges;
    // The window's order is kept: a gauge's place in the array is the index that edit looks up for
    // a move or resize.
    for (size_t i = 0; i < placed.size(); ++i) {
        const PanelBox b = panel.gauge_box(view.window, i);
        gauges.push_back({{"x", b.x - view.box.x},
                          {"y", b.y - view.box.y},
                          {"w", b.width},
                          {"h", b.height},
                          {"name", placed[i].module + "!" + placed[i].name}});
    }
    return nlohmann::json{{"type", "layout"}, {"gauges", gauges}, {"unsaved", unsaved}}
        .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace gaugebench
