// The lines a plot draws: broken at gaps and where a heading or bearing
// wraps round through 0/360, whole elsewhere; the panels it stacks, one
// per unit of the columns; a title in Japanese drawn in its characters, not
// in boxes.
#include "tests/support/test_support.h"

#include <fstream>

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

// Columns of one unit share a panel, in the order the columns first name
// the unit; a column whose unit is not known goes with the others so.
TEST(PlotPanels, ColumnsOfOneUnitShareAPanelInTheOrderTheyAreNamed)
{
    const std::map<std::string, std::string> units = {
        {"adf_bearing", "deg"}, {"GIK_2K2.5", "deg"}, {"altitude_m", "m"}, {"AZS_GIK.1", "image"}, {"step", ""}};
    const struct {
        std::vector<std::string> columns;
        std::vector<std::pair<std::string, std::vector<size_t>>> panels;
    } cases[] = {
        {{"adf_bearing", "GIK_2K2.5"}, {{"deg", {0, 1}}}},
        {{"altitude_m", "adf_bearing", "AZS_GIK.1", "GIK_2K2.5"}, {{"m", {0}}, {"deg", {1, 3}}, {"image", {2}}}},
        {{"GIK_2K2.5", "from_elsewhere", "step"}, {{"deg", {0}}, {"", {1, 2}}}},
    };
    for (const auto& c : cases) {
        std::vector<std::pair<std::string, std::vector<size_t>>> panels;
        for (const gaugebench::UnitPanel& p : gaugebench::unit_panels(c.columns, units))
            panels.emplace_back(p.unit, p.columns);
        EXPECT_EQ(panels, c.panels) << c.columns.front();
    }
    EXPECT_EQ(gaugebench::unit_panels({"a", "b"}, {}).size(), 1u) << "no units known: one panel, as before";
}

// The units come from X_columns.csv beside X.csv; a trace without one plots
// on one axis, and a broken one is named.
TEST(PlotPanels, UnitsAreReadFromTheColumnsFileBesideTheTrace)
{
    gaugetest::ScratchFolder folder("plot_units");
    const std::string trace = (folder / "flight.csv").string();
    EXPECT_TRUE(gaugebench::read_column_units(trace).empty());
    std::ofstream((folder / "flight_columns.csv").string())
        << "column,gauge,element,kind,bitmap,reads,shows,unit\n"
           "time_s,,,,,,simulated time,s\n"
           "Altimeter.6,pressure_gauges!Altimeter,6,needle,9552,\"altitude (token 74, feet or metres)\",\"angle, shown\",deg\n";
    EXPECT_EQ(gaugebench::read_column_units(trace),
              (std::map<std::string, std::string>{{"time_s", "s"}, {"Altimeter.6", "deg"}}));
    std::ofstream((folder / "flight_columns.csv").string()) << "name,what\ntime_s,s\n";
    try {
        gaugebench::read_column_units(trace);
        FAIL() << "a columns file without a unit column was read";
    } catch (const gaugebench::BenchError& e) {
        EXPECT_NE(std::string(e.what()).find("flight_columns.csv:1:"), std::string::npos) << e.what();
    }
}

// A panel per unit needs room: a plot too low for its panels is refused
// with the height that would do, before anything is written.
TEST(PlotPanels, APlotTooLowForItsPanelsIsRefusedWithTheHeightNeeded)
{
    gaugetest::ScratchFolder folder("plot_low");
    gaugebench::TraceTable t;
    t.columns = {"time_s", "a", "b", "c"};
    for (int i = 0; i < 10; ++i)
        t.rows.push_back({std::to_string(i), std::to_string(i), std::to_string(2 * i), std::to_string(3 * i)});
    gaugebench::PlotOptions o;
    o.columns = {"a", "b", "c"};
    o.units = {{"a", "m"}, {"b", "deg"}, {"c", "s"}};
    o.height = 200;
    const std::string png = (folder / "p.png").string();
    try {
        gaugebench::plot_trace(t, o, png);
        FAIL() << "three panels drawn in 200 pixels";
    } catch (const gaugebench::BenchError& e) {
        EXPECT_NE(std::string(e.what()).find("too low for 3 units, a panel each: give --size with a height of at least 298"),
                  std::string::npos)
            << e.what();
    }
    EXPECT_FALSE(std::filesystem::exists(png));
    o.height = 298;
    gaugebench::plot_trace(t, o, png);
    EXPECT_TRUE(std::filesystem::exists(png));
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
