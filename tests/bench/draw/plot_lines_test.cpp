// The lines a plot draws: broken at gaps and where a heading or bearing
// wraps round through 0/360, whole elsewhere.
#include "tests/support/test_support.h"

#if !defined(_WIN32)
#include "bench/draw/plot.h"

namespace {

using gaugebench::PlotLine;

// A table of time_s and one column; "" for a cell that is not a number.
gaugebench::TraceTable table(const std::vector<std::string>& values)
{
    gaugebench::TraceTable t;
    t.columns = {"time_s", "v"};
    for (size_t i = 0; i < values.size(); ++i)
        t.rows.push_back({std::to_string(i), values[i]});
    return t;
}

std::vector<size_t> line_lengths(const std::vector<std::string>& values)
{
    std::vector<size_t> lengths;
    for (const PlotLine& line : gaugebench::column_lines(table(values), 0, 1, -1e300, 1e300))
        lengths.push_back(line.size());
    return lengths;
}

TEST(PlotLines, AnAngleWrappingRoundStartsANewLineAndOtherJumpsDoNot)
{
    const struct {
        const char* what;
        std::vector<std::string> values;
        std::vector<size_t> lines;
    } cases[] = {
        {"heading through north", {"350", "355", "0.5", "6", "12"}, {2, 3}},
        {"bearing through north, twice", {"10", "2", "358", "350", "359", "4"}, {2, 3, 1}},
        {"needle angle -180/180", {"-170", "-178", "178", "170", "10"}, {2, 3}},
        {"a gap", {"10", "20", "", "30"}, {2, 1}},
        {"altitude: a jump of 1000 is no wrap", {"100", "1100", "1200"}, {3}},
        {"a small-range swing", {"10", "200", "20"}, {3}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(line_lengths(c.values), c.lines) << c.what;
}

// FlightGear's gaps, shaded in plots: from the first row of a gap to the row
// the stream came back in, one span per gap, clipped to the time range.
TEST(PlotLines, GapSpansFollowTheLinkGapColumn)
{
    gaugebench::TraceTable t;
    t.columns = {"time_s", "v", "link_gap"};
    const char* gaps = "0011100100011";
    for (size_t i = 0; gaps[i] != '\0'; ++i)
        t.rows.push_back({std::to_string(i), "1", std::string(1, gaps[i])});
    using Spans = std::vector<std::pair<double, double>>;
    EXPECT_EQ(gaugebench::gap_spans(t, 0, -1e300, 1e300), (Spans{{2, 5}, {7, 8}, {11, 12}}));
    EXPECT_EQ(gaugebench::gap_spans(t, 0, 3, 7.5), (Spans{{3, 5}, {7, 7}}));
    t.columns[2] = "other";
    EXPECT_TRUE(gaugebench::gap_spans(t, 0, -1e300, 1e300).empty());
}

}  // namespace

#endif
