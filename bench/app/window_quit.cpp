/*
 * Asks about unsaved edits in a Dear ImGui modal and turns a key or a button into the same
 * QuitAnswer values. What the caller wants (open_) is kept apart from what Dear ImGui has on
 * screen (shown_), and build() brings the second in line with the first. It reports the button
 * pressed but leaves open_ as it is, so calling close() is up to the caller.
 */
#include "bench/app/window_quit.h"

#include "bench/host/number_text.h"

#include <imgui.h>

namespace gaugebench {
namespace {

constexpr const char* kTitle = "Unsaved edits";

}  // namespace

std::string unsaved_edits_text(const UnsavedEdits& unsaved)
{
    return unsaved.path + " has " + counted(unsaved.edits, "unsaved edit");
}

QuitAnswer QuitDialog::answer_for(Key key)
{
    switch (key) {
    case Key::S: return QuitAnswer::Save;
    case Key::D: return QuitAnswer::Discard;
    case Key::Escape: return QuitAnswer::Stay;
    default: return QuitAnswer::None;
    }
}

QuitAnswer QuitDialog::build(const UnsavedEdits& unsaved, const std::string& error)
{
    // OpenPopup() is a one-time request, so it is sent just while the popup is missing.
    if (open_ && !ImGui::IsPopupOpen(kTitle))
        ImGui::OpenPopup(kTitle);
    ImGui::SetNextWindowPos(ImGui::GetMainViewport()->GetCenter(), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    shown_ = ImGui::BeginPopupModal(kTitle, nullptr, ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoMove);
    if (!shown_)
        return QuitAnswer::None;
    QuitAnswer answer = QuitAnswer::None;
    // Closed since the last build: CloseCurrentPopup() has to be called inside the popup, so one
    // more build() is needed after close(), which to_build() asks for through shown_.
    if (!open_) {
        ImGui::CloseCurrentPopup();
        shown_ = false;
    } else {
        ImGui::TextUnformatted((unsaved_edits_text(unsaved) + ".").c_str());
        ImGui::TextUnformatted("Save them before the window closes?");
        if (!error.empty()) {
            ImGui::PushTextWrapPos(ImGui::GetFontSize() * 36);
            ImGui::TextColored(ImVec4(1.0f, 0.5f, 0.4f, 1.0f), "%s", error.c_str());
            ImGui::PopTextWrapPos();
        }
        ImGui::Spacing();
        if (ImGui::Button("Save and quit (S)"))
            answer = QuitAnswer::Save;
        ImGui::SameLine();
        if (ImGui::Button("Discard and quit (D)"))
            answer = QuitAnswer::Discard;
        ImGui::SameLine();
        if (ImGui::Button("Stay (Esc)"))
            answer = QuitAnswer::Stay;
    }
    ImGui::EndPopup();
    return answer;
}

}  // namespace gaugebench
