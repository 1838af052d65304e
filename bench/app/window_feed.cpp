/*
 * Draws two read-outs into whichever ImGui window the caller has open, afresh on each call and
 * with no state kept here. The slider's value lives in the caller's variable, and a chosen time
 * goes back as the return value.
 */
#include "bench/app/window_feed.h"

#include <imgui.h>

#include <algorithm>

namespace gaugebench {
namespace {

const ImVec4 kGapColour(1.0f, 0.35f, 0.3f, 1.0f);
const ImVec4 kLateColour(1.0f, 0.8f, 0.3f, 1.0f);

}  // namespace

void draw_link_health(const LinkHealth& h)
{
    if (h.in_gap) {
        // A negative age stands for no packet at all, so it must not be printed as seconds.
        if (h.age_s < 0)
            ImGui::TextColored(kGapColour, "LINK: no packet yet");
        else
            ImGui::TextColored(kGapColour, "LINK GAP: no packet for %.1f s", h.age_s);
    } else {
        ImGui::Text("link: %.0f packets/s, last %.2f s ago", h.packets_per_s, h.age_s);
    }
    ImGui::Text("packets %llu  dropped %llu", static_cast<unsigned long long>(h.packets),
                static_cast<unsigned long long>(h.dropped));
    if (h.lost > 0) {
        ImGui::SameLine();
        ImGui::TextColored(kLateColour, "lost %llu", static_cast<unsigned long long>(h.lost));
    }
    ImGui::SameLine();
    if (h.late > 0)
        ImGui::TextColored(kLateColour, "late %llu", static_cast<unsigned long long>(h.late));
    else
        ImGui::TextUnformatted("late 0");
    if (h.gaps > 0)
        ImGui::TextColored(kGapColour, "gaps over 1 s: %llu, longest %.1f s", static_cast<unsigned long long>(h.gaps),
                           h.longest_gap_s);
    else
        ImGui::TextUnformatted("gaps over 1 s: none");
}

std::optional<double> draw_replay_seek(double now_s, double length_s, float& target_s)
{
    ImGui::Text("replay %.1f of %.1f s", now_s, length_s);
    // A value kept from a longer replay falls back to the end: 90 with a length of 60 becomes 60.
    // The length must not be negative.
    target_s = std::clamp(target_s, 0.0f, static_cast<float>(length_s));
    ImGui::SetNextItemWidth(220);
    ImGui::SliderFloat("##seek", &target_s, 0.0f, static_cast<float>(length_s), "%.1f s");
    ImGui::SameLine();
    // Moving the slider alone seeks nowhere; a time is returned just in the frame the button is
    // clicked.
    if (ImGui::Button("Go to"))
        return target_s;
    return std::nullopt;
}

}  // namespace gaugebench
