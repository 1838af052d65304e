/*
 * Encodes text as a QR matrix with libqrencode and draws such a matrix as half-block lines.
 * QrMatrix leaves out the quiet zone; the drawing adds it by shifting coordinates.
 */
#include "bench/serve/qr_code.h"

#include <qrencode.h>

#include <memory>

namespace gaugebench {

std::optional<QrMatrix> qr_matrix(const std::string& text)
{
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeString8bit(text.c_str(), 0, QR_ECLEVEL_M), &QRcode_free);
    if (!code)
        return std::nullopt;
    QrMatrix m;
    m.size = static_cast<size_t>(code->width);
    m.dark.resize(m.size * m.size);
    for (size_t i = 0; i < m.dark.size(); ++i)
        m.dark[i] = (code->data[i] & 1) != 0;  // the low bit: dark module
    return m;
}

std::vector<std::string> qr_terminal_lines(const QrMatrix& code)
{
    constexpr const char* kBlackOnWhite = "\x1b[30;47m";
    constexpr const char* kReset = "\x1b[0m";
    const long quiet = static_cast<long>(kQrQuietModules);
    const long side = static_cast<long>(code.size) + 2 * quiet;
    auto dark = [&](long x, long y) {
        // The lower bounds come before the casts, since a negative long would become a huge
        // size_t; at() answers false past the far edges.
        return x >= quiet && y >= quiet && code.at(static_cast<size_t>(x - quiet), static_cast<size_t>(y - quiet));
    };
    std::vector<std::string> lines;
    // A 21-module code has 25 rows with its margins, hence 13 lines, the last without a bottom
    // row.
    for (long y = 0; y < side; y += 2) {
        std::string line = kBlackOnWhite;
        for (long x = 0; x < side; ++x) {
            const bool top = dark(x, y), bottom = y + 1 < side && dark(x, y + 1);
            line += top && bottom ? "\u2588" : top ? "\u2580" : bottom ? "\u2584" : " ";
        }
        lines.push_back(line + kReset);
    }
    return lines;
}

}  // namespace gaugebench
