// The placeholder's box, hatch and frame, drawn the same in both builds.
#include "bench/draw/placeholder_box.h"

#include <algorithm>

namespace gaugebench {

uint32_t placeholder_colour(uint32_t rgb, bool night)
{
    if (!night)
        return 0xFF000000u | rgb;
    // Despite its name it gives a third. Each channel is divided by itself, so no bits spill into
    // the next: 0xF2 is 242, and 242 / 3 = 80, so 0xF2F2F2 becomes 0xFF505050.
    auto half = [&](int shift) { return ((rgb >> shift) & 0xFF) / 3; };
    return 0xFF000000u | (half(16) << 16) | (half(8) << 8) | half(0);
}

Surface placeholder_box(int width, int height, const PixelRect& part, bool night)
{
    // An empty part still gives a 1 x 1 surface.
    Surface surface(std::max(1, part.width), std::max(1, part.height));
    const uint32_t fill = placeholder_colour(kPlaceholderFill, night);
    const uint32_t hatch = placeholder_colour(kPlaceholderHatch, night);
    const uint32_t frame = placeholder_colour(kPlaceholderFrame, night);
    uint32_t* out = surface.data();
    for (int j = 0; j < surface.height(); ++j)
        for (int i = 0; i < surface.width(); ++i) {
            // Counted from the whole box, not the part, so the hatch lines up however the box is
            // cut, and a cut side gets no frame: a part starting at x = 30 has none on its left.
            const int x = part.x + i, y = part.y + j;
            const bool edge = x < 2 || y < 2 || x >= width - 2 || y >= height - 2;
            const bool stripe = (x + y) % kPlaceholderHatchStep < 2;
            *out++ = edge ? frame : stripe ? hatch : fill;
        }
    return surface;
}

namespace {

// The longest start of `word` that fits with "..." after it ("" when none does).
std::string cut_to_fit(const std::string& word, double width,
                       const std::function<double(const std::string&)>& text_width)
{
    // Starts with the whole word, where word[n] is the string's terminating zero.
    for (size_t n = word.size(); n > 0; --n) {
        if ((static_cast<unsigned char>(word[n]) & 0xC0) == 0x80)
            continue;  // inside a UTF-8 character
        const std::string cut = word.substr(0, n) + "...";
        if (text_width(cut) <= width)
            return cut;
    }
    return "";
}

}  // namespace

std::vector<std::string> lines_that_fit(const std::vector<std::string>& lines, double width,
                                        const std::function<double(const std::string&)>& text_width)
{
    std::vector<std::string> fitted;
    for (const std::string& line : lines) {
        std::string now;
        size_t from = 0;
        while (from <= line.size()) {
            // Without another space the word runs to the end, and `from` then passes line.size(),
            // ending the loop.
            const size_t space = std::min(line.find(' ', from), line.size());
            std::string word = line.substr(from, space - from);
            from = space + 1;
            // Drops the extra spaces between words.
            if (word.empty() && !now.empty())
                continue;
            const std::string longer = now.empty() ? word : now + " " + word;
            if (text_width(longer) <= width) {
                now = longer;
                continue;
            }
            // With room for five equal characters, "ABC DEF" puts out "ABC" here and goes on with
            // "DEF".
            if (!now.empty())
                fitted.push_back(now);
            now = text_width(word) <= width ? word : cut_to_fit(word, width, text_width);
        }
        // Pushed even when empty, so an empty line still takes up a row of the label.
        fitted.push_back(now);
    }
    return fitted;
}

}  // namespace gaugebench
