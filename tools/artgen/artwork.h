// The artwork generator's catalogue: every bitmap of a module at its id, with
// its size and a function that paints it, plus the module's other resources.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace artgen {

struct Bitmap {
    uint32_t id;
    int width;
    int height;
    int bits_per_pixel;  // 8, or 4 for a few small bitmaps of no more than 16 colours
    std::function<void(cairo_t*)> paint;  // paints on a cleared (fully transparent) surface
};

struct RawResource {
    std::string type_name;  // e.g. "WAVE"
    uint32_t id;
    std::vector<uint8_t> bytes;
};

struct ModuleArtwork {
    std::string module;
    std::vector<Bitmap> bitmaps;
    std::vector<RawResource> raw;
};

// One function per module.
ModuleArtwork panel_gauges_artwork();
ModuleArtwork landing_gauges_artwork();
ModuleArtwork pressure_gauges_artwork();
ModuleArtwork timepiece_gauges_artwork();
ModuleArtwork panel_link_artwork();

}  // namespace artgen
