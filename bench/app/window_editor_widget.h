// Edit mode drawn (Dear ImGui): the selection's outline and name, its
// overlaps, the snap's guides and where a gauge from the palette will land,
// over the panel; and in the side panel the editor's file, status and
// buttons, the selection's fields, the panel's windows and the palette,
// each widget's use handed to the editor (window_editor.h).
#pragma once

#include "bench/app/window_editor.h"

#include <imgui.h>

namespace gaugebench {

class WindowEditorWidget {
public:
    explicit WindowEditorWidget(WindowEditor& editor) : editor_(editor) {}

    // The selection's outline and name over the panel, drawn at the window's scale.
    void draw_outline(ImDrawList* list, double scale) const;
    // The palette, the windows and the selection, in the current ImGui window.
    void draw_side_panel();

private:
    // The group, its overlaps, the snap guides and where a gauge being added will land.
    void draw_layout_marks(ImDrawList* list, double scale) const;
    void selection_part();
    void position_fields(const PlacedGauge& g);
    void size_fields(const PlacedGauge& g);
    void number_field(const char* label, WindowEditor::Field field, int value);
    void windows_part();
    void palette_part();

    WindowEditor& editor_;
};

}  // namespace gaugebench
