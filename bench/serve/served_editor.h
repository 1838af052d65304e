// The served page's edit mode: a window's page moves and resizes its
// gauges, fits the window to its screen, undoes and saves, all through the
// panel.cfg editor the bench's window uses too (bench/world/panel_edit.h),
// so that a save changes only the edited lines and keeps the backups. The
// page speaks in its view's pixels (bench/serve/client_message.h); this
// turns them into the window's size_mm units. Runs on the bench's thread,
// between frames.
//
//   ServedEditor editor(panel, [&]() -> PanelEditor& { return setup.panel_editor(); });
//   const EditAnswer a = editor.apply(message.edit, view, {true, token_given});
//   send(a.text);                                  // "moved ...", or why not
//   send(layout_message(panel, view, unsaved_edits));  // the outlines, after the frame
#pragma once

#include "bench/serve/client_message.h"
#include "bench/serve/panel_views.h"
#include "bench/world/panel_edit.h"

#include <functional>
#include <string>

namespace gaugebench {

// Whether the page may edit: the bench was started with edit mode, and the
// page's socket gave the token (in edit mode the server asks every page for
// it, on the loopback too).
struct EditAccess {
    bool edit_mode = false;
    bool token = false;
};

// What an edit did, or why it was refused: the page shows `text`.
struct EditAnswer {
    bool done = false;
    std::string text;
};

class ServedEditor {
public:
    // `editor`: the panel's editor, made when first asked for (it reads
    // panel.cfg then, and may throw BenchError). `why_no_fit`: why windows
    // may not be fitted to a screen in this run ("" when they may), as a
    // video's frames keep the size they started at.
    ServedEditor(Panel& panel, std::function<PanelEditor&()> editor, std::string why_no_fit = "");

    // One edit from a page showing `view`. Nothing changes when it is
    // refused: without edit mode or the token, on a gauge's page, on a
    // hidden window, for a gauge the window does not have, or when the
    // editor says no (a save the file refuses, a window it cannot fit).
    EditAnswer apply(const EditMessage& message, const PanelView& view, EditAccess access);

private:
    EditAnswer edit(const EditMessage& message, const PanelView& view);

    Panel& panel_;
    std::function<PanelEditor&()> editor_;
    std::string why_no_fit_;
};

// The answer as the page is sent it: {"type":"edit","done":true,"text":".."}.
std::string answer_message(const EditAnswer& answer);

// The page's outlines: a window view's gauges in its pixels, as JSON text
// {"type":"layout","gauges":[{"x":..,"y":..,"w":..,"h":..,"name":".."}],"unsaved":N},
// N the panel's edits not saved yet.
std::string layout_message(const Panel& panel, const PanelView& view, size_t unsaved);

}  // namespace gaugebench
