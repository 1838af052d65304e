// What a browser may send the panel server over its WebSocket: a press of
// the pointer at a pixel of the picture it shows, or the release. A message
// is short ASCII text of a fixed form, read here before anything uses it:
//   "press X Y"   X, Y: whole pixels of the view, 0 to 65535, no sign
//   "release"
//   "drawn"       a patch was drawn: the server may send one more
#pragma once

#include <cstddef>
#include <optional>

namespace gaugebench {

constexpr size_t kClientMessageMaxBytes = 32;

struct ClientMessage {
    enum class Kind { Press, Release, Drawn } kind = Kind::Release;
    int x = 0, y = 0;
};

// The message in `data`, or nothing when it is longer than
// kClientMessageMaxBytes or not of the form above.
std::optional<ClientMessage> read_client_message(const char* data, size_t size);

}  // namespace gaugebench
