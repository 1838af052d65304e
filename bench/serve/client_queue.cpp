#include "bench/serve/client_queue.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace gaugebench {
namespace {

// Past this many rectangles a client's waiting changes become one.
constexpr size_t kPendingRectsLimit = 8;

PixelRect box_rect(const PanelBox& box) { return {box.x, box.y, box.width, box.height}; }

}  // namespace

ScaledPicture::ScaledPicture(const PanelView& view, double scale_, uint32_t id_) :
    view_path(view.path),
    box(view.box),
    scale(scale_),
    width(static_cast<int>(std::lround(view.box.width * scale_))),
    height(static_cast<int>(std::lround(view.box.height * scale_))),
    id(id_),
    renderer(box_rect(view.box), scale_)
{
}

std::string view_message(const std::optional<PanelView>& view, const std::string& feed,
                         std::optional<std::pair<int, int>> picture)
{
    nlohmann::json m = {{"type", "view"}, {"feed", feed}};
    if (!view) {
        m["shown"] = false;
        m["gone"] = true;
    } else {
        const auto [width, height] = picture.value_or(std::pair(view->box.width, view->box.height));
        m["width"] = width;  // the picture's pixels
        m["height"] = height;
        m["view_width"] = view->box.width;  // the panel's
        m["view_height"] = view->box.height;
        m["shown"] = view->shown;
        m["title"] = view->title;
        m["night"] = view->night;
    }
    return m.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);  // a title need not be UTF-8
}

ClientQueue::ClientQueue(std::string view_path, PatchFormat format, const std::optional<PanelView>& view,
                         std::function<void()> wake, std::string feed)
    : view_path_(std::move(view_path)), format_(format), wake_(std::move(wake))
{
    pending_.with([&](Pending& p) {
        p.view = view;
        p.feed = std::move(feed);
        if (view && view->shown)
            add_rect(p.whole, box_rect(view->box), kPendingRectsLimit);
    });
}

PixelRect ClientQueue::shown_rect(const Pending& p)
{
    return p.scaled ? PixelRect{0, 0, p.scaled->width, p.scaled->height} : box_rect(p.view->box);
}

void ClientQueue::restart(const std::optional<PanelView>& view, std::shared_ptr<ScaledPicture> scaled)
{
    pending_.with([&](Pending& p) {
        p.view = view;
        p.scaled = std::move(scaled);
        p.view_changed = true;
        p.whole.clear();
        p.changes.clear();
        // A ScaledPicture not yet drawn gives nothing now, and all of it when first drawn.
        if (view && view->shown)
            add_rect(p.whole, shown_rect(p), kPendingRectsLimit);
    });
    wake_();
}

std::shared_ptr<ScaledPicture> ClientQueue::scaled() const
{
    return pending_.with([](const Pending& p) { return p.scaled; });
}

void ClientQueue::set_screen(int width, int height)
{
    pending_.with([&](Pending& p) { p.screen = std::pair(width, height); });
}

std::optional<std::pair<int, int>> ClientQueue::screen() const
{
    return pending_.with([](const Pending& p) { return p.screen; });
}

std::optional<std::pair<int, int>> ClientQueue::panel_point(int x, int y) const
{
    return pending_.with([&](const Pending& p) -> std::optional<std::pair<int, int>> {
        if (!p.view || !p.view->shown)
            return std::nullopt;
        const PixelRect shown = shown_rect(p);
        if (x < 0 || y < 0 || x >= shown.width || y >= shown.height)
            return std::nullopt;
        if (p.scaled)
            return p.scaled->renderer.panel_point(x, y);
        return std::pair(p.view->box.x + x, p.view->box.y + y);
    });
}

void ClientQueue::set_feed(const std::string& feed)
{
    const bool changed = pending_.with([&](Pending& p) {
        if (feed == p.feed)
            return false;
        p.feed = feed;
        p.view_changed = true;
        return true;
    });
    if (changed)
        wake_();
}

void ClientQueue::publish(const std::shared_ptr<const FrameChanges>& changes)
{
    const bool wake = pending_.with([&](Pending& p) {
        if (p.view && p.view->shown)
            mark_changed(p, changes);
        return p.waiting();
    });
    if (wake)
        wake_();
}

// Marks the frame's changes in the view as still to send: as changed pixels
// alone when nothing else waits, else as whole rectangles of the latest
// picture. With nothing waiting, what the client was last sent was taken
// from the frame before or one equal to it within its view (a frame that
// changed the view would have left something waiting), so this frame's
// changes bring it up to date.
void ClientQueue::mark_changed(Pending& p, const std::shared_ptr<const FrameChanges>& changes)
{
    const PixelRect box = shown_rect(p);
    const bool up_to_date = !p.waiting();
    for (size_t i = 0; i < changes->rects.size(); ++i) {
        const ChangedRect& c = changes->rects[i];
        const PixelRect r = intersect(c.rect, box);
        if (r.empty())
            continue;
        if (up_to_date && c.changes.width > 0)
            p.changes.push_back({changes, i, r});
        else
            add_rect(p.whole, r, kPendingRectsLimit);
    }
}

std::optional<OutgoingBatch> ClientQueue::take(const Guarded<PanelPicture>& picture)
{
    return pending_.with([&](Pending& p) -> std::optional<OutgoingBatch> {
        if (!p.waiting())
            return std::nullopt;
        OutgoingBatch batch;
        if (p.view_changed) {
            const PixelRect shown = p.view ? shown_rect(p) : PixelRect{};
            batch.view_text = view_message(p.view, p.feed, std::pair(shown.width, shown.height));
        }
        p.view_changed = false;
        if (p.view)
            batch.box = p.scaled ? PanelBox{0, 0, p.scaled->width, p.scaled->height} : p.view->box;
        const uint32_t source = p.scaled ? p.scaled->id : 0;
        // A frame's changes first: the whole rectangles, of the latest
        // picture, come over them.
        for (const Pending::Changes& c : p.changes) {
            const ChangedRect& changed = c.frame->rects[c.index];
            batch.patches.push_back({c.frame->frame, c.frame->frame_end_ms, c.rect, source, PatchKind::Changes,
                                     crop(changed.changes, changed.rect.x, changed.rect.y, c.rect)});
        }
        if (!p.whole.empty())
            (p.scaled ? p.scaled->picture : picture).with([&](const PanelPicture& now) {
                for (const PixelRect& r : p.whole)
                    batch.patches.push_back(
                        {now.frame, now.frame_end_ms, r, source, PatchKind::Whole, now.copy.crop(r)});
            });
        p.whole.clear();
        p.changes.clear();
        return batch;
    });
}

bool ClientQueue::waiting() const
{
    return pending_.with([](const Pending& p) { return p.waiting(); });
}

std::optional<PanelView> ClientQueue::view() const
{
    return pending_.with([](const Pending& p) { return p.view; });
}

}  // namespace gaugebench
