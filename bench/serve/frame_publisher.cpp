/*
 * Spreads each frame from the frame loop over the clients' queues. publish() stores the panel's
 * picture, then either restarts a queue whose view differs or marks the frame's changes in it.
 * draw_scaled() has to follow, since it takes over the frame number stored there and marks the
 * queues on enlarged pictures, which publish() passes by unless their view changed. Those pictures
 * are shared between queues and dropped once no queue holds them.
 */
#include "bench/serve/frame_publisher.h"

#include <algorithm>
#include <chrono>
#include <map>

namespace gaugebench {
namespace {

// Returns a copy, so the view stays valid after the lock on the views it was found in is released.
std::optional<PanelView> view_in(const PanelViews& views, const std::string& path)
{
    const PanelView* found = find_view(views, path);
    return found != nullptr ? std::optional<PanelView>(*found) : std::nullopt;
}

double now_epoch_ms()
{
    return std::chrono::duration<double, std::milli>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Part of the match for sharing a ScaledPicture: its renderer is built for one box, so a view that
// only moved in the panel needs a new one.
bool same_box(const PanelBox& a, const PanelBox& b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// The ScaledPictures no client uses any more, dropped.
void drop_unused(std::vector<std::shared_ptr<ScaledPicture>>& scaled,
                 const std::vector<std::shared_ptr<ClientQueue>>& queues)
{
    // Needs the clients' lock held by the caller; each scaled() call takes that queue's own lock
    // within it.
    std::erase_if(scaled, [&](const std::shared_ptr<ScaledPicture>& picture) {
        return std::none_of(queues.begin(), queues.end(), [&](const auto& q) { return q->scaled() == picture; });
    });
}

}  // namespace

// The callers hand the result to restart() under the same clients' lock, so a picture just made
// cannot be dropped as unused before its queue holds it.
std::shared_ptr<ScaledPicture> FramePublisher::scaled_for(Clients& clients, const std::optional<PanelView>& view,
                                                          const std::optional<std::pair<int, int>>& screen)
{
    if (!view || !view->shown || !screen)
        return nullptr;
    const double scale = fit_view_scale(view->box.width, view->box.height, screen->first, screen->second);
    if (scale <= 1)
        return nullptr;
    // Exact comparison of the scales is enough: equal view and screen sizes give the same double,
    // and a near miss only costs a separate picture.
    for (const std::shared_ptr<ScaledPicture>& picture : clients.scaled)
        if (picture->view_path == view->path && same_box(picture->box, view->box) && picture->scale == scale)
            return picture;
    // Unused pictures go before the count, so that they don't take a place under the limit from
    // this client.
    drop_unused(clients.scaled, clients.queues);
    if (clients.scaled.size() >= kMaxScaledViews)
        return nullptr;
    clients.scaled.push_back(std::make_shared<ScaledPicture>(*view, scale, clients.next_scaled_id++));
    return clients.scaled.back();
}

void FramePublisher::set_screen(ClientQueue& queue, const ClientMessage& size)
{
    // Page pixels to device pixels, rounded down: 801 at a ratio of 1250 thousandths gives 1001.
    // The product is formed in 64 bits because it can exceed an int before the division.
    auto device = [&](int css) { return static_cast<int>(int64_t{css} * size.pixel_ratio_milli / 1000); };
    clients_.with([&](Clients& clients) {
        queue.set_screen(device(size.x), device(size.y));
        const std::optional<PanelView> view = queue.view();
        std::shared_ptr<ScaledPicture> scaled = scaled_for(clients, view, queue.screen());
        // A new size that leads to the same picture, or still to none, sends nothing again.
        if (scaled != queue.scaled())
            queue.restart(view, std::move(scaled));
    });
}

void FramePublisher::draw_scaled(const Panel& panel, const Bench& bench, bool night)
{
    // The copied pointers keep the pictures alive while they are drawn without the clients' lock,
    // so clients can come and go meanwhile. They also keep the addresses used as keys below from
    // being reused.
    const std::vector<std::shared_ptr<ScaledPicture>> pictures = clients_.with([](Clients& clients) {
        drop_unused(clients.scaled, clients.queues);
        return clients.scaled;
    });
    if (pictures.empty())
        return;
    // (Plain variables, not a structured binding: the lambdas below capture them.)
    const std::pair<uint32_t, double> latest =
        picture_.with([](const PanelPicture& p) { return std::pair<uint32_t, double>(p.frame, p.frame_end_ms); });
    const uint32_t frame = latest.first;
    const double frame_end_ms = latest.second;
    RenderOptions options;
    options.night = night;
    std::map<const ScaledPicture*, std::shared_ptr<const FrameChanges>> changes;
    for (const std::shared_ptr<ScaledPicture>& scaled : pictures) {
        const std::vector<PixelRect>& changed = scaled->renderer.update(panel, bench, options);
        auto c = std::make_shared<FrameChanges>();
        c->frame = frame;
        c->frame_end_ms = frame_end_ms;
        // Pixels and frame number change under one lock, so a queue cutting patches from this
        // picture never pairs new pixels with an old number.
        scaled->picture.with([&](PanelPicture& p) {
            const ScaledViewRenderer& r = scaled->renderer;
            c->rects = p.copy.take(r.argb(), r.width(), r.height(), changed);
            p.frame = frame;
            p.frame_end_ms = frame_end_ms;
        });
        changes[scaled.get()] = std::move(c);
    }
    // Each queue is looked up by the picture it holds now, which set_screen() may have replaced
    // during the drawing.
    clients_.with([&](Clients& clients) {
        for (const std::shared_ptr<ClientQueue>& queue : clients.queues) {
            const std::shared_ptr<ScaledPicture> scaled = queue->scaled();
            const auto found = scaled ? changes.find(scaled.get()) : changes.end();
            if (found != changes.end())  // one made since is drawn at the next frame
                queue->publish(found->second);
        }
    });
}

FramePublisher::FramePublisher(PanelViews views) : views_(std::move(views)) {}

void FramePublisher::publish(const uint32_t* argb, int width, int height, const std::vector<PixelRect>& changed,
                             PanelViews views)
{
    const bool anyone = clients() > 0;  // no client: no frame's changes to keep
    auto changes = std::make_shared<FrameChanges>();
    // The picture's lock is released before the clients' lock is taken; holding it on would
    // reverse the order in which a queue takes them.
    picture_.with([&](PanelPicture& p) {
        changes->rects = p.copy.take(argb, width, height, changed, anyone);
        ++p.frame;
        p.frame_end_ms = now_epoch_ms();
        changes->frame = p.frame;
        changes->frame_end_ms = p.frame_end_ms;
    });
    const std::shared_ptr<const FrameChanges> frame = changes;
    const std::string feed = feed_.with([](const std::string& f) { return f; });
    clients_.with([&](Clients& clients) {
        for (const std::shared_ptr<ClientQueue>& client : clients.queues) {
            client->set_feed(feed);
            // Compared with what the queue itself last got, not with views_, so a client added
            // with older views is caught up here.
            const std::optional<PanelView> view = view_in(views, client->view_path());
            if (view != client->view())  // moved, resized, shown, hidden or gone: all of it again
                client->restart(view, scaled_for(clients, view, client->screen()));
            else if (!client->scaled())  // a view drawn at its screen's size is marked by draw_scaled()
                client->publish(frame);
        }
    });
    // Stored last because the loop above still reads the views, and the move empties them.
    views_.with([&](PanelViews& v) { v = std::move(views); });
}

std::shared_ptr<ClientQueue> FramePublisher::add_client(const std::string& view_path, PatchFormat format,
                                                        std::function<void()> wake)
{
    // Held from reading the view until the queue is in the list, so publish() cannot run its loop
    // in between and miss the client. The queue starts without a screen size, hence on the panel's
    // own pixels.
    return clients_.with([&](Clients& clients) {
        const std::optional<PanelView> view = views_.with([&](const PanelViews& v) { return view_in(v, view_path); });
        std::string feed = feed_.with([](const std::string& f) { return f; });
        clients.queues.push_back(std::make_shared<ClientQueue>(view_path, format, view, std::move(wake), std::move(feed)));
        return clients.queues.back();
    });
}

void FramePublisher::remove_client(const ClientQueue* queue)
{
    // Matched by address; an unknown queue changes nothing. A ScaledPicture it alone used stays in
    // the list until the next drop_unused().
    clients_.with([&](Clients& clients) {
        std::erase_if(clients.queues, [&](const std::shared_ptr<ClientQueue>& c) { return c.get() == queue; });
    });
}

void FramePublisher::set_feed(const std::string& feed)
{
    feed_.with([&](std::string& f) { f = feed; });
}

size_t FramePublisher::clients() const
{
    return clients_.with([](const Clients& c) { return c.queues.size(); });
}

bool FramePublisher::waiting() const
{
    return clients_.with([](const Clients& clients) {
        return std::any_of(clients.queues.begin(), clients.queues.end(), [](const auto& c) { return c->waiting(); });
    });
}

}  // namespace gaugebench
