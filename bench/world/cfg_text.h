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

}  // namespace gaugebench::cfg_text
