#include "bench/world/flightgear_source.h"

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
        latest_ = packet;
        latest_s_ = time_s;
        ++packets_;
        fresh = true;
    }
    return fresh;
}

void FlightgearSource::fill(World& world, double time_s)
{
    now_s_ = time_s;
    poll(time_s);
    const bool was_live = live_now_;
    live_now_ = live(time_s);
    if (was_live && !live_now_)
        ++silences_;
    if (!live_now_) {
        world.reception = RadioReception{};
        shown_ = world.radios;
        return;
    }
    apply_packet(*latest_, world);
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

void FlightgearSource::radios_changed(const Radios& radios)
{
    if (!live_now_)
        return;  // FlightGear is not there to tune; what it streams next wins
    const double until_s = now_s_ + kRadioEchoWaitS;
    bool tuned = false;
    auto note = [&](bool changed, double& field_until_s) {
        if (changed) {
            field_until_s = until_s;
            tuned = true;
        }
    };
    note(radios.adf_khz != shown_.adf_khz, adf_until_s_);
    note(radios.com_khz != shown_.com_khz, com_until_s_);
    note(radios.nav_khz != shown_.nav_khz, nav_until_s_);
    note(!same_pressure(radios.pressure_inhg, shown_.pressure_inhg), pressure_until_s_);
    if (!tuned)
        return;
    commanded_ = shown_ = radios;
    port_.send(input_packet(radios.adf_khz, radios.com_khz, radios.nav_khz, radios.pressure_inhg));
    ++inputs_sent_;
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

std::string FlightgearSource::status() const { return live_now_ ? std::string() : "waiting for FlightGear"; }

std::vector<std::string> FlightgearSource::summary() const
{
    std::vector<std::string> lines;
    lines.push_back("FlightGear: " + std::to_string(packets_) + " packets read, " + std::to_string(blanks_) +
                    " blank ones while it started; input packets sent: " + std::to_string(inputs_sent_));
    std::string dropped = "FlightGear: dropped";
    for (size_t i = 0; i < kPacketFaultKinds; ++i)
        dropped += std::string(i == 0 ? " " : ", ") + std::to_string(faults_[i]) + " " +
                   packet_fault_name(static_cast<PacketFault>(i));
    lines.push_back(dropped + "; the stream went quiet " + std::to_string(silences_) + " times");
    if (latest_) {
        char radios[160];
        std::snprintf(radios, sizeof radios, "FlightGear: its last radios: ADF %.0f kHz, COM %.3f MHz, NAV %.2f MHz, pressure %.2f inHg",
                      latest_->adf_khz, latest_->com_mhz, latest_->nav_mhz, latest_->pressure_inhg);
        lines.push_back(radios);
    }
    if (!live_now_)
        lines.push_back("FlightGear: waiting for FlightGear at the end (no packet for more than 1 s)");
    return lines;
}

}  // namespace gaugebench
