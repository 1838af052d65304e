// The publishing of a frame to the browsers: the frame loop hands over the
// panel's picture and what changed in it; this keeps a copy of the picture,
// works out the pixels that really changed and marks them for each client's
// queue, which wakes that client's sender. The frame loop never waits for a
// browser: a client's sender takes what it needs from here under the locks
// below, each held for a copy at most.
#pragma once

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
    // Lock order: clients_, then a queue's own lock, then picture_ (a queue
    // cuts its patches from the picture within its lock), views_ alone or
    // within clients_.
    Guarded<std::vector<std::shared_ptr<ClientQueue>>> clients_;
};

}  // namespace gaugebench
