// FlightGear's datagrams on arbitrary bytes: the reader either refuses a
// datagram or gives a packet whose every value is finite and within its
// field's range; and a stream of such datagrams (split at newline-newline),
// frames and panel tunings in between, leaves the world with finite values
// and the receivers' deviations within the host's ranges.
#include "bench/world/flightgear_source.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <variant>

namespace {

void require(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "flightgear packet: %s\n", what);
        std::abort();
    }
}

void check_packet(const gaugebench::FlightgearPacket& p)
{
    const double values[] = {p.elapsed_s,    p.day_seconds,    p.heading_deg,     p.heading_magnetic_deg,
                             p.altitude_ft,  p.airspeed_kt,    p.vertical_speed_fpm, p.latitude_deg,
                             p.longitude_deg, p.adf_bearing_deg, p.nav_deflection, p.gs_deflection, p.com_mhz};
    for (double v : values)
        require(std::isfinite(v), "accepted a value that is not finite");
    require(std::fabs(p.latitude_deg) <= 90, "accepted a latitude past the pole");
}

void check_world(const gaugebench::World& w)
{
    const gaugebench::AircraftState& a = w.aircraft.state;
    for (double v : {a.heading_deg, a.altitude_m, a.ground_elevation_m, a.airspeed_kmh, a.vertical_speed_ms,
                     w.time_of_day_s, w.radios.pressure_inhg, w.reception.adf_bearing_deg})
        require(std::isfinite(v), "world value not finite");
    require(std::fabs(w.reception.course_deviation) <= 127, "course deviation out of range");
    require(std::fabs(w.reception.glide_deviation) <= 119, "glide deviation out of range");
    require(a.heading_deg >= 0 && a.heading_deg < 360, "heading not folded");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const auto whole = gaugebench::read_packet(bytes);
    if (const auto* packet = std::get_if<gaugebench::FlightgearPacket>(&whole))
        check_packet(*packet);

    gaugebench::DatagramQueue port;
    gaugebench::FlightgearSource source(port);
    gaugebench::Scenario scenario;
    gaugebench::EventLog events;
    gaugebench::World world(scenario, events);
    double time_s = 0;
    size_t start = 0;
    while (start <= bytes.size()) {
        const size_t end = std::min(bytes.find("\n\n", start), bytes.size());
        port.waiting.push_back(bytes.substr(start, end - start));
        source.fill(world, time_s);
        check_world(world);
        gaugebench::Radios tuned = world.radios;
        tuned.adf_khz = static_cast<int>(end % 1700) + 100;
        tuned.com_khz += 25;
        source.radios_changed(tuned);
        time_s += end % 3 == 0 ? 2.0 : gaugebench::kFrameSeconds;  // now and then a silence
        start = end + 2;
    }
    for (const std::string& sent : port.sent)
        require(sent.size() < 128 && sent.back() == '\n', "input packet not one short line");
    require(!source.summary().empty(), "no summary");
    return 0;
}
