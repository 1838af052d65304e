// The comparison of the native and the Windows bench's traces on small hand-made traces.
#include "tests/crossbuild/trace_compare.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using crossbuild::cells_match;
using crossbuild::first_difference;
using crossbuild::parse_trace;

// Three frames in the bench's layout: host columns, a needle, an icon, the step (quoted: it holds a
// comma), the key events and window toggles.
const char* const kTrace =
    "time_s,frame,latitude,GIK_2K2.5,AZS_GIK.1,step,events,windows\n"
    "0.0556,1,55.000000,12.5,0,\"key 65883, value 0\",65883=0,\n"
    "0.1111,2,55.000001,12.5,2,click GIK_2K2 (line 9),,62=shown\n"
    "0.1667,3,55.000002,-0.00452509,2,hold 2 (line 10),65851=0 66122=17760,\n";

std::optional<std::string> compare(const std::string& native, const std::string& windows)
{
    return first_difference(parse_trace(native, "native.csv"), parse_trace(windows, "windows.csv"));
}

std::string with(std::string text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return text.replace(at, from.size(), to);
}

TEST(TraceCompare, EqualTracesMatch)
{
    const crossbuild::Trace trace = parse_trace(kTrace, "t.csv");
    ASSERT_EQ(trace.rows.size(), 3u);
    EXPECT_EQ(trace.rows[0][5], "key 65883, value 0");
    EXPECT_EQ(compare(kTrace, kTrace), std::nullopt);
}

TEST(TraceCompare, AChangedCellNamesFrameTimeColumnAndBothValues)
{
    EXPECT_EQ(compare(kTrace, with(kTrace, "2,click", "1,click")),
              "trace differs at frame 2 (time 0.1111 s), column AZS_GIK.1: native '2', windows '1'");
    EXPECT_EQ(compare(kTrace, with(kTrace, "62=shown", "62=hidden")),
              "trace differs at frame 2 (time 0.1111 s), column windows: native '62=shown', windows '62=hidden'");
    // Only the first difference is told.
    EXPECT_EQ(compare(kTrace, with(with(kTrace, "-0.00452509", "-0.00452609"), "55.000001", "55.000011")),
              "trace differs at frame 2 (time 0.1111 s), column latitude: native '55.000001', windows '55.000011'");
}

TEST(TraceCompare, ColumnsMustBeTheSame)
{
    const std::string without_icon =
        "time_s,frame,latitude,GIK_2K2.5,step,events,windows\n0.0556,1,55.000000,12.5,s,,\n";
    EXPECT_EQ(compare(kTrace, without_icon), "column 'AZS_GIK.1' of the native trace is missing from the windows trace");
    std::string with_extra;  // a column more, empty in every frame
    for (char c : std::string(kTrace))
        with_extra += c == '\n' ? std::string(",\n") : std::string(1, c);
    with_extra = with(with_extra, "windows,", "windows,extra");
    EXPECT_EQ(compare(with_extra, kTrace), "column 'extra' of the native trace is missing from the windows trace");
    EXPECT_EQ(compare(kTrace, with_extra), "column 'extra' of the windows trace is missing from the native trace");
    EXPECT_EQ(compare(kTrace, with(kTrace, "time_s,frame", "frame,time_s")),
              "the columns stand in another order: column 1 is native 'time_s', windows 'frame'");
}

TEST(TraceCompare, RowCountsMustBeTheSame)
{
    const std::string two_frames = kTrace;
    const std::string shorter = two_frames.substr(0, two_frames.find("0.1667"));
    EXPECT_EQ(compare(kTrace, shorter), "trace lengths differ: native 3 frames, windows 2 (the first 2 match)");
    EXPECT_EQ(compare(shorter, kTrace), "trace lengths differ: native 2 frames, windows 3 (the first 2 match)");
}

TEST(TraceCompare, LineEndingsMustBeTheSame)
{
    std::string crlf;
    for (char c : std::string(kTrace))
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    EXPECT_EQ(compare(kTrace, crlf), "line endings differ: native LF, windows CRLF");
    EXPECT_EQ(compare(crlf, crlf), std::nullopt);
    // A carriage return elsewhere is a character of the cell, shown as an escape.
    EXPECT_EQ(compare(kTrace, with(kTrace, "62=shown", "62=\rshown")),
              "trace differs at frame 2 (time 0.1111 s), column windows: native '62=shown', windows '62=\\rshown'");
}

TEST(TraceCompare, NotATraceIsAnErrorNamingFileAndLine)
{
    auto error = [](const std::string& text) {
        try {
            parse_trace(text, "w.csv");
        } catch (const std::runtime_error& e) {
            return std::string(e.what());
        }
        return std::string("no error");
    };
    EXPECT_EQ(error(""), "w.csv: empty, no header line");
    EXPECT_EQ(error("a,b\n1,2\n3\n"), "w.csv:3: 1 cells, the header has 2");
    EXPECT_EQ(error("a,b\n1,\"2\n3\n"), "w.csv:2: a quoted cell is not closed");
}

// A computed value may differ in its last printed digit, or near zero by at most 1e-6 (x87 and
// mingw-w64's maths in the Windows build, SSE2 and glibc natively); nothing else may.
TEST(TraceCompare, CellsMatchAsTextOrWithinOneUnitOfTheLastPrintedDigit)
{
    struct Case {
        const char* native;
        const char* windows;
        bool match;
    };
    const Case cases[] = {
        {"-0.00452509", "-0.0045251", true},    // %.6g on a rounding boundary, one side's trailing 0 left off
        {"-60.5395", "-60.5394", true},
        {"89.9999", "90", true},
        {"1.23457e-07", "1.23456e-07", true},
        {"55.110905", "55.110906", true},      // fixed decimals: one unit of the sixth
        {"-2.84217e-14", "0", true},           // a zero that came out as a rounding residue
        {"0", "4.996e-15", true},
        {"-0.000762912", "-0.000762855", true}, // near zero, 5.7e-8 apart
        {"-4.94485e-07", "-4.93831e-07", true},
        {"nan", "nan", true},
        {"-60.5395", "-60.5393", false},       // two units
        {"0.1235", "0.1234", false},           // %.6g: stands for 0.123500, so ten units of its sixth digit
        {"55.110905", "55.110915", false},
        {"1e-05", "0", false},                 // above 1e-6
        {"0.0001", "0.000102", false},
        {"1", "2", false},                     // integers (image indices, flags, counts) exactly
        {"118500", "118501", false},
        {"0", "", false},                      // a hidden window's gauge against a shown one
        {"nan", "-nan", false},
        {"62=shown", "62=hidden", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cells_match(c.native, c.windows), c.match) << "'" << c.native << "' and '" << c.windows << "'";
        EXPECT_EQ(cells_match(c.windows, c.native), c.match) << "'" << c.windows << "' and '" << c.native << "'";
    }
    // A value within the allowance passes the whole comparison.
    EXPECT_EQ(compare(kTrace, with(kTrace, "-0.00452509", "-0.0045251")), std::nullopt);
}

}  // namespace
