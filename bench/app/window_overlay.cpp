#include "bench/app/window_overlay.h"

#include "bench/host/rectangle_info.h"

#include <cfloat>
#include <cstdio>
#include <utility>
#include <vector>

namespace gaugebench {

void draw_mouse_rectangles(ImDrawList* list, const Panel& panel, double scale)
{
    constexpr float kLabelSize = 13.0f, kBoundsSize = 10.0f;
    std::vector<std::pair<ImVec2, std::string>> hovered_labels;  // drawn last, on top
    for (const GaugeOnScreen& g : panel.shown_gauges()) {
        if (g.gauge == nullptr)
            continue;  // a placeholder has no mouse rectangles
        const int bw = g.gauge->width_px(), bh = g.gauge->height_px();
        if (bw <= 0 || bh <= 0)
            continue;
        const double kx = static_cast<double>(g.box.width) / bw * scale, ky = static_cast<double>(g.box.height) / bh * scale;
        for (const MOUSERECT* r : g.gauge->child_rectangles()) {
            const PIXBOX& b = r->relative_box;
            const ImVec2 a(static_cast<float>(g.box.x * scale + b.x * kx), static_cast<float>(g.box.y * scale + b.y * ky));
            const ImVec2 z(a.x + static_cast<float>(b.width * kx), a.y + static_cast<float>(b.height * ky));
            const bool repeats = (r->mouse_flags & MOUSE_DOWN_REPEAT) != 0;
            list->AddRectFilled(a, z, IM_COL32(255, 50, 230, repeats ? 64 : 30));
            list->AddRect(a, z, IM_COL32(255, 80, 230, 255));
            char label[160];
            std::snprintf(label, sizeof label, "%d,%d %dx%d %s\n%s", b.x, b.y, b.width, b.height, cursor_name(r->cursor).c_str(),
                          handler_name(*r).c_str());
            // In full under the mouse; elsewhere the bounds where they fit.
            const ImVec2 mouse = ImGui::GetIO().MousePos;
            if (mouse.x >= a.x && mouse.y >= a.y && mouse.x < z.x && mouse.y < z.y) {
                const ImVec2 size = ImGui::GetFont()->CalcTextSizeA(kLabelSize, FLT_MAX, 0, label);
                const ImVec2 at(mouse.x + 14, mouse.y + 4);
                list->AddRectFilled(ImVec2(at.x - 2, at.y - 1), ImVec2(at.x + size.x + 2, at.y + size.y + 1),
                                    IM_COL32(0, 0, 0, 210));
                hovered_labels.push_back({at, label});
                continue;
            }
            char bounds[48];
            std::snprintf(bounds, sizeof bounds, "%d,%d %dx%d", b.x, b.y, b.width, b.height);
            const ImVec2 size = ImGui::GetFont()->CalcTextSizeA(kBoundsSize, FLT_MAX, 0, bounds);
            if (size.x + 3 <= z.x - a.x && size.y + 2 <= z.y - a.y)
                list->AddText(ImGui::GetFont(), kBoundsSize, ImVec2(a.x + 2, a.y + 1), IM_COL32(255, 255, 255, 230),
                              bounds);
        }
    }
    for (const auto& [at, text] : hovered_labels)
        list->AddText(ImGui::GetFont(), kLabelSize, at, IM_COL32(255, 255, 120, 255), text.c_str());
}

void draw_design_box(ImDrawList* list, const Panel& panel, size_t window, const DesignBox& box, double scale,
                     ImU32 colour, float thickness, bool filled)
{
    const PanelBox b = panel.to_panel(window, box.x, box.y, box.width, box.height);
    const ImVec2 a(static_cast<float>(b.x * scale), static_cast<float>(b.y * scale));
    const ImVec2 z(static_cast<float>((b.x + b.width) * scale), static_cast<float>((b.y + b.height) * scale));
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
        if (g.vertical)
            list->AddLine(ImVec2(x0, y0), ImVec2(x0, static_cast<float>((b.y + b.height) * scale)), kGuide, 1.5f);
        else
            list->AddLine(ImVec2(x0, y0), ImVec2(static_cast<float>((b.x + b.width) * scale), y0), kGuide, 1.5f);
    }
}

std::string click_step(const GaugeHit& hit)
{
    if (hit.gauge == nullptr)
        return {};
    return "{ click = \"" + hit.gauge->name() + "\", x = " + std::to_string(hit.x) + ", y = " + std::to_string(hit.y) +
           " },";
}

}  // namespace gaugebench
