// The lines a plot draws: broken at gaps and where a heading or bearing
// wraps round through 0/360, whole elsewhere; a title in Japanese drawn in
// its characters, not in boxes.
#include "tests/support/test_support.h"

#if !defined(_WIN32)
#include "bench/draw/plot.h"

#include <png.h>

#include <cstdlib>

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

// The title's pixels of a small plot of `table` titled `title`.
std::vector<uint8_t> title_pixels(const gaugebench::TraceTable& t, const std::string& title, const std::string& path)
{
    gaugebench::PlotOptions options;
    options.columns = {"v"};
    options.width = 300;
    options.height = 200;
    options.title = title;
    gaugebench::plot_trace(t, options, path);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    std::vector<uint8_t> rgba;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return rgba;
    image.format = PNG_FORMAT_RGBA;
    rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr))
        return {};
    rgba.resize(static_cast<size_t>(image.width) * 4 * 36);  // the rows above the plot's frame
    return rgba;
}

// Two titles of one CJK character each: boxes of a font that lacks them
// would be the same picture; the characters are not.
TEST(PlotText, ATitleInJapaneseIsDrawnInAFontThatHasIt)
{
    if (std::system("fc-list :lang=ja | grep -q .") != 0)
        GTEST_SKIP() << "no font with Japanese installed (fonts-wqy-zenhei or fonts-noto-cjk)";
    const gaugetest::ScratchFolder scratch("plot_cjk_title");
    const gaugebench::TraceTable t = table({"1", "2", "3"});
    const std::vector<uint8_t> blank = title_pixels(t, "", (scratch / "none.png").string());
    const std::vector<uint8_t> high = title_pixels(t, "\u9ad8", (scratch / "high.png").string());     // 高
    const std::vector<uint8_t> degree = title_pixels(t, "\u5ea6", (scratch / "degree.png").string());  // 度
    ASSERT_FALSE(blank.empty());
    EXPECT_NE(high, blank) << "the title is drawn";
    EXPECT_NE(high, degree) << "two characters, two pictures: not a box for each";
}

}  // namespace

#endif
