// FlightGear's packets as the bench's protocol (bench/flightgear/Protocol)
// makes them: one text line of comma-separated numbers a datagram, in the
// order of the output chunks of gaugebench-out.xml. The reader takes any
// bytes: a datagram that is short, long, not numbers, or holds a value that
// no aircraft could show (NaN, infinity, a latitude of 1e300) is refused with
// the reason, never read in part.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace gaugebench {

struct FlightgearPacket {
    double elapsed_s = 0;              // /sim/time/elapsed-sec
    double day_seconds = 0;            // /sim/time/local-day-seconds
    double heading_deg = 0;            // /orientation/heading-deg (true)
    double heading_magnetic_deg = 0;   // /orientation/heading-magnetic-deg
    double heading_indicated_deg = 0;  // heading-indicator/indicated-heading-deg (the gyro)
    double altitude_indicated_ft = 0;  // altimeter/indicated-altitude-ft
    double pressure_inhg = 0;          // altimeter/setting-inhg
    double altitude_ft = 0;            // /position/altitude-ft
    double altitude_agl_ft = 0;        // /position/altitude-agl-ft
    double airspeed_kt = 0;            // airspeed-indicator/indicated-speed-kt
    double vertical_speed_fpm = 0;     // vertical-speed-indicator/indicated-speed-fpm
    double pitch_deg = 0;              // nose up positive
    double roll_deg = 0;               // right wing down positive
    double latitude_deg = 0;
    double longitude_deg = 0;
    double adf_khz = 0;                // adf/frequencies/selected-khz
    double adf_bearing_deg = 0;        // adf/indicated-bearing-deg, relative, may exceed 360
    bool adf_in_range = false;
    double nav_mhz = 0;                // nav[0]/frequencies/selected-mhz
    bool nav_in_range = false;
    bool nav_loc = false;              // the station is a localizer
    double nav_deflection = 0;         // heading-needle-deflection-norm, -1..1, + course to the right
    bool nav_has_gs = false;
    bool gs_in_range = false;
    double gs_deflection = 0;          // gs-needle-deflection-norm, -1..1, + needle up (below the path)
    double com_mhz = 0;                // comm[0]/frequencies/selected-mhz
};

// Why a datagram was refused.
enum class PacketFault : uint8_t {
    Short,      // fewer fields than the protocol has
    Long,       // more fields, or more bytes than any packet of the protocol
    Malformed,  // a field that is not a number, or a number out of its field's range
};
inline constexpr size_t kPacketFaultKinds = 3;
const char* packet_fault_name(PacketFault fault);  // "short", "long", "malformed"

inline constexpr size_t kPacketFields = 26;
inline constexpr size_t kMaxPacketBytes = 1024;

// Reads one datagram. A trailing newline (or CR LF) is allowed.
std::variant<FlightgearPacket, PacketFault> read_packet(std::string_view datagram);

// Before its simulation clock starts, FlightGear sends packets whose
// instruments still read zero: such a packet says nothing about the flight.
bool packet_is_blank(const FlightgearPacket& packet);

// The line the bench sends back (gaugebench-in.xml): ADF kHz, COM MHz, NAV
// MHz, pressure setting inHg; each packet writes all four.
std::string input_packet(int adf_khz, int com_khz, int nav_khz, double pressure_inhg);

}  // namespace gaugebench
