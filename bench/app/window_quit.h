// Closing the bench's window with unsaved panel edits: a modal in the
// window asks whether to save them, discard them or stay (S, D, Esc or its
// buttons). A window no one is there to ask (it closes itself, or its input
// is scripted) says instead what was not saved and ends with exit code 1.
#pragma once

#include "bench/app/window_input.h"

#include <cstddef>
#include <string>

namespace gaugebench {

// The panel edits not saved yet: the file they belong to, and how many.
struct UnsavedEdits {
    std::string path;
    size_t edits = 0;
};

// "my/panel.cfg has 2 unsaved edits"
std::string unsaved_edits_text(const UnsavedEdits& unsaved);

enum class QuitAnswer { None, Save, Discard, Stay };

class QuitDialog {
public:
    void open() { open_ = true; }
    void close() { open_ = false; }
    bool is_open() const { return open_; }
    // Whether build() has to run this frame: open, or shown still.
    bool to_build() const { return open_ || shown_; }
    // The answer a key gives while the dialog is open (None for any other key).
    static QuitAnswer answer_for(Key key);
    // Builds the modal at the top level of the current Dear ImGui frame while
    // open (and takes it away once closed), naming `unsaved`, with `error`
    // under it when a save failed. The button pressed, if any.
    QuitAnswer build(const UnsavedEdits& unsaved, const std::string& error);

private:
    bool open_ = false;
    bool shown_ = false;  // Dear ImGui's popup is open
};

}  // namespace gaugebench
