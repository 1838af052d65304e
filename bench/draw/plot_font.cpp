#include "bench/draw/plot_font.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>

#include <memory>
#include <vector>

namespace gaugebench {
namespace {

constexpr const char* kPlotFamily = "DejaVu Sans";

struct PatternDeleter {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
struct FontSetDeleter {
    void operator()(FcFontSet* s) const { FcFontSetDestroy(s); }
};
struct FontFaceDeleter {
    void operator()(cairo_font_face_t* f) const { cairo_font_face_destroy(f); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;
using FontFace = std::unique_ptr<cairo_font_face_t, FontFaceDeleter>;

// The characters of UTF-8 text, blanks and control characters left out
// (every font has those, or needs none); empty for text that is not UTF-8.
std::vector<FcChar32> characters(const std::string& text)
{
    std::vector<FcChar32> chars;
    const auto* bytes = reinterpret_cast<const FcChar8*>(text.data());
    int left = static_cast<int>(text.size());
    while (left > 0) {
        FcChar32 c = 0;
        const int used = FcUtf8ToUcs4(bytes, &c, left);
        if (used <= 0)
            return {};
        if (c > 0x20)
            chars.push_back(c);
        bytes += used;
        left -= used;
    }
    return chars;
}

bool has_all(const FcPattern* font, const std::vector<FcChar32>& chars)
{
    FcCharSet* set = nullptr;
    if (FcPatternGetCharSet(font, FC_CHARSET, 0, &set) != FcResultMatch)
        return false;
    for (FcChar32 c : chars)
        if (!FcCharSetHasChar(set, c))
            return false;
    return true;
}

// The face of the first font in fontconfig's order for the plot's family
// that has every character; null when that is the family's own first font
// (the current font does) or when none has them all.
FontFace face_for(const std::vector<FcChar32>& chars)
{
    Pattern pattern(FcNameParse(reinterpret_cast<const FcChar8*>(kPlotFamily)));
    if (!pattern)
        return nullptr;
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    const std::unique_ptr<FcFontSet, FontSetDeleter> sorted(FcFontSort(nullptr, pattern.get(), FcTrue, nullptr, &result));
    if (!sorted)
        return nullptr;
    for (int i = 0; i < sorted->nfont; ++i) {
        if (!has_all(sorted->fonts[i], chars))
            continue;
        if (i == 0)
            return nullptr;
        const Pattern prepared(FcFontRenderPrepare(nullptr, pattern.get(), sorted->fonts[i]));
        if (!prepared)
            return nullptr;
        FontFace face(cairo_ft_font_face_create_for_pattern(prepared.get()));
        if (cairo_font_face_status(face.get()) != CAIRO_STATUS_SUCCESS)
            return nullptr;
        return face;
    }
    return nullptr;
}

}  // namespace

void show_text_in_a_font_that_has_it(cairo_t* cr, const std::string& text)
{
    const FontFace face = face_for(characters(text));
    if (!face) {
        cairo_show_text(cr, text.c_str());
        return;
    }
    cairo_font_face_t* current = cairo_font_face_reference(cairo_get_font_face(cr));
    cairo_set_font_face(cr, face.get());
    cairo_show_text(cr, text.c_str());
    cairo_set_font_face(cr, current);
    cairo_font_face_destroy(current);
}

}  // namespace gaugebench
