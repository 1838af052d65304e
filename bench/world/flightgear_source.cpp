#include "bench/world/flightgear_source.h"
#include "bench/host/number_text.h"

#include "bench/world/geodesy.h"
#include "frame/host_tokens.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <variant>

namespace gaugebench {
namespace {

constexpr double kFootM = 0.3048;
constexpr double kKnotKmh = 1.852;
constexpr double kCourseFullScale = 127.0;  // host_token::kCourseDeviation at full deflection
constexpr double kGlideFullScale = 119.0;   // host_token::kGlideSlopeDeviation at full deflection
// A flood of datagrams must not hold a frame up: what is left waits for the next.
constexpr int kMostDatagramsPerPoll = 4096;

RadioReception reception_of(const FlightgearPacket& p)
{
    RadioReception r;
    r.adf_signal = p.adf_in_range ? kAdfReceivedSignal : 0.0;
    r.adf_bearing_deg = wrap_deg_360(p.adf_bearing_deg);
    r.localizer = p.nav_in_range && p.nav_loc;
    if (r.localizer)
        r.course_deviation = std::clamp(p.nav_deflection * kCourseFullScale, -kCourseFullScale, kCourseFullScale);
    r.glide_slope = r.localizer && p.nav_has_gs && p.gs_in_range;
    // FlightGear's needle goes up when the aircraft is below the path; the host's deviation is positive above it.
    if (r.glide_slope)
        r.glide_deviation = std::clamp(-p.gs_deflection * kGlideFullScale, -kGlideFullScale, kGlideFullScale);
    return r;
}

bool same_pressure(double a, double b) { return std::fabs(a - b) < 0.005; }

// The second up to `now_s`, its start left out, with room for the rounding of frame times
// (frame 37's time less a second is not quite frame 19's).
bool within_last_second(double t, double now_s) { return t > now_s - 1.0 + 1e-9; }

}  // namespace

void apply_packet(const FlightgearPacket& p, World& world)
{
    AircraftState& a = world.aircraft.state;
    a.latitude_deg = p.latitude_deg;
    a.longitude_deg = p.longitude_deg;
    a.heading_deg = wrap_deg_360(p.heading_deg);
    a.altitude_m = p.altitude_indicated_ft * kFootM;
    a.ground_elevation_m = a.altitude_m - p.altitude_agl_ft * kFootM;  // so that height above the ground is FlightGear's
    a.airspeed_kmh = p.airspeed_kt * kKnotKmh;
    a.vertical_speed_ms = p.vertical_speed_fpm * kFootM / 60.0;
    a.pitch_deg = p.pitch_deg;
    a.bank_deg = p.roll_deg;
    // Should the stream stop, the bench's own flying holds what FlightGear last showed.
    world.aircraft.target_altitude_m = a.altitude_m;
    world.aircraft.target_speed_kmh = a.airspeed_kmh;
    world.aircraft.climb_rate_ms = 0;

    world.radios.adf_khz = static_cast<int>(std::lround(p.adf_khz));
    world.radios.com_khz = static_cast<int>(std::lround(p.com_mhz * 1000.0));
    world.radios.nav_khz = static_cast<int>(std::lround(p.nav_mhz * 1000.0));
    world.radios.pressure_inhg = std::round(p.pressure_inhg * 100.0) / 100.0;
    world.reception = reception_of(p);
    world.time_of_day_s = std::fmod(p.day_seconds, 86400.0);
}

bool FlightgearSource::poll(double time_s)
{
    port_.at_frame(static_cast<uint64_t>(std::llround(std::max(time_s, 0.0) / kFrameSeconds)));
    bool fresh = false;
    for (int i = 0; i < kMostDatagramsPerPoll; ++i) {
        std::optional<std::string> datagram = port_.receive();
        if (!datagram)
            break;
        const std::variant<FlightgearPacket, PacketFault> result = read_packet(*datagram);
        if (const PacketFault* fault = std::get_if<PacketFault>(&result)) {
            ++faults_[static_cast<size_t>(*fault)];
            continue;
        }
        const FlightgearPacket& packet = std::get<FlightgearPacket>(result);
        if (packet_is_blank(packet)) {
            ++blanks_;
            continue;
        }
        // Decided packet by packet, so that reading a frame's datagrams in one poll or in several
        // (the wait for the first packet) leaves the same: a replay reads them in one.
        if (live(time_s) && packet.elapsed_s < latest_->elapsed_s && latest_->elapsed_s - packet.elapsed_s < kLateWithinS) {
            ++late_;
            continue;
        }
        if (latest_) {
            longest_gap_s_ = std::max(longest_gap_s_, time_s - latest_s_);
            if (packet.elapsed_s + kLateWithinS <= latest_->elapsed_s)
                restarted_ = true;  // its clock went back: a FlightGear started afresh, with its own radios
        }
        latest_ = packet;
        latest_s_ = time_s;
        ++packets_;
        recent_s_.push_back(time_s);
        fresh = true;
    }
    while (!recent_s_.empty() && !within_last_second(recent_s_.front(), time_s))
        recent_s_.pop_front();
    return fresh;
}

void FlightgearSource::fill(World& world, double time_s)
{
    now_s_ = time_s;
    poll(time_s);
    const bool was_live = live_now_;
    live_now_ = live(time_s);
    const bool came_back = !was_live && live_now_ && silences_ > 0;
    if (was_live && !live_now_) {
        ++silences_;
        if (link_note_) {
            char line[120];
            std::snprintf(line, sizeof line, "FlightGear went quiet at %.1f s (no packet for %.0f s); waiting for it",
                          time_s, kFlightgearSilenceS);
            link_note_(line);
        }
    } else if (came_back && link_note_) {
        char line[120];
        std::snprintf(line, sizeof line, "FlightGear is back at %.1f s", time_s);
        link_note_(line);
    }
    if (!live_now_) {
        world.reception = RadioReception{};
        shown_ = world.radios;
        return;
    }
    // A FlightGear that comes back (after a silence, or started afresh) may have
    // its own radios again: it is given the panel's, which show until echoed.
    if (came_back || restarted_)
        resend_panel_radios();
    restarted_ = false;
    apply_packet(*latest_, world);
    note_echoes(world.radios, time_s);
    hold_commanded(world.radios, time_s);
    shown_ = world.radios;
}

// A radio the panel just tuned shows its new setting until FlightGear echoes
// it (or, when FlightGear keeps its own, until kRadioEchoWaitS have passed),
// so that a knob turned twice in quick succession steps from where it was set.
void FlightgearSource::hold_commanded(Radios& radios, double time_s)
{
    auto hold = [time_s](auto& value, const auto& wanted, double& until_s, bool echoed) {
        if (until_s < 0)
            return;
        if (echoed || time_s > until_s)
            until_s = -1;
        else
            value = wanted;
    };
    hold(radios.adf_khz, commanded_.adf_khz, adf_until_s_, radios.adf_khz == commanded_.adf_khz);
    hold(radios.com_khz, commanded_.com_khz, com_until_s_, radios.com_khz == commanded_.com_khz);
    hold(radios.nav_khz, commanded_.nav_khz, nav_until_s_, radios.nav_khz == commanded_.nav_khz);
    hold(radios.pressure_inhg, commanded_.pressure_inhg, pressure_until_s_,
         same_pressure(radios.pressure_inhg, commanded_.pressure_inhg));
}

// A tuning counts as taken once a packet that came after it was sent carries
// the value (a packet of the same frame left FlightGear before it).
void FlightgearSource::note_echoes(const Radios& flightgear_radios, double time_s)
{
    const double values[kTunedRadios] = {static_cast<double>(flightgear_radios.adf_khz),
                                         static_cast<double>(flightgear_radios.com_khz),
                                         static_cast<double>(flightgear_radios.nav_khz), flightgear_radios.pressure_inhg};
    for (size_t i = 0; i < kTunedRadios; ++i) {
        Tuning& t = tunings_[i];
        const bool same = i == kTunedPressure ? same_pressure(values[i], t.value) : values[i] == t.value;
        if (t.sent && t.echoed_s < 0 && latest_s_ > t.sent_s && same)
            t.echoed_s = time_s;
    }
}

// "FlightGear took the panel's ADF 355 kHz 0.17 s after it was sent (at 16.2 s)", or that it never did.
std::string FlightgearSource::tuning_line(TunedRadio radio) const
{
    const Tuning& t = tunings_[radio];
    char value[40];
    switch (radio) {
    case kTunedAdf: std::snprintf(value, sizeof value, "ADF %.0f kHz", t.value); break;
    case kTunedCom: std::snprintf(value, sizeof value, "COM %.3f MHz", t.value / 1000.0); break;
    case kTunedNav: std::snprintf(value, sizeof value, "NAV %.2f MHz", t.value / 1000.0); break;
    default: std::snprintf(value, sizeof value, "pressure %.2f inHg", t.value); break;
    }
    char line[160];
    if (t.echoed_s >= 0)
        std::snprintf(line, sizeof line, "FlightGear: took the panel's %s %.2f s after it was sent (at %.1f s)", value,
                      t.echoed_s - t.sent_s, t.sent_s);
    else
        std::snprintf(line, sizeof line, "FlightGear: did not take the panel's %s (sent at %.1f s): its stream never carried it back",
                      value, t.sent_s);
    return line;
}

void FlightgearSource::resend_panel_radios()
{
    const Radios& panel = shown_;
    send_tuning(panel, {true, true, true, true});
    ++resends_;
    if (link_note_) {
        char line[160];
        std::snprintf(line, sizeof line, "FlightGear: sent it the panel's radios again at %.1f s (ADF %d kHz, COM %.3f MHz, NAV %.2f MHz, %.2f inHg)",
                      now_s_, panel.adf_khz, panel.com_khz / 1000.0, panel.nav_khz / 1000.0, panel.pressure_inhg);
        link_note_(line);
    }
}

void FlightgearSource::send_tuning(const Radios& radios, const std::array<bool, kTunedRadios>& changed)
{
    const double until_s = now_s_ + kRadioEchoWaitS;
    double* const until[kTunedRadios] = {&adf_until_s_, &com_until_s_, &nav_until_s_, &pressure_until_s_};
    const double values[kTunedRadios] = {static_cast<double>(radios.adf_khz), static_cast<double>(radios.com_khz),
                                         static_cast<double>(radios.nav_khz), radios.pressure_inhg};
    for (size_t r = 0; r < kTunedRadios; ++r) {
        if (!changed[r])
            continue;
        *until[r] = until_s;
        tunings_[r] = Tuning{true, values[r], now_s_, -1};
    }
    commanded_ = shown_ = radios;
    port_.send(input_packet(radios.adf_khz, radios.com_khz, radios.nav_khz, radios.pressure_inhg));
    ++inputs_sent_;
}

void FlightgearSource::radios_changed(const Radios& radios)
{
    if (!live_now_)
        return;  // FlightGear is not there to tune: it is sent the panel's radios when it comes back
    const std::array<bool, kTunedRadios> changed = {radios.adf_khz != shown_.adf_khz, radios.com_khz != shown_.com_khz,
                                                    radios.nav_khz != shown_.nav_khz,
                                                    !same_pressure(radios.pressure_inhg, shown_.pressure_inhg)};
    if (std::find(changed.begin(), changed.end(), true) == changed.end())
        return;
    send_tuning(radios, changed);
}

void FlightgearSource::write_variables(Bench& bench) const
{
    if (!latest_)
        return;
    // The remote compass reads the magnetic heading; the gyro semicompass FlightGear's heading indicator.
    // In a silence both keep FlightGear's last, as the rest of the aircraft does.
    bench.set_var(host_token::kCompassHeading, wrap_deg_360(latest_->heading_magnetic_deg));
    bench.set_var(host_token::kSemicompassHeading, wrap_deg_360(latest_->heading_indicated_deg));
}

std::optional<LinkHealth> FlightgearSource::link_health() const
{
    LinkHealth h;
    h.packets_per_s = static_cast<double>(std::count_if(recent_s_.begin(), recent_s_.end(),
                                                        [this](double t) { return within_last_second(t, now_s_); }));
    h.age_s = latest_ ? now_s_ - latest_s_ : -1.0;
    h.packets = packets_;
    h.late = late_;
    for (uint64_t f : faults_)
        h.dropped += f;
    h.gaps = silences_;
    h.longest_gap_s = longest_gap_s_;
    if (latest_ && h.age_s > kFlightgearSilenceS)
        h.longest_gap_s = std::max(h.longest_gap_s, h.age_s);
    if (h.longest_gap_s <= kFlightgearSilenceS)
        h.longest_gap_s = 0;  // no gap, only the stream's own rhythm
    h.in_gap = !live_now_;
    return h;
}

std::string FlightgearSource::status() const
{
    if (live_now_)
        return {};
    return latest_ ? "FlightGear went quiet; waiting for it" : "waiting for FlightGear";
}

std::vector<std::string> FlightgearSource::summary() const
{
    std::vector<std::string> lines;
    lines.push_back("FlightGear: " + counted(packets_, "packet") + " read, " + counted(blanks_, "blank one") +
                    " while it started; input packets sent: " +
                    std::to_string(inputs_sent_) +
                    (resends_ > 0 ? " (the panel's radios sent again " + counted(resends_, "time") + " when it came back)" : ""));
    std::string dropped = "FlightGear: dropped";
    for (size_t i = 0; i < kPacketFaultKinds; ++i)
        dropped += std::string(i == 0 ? " " : ", ") + std::to_string(faults_[i]) + " " +
                   packet_fault_name(static_cast<PacketFault>(i));
    lines.push_back(dropped + ", " + std::to_string(late_) + " late (out of order); the stream went quiet " +
                    counted(silences_, "time"));
    const LinkHealth health = *link_health();
    lines.push_back(link_health_line("FlightGear", "packets", "packet", now_s_ > 0 ? static_cast<double>(packets_) / now_s_ : 0.0,
                                     health));
    if (const std::string why = failure(); !why.empty())
        lines.push_back("FlightGear: the run ended early: " + why.substr(0, why.find('\n')));
    if (latest_) {
        char radios[160];
        std::snprintf(radios, sizeof radios, "FlightGear: its last radios: ADF %.0f kHz, COM %.3f MHz, NAV %.2f MHz, pressure %.2f inHg",
                      latest_->adf_khz, latest_->com_mhz, latest_->nav_mhz, latest_->pressure_inhg);
        lines.push_back(radios);
    }
    for (size_t i = 0; i < kTunedRadios; ++i)
        if (tunings_[i].sent)
            lines.push_back(tuning_line(static_cast<TunedRadio>(i)));
    if (!live_now_)
        lines.push_back("FlightGear: waiting for FlightGear at the end (no packet for more than 1 s)");
    lines.insert(lines.end(), summary_notes_.begin(), summary_notes_.end());
    return lines;
}

}  // namespace gaugebench
