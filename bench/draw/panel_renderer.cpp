/*
 * Keeps a panel's screen between frames and redraws only the rectangles that changed. update()
 * lays out each window, brings the gauge pictures of the shown ones up to date, gathers dirty
 * rectangles, merges them, and only then composes them onto the screen. A change of layout, night
 * or screen size makes the whole screen dirty instead. The caches in State are matched by the
 * addresses of panel, windows and gauges, and its `drawn` flag stays false if an update throws, so
 * the next one starts with a full redraw.
 */
#include "bench/draw/panel_renderer.h"

#include "bench/draw/window_layers.h"

#include <algorithm>
#include <cmath>

namespace gaugebench {
namespace {

constexpr uint32_t kScreenBlack = 0xFF000000u;

bool touch(const PixelRect& a, const PixelRect& b)
{
    // With <= rather than <, rectangles that only share an edge or a corner count too: x 0..10 and
    // x 10..20 touch.
    return a.x <= b.x + b.width && b.x <= a.x + a.width && a.y <= b.y + b.height && b.y <= a.y + a.height;
}

PixelRect join(const PixelRect& a, const PixelRect& b)
{
    // The result is the bounding box, which can take in pixels of neither: 10 x 10 squares at
    // (0,0) and (10,10) join to 20 x 20 at (0,0).
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.width, b.x + b.width), y1 = std::max(a.y + a.height, b.y + b.height);
    return {x0, y0, x1 - x0, y1 - y0};
}

// Joins rectangles that overlap or touch until none do, so that no pixel
// is drawn twice and neighbouring gauges go up in one piece.
void merge_touching(std::vector<PixelRect>& rects)
{
    // Starts over after each join, because the grown rectangle may now reach one that was already
    // passed over. It ends because each join leaves one rectangle fewer.
    for (bool joined = true; joined;) {
        joined = false;
        for (size_t i = 0; i < rects.size() && !joined; ++i)
            for (size_t j = i + 1; j < rects.size(); ++j)
                if (touch(rects[i], rects[j])) {
                    rects[i] = join(rects[i], rects[j]);
                    rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(j));
                    joined = true;
                    break;
                }
    }
}

}  // namespace

struct PanelRenderer::State {
    // A window as last drawn, and the pictures it is drawn from.
    struct WindowState {
        const PanelWindow* window = nullptr;
        bool shown = false;
        PixelRect rect;  // the part of it on the screen
        Surface background;  // of that part
        // Together with background_night, these tell whether `background` can be kept.
        PixelRect background_whole, background_part;  // the background's size at the scale, and the part made
        bool background_night = false;
        std::vector<GaugeSlot> slots;  // rects on the screen
        // Runs parallel to `slots`: pictures[i] belongs to slots[i], so the two are replaced
        // together.
        std::vector<GaugePicture> pictures;
    };

    std::unique_ptr<Compositor> compositor;
    Surface screen;
    // One entry per window of the panel, in the panel's order, which is also the drawing order.
    std::vector<WindowState> windows;
    const Panel* panel = nullptr;
    bool night = false;
    bool drawn = false;
    // update() returns a reference to this, so the caller's list is overwritten by the next
    // update.
    std::vector<PixelRect> dirty;

    PixelRect region;  // of the panel's picture; empty: all of it
    double scale = 1;  // screen pixels per panel pixel

    // Lays the window out again; true when anything of where it shows changed.
    bool lay_out(WindowState& w, const PanelWindow& window, bool shown, PanelSize panel_screen);
    void compose(const PixelRect& area);
};

bool PanelRenderer::State::lay_out(WindowState& w, const PanelWindow& window, bool shown, PanelSize panel_screen)
{
    // Compared before w is overwritten below. A hidden window returns early but keeps its slots
    // and pictures for when it is shown again.
    bool moved = w.window != &window || w.shown != shown;
    if (w.window != &window) {
        w = WindowState{};
        w.window = &window;
    }
    w.shown = shown;
    if (!shown)
        return moved;
    const PanelBox at = Panel::place(window, panel_screen);
    // The window in the picture's pixels, and the part of it the picture holds.
    SlotPlacement placement{scale, at.x - region.x, at.y - region.y, {}};
    const PixelRect whole{placement.at_x(0), placement.at_y(0), placement.at_x(window.width_px) - placement.at_x(0),
                          placement.at_y(window.height_px) - placement.at_y(0)};
    const PixelRect rect = intersect(whole, screen.bounds());
    placement.clip = rect;
    moved = moved || !(rect == w.rect);
    w.rect = rect;
    // The visible part in the window's own scaled pixels: a window starting at x = -20 on the
    // screen has its part start at 20.
    const PixelRect part{rect.x - whole.x, rect.y - whole.y, rect.width, rect.height};
    if (!(w.background_whole == PixelRect{0, 0, whole.width, whole.height}) || !(w.background_part == part) ||
        w.background_night != night) {
        // Made before its size, part and night are recorded, so if this throws the old record does
        // not vouch for a background that was not made.
        w.background = window_background(window, night, whole.width, whole.height, part);
        w.background_whole = PixelRect{0, 0, whole.width, whole.height};
        w.background_part = part;
        w.background_night = night;
        moved = true;
    }
    // gauge_slots() reads an empty clip as no clip, so a window wholly off the screen must not
    // reach it.
    std::vector<GaugeSlot> slots = rect.empty() ? std::vector<GaugeSlot>{} : gauge_slots(window, night, placement);
    auto same_place = [](const GaugeSlot& a, const GaugeSlot& b) {
        return a.gauge == b.gauge && a.rect == b.rect && a.view == b.view && a.label == b.label;
    };
    // The four-iterator form also compares the lengths, so a gauge added or gone counts as a
    // change.
    if (std::equal(slots.begin(), slots.end(), w.slots.begin(), w.slots.end(), same_place))
        return moved;
    // A slot keeps its picture (and its bitmaps' pictures) while it shows the same gauge.
    std::vector<GaugePicture> pictures(slots.size());
    // Matched by position: if [A, B, C] becomes [B, C], neither slot matches and both start with
    // empty pictures. Two placeholders match as null gauges; the key in update_gauge_picture()
    // then tells whether to draw again.
    for (size_t i = 0; i < slots.size() && i < w.slots.size(); ++i)
        if (slots[i].gauge == w.slots[i].gauge)
            pictures[i] = std::move(w.pictures[i]);
    w.slots = std::move(slots);
    w.pictures = std::move(pictures);
    return true;
}

// Draws the screen inside `area` again from the windows' backgrounds and
// gauge pictures, later windows on top.
void PanelRenderer::State::compose(const PixelRect& area)
{
    // Black shows wherever no shown window covers the area.
    compositor->fill(screen, area, kScreenBlack);
    for (const WindowState& w : windows) {
        if (!w.shown)
            continue;
        const PixelRect inside = intersect(area, w.rect);
        if (inside.empty())
            continue;
        // Copy replaces what lower windows left here; the gauges then go over it in slot order.
        compositor->composite(screen, placed_at(w.background, w.rect.x, w.rect.y), inside,
                              Blend::Copy);
        for (size_t i = 0; i < w.slots.size(); ++i) {
            const PixelRect& r = w.slots[i].rect;
            const PixelRect part = intersect(inside, r);
            if (!part.empty())
                compositor->composite(screen, placed_at(w.pictures[i].surface(), r.x, r.y), part,
                                      Blend::Over);
        }
    }
}

PanelRenderer::PanelRenderer() : PanelRenderer(make_compositor()) {}

PanelRenderer::PanelRenderer(std::unique_ptr<Compositor> compositor) : state_(std::make_unique<State>())
{
    state_->compositor = std::move(compositor);
}
PanelRenderer::PanelRenderer(const PixelRect& region, double scale) : PanelRenderer()
{
    state_->region = region;
    state_->scale = scale;
}

// Defined here, where State is complete, as the unique_ptr needs to delete it.
PanelRenderer::~PanelRenderer() = default;

const std::vector<PixelRect>& PanelRenderer::update(const Panel& panel, const Bench& bench, const RenderOptions& options)
{
    State& s = *state_;
    const PanelSize panel_screen = panel.screen_size();
    // These are copies: a region changes sw and sh, while lay_out() still places windows by the
    // full panel_screen.
    auto [sw, sh] = panel_screen;
    if (!s.region.empty()) {
        sw = static_cast<int>(std::lround(s.region.width * s.scale));
        sh = static_cast<int>(std::lround(s.region.height * s.scale));
    }
    // Has to be worked out before the screen and night are replaced below. `drawn` is false on the
    // first call, after invalidate() and after an update that threw.
    bool everything = !s.drawn || s.panel != &panel || s.night != options.night || s.screen.width() != sw ||
                      s.screen.height() != sh;
    if (s.screen.width() != sw || s.screen.height() != sh)
        s.screen = Surface(sw, sh);
    s.night = options.night;
    const std::vector<PanelWindow>& windows = panel.windows();
    if (s.panel != &panel || s.windows.size() != windows.size()) {
        s.panel = &panel;
        s.windows.clear();
        s.windows.resize(windows.size());
        everything = true;
    }
    s.drawn = false;  // until the screen is whole again (drawing may throw)
    s.dirty.clear();
    for (size_t i = 0; i < windows.size(); ++i) {
        State::WindowState& w = s.windows[i];
        // This may set `everything` after earlier windows have already added rectangles; the
        // full-screen assignment after the loop replaces them.
        if (s.lay_out(w, windows[i], bench.window_shown(windows[i].config.ident), panel_screen))
            everything = true;
        if (!w.shown)
            continue;
        // The picture update must stay on the left of &&: it has to run even when everything is
        // redrawn anyway, since compose() reads the pictures.
        for (size_t g = 0; g < w.slots.size(); ++g)
            if (update_gauge_picture(w.pictures[g], w.slots[g], *s.compositor) && !everything)
                s.dirty.push_back(intersect(w.slots[g].rect, s.screen.bounds()));
    }
    if (everything)
        s.dirty.assign(1, s.screen.bounds());
    // Must come before merging, as touch() would accept an empty rectangle and join() would
    // stretch a neighbour to reach it.
    std::erase_if(s.dirty, [](const PixelRect& r) { return r.empty(); });
    merge_touching(s.dirty);
    // Composing waits until all shown windows are up to date, because a rectangle dirtied by one
    // window may also show parts of others above or below it.
    for (const PixelRect& r : s.dirty)
        s.compose(r);
    s.drawn = true;
    return s.dirty;
}

int PanelRenderer::width() const { return state_->screen.width(); }
int PanelRenderer::height() const { return state_->screen.height(); }
bool PanelRenderer::night() const { return state_->night; }
const uint32_t* PanelRenderer::argb() const { return state_->screen.data(); }
Image PanelRenderer::image() const { return image_from_surface(state_->screen); }

void PanelRenderer::invalidate()
{
    State& s = *state_;
    // Makes the next update redraw the whole screen; the layouts and backgrounds stay in place.
    s.drawn = false;
    for (State::WindowState& w : s.windows)
        for (GaugePicture& p : w.pictures)
            p.forget();
}

}  // namespace gaugebench
