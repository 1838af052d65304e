// The simulator itself as the world behind the panel, through panel_link's
// Link gauge (link/PROTOCOL.md): the bench subscribes to every host variable
// our gauges read, and each frame datagram the simulator sends becomes the
// variables the bench's gauges read, raw, and the world the trace shows.
// The key events the bench's gauges (and the scenario) send go to the
// simulator, numbered and sent again each frame until it acknowledges them
// (those made while it is quiet are not sent: it is not there to take them).
// A lost datagram holds the last values and is counted.
#pragma once

#include "bench/world/flightgear_source.h"
#include "bench/world/world_feed.h"
#include "frame/link_protocol.h"

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace gaugebench {

inline constexpr double kLinkSilenceS = 1.0;       // no frame for longer: a gap
inline constexpr double kLinkSubscribeEveryS = 1.0;
// A frame numbered at most this many below the latest came out of order and
// is left; one further below is the simulator's link started again, and taken.
inline constexpr uint32_t kLinkLateWithinFrames = 8;

// The world the simulator's values describe (exposed for tests): aircraft,
// the radios it reports, reception, time of day, units.
void apply_link_values(const link_wire::Value* values, uint32_t count, World& world);

class LinkSource : public WorldFeed {
public:
    // `session`: this bench's, not 0 (a replay gives the recorded one).
    LinkSource(DatagramPort& port, uint32_t session);

    // Live runs wait up to this long before a frame for the simulator's next
    // datagram, so that the bench runs one frame per simulator frame; 0 (a
    // replay): no waiting.
    void set_frame_wait(double seconds) { frame_wait_s_ = seconds; }
    // Told when the stream goes quiet and when it comes back.
    void set_link_notes(std::function<void(const std::string&)> note) { link_note_ = std::move(note); }

    // Reads every datagram waiting; true when a new frame was among them.
    bool poll(double time_s);
    // Subscribes (again), as it does every second.
    void subscribe();
    // The subscription as a datagram (for the wait before the run, sent
    // past the session's recording: a replay does not wait).
    std::string subscription() const;
    bool live(double time_s) const { return frames_ > 0 && time_s - latest_s_ <= kLinkSilenceS; }

    uint32_t session() const { return session_; }
    uint64_t frames() const { return frames_; }
    uint64_t lost() const { return lost_; }
    uint32_t simulator_frame() const { return latest_frame_; }
    uint64_t keys_sent() const { return next_sequence_ - 1; }
    uint64_t keys_acknowledged() const { return keys_done_; }

    void fill(World& world, double time_s) override;
    void write_variables(Bench& bench) const override;
    void radios_changed(const Radios&) override {}  // the key events go to the simulator instead
    std::string status() const override;
    std::vector<std::string> summary() const override;
    std::optional<LinkHealth> link_health() const override;

private:
    struct PendingKey {
        uint32_t sequence;
        uint32_t id;
        uint32_t value;
    };
    void take(const std::string& datagram, double time_s);
    void queue_new_key_events();
    void send_pending_keys();
    void note_silence(double time_s);

    DatagramPort& port_;
    // The bench whose key events go to the simulator: the one whose
    // variables the feed writes (known from the first write_variables, when
    // the run is set up, before any frame or key event).
    mutable const Bench* bench_ = nullptr;
    mutable uint64_t key_position_ = 0;  // the bench's key events up to here are queued
    uint32_t session_;
    double frame_wait_s_ = 0;
    std::function<void(const std::string&)> link_note_;
    link_wire::Message message_{};                   // the datagram being read
    link_wire::Value values_[link_wire::kMaxTokens]{};  // the latest frame's
    uint32_t value_count_ = 0;
    uint32_t latest_frame_ = 0;
    double latest_s_ = 0;
    double now_s_ = 0;
    double subscribed_s_ = -1;
    bool live_now_ = false;
    uint64_t frames_ = 0, lost_ = 0, late_ = 0, dropped_ = 0, restarts_ = 0, silences_ = 0;
    double longest_gap_s_ = 0;
    std::deque<double> recent_s_;
    uint32_t next_sequence_ = 1;
    uint32_t keys_done_ = 0;           // the last sequence the simulator acknowledged
    uint32_t keys_refused_ = 0;        // as the simulator counts them
    uint64_t keys_while_away_ = 0;     // made while no frame came: not sent
    std::deque<PendingKey> pending_;
};

}  // namespace gaugebench
