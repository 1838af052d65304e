/*
 * Draws marks over the panel's picture and turns a hit into a line of scenario text. The mouse
 * overlay works in passes: it gathers the rectangles of the shown gauges in screen pixels,
 * measures their labels, has all the labels placed together, then draws rectangles first and
 * labels after them, so that no rectangle covers a label. Edit mode's boxes and guides take
 * another path: the panel turns design units into panel pixels, and the window's scale turns those
 * into screen pixels.
 */
#include "bench/app/window_overlay.h"


#include <cfloat>
#include <optional>
#include <string>
#include <vector>

namespace gaugebench {
namespace {

constexpr float kGap = 2.0f;      // between a rectangle and a label beside it
constexpr float kPadding = 2.0f;  // around a label's text, inside its dark box

// The comparisons are strict, so boxes that just touch do not overlap: one from 0 to 10 and one
// starting at 10 are apart.
bool overlap(const LabelBox& a, const LabelBox& b)
{
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

bool inside_view(const LabelBox& b, ImVec2 view)
{
    return b.x >= 0 && b.y >= 0 && b.x + b.width <= view.x && b.y + b.height <= view.y;
}

// One rectangle of a shown gauge, on screen, with its label and what its
// full text (under the pointer only) is made of.
struct Shown {
    // The pointers below borrow from the panel's gauges and from the handler names. They are
    // followed at the end of draw(), so the strings must stay where they are while further names
    // are looked up.
    LabelBox box;
    std::string label;  // handler and cursor (and "outside" where it is)
    const MOUSERECT* rect = nullptr;
    const std::string* handler = nullptr;
    const std::string* gauge = nullptr;
    std::string outside;
    int number = 0;
};

std::string full_text(const MOUSERECT& r, const std::string& handler, const std::string& outside, int number,
                      const std::string& gauge)
{
    const PIXBOX& b = r.relative_box;
    // For a third rectangle at 8,17 of 20 by 10 pixels the first line ends in "#3  8,17 20x10".
    // Position and size are in the gauge's own pixels, not the screen's.
    std::string text = gauge + " #" + std::to_string(number) + "  " + std::to_string(b.x) + "," + std::to_string(b.y) +
                       " " + std::to_string(b.width) + "x" + std::to_string(b.height) + "\n" + cursor_name(r.cursor) +
                       ", " + mouse_flag_names(r.mouse_flags) + "\n" + handler;
    for (const std::string& part : event_and_help(r, handler))
        text += "\n" + part;
    if (!outside.empty())
        text += "\n" + outside;
    return text;
}

// Text in a dark box whose top left corner is `at`.
void draw_label(ImDrawList* list, ImVec2 at, const std::string& text, ImU32 colour)
{
    ImFont* font = ImGui::GetFont();
    const float size = ImGui::GetFontSize();
    // FLT_MAX and 0 mean no width limit and no wrapping, so only the text's own line breaks count.
    // A text of 50 by 26 gets a box of 54 by 30, the same sum that draw() hands to place_labels().
    const ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, 0, text.c_str());
    list->AddRectFilled(at, ImVec2(at.x + extent.x + 2 * kPadding, at.y + extent.y + 2 * kPadding), IM_COL32(0, 0, 0, 215));
    list->AddText(font, size, ImVec2(at.x + kPadding, at.y + kPadding), colour, text.c_str());
}

}  // namespace

// Greedy, in the order given: a label once placed is never moved, so earlier rectangles have first
// choice. The result has one entry per rectangle at the same index, and `label_sizes` must be at
// least as long as `rectangles`.
std::vector<std::optional<LabelBox>> place_labels(const std::vector<LabelBox>& rectangles,
                                                  const std::vector<ImVec2>& label_sizes, ImVec2 view)
{
    std::vector<std::optional<LabelBox>> placed(rectangles.size());
    std::vector<LabelBox> taken;
    for (size_t i = 0; i < rectangles.size(); ++i) {
        const LabelBox& r = rectangles[i];
        const float w = label_sizes[i].x, h = label_sizes[i].y;
        // One pixel in from the corner, so the rectangle's outline stays visible. Hence the 2
        // added in the test for fit: a label 40 wide needs a rectangle at least 42 wide.
        const LabelBox inside{r.x + 1, r.y + 1, w, h};
        const LabelBox candidates[] = {
            {r.x + r.width + kGap, r.y, w, h},   // right
            {r.x, r.y + r.height + kGap, w, h},  // below
            {r.x - kGap - w, r.y, w, h},         // left
            {r.x, r.y - kGap - h, w, h},         // above
        };
        // Also refuses a place that is partly outside the view.
        auto free_of_labels = [&](const LabelBox& c) {
            for (const LabelBox& t : taken)
                if (overlap(c, t))
                    return false;
            return inside_view(c, view);
        };
        auto free_of_rectangles = [&](const LabelBox& c) {
            for (size_t k = 0; k < rectangles.size(); ++k)
                if (k != i && overlap(c, rectangles[k]))
                    return false;
            return true;
        };
        std::optional<LabelBox> choice;
        if (w + 2 <= r.width && h + 2 <= r.height && free_of_labels(inside))
            choice = inside;
        // The first pass wants a place clear of labels and of the other rectangles. `!choice`
        // keeps the first hit, so the order of the candidates is the order of preference.
        for (const LabelBox& c : candidates)
            if (!choice && free_of_labels(c) && free_of_rectangles(c))
                choice = c;
        // The second pass gives way on rectangles only: a label may cover a neighbour's rectangle,
        // but not another label.
        for (const LabelBox& c : candidates)
            if (!choice && free_of_labels(c))
                choice = c;
        if (choice) {
            placed[i] = choice;
            taken.push_back(*choice);
        }
    }
    return placed;
}

void MouseOverlay::draw(ImDrawList* list, const Panel& panel, double scale, ImVec2 view)
{
    std::vector<Shown> shown;
    for (const GaugeOnScreen& g : panel.shown_gauges()) {
        if (g.gauge == nullptr)
            continue;  // a placeholder has no mouse rectangles
        const int bw = g.gauge->width_px(), bh = g.gauge->height_px();
        // Both sizes are divisors below.
        if (bw <= 0 || bh <= 0)
            continue;
        // Screen pixels per pixel of the gauge's background, separately across and down. A
        // background 100 wide shown 200 wide at scale 1.5 gives kx = 3; with the gauge at x = 40,
        // a rectangle at 10 lands at 40 * 1.5 + 10 * 3 = 90.
        const double kx = static_cast<double>(g.box.width) / bw * scale, ky = static_cast<double>(g.box.height) / bh * scale;
        // Counts from 1 again for each gauge, in the order of its child rectangles.
        int number = 0;
        for (const MOUSERECT* r : g.gauge->child_rectangles()) {
            const PIXBOX& b = r->relative_box;
            Shown s;
            s.box = {static_cast<float>(g.box.x * scale + b.x * kx), static_cast<float>(g.box.y * scale + b.y * ky),
                     static_cast<float>(b.width * kx), static_cast<float>(b.height * ky)};
            s.rect = r;
            s.handler = &handlers_.name(*r);
            s.gauge = &g.gauge->name();
            s.number = ++number;
            s.outside = outside_background(b, bw, bh);
            s.label = *s.handler + "\n" + cursor_name(r->cursor) + ((r->mouse_flags & MOUSE_DOWN_REPEAT) ? ", repeat" : "") +
                      (s.outside.empty() ? "" : ", OUTSIDE");
            shown.push_back(std::move(s));
        }
    }
    const float font_size = ImGui::GetFontSize();
    std::vector<LabelBox> boxes;
    std::vector<ImVec2> sizes;
    for (const Shown& s : shown) {
        boxes.push_back(s.box);
        const ImVec2 text = ImGui::GetFont()->CalcTextSizeA(font_size, FLT_MAX, 0, s.label.c_str());
        sizes.push_back(ImVec2(text.x + 2 * kPadding, text.y + 2 * kPadding));
    }
    const std::vector<std::optional<LabelBox>> labels = place_labels(boxes, sizes, view);

    const ImVec2 mouse = ImGui::GetIO().MousePos;
    const Shown* hovered = nullptr;
    for (const Shown& s : shown) {
        const ImVec2 a(s.box.x, s.box.y), z(s.box.x + s.box.width, s.box.y + s.box.height);
        list->AddRectFilled(a, z, !s.outside.empty() ? IM_COL32(255, 40, 40, 60) : IM_COL32(255, 50, 230, 30));
        list->AddRect(a, z, !s.outside.empty() ? IM_COL32(255, 40, 40, 255) : IM_COL32(255, 80, 230, 255), 0.0f, 0,
                      !s.outside.empty() ? 2.0f : 1.0f);
        // The right and bottom edges are left out, so rectangles side by side do not both claim
        // the pointer. Where rectangles overlap the last one wins, which is the one drawn on top.
        if (mouse.x >= a.x && mouse.y >= a.y && mouse.x < z.x && mouse.y < z.y)
            hovered = &s;
    }
    // The hovered rectangle's short label is left out, as its full text is drawn instead.
    // Comparing addresses works because `shown` no longer changes.
    for (size_t i = 0; i < shown.size(); ++i)
        if (labels[i] && &shown[i] != hovered)
            draw_label(list, ImVec2(labels[i]->x, labels[i]->y), shown[i].label,
                       !shown[i].outside.empty() ? IM_COL32(255, 150, 140, 255) : IM_COL32(255, 255, 255, 255));
    if (hovered != nullptr)  // in full, on top of the rest
        draw_label(list, ImVec2(mouse.x + 14, mouse.y + 4),
                   full_text(*hovered->rect, *hovered->handler, hovered->outside, hovered->number, *hovered->gauge),
                   IM_COL32(255, 255, 120, 255));
}

void draw_design_box(ImDrawList* list, const Panel& panel, size_t window, const DesignBox& box, double scale,
                     ImU32 colour, float thickness, bool filled)
{
    const PanelBox b = panel.to_panel(window, box.x, box.y, box.width, box.height);
    const ImVec2 a(static_cast<float>(b.x * scale), static_cast<float>(b.y * scale));
    const ImVec2 z(static_cast<float>((b.x + b.width) * scale), static_cast<float>((b.y + b.height) * scale));
    // Swaps the colour's own alpha for 60, so the panel shows through the fill while the outline
    // keeps the colour as given.
    if (filled)
        list->AddRectFilled(a, z, (colour & ~IM_COL32_A_MASK) | IM_COL32(0, 0, 0, 60));
    list->AddRect(a, z, colour, 0, 0, thickness);
}

void draw_snap_guides(ImDrawList* list, const Panel& panel, size_t window, const std::vector<SnapGuide>& guides,
                      double scale)
{
    constexpr ImU32 kGuide = IM_COL32(255, 60, 200, 255);
    for (const SnapGuide& g : guides) {
        // A line of zero width in design units, as a box: its start on the screen, its length across.
        const PanelBox b = g.vertical ? panel.to_panel(window, g.at, g.from, 0, g.to - g.from)
                                      : panel.to_panel(window, g.from, g.at, g.to - g.from, 0);
        const float x0 = static_cast<float>(b.x * scale), y0 = static_cast<float>(b.y * scale);
        // Both ends share one coordinate, so the line is exactly upright or level. A vertical
        // guide at 100 from 20 to 80 is a box at 100,20 of size 0 by 60, and only its height sets
        // the end.
        if (g.vertical)
            list->AddLine(ImVec2(x0, y0), ImVec2(x0, static_cast<float>((b.y + b.height) * scale)), kGuide, 1.5f);
        else
            list->AddLine(ImVec2(x0, y0), ImVec2(static_cast<float>((b.x + b.width) * scale), y0), kGuide, 1.5f);
    }
}

std::string click_step(const GaugeHit& hit)
{
    // No gauge under the pointer gives an empty string, which callers can test for.
    if (hit.gauge == nullptr)
        return {};
    return "{ click = \"" + hit.gauge->name() + "\", x = " + std::to_string(hit.x) + ", y = " + std::to_string(hit.y) +
           " },";
}

}  // namespace gaugebench
