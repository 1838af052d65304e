// A panel's picture kept up to date frame by frame: each shown window with
// its background and gauges, laid out as render_panel() lays them out.
// Only what changed is drawn again, and update() says where that was, so a
// window on screen can upload just those rectangles.
//
//   gaugebench::PanelRenderer renderer;
//   for (;;) {
//       bench.run_frame();
//       for (const gaugebench::PixelRect& r : renderer.update(panel, bench, options))
//           upload(renderer.argb(), renderer.width(), r);
//   }
//
// A renderer follows one panel through its frames; for another panel, or
// the same panel loaded again, use a new renderer (its caches hold the
// panel's gauges and bitmaps by address).
#pragma once

#include "bench/draw/render.h"
#include "bench/draw/surface.h"
#include "bench/world/panel.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace gaugebench {

class PanelRenderer {
public:
    PanelRenderer();
    // Composites through `compositor` (make_compositor()'s by default).
    explicit PanelRenderer(std::unique_ptr<Compositor> compositor);
    // Only `region` of the panel's picture (panel pixels; not empty), drawn at `scale` picture
    // pixels per panel pixel: the gauges and backgrounds drawn at that size, not the picture
    // stretched. Edges fall on the panel's edges times the scale, rounded.
    PanelRenderer(const PixelRect& region, double scale);
    ~PanelRenderer();
    PanelRenderer(const PanelRenderer&) = delete;
    PanelRenderer& operator=(const PanelRenderer&) = delete;

    // Brings the panel's picture up to date (the panel's shown windows, as render_panel() lays them out)
    // and returns the rectangles that changed since the last call: all of it on the first call, after a
    // change of size or of options, or after a window was shown or hidden.
    const std::vector<PixelRect>& update(const Panel& panel, const Bench& bench, const RenderOptions& options);
    int width() const;
    int height() const;
    // Whether the picture was last drawn at night.
    bool night() const;
    // The picture as premultiplied 0xAARRGGBB words, `width()` per row (what an SDL ARGB8888 texture takes).
    const uint32_t* argb() const;
    // The picture as an Image (RGBA bytes), for PNGs and video.
    Image image() const;
    // Forget every cache: the next update() draws everything (for the cold-frame benchmark). The
    // bitmaps' and window backgrounds' pictures, made once when first drawn, are kept.
    void invalidate();

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace gaugebench
