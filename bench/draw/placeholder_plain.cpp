// Placeholders in the Windows build (no cairo there): the label written in
// a 3x5 pixel font, doubled, over the box. Letters show in capitals.
#include "bench/draw/placeholder.h"
#include "bench/draw/placeholder_box.h"

#include <cctype>
#include <cstring>

namespace gaugebench {
namespace {

// Five rows of three pixels per glyph, top row first, '#' lit.
struct Glyph {
    char c;
    // Fifteen characters read row by row, so row r, column k is rows[r * 3 + k]; blanks count,
    // trailing ones too.
    const char* rows;
};
constexpr Glyph kFont[] = {
    {'0', "###"
          "# #"
          "# #"
          "# #"
          "###"},
    {'1', " # ##  #  # ###"}, {'2', "##   # # #  ###"}, {'3', "##   # ##   ###"}, {'4', "# ## ####  #  #"},
    {'5', "####  ##   ### "}, {'6', " ## #  #### ###"}, {'7', "###  #  # #  # "}, {'8', "#### # #### ###"},
    {'9', "#### ###  # ## "}, {'A', " # # ##### ## #"}, {'B', "## # ### # ### "}, {'C', " ###  #  #   ##"},
    {'D', "## # ## ## ### "}, {'E', "####  ## #  ###"}, {'F', "####  ## #  #  "}, {'G', " ###  # ## # ##"},
    {'H', "# ## ##### ## #"}, {'I', "### #  #  # ###"}, {'J', "  #  #  ## # # "}, {'K', "# ## ### # ## #"},
    {'L', "#  #  #  #  ###"}, {'M', "# ##### ## ## #"}, {'N', "## # ## ## ## #"}, {'O', " # # ## ## # # "},
    {'P', "## # ### #  #  "}, {'Q', " # # ## # ##  #"}, {'R', "## # ### # ## #"}, {'S', " ###   #   ### "},
    {'T', "### #  #  #  # "}, {'U', "# ## ## ## ####"}, {'V', "# ## ## ## # # "}, {'W', "# ## ## #######"},
    {'X', "# ## # # # ## #"}, {'Y', "# ## # #  #  # "}, {'Z', "###  # # #  ###"}, {'!', " #  #  #     # "},
    {',', "         #  #  "}, {'.', "            #  "}, {'-', "      ###      "}, {'_', "            ###"},
    {'(', " # #  #  #   # "}, {')', " #   #  #  # # "}, {':', "    #     #    "}, {'/', "  #  # #  #    "},
};

const char* glyph_rows(char c)
{
    // std::toupper is undefined for a negative char, hence the step through unsigned char for
    // bytes above 127.
    const char up = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // The length test keeps the caller's highest index, 4 * 3 + 2 = 14, inside the string; a
    // shorter entry would count as a missing glyph.
    for (const Glyph& g : kFont)
        if (g.c == up && std::strlen(g.rows) >= 15)
            return g.rows;
    return nullptr;  // a space, or a sign the font lacks
}

constexpr int kDot = 2;  // screen pixels per font pixel

}  // namespace

Surface placeholder_picture(const std::vector<std::string>& lines, int width, int height, const PixelRect& part,
                            bool night)
{
    Surface surface = placeholder_box(width, height, part, night);
    const uint32_t ink = placeholder_colour(kPlaceholderText, night);
    auto dot = [&](int x, int y) {  // in the box's pixels, kept inside its frame
        // Text that runs past the box is cut here, not wrapped: three pixels at each edge stay
        // free of ink.
        if (x < 3 || y < 3 || x >= width - 3 || y >= height - 3)
            return;
        // Box positions become surface positions by taking off the part's corner: with part.x =
        // 100, box column 105 is surface column 5. Dots outside the surface are dropped.
        const int i = x - part.x, j = y - part.y;
        if (i >= 0 && j >= 0 && i < surface.width() && j < surface.height())
            surface.data()[static_cast<size_t>(j) * surface.width() + i] = ink;
    };
    int top = 5;
    for (const std::string& line : lines) {
        int left = 5;
        for (char c : line) {
            if (const char* rows = glyph_rows(c))
                for (int r = 0; r < 5; ++r)
                    for (int k = 0; k < 3; ++k)
                        if (rows[r * 3 + k] == '#')
                            for (int a = 0; a < kDot; ++a)
                                for (int b = 0; b < kDot; ++b)
                                    dot(left + k * kDot + a, top + r * kDot + b);
            // Three glyph columns and a blank one, 8 screen pixels. A character without a glyph
            // moves on as well, and since the loop goes byte by byte, a two-byte UTF-8 letter
            // leaves two blanks.
            left += 4 * kDot;
        }
        // Five glyph rows and two blank ones, 14 screen pixels: the lines start at 5, 19, 33.
        top += 7 * kDot;
    }
    return surface;
}

}  // namespace gaugebench
