/*
 * Encodes patches on a thread pool and hands the results back through the io_context. Requests
 * with an equal key share one entry, which holds either the callbacks still waiting or the
 * finished picture. The pool's threads never touch an entry's contents, so no lock is needed.
 */
#include "bench/serve/patch_encoder.h"

#include <boost/asio/post.hpp>

namespace gaugebench {

PatchEncoder::PatchEncoder(boost::asio::io_context& io, unsigned threads) : io_(io), pool_(threads) {}

PatchEncoder::~PatchEncoder() { stop(); }

void PatchEncoder::stop()
{
    // Stopping first drops queued jobs, whose callbacks then never run; join alone would work
    // through them.
    pool_.stop();
    pool_.join();
}

// Encodings of this frame and the one before are kept: a client still on
// the frame before may ask for them.
void PatchEncoder::forget_before(uint32_t frame)
{
    for (auto i = entries_.begin(); i != entries_.end();)
        i = std::get<0>(i->first) + 1 < frame ? entries_.erase(i) : std::next(i);
}

void PatchEncoder::encode(OutgoingPatch patch, PatchFormat format, std::function<void(Picture)> done)
{
    if (patch.frame > newest_frame_) {
        newest_frame_ = patch.frame;
        forget_before(newest_frame_);
    }
    const PixelRect& r = patch.rect;
    const Key key{patch.frame, patch.source, patch.kind, r.x, r.y, r.width, r.height, format};
    std::shared_ptr<Entry>& entry = entries_[key];
    if (entry && entry->picture) {
        boost::asio::post(io_, [picture = entry->picture, done = std::move(done)] { done(picture); });
        return;
    }
    if (entry) {
        entry->waiting.push_back(std::move(done));
        return;
    }
    entry = std::make_shared<Entry>();
    entry->waiting.push_back(std::move(done));
    boost::asio::post(pool_, [this, entry, image = std::move(patch.image), format] {
        Picture picture = std::make_shared<const std::vector<uint8_t>>(encode_patch(image, format));
        boost::asio::post(io_, [entry, picture = std::move(picture)] {
            // Set before the callbacks run: one that calls encode again for this key then takes
            // the finished path and does not grow `waiting` during the loop.
            entry->picture = picture;
            for (auto& waiting : entry->waiting)
                waiting(picture);
            entry->waiting.clear();
        });
    });
}

}  // namespace gaugebench
