// What one browser's page is still to be sent, between the frame loop that
// marks it and the server's thread that takes it: the view's new size or
// state, and the rectangles of the panel that changed in it since. A client
// that falls behind is sent the latest picture of what changed, never a
// queue of old pictures.
#pragma once

#include "bench/draw/scaled_view.h"
#include "bench/serve/guarded.h"
#include "bench/serve/panel_views.h"
#include "bench/serve/patch.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace gaugebench {

// The panel's picture as last published, and that frame.
struct PanelPicture {
    PictureCopy copy;
    uint32_t frame = 0;
    double frame_end_ms = 0;  // since 1970
};

// One frame's changed pixels, shared by the clients that were up to date
// with the frame before: they are sent only those pixels.
struct FrameChanges {
    uint32_t frame = 0;
    double frame_end_ms = 0;
    std::vector<ChangedRect> rects;
};

// A view drawn at a screen's size (bench/draw/scaled_view.h), shared by the
// clients of that view whose screens give the same scale; drawn by the frame
// loop (FramePublisher::draw_scaled()).
struct ScaledPicture {
    ScaledPicture(const PanelView& view, double scale, uint32_t id);
    const std::string view_path;
    const PanelBox box;  // the view in the panel when made
    const double scale;
    const int width, height;
    const uint32_t id;             // tells its patches from the panel's (0) and from other views'
    ScaledViewRenderer renderer;   // the frame loop's own
    Guarded<PanelPicture> picture;  // as last drawn
};

// A patch taken to send, its pixels cut out of the picture or of a frame's changes.
struct OutgoingPatch {
    uint32_t frame = 0;
    double frame_end_ms = 0;
    PixelRect rect;  // in the panel's picture, or in a ScaledPicture's
    uint32_t source = 0;  // which: 0 the panel's, else the ScaledPicture's id
    PatchKind kind = PatchKind::Whole;
    Image image;
};

// What a client is sent next: the view's state when it changed (the JSON
// text), then its patches in order, placed in the view at `box`.
struct OutgoingBatch {
    std::string view_text;
    PanelBox box;
    std::vector<OutgoingPatch> patches;
};

class ClientQueue {
public:
    // `view`: the view as it is now, all of it to send first. `wake` is
    // called (from the frame loop) when there is something new to take.
    ClientQueue(std::string view_path, PatchFormat format, const std::optional<PanelView>& view,
                std::function<void()> wake, std::string feed = {});

    const std::string& view_path() const { return view_path_; }
    PatchFormat format() const { return format_; }

    // The frame loop: the frame's changes (those of the client's
    // ScaledPicture when it has one), for a view unchanged since the last
    // frame; a changed view is restart()ed by the publisher instead.
    void publish(const std::shared_ptr<const FrameChanges>& changes);
    // The frame loop: what the world waits for (`feed`, see view_message()),
    // sent with the view when it changes.
    void set_feed(const std::string& feed);
    // The view sent again from the start, from `scaled` (null: from the
    // panel's picture): its size, then all of its picture.
    void restart(const std::optional<PanelView>& view, std::shared_ptr<ScaledPicture> scaled);
    std::shared_ptr<ScaledPicture> scaled() const;
    // The page's room for the picture, in device pixels, once it said it.
    void set_screen(int width, int height);
    std::optional<std::pair<int, int>> screen() const;
    // The panel pixel under a pixel of what this client shows; none when
    // the view is hidden or gone or the pixel is outside it.
    std::optional<std::pair<int, int>> panel_point(int x, int y) const;

    // What waits, cut from `picture` (locked within this queue's lock, so that
    // the pixels are those of the frame the rectangles were marked for or a
    // later one); nothing when nothing waits.
    std::optional<OutgoingBatch> take(const Guarded<PanelPicture>& picture);
    bool waiting() const;
    // The view as last published.
    std::optional<PanelView> view() const;

private:
    struct Pending {
        std::optional<PanelView> view;
        std::string feed;
        std::shared_ptr<ScaledPicture> scaled;  // null: the view is cut from the panel's picture
        std::optional<std::pair<int, int>> screen;
        bool view_changed = true;
        std::vector<PixelRect> whole;  // panel pixels changed and not yet sent
        // A frame's changes within the view, when that is all there is to send.
        struct Changes {
            std::shared_ptr<const FrameChanges> frame;
            size_t index = 0;  // in frame->rects
            PixelRect rect;    // the part in the view
        };
        std::vector<Changes> changes;
        bool waiting() const { return view_changed || !whole.empty() || !changes.empty(); }
    };
    static void mark_changed(Pending& p, const std::shared_ptr<const FrameChanges>& changes);
    // What the client is sent, in its picture's pixels.
    static PixelRect shown_rect(const Pending& p);

    const std::string view_path_;
    const PatchFormat format_;
    const std::function<void()> wake_;
    Guarded<Pending> pending_;
};

// The text message that tells a page its view's size, title, whether it
// is shown and the night lighting, and what the world waits for (`feed`:
// "waiting for FlightGear", "" while its data flows), which the page shows
// over the instruments; `picture`, the size it is sent at when drawn at a
// screen's size.
std::string view_message(const std::optional<PanelView>& view, const std::string& feed = {},
                         std::optional<std::pair<int, int>> picture = {});

}  // namespace gaugebench
