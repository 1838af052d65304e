// The served address as a QR code: a reader (zbarimg, when installed) reads
// back the address from the matrix, and the terminal's half blocks draw
// exactly that matrix inside its quiet zone.
#include "bench/serve/network_addresses.h"
#include "bench/serve/qr_code.h"

#include "tests/support/test_support.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using gaugebench::QrMatrix;

// Both QR tests encode this one string, and the reader must return it byte for byte, so the
// token's length also sets how large the tested matrix is.
const std::string kAddress = "http://192.168.1.20:8080/?token=0123456789abcdef0123456789abcdef";

// The matrix as a PGM picture, 4 pixels a module, with a quiet zone of 4 modules.
void write_pgm(const QrMatrix& code, const fs::path& path)
{
    constexpr size_t kScale = 4, kQuiet = 4;
    // Both margins count: a matrix of 21 modules gives (21 + 8) * 4 = 116 pixels a side.
    const size_t side = (code.size + 2 * kQuiet) * kScale;
    std::ofstream out(path, std::ios::binary);
    out << "P5\n" << side << " " << side << "\n255\n";
    for (size_t py = 0; py < side; ++py)
        for (size_t px = 0; px < side; ++px) {
            // Signed, because the quiet zone lies at negative coordinates: px 0 to 15 gives x -4
            // to -1, and px 16 gives x 0. Only the low side is checked below; the right and bottom
            // margins reach at() with coordinates of code.size or more and rely on it answering
            // false.
            const long x = static_cast<long>(px / kScale) - static_cast<long>(kQuiet);
            const long y = static_cast<long>(py / kScale) - static_cast<long>(kQuiet);
            const bool dark = x >= 0 && y >= 0 && code.at(static_cast<size_t>(x), static_cast<size_t>(y));
            out.put(static_cast<char>(dark ? 0 : 255));
        }
}

TEST(QrCode, AReaderReadsTheAddressBack)
{
    const std::optional<QrMatrix> code = gaugebench::qr_matrix(kAddress);
    ASSERT_TRUE(code);
    // 21 modules is the side of the smallest QR code. This check comes before the skip, so it runs
    // even without a reader.
    EXPECT_GE(code->size, 21u);
    if (std::system("command -v zbarimg > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "zbarimg (zbar-tools) is not installed";
    const gaugetest::ScratchFolder scratch("qr_code");
    write_pgm(*code, scratch.path() / "code.pgm");
    const std::string command = "zbarimg --quiet --raw " + (scratch.path() / "code.pgm").string() + " > " +
                                (scratch.path() / "read.txt").string() + " 2> " + (scratch.path() / "errors.txt").string();
    ASSERT_EQ(std::system(command.c_str()), 0) << gaugetest::read_text_file(scratch.path() / "errors.txt");
    EXPECT_EQ(gaugetest::read_text_file(scratch.path() / "read.txt"), kAddress + "\n");
}

TEST(QrCode, TerminalLinesDrawTheMatrixInItsQuietZone)
{
    const std::optional<QrMatrix> code = gaugebench::qr_matrix(kAddress);
    ASSERT_TRUE(code);
    const std::vector<std::string> lines = gaugebench::qr_terminal_lines(*code);
    const size_t side = code->size + 2 * gaugebench::kQrQuietModules;
    // One line holds two rows of modules, rounded up: a side of 29 needs 15 lines, the last with
    // only its upper half inside the picture.
    ASSERT_EQ(lines.size(), (side + 1) / 2);
    // Black on white is set explicitly, so a drawn block is a dark module and a space a light one
    // whatever the terminal's own colours.
    const std::string head = "\x1b[30;47m", tail = "\x1b[0m";
    for (size_t row = 0; row < lines.size(); ++row) {
        const std::string& line = lines[row];
        ASSERT_EQ(line.rfind(head, 0), 0u) << row;
        // The head has already matched, so the line is longer than the tail and the subtraction
        // cannot wrap.
        ASSERT_EQ(line.substr(line.size() - tail.size()), tail) << row;
        // Back from the half blocks to two rows of modules.
        std::vector<std::pair<bool, bool>> cells;
        // The step depends on the cell: a space is one byte, a block glyph three bytes in UTF-8.
        for (size_t i = head.size(); i < line.size() - tail.size();) {
            if (line[i] == ' ') {
                cells.emplace_back(false, false);
                i += 1;
                continue;
            }
            const std::string glyph = line.substr(i, 3);
            cells.emplace_back(glyph == "\u2588" || glyph == "\u2580", glyph == "\u2588" || glyph == "\u2584");
            i += 3;
        }
        // Must stop the test on a mismatch, since cells[x] is indexed up to side below.
        ASSERT_EQ(cells.size(), side) << row;
        for (size_t x = 0; x < side; ++x)
            for (int half = 0; half < 2; ++half) {
                const long mx = static_cast<long>(x) - static_cast<long>(gaugebench::kQrQuietModules);
                const long my = static_cast<long>(row * 2 + static_cast<size_t>(half)) -
                                static_cast<long>(gaugebench::kQrQuietModules);
                const bool want = mx >= 0 && my >= 0 && code->at(static_cast<size_t>(mx), static_cast<size_t>(my));
                EXPECT_EQ(half == 0 ? cells[x].first : cells[x].second, want) << "row " << row << " column " << x;
            }
    }
}

TEST(QrCode, TooLongForAQrCodeIsNone)
{
    // 8000 characters exceed what the largest QR code holds in any mode.
    EXPECT_FALSE(gaugebench::qr_matrix(std::string(8000, 'a')));
}

TEST(NetworkAddresses, NoLoopbackAndEachOnce)
{
    const std::vector<std::string> found = gaugebench::lan_ipv4_addresses();
    // An empty list passes, so a machine without a network does not fail here.
    for (const std::string& a : found) {
        EXPECT_NE(a.rfind("127.", 0), 0u) << a;
        EXPECT_EQ(std::count(found.begin(), found.end(), a), 1) << a;
    }
}

}  // namespace
