#include "bench/serve/frame_publisher.h"

#include <algorithm>
#include <chrono>

namespace gaugebench {
namespace {

std::optional<PanelView> view_in(const PanelViews& views, const std::string& path)
{
    const PanelView* found = find_view(views, path);
    return found != nullptr ? std::optional<PanelView>(*found) : std::nullopt;
}

double now_epoch_ms()
{
    return std::chrono::duration<double, std::milli>(std::chrono::system_clock::now().time_since_epoch()).count();
}

}  // namespace

FramePublisher::FramePublisher(PanelViews views) : views_(std::move(views)) {}

void FramePublisher::publish(const uint32_t* argb, int width, int height, const std::vector<PixelRect>& changed,
                             PanelViews views)
{
    const bool anyone = clients() > 0;  // no client: no frame's changes to keep
    auto changes = std::make_shared<FrameChanges>();
    picture_.with([&](PanelPicture& p) {
        changes->rects = p.copy.take(argb, width, height, changed, anyone);
        ++p.frame;
        p.frame_end_ms = now_epoch_ms();
        changes->frame = p.frame;
        changes->frame_end_ms = p.frame_end_ms;
    });
    const std::shared_ptr<const FrameChanges> frame = changes;
    clients_.with([&](std::vector<std::shared_ptr<ClientQueue>>& clients) {
        for (const std::shared_ptr<ClientQueue>& client : clients)
            client->publish(view_in(views, client->view_path()), frame);
    });
    views_.with([&](PanelViews& v) { v = std::move(views); });
}

std::shared_ptr<ClientQueue> FramePublisher::add_client(const std::string& view_path, PatchFormat format,
                                                        std::function<void()> wake)
{
    return clients_.with([&](std::vector<std::shared_ptr<ClientQueue>>& clients) {
        const std::optional<PanelView> view = views_.with([&](const PanelViews& v) { return view_in(v, view_path); });
        clients.push_back(std::make_shared<ClientQueue>(view_path, format, view, std::move(wake)));
        return clients.back();
    });
}

void FramePublisher::remove_client(const ClientQueue* queue)
{
    clients_.with([&](std::vector<std::shared_ptr<ClientQueue>>& clients) {
        clients.erase(std::remove_if(clients.begin(), clients.end(),
                                     [&](const std::shared_ptr<ClientQueue>& c) { return c.get() == queue; }),
                      clients.end());
    });
}

size_t FramePublisher::clients() const
{
    return clients_.with([](const std::vector<std::shared_ptr<ClientQueue>>& c) { return c.size(); });
}

bool FramePublisher::waiting() const
{
    return clients_.with([](const std::vector<std::shared_ptr<ClientQueue>>& clients) {
        return std::any_of(clients.begin(), clients.end(), [](const auto& c) { return c->waiting(); });
    });
}

}  // namespace gaugebench
