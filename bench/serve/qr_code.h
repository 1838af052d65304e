// A QR code of the served panel's address, for a tablet's camera: the code's
// modules as a matrix (the window's side panel draws it) and as lines of text
// for a terminal, two rows of modules a line in half blocks, dark on light
// with the code's quiet zone around it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace gaugebench {

struct QrMatrix {
    size_t size = 0;           // modules a side, without the quiet zone
    std::vector<bool> dark;    // size * size, row by row
    bool at(size_t x, size_t y) const { return x < size && y < size && dark[y * size + x]; }
};

inline constexpr size_t kQrQuietModules = 2;  // readers want a light margin; 2 suffices on a screen

// The code for `text` (error correction level M), or nothing when the text is
// too long for a QR code.
std::optional<QrMatrix> qr_matrix(const std::string& text);

// The code as terminal lines: UTF-8 half blocks between ANSI colour codes
// (black on white whatever the terminal's own colours).
std::vector<std::string> qr_terminal_lines(const QrMatrix& code);

}  // namespace gaugebench
