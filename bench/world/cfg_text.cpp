#include "bench/world/cfg_text.h"
#include "bench/host/number_text.h"

#include <algorithm>
#include <cctype>
#include <climits>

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

}  // namespace gaugebench::cfg_text
