// Numbers written as text: every number the bench reads from a command
// line, a panel.cfg, a script, a trace or a FlightGear packet is read here,
// by one rule.
//
// A number is the whole text, nothing before or after it: an optional minus
// sign, digits with an optional decimal point, an optional exponent ("-3",
// "2.5", ".5", "1e-3"). No plus sign, no blanks, no hexadecimal floats.
// "nan", "inf" and "-inf" are numbers only where the reader allows them
// (a script's values, to hand a gauge the values a broken simulator may).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace gaugebench {

enum class NonFinite : unsigned char { Refused, Allowed };
enum class WholeForm : unsigned char { Decimal, DecimalOrHex };

// The number the whole of `text` spells, or nothing.
std::optional<double> parse_number(std::string_view text, NonFinite non_finite = NonFinite::Refused);
// A whole number: an optional minus sign and decimal digits, or (where the
// reader allows it) "0x" and hexadecimal digits. Nothing when it does not
// fit in 64 bits.
std::optional<int64_t> parse_whole_number(std::string_view text, WholeForm form = WholeForm::Decimal);
// Whether a word is written in hexadecimal ("0x" or "0X" and more).
bool is_hex_word(std::string_view text);

// A limit as a message writes it: whole numbers in full ("100000"), others
// as the shortest text that reads back as them ("0.25", "86399.999").
std::string limit_text(double limit);
// What a ranged number wants, said the same way wherever the bench reads
// one: "WHAT from MIN to MAX" ("a whole number from 1 to 16384").
std::string range_text(std::string_view what, double min, double max);
// A number in six significant digits at most, as printf's "%g" writes it:
// the trace's cells and the records' numbers where the bench explains them.
std::string six_digits(double value);

// A count and its noun, plural unless the count is 1: "1 picture",
// "2 pictures", "0 windows". `plural` for a noun that is not NOUN + "s".
std::string counted(uint64_t count, std::string_view noun, std::string_view plural = {});

}  // namespace gaugebench
