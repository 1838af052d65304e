// Text of a plot in a font that has its characters. Cairo's text functions
// draw a string in one font, a box for each character it lacks; the bench's
// own font, DejaVu Sans, has no CJK. So a string is drawn in the first font
// fontconfig ranks for DejaVu Sans that has all of its characters: DejaVu
// itself for Latin, Greek and Cyrillic text, an installed CJK font (Debian's
// fonts-wqy-zenhei or fonts-noto-cjk) for a title in Japanese. Native
// builds (cairo's FreeType and fontconfig back end).
#pragma once

#include <cairo.h>

#include <string>

namespace gaugebench {

// Draws `text` at the current point in the current size, in a font that has
// its characters (the current font when no installed font has them all);
// the current font stays as it was.
void show_text_in_a_font_that_has_it(cairo_t* cr, const std::string& text);

}  // namespace gaugebench
