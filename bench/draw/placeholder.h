// The picture of a placeholder: a gauge of the panel whose module is not
// loaded, drawn as a hatched box labelled with its name, its module and its
// rectangle, so that the builder sees where it goes among the gauges that run.
#pragma once

#include "bench/draw/surface.h"

#include <string>
#include <vector>

namespace gaugebench {

// The part `part` (in the box's pixels) of a `width` x `height` box with
// `lines` written in it, top down, each kept to the box's width (broken at
// its spaces, cut short where a word alone is too wide). Natively the lines
// are set in type by cairo; the Windows build, which has no cairo, sets
// them in the system's type by GDI.
Surface placeholder_picture(const std::vector<std::string>& lines, int width, int height, const PixelRect& part,
                            bool night);

}  // namespace gaugebench
