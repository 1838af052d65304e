// A placeholder's label kept to its box: lines broken at spaces, a word too
// wide cut short between UTF-8 characters; and the box drawn with it.
#include "bench/draw/placeholder.h"
#include "bench/draw/placeholder_box.h"

#include <gtest/gtest.h>

namespace {

using Lines = std::vector<std::string>;

TEST(Placeholder, LabelLinesAreBrokenAndCutToTheBoxWidth)
{
    const auto bytes = [](const std::string& text) { return static_cast<double>(text.size()); };
    const struct {
        Lines lines;
        double width;
        Lines fitted;
    } cases[] = {
        {{"gik_2k2", "panel_gauges has no such gauge"}, 12, {"gik_2k2", "panel_gauges", "has no such", "gauge"}},
        {{"panel_gauges (not loaded)"}, 10, {"panel_g...", "(not", "loaded)"}},
        {{"Пульт АРК"}, 8, {"Пу...", "АРК"}},  // two bytes a letter: never half of one
        {{"", "a  b"}, 10, {"", "a b"}},
        {{"wide"}, 2, {""}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(gaugebench::lines_that_fit(c.lines, c.width, bytes), c.fitted) << testing::PrintToString(c.lines);
}

// Whatever the label, nothing is drawn over the box's frame.
TEST(Placeholder, TheLabelStaysInsideTheFrame)
{
    const gaugebench::Surface bare = gaugebench::placeholder_box(60, 30, {0, 0, 60, 30}, false);
    const gaugebench::Surface labelled = gaugebench::placeholder_picture(
        {"a_long_gauge_name_that_does_not_fit", "its module (not loaded)", "1, 2, 60 x 30"}, 60, 30, {0, 0, 60, 30}, false);
    ASSERT_EQ(labelled.width(), 60);
    int changed = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 60; ++x) {
            const uint32_t a = bare.data()[y * 60 + x], b = labelled.data()[y * 60 + x];
            if (x < 3 || y < 3 || x >= 57 || y >= 27) {
                EXPECT_EQ(a, b) << "frame pixel " << x << ", " << y;
            }
            changed += a != b;
        }
    EXPECT_GT(changed, 20) << "the label is drawn";
}

}  // namespace
