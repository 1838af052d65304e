#include "bench/world/cfg_text.h"
#include "bench/host/number_text.h"

#include "bench/host/bench_error.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <codecvt>
#include <cstdio>
#include <locale>
#include <stdexcept>

namespace gaugebench::cfg_text {

std::string trim(const std::string& s)
{
    size_t b = 0, e = s.size();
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
    return std::min({line.size(), line.find("//"), line.find(';')});
}

std::optional<long> parse_int(const std::string& text)
{
    const std::optional<int64_t> v = parse_whole_number(trim(text));
    if (!v || *v < LONG_MIN || *v > LONG_MAX)
        return std::nullopt;
    return static_cast<long>(*v);
}

std::optional<int> numbered(const std::string& key_lower, const std::string& prefix)
{
    if (key_lower.size() <= prefix.size() || key_lower.compare(0, prefix.size(), prefix) != 0)
        return std::nullopt;
    const std::string digits = key_lower.substr(prefix.size());
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
        return std::nullopt;
    auto v = parse_int(digits);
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
    const size_t pairs = std::min<size_t>(bytes.size(), 4096) / 2;
    size_t zero_first = 0, zero_second = 0;
    for (size_t i = 0; i < pairs; ++i) {
        const bool a = bytes[2 * i] == '\0', b = bytes[2 * i + 1] == '\0';
        zero_first += a && !b;
        zero_second += b && !a;
    }
    const size_t more = std::max(zero_first, zero_second), fewer = std::min(zero_first, zero_second);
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
        if (c >= 0x20 || c == '\t' || c == '\r' || c == '\f' || c == '\v' || c == 0x1A)
            continue;
        char what[80];
        std::snprintf(what, sizeof what, "not a text file (byte 0x%02X at column %zu)", c, i - line_start + 1);
        throw BenchError(path + ":" + std::to_string(line) + ": " + what);
    }
}

std::u16string utf16_units(const std::string& bytes, bool big_endian)
{
    std::u16string units(bytes.size() / 2, u'\0');
    for (size_t i = 0; i < units.size(); ++i) {
        const unsigned char a = static_cast<unsigned char>(bytes[2 * i]), b = static_cast<unsigned char>(bytes[2 * i + 1]);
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

}  // namespace

DecodedText decode_text(const std::string& bytes, const std::string& path)
{
    DecodedText decoded;
    const bool le = bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE';
    const bool be = bytes.size() >= 2 && bytes[0] == '\xFE' && bytes[1] == '\xFF';
    if (!le && !be) {
        if (bytes.find('\0') != std::string::npos && looks_like_utf16(bytes))
            throw BenchError(path + ": UTF-16 text without a byte-order mark: save it as ANSI or UTF-8");
        refuse_control_bytes(bytes, path);
        decoded.text = bytes;
        return decoded;
    }
    if (bytes.size() % 2 != 0)
        throw BenchError(path + ": not valid UTF-16 (an odd number of bytes: " + std::to_string(bytes.size()) + ")");
    decoded.encoding = le ? TextEncoding::Utf16LE : TextEncoding::Utf16BE;
    const std::u16string units = utf16_units(bytes, be);
    try {
        Utf16Converter converter;
        decoded.text = converter.to_bytes(units);
        if (converter.from_bytes(decoded.text) != units)
            throw std::range_error("does not convert back");
    } catch (const std::range_error&) {
        throw BenchError(path + ": not valid UTF-16 (a lone half of a surrogate pair)");
    }
    refuse_control_bytes(decoded.text, path);
    return decoded;
}

std::string encode_text(const std::string& text, TextEncoding encoding, const std::string& path)
{
    if (encoding == TextEncoding::AsIs)
        return text;
    try {
        return utf16_bytes(Utf16Converter().from_bytes(text), encoding == TextEncoding::Utf16BE);
    } catch (const std::range_error&) {
        throw BenchError(path + ": the text is not UTF-8 and cannot be written back as UTF-16");
    }
}

}  // namespace gaugebench::cfg_text
