/*
 * Turns the datagrams of a simulator's link into the bench's world and variables, and carries the
 * bench's key events the other way. Once a frame, fill() reads what waits, renews the subscription
 * when due, notes whether the stream is live, queues and sends keys, and applies the latest
 * values. take() is the gate: just a frame it accepts replaces the stored values, which fill() and
 * write_variables() both read. Keys flow only after a first write_variables(), which tells the
 * source whose key events to follow.
 */
#include "bench/world/link_source.h"

#include "bench/host/number_text.h"
#include "bench/world/geodesy.h"
#include "frame/host_tokens.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace gaugebench {
namespace {

constexpr double kLatitudeUnitRadians = 1.5704136579503998e-07;  // host_token::kLatitude
constexpr double kFootM = 0.3048;
constexpr double kKnotKmh = 1.852;
// A flood of datagrams must not hold a frame up: what is left waits for the next.
constexpr int kMostDatagramsPerPoll = 4096;
// Keys sent a frame, the oldest not acknowledged first: the link applies them
// in order, a few a frame at most, and reads only so many datagrams a frame.
constexpr size_t kMostKeysPerFrame = 8;

// Copied byte by byte, since the datagram's bytes need not be aligned for a double.
double value_double(const link_wire::Value& v)
{
    double d = 0;
    std::memcpy(&d, v.bytes, 8);
    return d;
}

// Lowest byte first: 78 56 34 12 gives 0x12345678. The last byte is widened before its shift, as a
// byte of 0x80 or more would otherwise reach the sign bit of an int.
uint32_t value_word(const link_wire::Value& v)
{
    return v.bytes[0] | v.bytes[1] << 8 | v.bytes[2] << 16 | uint32_t(v.bytes[3]) << 24;
}

// A token the bench does not know counts as a double.
bool is_word(int32_t token)
{
    const VariableInfo* info = find_variable(token);
    return info != nullptr && info->form == VarForm::Int32;
}

// 0x2345 -> 123.45 MHz in kHz; a COM's 25 kHz steps put back the 5 kHz the
// four digits leave out (118.025 shows as 118.02).
int khz_of_bcd(uint32_t bcd, bool com)
{
    // Each hex digit stands for a decimal one: 0x1802 gives 1802, so 118020 kHz.
    const int digits = static_cast<int>((bcd >> 12 & 0xF) * 1000 + (bcd >> 8 & 0xF) * 100 + (bcd >> 4 & 0xF) * 10 + (bcd & 0xF));
    int khz = 100000 + digits * 10;
    // In 25 kHz steps the last digit shown is 0, 2, 5 or 7, and just 2 and 7 have lost a 5: 118020
    // becomes 118025.
    if (com && (digits % 10 == 2 || digits % 10 == 7))
        khz += 5;
    return khz;
}

// The small margin keeps a frame exactly one second old out despite rounding, so a steady 60
// frames a second counts 60 and not 61.
bool within_last_second(double t, double now_s) { return t > now_s - 1.0 + 1e-9; }

// Every token our gauges read, in the bench's list order.
std::vector<int32_t> subscribed_tokens()
{
    std::vector<int32_t> tokens;
    for (const VariableInfo& info : known_variables())
        if (info.token >= 1 && info.token <= link_wire::kMaxTokenId && tokens.size() < link_wire::kMaxTokens)
            tokens.push_back(info.token);
    return tokens;
}

}  // namespace

// The values may come in any order, so those that depend on others (altitude on the units, ground
// on altitude and height) are worked out after the loop. A token missing from the frame leaves its
// part of the world as it was.
void apply_link_values(const link_wire::Value* values, uint32_t count, World& world)
{
    using namespace host_token;
    AircraftState& a = world.aircraft.state;
    // Starts from the height the world has now, so that a frame without a radio height keeps it
    // and moves the ground with the aircraft.
    double height_agl_m = std::max(0.0, a.altitude_m - a.ground_elevation_m);
    double altitude = 0;
    bool have_altitude = false;
    for (uint32_t i = 0; i < count; ++i) {
        const link_wire::Value& v = values[i];
        const double d = value_double(v);
        switch (v.token) {
        case kTickCount: world.ticks = d; break;
        case kTimeOfDay: world.time_of_day_s = d; break;
        case kAdfSignal: world.reception.adf_signal = d; break;
        case kAdfBearing: world.reception.adf_bearing_deg = d; break;
        case kComFrequency: world.radios.com_khz = khz_of_bcd(value_word(v), true); break;
        case kNavFrequency: world.radios.nav_khz = khz_of_bcd(value_word(v), false); break;
        case kCourseDeviation: world.reception.course_deviation = d; break;
        case kGlideSlopeDeviation: world.reception.glide_deviation = d; break;
        // Either of the two lowest bits means a localizer; the third is the glide slope.
        case kNavFlags:
            world.reception.localizer = (value_word(v) & 0x3u) != 0;
            world.reception.glide_slope = (value_word(v) & 0x4u) != 0;
            break;
        case kIndicatedAirspeed: a.airspeed_kmh = d * kKnotKmh; break;
        // Comes in 256ths of a metre per second: 512 is 2 m/s.
        case kVerticalSpeed: a.vertical_speed_ms = d / 256.0; break;
        case kLatitude: a.latitude_deg = degrees(d * kLatitudeUnitRadians); break;
        case kAltitude: altitude = d; have_altitude = true; break;
        case kPressureSetting: world.radios.pressure_inhg = d; break;
        case kPitch: a.pitch_deg = d; break;
        // Brought to a signed angle: 350 becomes -10, while 180 stays.
        case kBank: a.bank_deg = d > 180.0 ? d - 360.0 : d; break;
        case kCompassHeading: a.heading_deg = d; break;
        case kUnitSystem: world.metric = d == 2.0; break;
        case kRadioHeight: height_agl_m = d; break;
        default: break;
        }
    }
    // Feet unless the units are metric: 1000 becomes 304.8 m.
    if (have_altitude)
        a.altitude_m = world.metric ? altitude : altitude * kFootM;
    // The ground follows from the other two: at 1500 m with 300 m below, it lies at 1200 m.
    a.ground_elevation_m = a.altitude_m - height_agl_m;
    // Should the stream stop, the bench's own flying holds what the simulator last showed.
    world.aircraft.target_altitude_m = a.altitude_m;
    world.aircraft.target_speed_kmh = a.airspeed_kmh;
    world.aircraft.climb_rate_ms = 0;
}

LinkSource::LinkSource(DatagramPort& port, uint32_t session) : port_(port), session_(session) {}

// The buffer starts at the largest datagram and is cut to the length written. It carries
// keys_done_, from which a link started again learns which keys are behind it.
std::string LinkSource::subscription() const
{
    const std::vector<int32_t> tokens = subscribed_tokens();
    std::string datagram(link_wire::kMaxDatagramBytes, '\0');
    datagram.resize(link_wire::write_subscribe(reinterpret_cast<uint8_t*>(datagram.data()), datagram.size(), session_,
                                               keys_done_, tokens.data(), static_cast<uint32_t>(tokens.size())));
    return datagram;
}

// Stamped with the time of the last poll(), from which fill() reckons when the next is due.
void LinkSource::subscribe()
{
    port_.send(subscription());
    subscribed_s_ = now_s_;
}

bool LinkSource::poll(double time_s)
{
    now_s_ = time_s;
    // Rounded, not cut, so that a time a hair below a frame's start still gives that frame; a
    // negative time counts as frame 0, since the number is unsigned.
    port_.at_frame(static_cast<uint64_t>(std::llround(std::max(time_s, 0.0) / kFrameSeconds)));
    const uint64_t before = frames_;
    for (int i = 0; i < kMostDatagramsPerPoll; ++i) {
        std::optional<std::string> datagram = port_.receive();
        if (!datagram)
            break;
        take(*datagram, time_s);
    }
    // Arrival times are kept oldest first, so the stale ones are all at the front.
    while (!recent_s_.empty() && !within_last_second(recent_s_.front(), time_s))
        recent_s_.pop_front();
    return frames_ != before;
}

void LinkSource::take(const std::string& datagram, double time_s)
{
    link_wire::Message& m = message_;
    if (link_wire::read(reinterpret_cast<const uint8_t*>(datagram.data()), datagram.size(), &m) != link_wire::kReadOk ||
        m.kind != link_wire::kFrame || m.session != session_) {
        ++dropped_;
        return;
    }
    if (frames_ > 0) {
        // With 100 the latest, 92 to 100 are late, a repeated 100 among them, and 91 or lower
        // means a restart.
        if (m.frame <= latest_frame_ && latest_frame_ - m.frame <= kLinkLateWithinFrames) {
            ++late_;
            return;
        }
        // From 100 to 103 two are lost, 101 and 102. One that still arrives afterwards is counted
        // late and stays counted as lost.
        if (m.frame > latest_frame_)
            lost_ += m.frame - latest_frame_ - 1;
        else
            ++restarts_;  // numbered from the start again: the simulator's link started again
        longest_gap_s_ = std::max(longest_gap_s_, time_s - latest_s_);
    }
    latest_frame_ = m.frame;
    latest_s_ = time_s;
    ++frames_;
    recent_s_.push_back(time_s);
    value_count_ = m.count;
    // Copied out, because message_ is read into again by the next datagram, even one that is then
    // left as late.
    std::copy(m.values, m.values + m.count, values_);
    keys_refused_ = m.keys_refused;
    // Acknowledged: these need no resending. A link started again knows
    // nothing of them and takes this bench's count with its next subscription.
    keys_done_ = std::min<uint32_t>(std::max(keys_done_, m.keys_done), next_sequence_ - 1);
    // Held between what was acknowledged before and the last number given out: if 5 keys were
    // numbered and a frame claims 9, it counts as 5, or later keys would be taken as done before
    // they were sent. The queue is in sequence order, so the front is enough.
    while (!pending_.empty() && pending_.front().sequence <= keys_done_)
        pending_.pop_front();
}

// Needs live_now_ up to date, so note_silence() comes first.
void LinkSource::queue_new_key_events()
{
    if (bench_ == nullptr)
        return;
    for (const KeyEvent& k : bench_->events().key_events_since(key_position_)) {
        if (live_now_)
            pending_.push_back({next_sequence_++, k.id, k.value});
        else
            ++keys_while_away_;  // not for a simulator that is not there to take it now
    }
    // Moved on past the skipped events too, so none made during a silence is sent when the
    // simulator returns.
    key_position_ = bench_->events().end().key_events;
}

// Sending removes nothing from the queue; take() does, on acknowledgement. With 10 waiting, the
// first 8 go each time, and the ninth has its turn once an earlier one is acknowledged.
void LinkSource::send_pending_keys()
{
    std::string datagram(link_wire::kKeyBytes, '\0');
    for (size_t i = 0; i < pending_.size() && i < kMostKeysPerFrame; ++i) {
        const PendingKey& k = pending_[i];
        link_wire::write_key(reinterpret_cast<uint8_t*>(datagram.data()), datagram.size(), session_, k.sequence, k.id,
                             k.value);
        port_.send(datagram);
    }
}

void LinkSource::note_silence(double time_s)
{
    const bool was_live = live_now_;
    live_now_ = live(time_s);
    // Counted on the change from live to quiet, so the wait before the first frame is no silence.
    if (was_live && !live_now_)
        ++silences_;
    // The first frame of a run passes without a note, as nothing has gone quiet before it.
    if (!link_note_ || was_live == live_now_ || (!was_live && silences_ == 0))
        return;
    char line[120];
    if (!live_now_)
        std::snprintf(line, sizeof line, "the simulator went quiet at %.1f s (no frame for %.0f s); waiting for it", time_s,
                      kLinkSilenceS);
    else
        std::snprintf(line, sizeof line, "the simulator is back at %.1f s", time_s);
    link_note_(line);
}

void LinkSource::fill(World& world, double time_s)
{
    // The wait comes only when nothing new was there, and its end may bring no frame: then the
    // last values stand.
    bool fresh = poll(time_s);
    if (!fresh && frame_wait_s_ > 0) {
        port_.wait_for_datagram(frame_wait_s_);
        fresh = poll(time_s);
    }
    // A negative time means never subscribed. The margin keeps rounding from putting the renewal
    // off by a frame.
    const bool subscribing = subscribed_s_ < 0 || time_s - subscribed_s_ >= kLinkSubscribeEveryS - 1e-9;
    if (subscribing)
        subscribe();
    note_silence(time_s);
    queue_new_key_events();
    // While the simulator is quiet, what waits goes again with each subscription only.
    if (live_now_ || subscribing)
        send_pending_keys();
    // Applied again even when nothing new came, over whatever else changed the world; before the
    // first frame the world is left alone.
    if (frames_ > 0)
        apply_link_values(values_, value_count_, world);
}

void LinkSource::write_variables(Bench& bench) const
{
    // A bench seen for the first time is followed from its present end of events, so its earlier
    // keys are not sent.
    if (bench_ != &bench) {
        bench_ = &bench;
        key_position_ = bench.events().end().key_events;
    }
    for (uint32_t i = 0; i < value_count_; ++i) {
        const link_wire::Value& v = values_[i];
        // Integers go in as their bits, not by way of a double.
        if (is_word(v.token))
            bench.set_var_bits(v.token, value_word(v));
        else
            bench.set_var(v.token, value_double(v));
    }
}

std::optional<LinkHealth> LinkSource::link_health() const
{
    LinkHealth h;
    h.packets_per_s = static_cast<double>(std::count_if(recent_s_.begin(), recent_s_.end(),
                                                        [this](double t) { return within_last_second(t, now_s_); }));
    // -1 says that no frame has come yet.
    h.age_s = frames_ > 0 ? now_s_ - latest_s_ : -1.0;
    h.packets = frames_;
    h.late = late_;
    h.dropped = dropped_;
    h.lost = lost_;
    h.gaps = silences_;
    h.longest_gap_s = longest_gap_s_;
    // take() measures a gap only when the next frame ends it, so one still running is added here:
    // with 1.5 s the longest and 3.2 s since the last frame, 3.2 is reported.
    if (frames_ > 0 && h.age_s > kLinkSilenceS)
        h.longest_gap_s = std::max(h.longest_gap_s, h.age_s);
    // Ordinary spacing between frames is not reported as a gap: 0.4 s becomes 0.
    if (h.longest_gap_s <= kLinkSilenceS)
        h.longest_gap_s = 0;
    h.in_gap = !live_now_;
    return h;
}

std::string LinkSource::status() const { return live_now_ ? std::string() : "waiting for the simulator"; }

std::vector<std::string> LinkSource::summary() const
{
    std::vector<std::string> lines;
    lines.push_back("simulator: " + counted(frames_, "frame") + " read (up to its frame " + std::to_string(latest_frame_) +
                    "), " + std::to_string(lost_) + " lost, " + std::to_string(late_) + " late (out of order), " +
                    std::to_string(dropped_) + " dropped (not a frame of this session); its link started again " +
                    counted(restarts_, "time") + "; the stream went quiet " + counted(silences_, "time"));
    lines.push_back("simulator: key events: " + std::to_string(keys_sent()) + " sent, " + std::to_string(keys_done_) +
                    " acknowledged, " + std::to_string(keys_refused_) + " refused by the simulator, " +
                    std::to_string(pending_.size()) + " waiting; " + std::to_string(keys_while_away_) +
                    " not sent, made while the simulator was quiet");
    const LinkHealth health = *link_health();
    // The rate here is the mean over the whole run, unlike packets_per_s, which covers the last
    // second.
    lines.push_back(link_health_line("simulator", "frames", "frame", now_s_ > 0 ? static_cast<double>(frames_) / now_s_ : 0.0,
                                     health));
    if (!live_now_)
        lines.push_back("simulator: waiting for the simulator at the end (no frame for more than 1 s)");
    lines.insert(lines.end(), summary_notes_.begin(), summary_notes_.end());
    return lines;
}

}  // namespace gaugebench
