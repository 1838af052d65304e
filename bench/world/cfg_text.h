// The line rules of panel.cfg that reading it and editing it share.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace gaugebench::cfg_text {

std::string trim(const std::string& s);
std::string lower(std::string s);
// Where a comment (// or ;) starts in a line, or the line's size.
size_t comment_start(const std::string& line);
// The whole of `text`, spaces around it aside, as a whole number
// (bench/host/number_text.h).
std::optional<long> parse_int(const std::string& text);
// "window07" -> 7, "gauge12" -> 12 (for the prefix "gauge"); up to 999.
std::optional<int> numbered(const std::string& key_lower, const std::string& prefix);

// How a panel.cfg's bytes are written: ANSI or UTF-8, read as they are, or
// UTF-16 with its byte-order mark (Notepad's "Unicode" and "Unicode big
// endian"), read as UTF-8 and written back as UTF-16 of the same order.
enum class TextEncoding : unsigned char { AsIs, Utf16LE, Utf16BE };
struct DecodedText {
    std::string text;  // the bench's text: the byte-order mark, if any, as UTF-8's (EF BB BF)
    TextEncoding encoding = TextEncoding::AsIs;
};
// The text of a panel.cfg's bytes. Throws BenchError "PATH:LINE: not a text
// file (...)" for a control byte (a binary file, a bitmap given by mistake),
// "PATH: UTF-16 text without a byte-order mark: save it as ANSI or UTF-8"
// where the zero bytes between ASCII letters show UTF-16 without a mark,
// and "PATH: not valid UTF-16 (...)" for UTF-16 it cannot read.
DecodedText decode_text(const std::string& bytes, const std::string& path);
// The text written back in `encoding`. Throws BenchError naming `path` when
// the text is not UTF-8 that UTF-16 can hold.
std::string encode_text(const std::string& text, TextEncoding encoding, const std::string& path);

}  // namespace gaugebench::cfg_text
