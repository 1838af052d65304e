/*
 * Decodes a file's bytes to UTF-8 text, encodes the text back, and supplies small helpers for
 * reading settings lines. decode_text goes by a UTF-16 byte-order mark first, then by whether the
 * bytes are valid UTF-8, and falls back to a code page. It records its choice in a TextEncoding,
 * which encode_text needs to restore the file's form. UTF-16 and code-page input is checked by
 * converting it back, so that unedited text can return to the bytes it came from. Input that
 * cannot be handled is refused with a BenchError naming the path.
 */
#include "bench/world/cfg_text.h"
#include "bench/host/number_text.h"

#include "bench/host/bench_error.h"
#include "bench/world/code_page.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <codecvt>
#include <cstdio>
#include <locale>
#include <stdexcept>
#include <string_view>

namespace gaugebench::cfg_text {

std::string trim(const std::string& s)
{
    size_t b = 0, e = s.size();
    // The b < e test ends the scan on a string of nothing but spaces, which gives "".
    while (b < e && std::isspace(static_cast<unsigned char>(s[b])))
        ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1])))
        --e;
    return s.substr(b, e - b);
}

std::string lower(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

size_t comment_start(const std::string& line)
{
    // find gives npos, the largest size_t, for a missing mark, so the minimum falls back to the
    // line's length. "a=1 ; x // y" gives 4. Quotes are not looked at: a mark inside them counts
    // too.
    return std::min({line.size(), line.find("//"), line.find(';')});
}

std::optional<long> parse_int(const std::string& text)
{
    const std::optional<int64_t> v = parse_whole_number(trim(text));
    // long has 32 bits on Windows, so a value that fits int64_t may still not fit here.
    if (!v || *v < LONG_MIN || *v > LONG_MAX)
        return std::nullopt;
    return static_cast<long>(*v);
}

std::optional<int> numbered(const std::string& key_lower, const std::string& prefix)
{
    // The key must already be in lower case, and the prefix alone is not enough: with prefix
    // "gauge", "gauge12" gives 12 and "gauge" nothing.
    if (key_lower.size() <= prefix.size() || key_lower.compare(0, prefix.size(), prefix) != 0)
        return std::nullopt;
    const std::string digits = key_lower.substr(prefix.size());
    // Checked before parse_int, which would trim spaces and so let "gauge 12" through.
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
        return std::nullopt;
    auto v = parse_int(digits);
    // 999 is the highest number taken; digits too long for a long end here as well, since
    // parse_int gives nothing.
    if (!v || *v > 999)
        return std::nullopt;
    return static_cast<int>(*v);
}

namespace {

// UTF-8 and UTF-16 converted by the C++ library's codecvt facet, the same
// on both builds (deprecated since C++17, with no standard successor yet).
using Utf16Converter = std::wstring_convert<std::codecvt_utf8_utf16<char16_t>, char16_t>;

// Whether bytes without a byte-order mark look like UTF-16 of ASCII text:
// most pairs a letter and a zero byte, the zero on the same side each time.
bool looks_like_utf16(const std::string& bytes)
{
    // A sample of at most 2048 pairs decides.
    const size_t pairs = std::min<size_t>(bytes.size(), 4096) / 2;
    size_t zero_first = 0, zero_second = 0;
    for (size_t i = 0; i < pairs; ++i) {
        const bool a = bytes[2 * i] == '\0', b = bytes[2 * i + 1] == '\0';
        // A pair of two zeros counts for neither side, so a block of zeros does not pass for
        // UTF-16.
        zero_first += a && !b;
        zero_second += b && !a;
    }
    const size_t more = std::max(zero_first, zero_second), fewer = std::min(zero_first, zero_second);
    // At least half the pairs need their zero on one side, and the other side may have a twentieth
    // of that at most. "ab" and CRLF in little-endian make 4 pairs, all with the second byte zero:
    // 4 * 2 >= 4 and 0 <= 4, so yes.
    return pairs >= 2 && more * 2 >= pairs && fewer * 20 <= more;
}

// The first byte of a line that text does not hold (controls other than
// tab, line and page ends, and the DOS end-of-file mark), as an error.
void refuse_control_bytes(const std::string& text, const std::string& path)
{
    int line = 1;
    size_t line_start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\n') {
            ++line;
            line_start = i + 1;
            continue;
        }
        // Bytes from 0x80 up pass, so this works on UTF-8 and on code-page bytes alike. The column
        // reported counts bytes, not characters.
        if (c >= 0x20 || c == '\t' || c == '\r' || c == '\f' || c == '\v' || c == 0x1A)
            continue;
        char what[80];
        std::snprintf(what, sizeof what, "not a text file (byte 0x%02X at column %zu)", c, i - line_start + 1);
        throw BenchError(path + ":" + std::to_string(line) + ": " + what);
    }
}

std::u16string utf16_units(const std::string& bytes, bool big_endian)
{
    // The division would drop an odd last byte; decode_text refuses such input beforehand.
    std::u16string units(bytes.size() / 2, u'\0');
    for (size_t i = 0; i < units.size(); ++i) {
        const unsigned char a = static_cast<unsigned char>(bytes[2 * i]), b = static_cast<unsigned char>(bytes[2 * i + 1]);
        // The bytes 41 00 read as little-endian give 0x0041, as big-endian 0x4100.
        units[i] = static_cast<char16_t>(big_endian ? (a << 8 | b) : (b << 8 | a));
    }
    return units;
}

std::string utf16_bytes(const std::u16string& units, bool big_endian)
{
    std::string bytes(units.size() * 2, '\0');
    for (size_t i = 0; i < units.size(); ++i) {
        const char high = static_cast<char>(units[i] >> 8), low = static_cast<char>(units[i] & 0xFF);
        bytes[2 * i] = big_endian ? high : low;
        bytes[2 * i + 1] = big_endian ? low : high;
    }
    return bytes;
}

// Whether bytes are UTF-8 throughout (ASCII is).
bool is_utf8(const std::string& bytes)
{
    try {
        // The conversion is run for its exception alone; the result is dropped.
        Utf16Converter().from_bytes(bytes);
        return true;
    } catch (const std::range_error&) {
        return false;
    }
}

// A byte the code page has no character for, kept in the text as a
// private-use character of its own (U+F700 + byte) that is written back as
// the byte.
void append_stand_in(std::string& text, unsigned char byte)
{
    // Byte 0x81 becomes U+F781, written EF 9E 81: its top two bits go into the second byte and its
    // low six into the third.
    text += '\xEF';
    text += static_cast<char>(0x9C | (byte >> 6));
    text += static_cast<char>(0x80 | (byte & 0x3F));
}

std::optional<unsigned char> stand_in_at(const std::string& text, size_t i)
{
    if (i + 2 >= text.size() || text[i] != '\xEF')
        return std::nullopt;
    const unsigned char b = static_cast<unsigned char>(text[i + 1]), c = static_cast<unsigned char>(text[i + 2]);
    if (b < 0x9C || b > 0x9F || (c & 0xC0) != 0x80)
        return std::nullopt;
    return static_cast<unsigned char>((b & 0x03) << 6 | (c & 0x3F));
}

// Bytes in the code page as UTF-8 when they come back the same way.
std::optional<std::string> round_trip(std::string_view bytes, unsigned code_page)
{
    std::optional<std::string> text = code_page::to_utf8(bytes, code_page);
    // A conversion can succeed and still lose something, which would change the file on saving; a
    // difference on the way back counts as a failure.
    if (text && code_page::from_utf8(*text, code_page) != std::string(bytes))
        return std::nullopt;
    return text;
}

// A line in the code page a character at a time (up to four bytes each),
// a byte that is none kept by its stand-in.
void append_characters(std::string& text, std::string_view line, unsigned code_page)
{
    for (size_t i = 0; i < line.size();) {
        size_t taken = 0;
        // The shortest piece that converts wins, so a character of one byte is not taken together
        // with its neighbour.
        for (size_t n = 1; n <= 4 && i + n <= line.size() && taken == 0; ++n)
            if (std::optional<std::string> c = round_trip(line.substr(i, n), code_page)) {
                text += *c;
                taken = n;
            }
        if (taken == 0) {
            // One byte is given up at a time and the scan resumes at the next, so a bad byte does
            // not spoil the characters after it.
            append_stand_in(text, static_cast<unsigned char>(line[i]));
            taken = 1;
        }
        i += taken;
    }
}

std::string from_code_page(const std::string& bytes, unsigned code_page, const std::string& path)
{
    if (!code_page::known(code_page))
        throw BenchError(path + ": code page " + std::to_string(code_page) + " is not one this system converts");
    std::string text;
    // A line at a time: '\n' is that byte alone in every ANSI code page.
    for (size_t from = 0; from < bytes.size();) {
        // Without a further '\n' the minimum picks the last byte, so the final line ends at the
        // end of the input: "ab\ncd" is cut at 3 and 5.
        const size_t end = std::min(bytes.find('\n', from), bytes.size() - 1) + 1;
        const std::string_view line(bytes.data() + from, end - from);
        // The whole line is tried first; the slower way by characters is left to lines that hold a
        // byte the code page cannot map.
        if (std::optional<std::string> whole = round_trip(line, code_page))
            text += *whole;
        else
            append_characters(text, line, code_page);
        from = end;
    }
    return text;
}

std::string to_code_page(const std::string& text, unsigned code_page, const std::string& path)
{
    std::string bytes, run;
    int line = 1;
    // Ordinary text gathers in `run` and is converted a stretch at a time. A character the code
    // page lacks throws here instead of being replaced by another.
    auto write_run = [&] {
        if (run.empty())
            return;
        const std::optional<std::string> written = code_page::from_utf8(run, code_page);
        if (!written)
            throw BenchError(path + ":" + std::to_string(line) + ": code page " + std::to_string(code_page) +
                             " has no character for some of this line's text: " + trim(run));
        bytes += *written;
        run.clear();
    };
    for (size_t i = 0; i < text.size();) {
        if (const std::optional<unsigned char> byte = stand_in_at(text, i)) {
            write_run();
            bytes += static_cast<char>(*byte);
            i += 3;
            continue;
        }
        run += text[i];
        if (text[i++] == '\n') {
            // Written before the count goes up, so an error names the line that the text stands
            // on.
            write_run();
            ++line;
        }
    }
    write_run();
    return bytes;
}

}  // namespace

DecodedText decode_text(const std::string& bytes, const std::string& path, unsigned code_page)
{
    DecodedText decoded;
    // Code page 0 means the system's own. It is recorded whatever the form turns out to be.
    decoded.encoding.code_page = code_page != 0 ? code_page : code_page::system_default();
    const bool le = bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE';
    const bool be = bytes.size() >= 2 && bytes[0] == '\xFE' && bytes[1] == '\xFF';
    if (!le && !be) {
        // Comes before the control-byte check, which would report the first zero byte and hide the
        // more useful advice.
        if (bytes.find('\0') != std::string::npos && looks_like_utf16(bytes))
            throw BenchError(path + ": UTF-16 text without a byte-order mark: save it as ANSI or UTF-8");
        refuse_control_bytes(bytes, path);
        // UTF-8 is tried first because it is the stricter test: accented text in a code page
        // seldom happens to be valid UTF-8, while a code page would accept UTF-8 bytes as wrong
        // characters.
        if (is_utf8(bytes)) {
            decoded.text = bytes;
        } else {
            decoded.encoding.form = TextEncoding::Form::CodePage;
            decoded.text = from_code_page(bytes, decoded.encoding.code_page, path);
        }
        return decoded;
    }
    if (bytes.size() % 2 != 0)
        throw BenchError(path + ": not valid UTF-16 (an odd number of bytes: " + std::to_string(bytes.size()) + ")");
    decoded.encoding.form = le ? TextEncoding::Form::Utf16LE : TextEncoding::Form::Utf16BE;
    // The byte-order mark is converted with the rest, so the text starts with U+FEFF and
    // encode_text writes the mark back without adding one.
    const std::u16string units = utf16_units(bytes, be);
    try {
        Utf16Converter converter;
        decoded.text = converter.to_bytes(units);
        // Catches what the converter lets through without throwing; the throw here joins both
        // cases in one message.
        if (converter.from_bytes(decoded.text) != units)
            throw std::range_error("does not convert back");
    } catch (const std::range_error&) {
        throw BenchError(path + ": not valid UTF-16 (a lone half of a surrogate pair)");
    }
    // Checked after conversion, since in UTF-16 the raw bytes of plain ASCII text are half zeros.
    refuse_control_bytes(decoded.text, path);
    return decoded;
}

std::string encode_text(const std::string& text, TextEncoding encoding, const std::string& path)
{
    switch (encoding.form) {
    case TextEncoding::Form::AsIs:
        return text;
    case TextEncoding::Form::CodePage:
        return to_code_page(text, encoding.code_page, path);
    case TextEncoding::Form::Utf16LE:
    case TextEncoding::Form::Utf16BE:
        break;
    }
    try {
        // Editing may have put bytes into the text that are not UTF-8; from_bytes throws on them,
        // and the error then names the file.
        return utf16_bytes(Utf16Converter().from_bytes(text), encoding.form == TextEncoding::Form::Utf16BE);
    } catch (const std::range_error&) {
        throw BenchError(path + ": the text is not UTF-8 and cannot be written back as UTF-16");
    }
}

}  // namespace gaugebench::cfg_text
