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
#pragma once

#include <cstddef>
#include <optional>

namespace gaugebench {

constexpr size_t kClientMessageMaxBytes = 32;

struct ClientMessage {
    enum class Kind { Press, Release, Drawn, Size } kind = Kind::Release;
    int x = 0, y = 0;              // a press's pixel, or a size's W and H
    int pixel_ratio_milli = 1000;  // a size's R, in thousandths
};

// The message in `data`, or nothing when it is longer than
// kClientMessageMaxBytes or not of the form above.
std::optional<ClientMessage> read_client_message(const char* data, size_t size);

}  // namespace gaugebench
