// The publishing of a frame to the browsers: the frame loop hands over the
// panel's picture and what changed in it; this keeps a copy of the picture,
// works out the pixels that really changed and marks them for each client's
// queue, which wakes that client's sender. The frame loop never waits for a
// browser: a client's sender takes what it needs from here under the locks
// below, each held for a copy at most.
#pragma once

#include "bench/serve/client_message.h"
#include "bench/serve/client_queue.h"
#include "bench/serve/guarded.h"
#include "bench/serve/panel_views.h"

#include <memory>
#include <vector>

namespace gaugebench {

class FramePublisher {
public:
    explicit FramePublisher(PanelViews views);

    // The frame loop, after each frame: the picture (premultiplied
    // 0xAARRGGBB words), the rectangles that changed in it since the last
    // publish, and the panel's views as they are now.
    void publish(const uint32_t* argb, int width, int height, const std::vector<PixelRect>& changed, PanelViews views);
    // What the world waits for ("" while its data flows), told to each page from the next publish on.
    void set_feed(const std::string& feed);

    // The frame loop, after publish(): draws the views that pages show at
    // their screens' sizes (those no page shows any more dropped) and marks
    // what changed in each for its clients.
    void draw_scaled(const Panel& panel, const Bench& bench, bool night);

    // A page's room for its picture ("size W H R"): the client is then sent
    // its view drawn at that size, shared with the clients of the same view
    // at the same scale; the panel's own pixels when the room is no larger
    // than the view, the view is hidden, or kMaxScaledViews are drawn already.
    void set_screen(ClientQueue& queue, const ClientMessage& size);

    // A client's queue, its view as it is now; the queue is marked from the next frame on.
    std::shared_ptr<ClientQueue> add_client(const std::string& view_path, PatchFormat format,
                                            std::function<void()> wake);
    void remove_client(const ClientQueue* queue);
    size_t clients() const;
    // Whether some client still waits to be sent something.
    bool waiting() const;

    // Calls `f` with the views as last published.
    template <typename F>
    decltype(auto) with_views(F&& f) const
    {
        return views_.with(std::forward<F>(f));
    }
    const Guarded<PanelPicture>& picture() const { return picture_; }

private:
    Guarded<PanelPicture> picture_;
    Guarded<PanelViews> views_;
    Guarded<std::string> feed_;
    // Lock order: clients_, then a queue's own lock, then picture_ (a queue
    // cuts its patches from the picture within its lock), views_ alone or
    // within clients_.
    struct Clients {
        std::vector<std::shared_ptr<ClientQueue>> queues;
        std::vector<std::shared_ptr<ScaledPicture>> scaled;  // those the queues use, and ones not yet drawn
        uint32_t next_scaled_id = 1;
    };
    // The ScaledPicture for a client's view and screen (under the clients' lock), or null.
    static std::shared_ptr<ScaledPicture> scaled_for(Clients& clients, const std::optional<PanelView>& view,
                                                     const std::optional<std::pair<int, int>>& screen);
    Guarded<Clients> clients_;
};

// Views drawn at screens' sizes at once (each a picture of up to kMaxViewPixels);
// a page past them is sent the panel's own pixels.
constexpr size_t kMaxScaledViews = 4;

}  // namespace gaugebench
