// What a browser may send the panel server over its WebSocket: a press of
// the pointer at a pixel of the picture it shows, or the release, and the
// size it shows the picture at. A message
// is short ASCII text of a fixed form, read here before anything uses it:
//   "press X Y"   X, Y: whole pixels of the view, 0 to 65535, no sign
//   "release"
//   "drawn"       a patch was drawn: the server may send one more
//   "size W H R"  the page's room for the picture: W x H CSS pixels (1 to
//                 65535), R device pixels per CSS pixel (1 to 2 digits, up to
//                 3 decimals, more than 0 and at most 16): the picture is then
//                 drawn to fill W*R x H*R device pixels
// Several fingers at once, and the panel's lighting:
//   "press ID X Y", "release ID"   ID: the pointer, 0 to kMaxPointers - 1
//                                  ("press X Y" and "release" are pointer 0)
//   "night on", "night off"        the panel's night lighting, for every page and the window
// and, on a window's page in edit mode (bench/serve/served_editor.h):
//   "edit move G X Y"   the window's gauge G (its place in the window's
//                       gauges) to X, Y: view pixels of its top left corner
//   "edit size G W H"   gauge G W by H view pixels
//   "edit move+ G X Y", "edit size+ G W H"   one more step of the same drag
//   "edit fit W H"      the window sized to a screen of W by H physical pixels
//   "edit save", "edit undo"
// every number 0 to 65535 with no sign.
#pragma once

#include <cstddef>
#include <optional>

namespace gaugebench {

constexpr size_t kClientMessageMaxBytes = 32;

// Pointers held at once on one page (each its own mouse button).
constexpr int kMaxPointers = 10;

// An edit of the panel's layout, from a page in edit mode.
struct EditMessage {
    enum class Kind { Move, Size, Fit, Save, Undo } kind = Kind::Save;
    int gauge = 0;           // Move, Size
    int x = 0, y = 0;        // Move: the place; Size, Fit: the width and height
    bool continues = false;  // "move+", "size+"
};

struct ClientMessage {
    enum class Kind { Press, Release, Drawn, Night, Edit, Size } kind = Kind::Release;
    int x = 0, y = 0;              // a press's pixel, or a size's W and H
    int pointer = 0;               // Press, Release: 0 to kMaxPointers - 1
    bool on = false;               // Night: on or off
    int pixel_ratio_milli = 1000;  // a size's R, in thousandths
    EditMessage edit;              // Kind::Edit
};

// The message in `data`, or nothing when it is longer than
// kClientMessageMaxBytes or not of the form above.
std::optional<ClientMessage> read_client_message(const char* data, size_t size);

}  // namespace gaugebench
