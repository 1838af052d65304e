// What a browser may send the panel server over its WebSocket: a press of
// a pointer at a pixel of the picture it shows, or the release. A message
// is short ASCII text of a fixed form, read here before anything uses it:
//   "press X Y"   X, Y: whole pixels of the view, 0 to 65535, no sign
//   "release"
//   "drawn"       a patch was drawn: the server may send one more
// Several fingers at once, and the panel's lighting:
//   "press ID X Y", "release ID"   ID: the pointer, 0 to kMaxPointers - 1
//                                  ("press X Y" and "release" are pointer 0)
//   "night on", "night off"        the panel's night lighting, for every page and the window
#pragma once

#include <cstddef>
#include <optional>

namespace gaugebench {

constexpr size_t kClientMessageMaxBytes = 32;

// Pointers held at once on one page (each its own mouse button).
constexpr int kMaxPointers = 10;

struct ClientMessage {
    enum class Kind { Press, Release, Drawn, Night } kind = Kind::Release;
    int x = 0, y = 0;
    // Pointers and lighting:
    int pointer = 0;  // Press, Release: 0 to kMaxPointers - 1
    bool on = false;  // Night: on or off
};

// The message in `data`, or nothing when it is longer than
// kClientMessageMaxBytes or not of the form above.
std::optional<ClientMessage> read_client_message(const char* data, size_t size);

}  // namespace gaugebench
