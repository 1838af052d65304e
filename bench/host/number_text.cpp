/*
 * Turns words into numbers with std::from_chars and numbers back into words. Reading ignores the
 * locale, and a parser accepts a word only when from_chars reports no error and stops exactly at
 * its end. range_text builds on limit_text, so a message writes both its limits by one rule.
 */
#include "bench/host/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace gaugebench {

std::optional<double> parse_number(std::string_view text, NonFinite non_finite)
{
    double value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value, std::chars_format::general);
    // The stop test refuses trailing characters: "12abc" stops at 'a' and "0x10" at 'x', both
    // short of the end.
    if (text.empty() || error != std::errc() || stop != end)
        return std::nullopt;
    if (!std::isfinite(value) && non_finite == NonFinite::Refused)
        return std::nullopt;
    return value;
}

bool is_hex_word(std::string_view text) { return text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'); }

std::optional<int64_t> parse_whole_number(std::string_view text, WholeForm form)
{
    int base = 10;
    if (form == WholeForm::DecimalOrHex && is_hex_word(text)) {
        text.remove_prefix(2);
        base = 16;
        // from_chars takes a minus sign in any base and would read this as -5. front() is valid
        // because is_hex_word asks for more than two characters.
        if (text.front() == '-')
            return std::nullopt;  // "0x-5" spells nothing
    }
    int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value, base);
    if (text.empty() || error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

std::string limit_text(double limit)
{
    char text[32];
    // Below 1e16 the cast to long long cannot overflow; infinity fails the size test and goes on
    // to to_chars.
    if (limit == std::trunc(limit) && std::fabs(limit) < 1e16) {
        std::snprintf(text, sizeof text, "%lld", static_cast<long long>(limit));
        return text;
    }
    // The shortest text that reads back as the limit: 86399.999, not 86400.
    const auto [end, error] = std::to_chars(text, text + sizeof text, limit);
    return error == std::errc() ? std::string(text, end) : std::string("?");
}

std::string range_text(std::string_view what, double min, double max)
{
    return std::string(what) + " from " + limit_text(min) + " to " + limit_text(max);
}

std::string six_digits(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

std::string counted(uint64_t count, std::string_view noun, std::string_view plural)
{
    std::string text = std::to_string(count) + " ";
    if (count == 1)
        return text.append(noun);
    return plural.empty() ? text.append(noun).append("s") : text.append(plural);
}

}  // namespace gaugebench
