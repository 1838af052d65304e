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

// How a panel.cfg's bytes are written: UTF-8 (plain ASCII among it), read
// as it is; UTF-16 with its byte-order mark (Notepad's "Unicode" and
// "Unicode big endian"), read as UTF-8 and written back as UTF-16 of the same
// order; or, for bytes that are not UTF-8, a Windows code page, as the
// simulator reads the file in the system's ANSI code page: read as UTF-8
// and written back in it.
struct TextEncoding {
    enum class Form : unsigned char { AsIs, Utf16LE, Utf16BE, CodePage };
    Form form = Form::AsIs;
    // The code page bytes that are not UTF-8 are read in (also when these
    // were UTF-8: the one the file would be read in).
    unsigned code_page = 0;
    bool operator==(const TextEncoding&) const = default;
};
struct DecodedText {
    std::string text;  // the bench's text: the byte-order mark, if any, as UTF-8's (EF BB BF)
    TextEncoding encoding;
};
// The text of a panel.cfg's bytes; `code_page` for bytes that are not UTF-8
// (0: code_page::system_default()). A byte the code page has no character
// for is kept (as U+F780 to U+F7FF, a private-use stand-in) and written
// back as it was. Throws BenchError "PATH:LINE: not a text
// file (...)" for a control byte (a binary file, a bitmap given by mistake),
// "PATH: UTF-16 text without a byte-order mark: save it as ANSI or UTF-8"
// where the zero bytes between ASCII letters show UTF-16 without a mark,
// and "PATH: not valid UTF-16 (...)" for UTF-16 it cannot read.
DecodedText decode_text(const std::string& bytes, const std::string& path, unsigned code_page = 0);
// The text written back in `encoding`. Throws BenchError naming `path` when
// the text is not UTF-8 that UTF-16 can hold, or the code page has no byte
// for a character of it (naming the line).
std::string encode_text(const std::string& text, TextEncoding encoding, const std::string& path);

}  // namespace gaugebench::cfg_text
