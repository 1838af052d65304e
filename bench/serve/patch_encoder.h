// The patches' pictures encoded off the server's thread, on a few threads of
// their own, and kept for the frame: clients showing the same part of the
// panel in the same format share one encoding. Called on the server's
// thread (the io_context's) only; each answer comes back on it.
#pragma once

#include "bench/serve/client_queue.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/thread_pool.hpp>

#include <functional>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

namespace gaugebench {

class PatchEncoder {
public:
    using Picture = std::shared_ptr<const std::vector<uint8_t>>;

    PatchEncoder(boost::asio::io_context& io, unsigned threads);
    ~PatchEncoder();
    PatchEncoder(const PatchEncoder&) = delete;
    PatchEncoder& operator=(const PatchEncoder&) = delete;

    // `done` gets the patch's picture, on the server's thread, once encoded
    // (or found encoded); never within this call.
    void encode(OutgoingPatch patch, PatchFormat format, std::function<void(Picture)> done);

    // No more encoding: the threads end once the one they are on is done.
    void stop();

private:
    using Key = std::tuple<uint32_t, uint32_t, PatchKind, int, int, int, int, PatchFormat>;  // frame, source, ...
    struct Entry {
        Picture picture;  // null until encoded
        std::vector<std::function<void(Picture)>> waiting;
    };
    void forget_before(uint32_t frame);

    boost::asio::io_context& io_;
    boost::asio::thread_pool pool_;
    std::map<Key, std::shared_ptr<Entry>> entries_;
    uint32_t newest_frame_ = 0;
};

}  // namespace gaugebench
