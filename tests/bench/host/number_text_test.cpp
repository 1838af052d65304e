// Numbers written as text: one rule for every reader of the bench.
#include "bench/host/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

namespace {

using gaugebench::NonFinite;
using gaugebench::WholeForm;

// Runs tables of texts and numbers through the bench's parsing and formatting functions. The
// parsers return an optional, so refused text stays distinct from a real zero. They take the text
// as a whole or not at all: a space, a plus sign or a trailing letter refuses it. The formatters
// are compared with the exact wording a reader sees.
TEST(NumberText, ANumberIsTheWholeTextInDecimal)
{
    const struct {
        const char* text;
        std::optional<double> value;
    } cases[] = {
        {"-3", -3},      {"2.5", 2.5},       {".5", 0.5},        {"1e-3", 0.001},   {"0", 0},
        {"29.92", 29.92}, {"", std::nullopt}, {" 5", std::nullopt}, {"5 ", std::nullopt}, {"+5", std::nullopt},
        {"5x", std::nullopt}, {"1,5", std::nullopt}, {"0x1p3", std::nullopt}, {"1e999", std::nullopt},
        {"inf", std::nullopt}, {"nan", std::nullopt}, {"-", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(gaugebench::parse_number(c.text), c.value) << "'" << c.text << "'";
}

TEST(NumberText, NonFiniteValuesOnlyWhereTheReaderAllowsThem)
{
    // NaN is not equal to itself, so it needs isnan. The fallback of 0 makes a refused parse fail
    // the check.
    EXPECT_TRUE(std::isnan(gaugebench::parse_number("nan", NonFinite::Allowed).value_or(0)));
    EXPECT_EQ(gaugebench::parse_number("-inf", NonFinite::Allowed), -INFINITY);
    EXPECT_EQ(gaugebench::parse_number("inf", NonFinite::Allowed), INFINITY);
    EXPECT_EQ(gaugebench::parse_number("2.5", NonFinite::Allowed), 2.5);
    // Allowing non-finite values does not loosen the rule that the whole text must be the number.
    EXPECT_EQ(gaugebench::parse_number("nan x", NonFinite::Allowed), std::nullopt);
}

TEST(NumberText, WholeNumbersInDecimalOrWhereAllowedHex)
{
    const struct {
        const char* text;
        WholeForm form;
        std::optional<int64_t> value;
    } cases[] = {
        {"42", WholeForm::Decimal, 42},
        {"-7", WholeForm::Decimal, -7},
        {"0x1F", WholeForm::Decimal, std::nullopt},
        {"0x1F", WholeForm::DecimalOrHex, 31},
        {"0X5200", WholeForm::DecimalOrHex, 0x5200},
        {"66122", WholeForm::DecimalOrHex, 66122},
        {"0x-5", WholeForm::DecimalOrHex, std::nullopt},
        {"0x", WholeForm::DecimalOrHex, std::nullopt},
        {"1.0", WholeForm::Decimal, std::nullopt},
        {"+1", WholeForm::Decimal, std::nullopt},
        {"", WholeForm::Decimal, std::nullopt},
        {"9223372036854775808", WholeForm::Decimal, std::nullopt},
    };
    // The prefix is read only in the hex form, where 0x1F is 16 + 15 = 31; a prefix without digits
    // or with a sign after it is refused. The last case is one more than the largest signed 64-bit
    // value and must be refused, not wrapped to a negative number.
    for (const auto& c : cases)
        EXPECT_EQ(gaugebench::parse_whole_number(c.text, c.form), c.value) << "'" << c.text << "'";
}

// Every ranged number's error says its range by these: whole limits in
// full, however large, the others as short as reads back exactly.
TEST(NumberText, RangesAreSaidWithTheirLimitsAsWritten)
{
    const struct {
        double limit;
        const char* text;
    } cases[] = {
        {16384, "16384"},   {-1e6, "-1000000"},           {0.25, "0.25"},      {0.05, "0.05"},
        {1e7, "10000000"},  {9007199254740992.0, "9007199254740992"}, {86399.999, "86399.999"}, {1e300, "1e+300"},
    };
    // 9007199254740992 is 2 to the power 53 and is still written digit by digit, while 1e300 takes
    // the exponent form.
    for (const auto& c : cases)
        EXPECT_EQ(gaugebench::limit_text(c.limit), c.text) << c.limit;
    // The caller supplies the start of the sentence, and only the two limits are added to it.
    EXPECT_EQ(gaugebench::range_text("width wants a whole number", 1, 100000), "width wants a whole number from 1 to 100000");
}

TEST(NumberText, ACountNamesItsNounInTheSingularOnlyForOne)
{
    const struct {
        uint64_t count;
        const char* noun;
        const char* plural;
        const char* text;
    } cases[] = {
        {0, "frame", "", "0 frames"},       {1, "frame", "", "1 frame"},       {2, "window", "", "2 windows"},
        {1, "time", "", "1 time"},          {12072, "time", "", "12072 times"}, {1, "blank one", "blank ones", "1 blank one"},
        {3, "mouse rectangle", "", "3 mouse rectangles"}, {2, "bus", "buses", "2 buses"},
    };
    // An empty plural means the noun plus an s; irregular ones such as 'buses' are passed in full.
    // Zero takes the plural, and the singular is for exactly 1.
    for (const auto& c : cases)
        EXPECT_EQ(gaugebench::counted(c.count, c.noun, c.plural), c.text);
}

}  // namespace
