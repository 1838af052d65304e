/*
 * Turns a received datagram into a FlightgearPacket and formats the line sent back. read_packet
 * cuts the text at its commas and hands the fields, by position, to read_field, which looks up the
 * range and the target member in kSlots. The first bad field ends the reading with a PacketFault,
 * so a half-filled packet never reaches the caller. The order of kSlots is thus the wire format
 * itself. There is no state between calls.
 */
#include "bench/world/flightgear_packet.h"
#include "bench/host/number_text.h"

#include <array>
#include <cmath>
#include <cstdio>

namespace gaugebench {
namespace {

// Each field's member and the values it may take. The ranges are wide (an
// ADF bearing past 360, a vertical speed far off the scale after an in-air
// start) but finite, so that nothing downstream meets NaN or 1e300.
struct PacketField {
    const char* name;
    double min, max;
    bool flag;  // 0 or 1
};

// Exactly one of the two member pointers is set, and field.flag says which; read_field follows it
// without a null check.
struct FieldSlot {
    PacketField field;
    double FlightgearPacket::*number;
    bool FlightgearPacket::*flag;
};

constexpr double kBigSpeed = 1e6;

// A slot's index is its field's position in the datagram, so a new field goes in at the place
// where the sender puts it, and kPacketFields grows with it. A count larger than the list would
// still compile and leave trailing slots with null pointers.
const std::array<FieldSlot, kPacketFields> kSlots = {{
    {{"elapsed_s", 0, 1e9, false}, &FlightgearPacket::elapsed_s, nullptr},
    {{"day_seconds", 0, 86400, false}, &FlightgearPacket::day_seconds, nullptr},
    {{"heading", -720, 720, false}, &FlightgearPacket::heading_deg, nullptr},
    {{"heading_magnetic", -720, 720, false}, &FlightgearPacket::heading_magnetic_deg, nullptr},
    {{"heading_indicated", -720, 720, false}, &FlightgearPacket::heading_indicated_deg, nullptr},
    {{"altitude_indicated_ft", -10000, 200000, false}, &FlightgearPacket::altitude_indicated_ft, nullptr},
    {{"pressure_inhg", 0, 40, false}, &FlightgearPacket::pressure_inhg, nullptr},
    {{"altitude_ft", -10000, 200000, false}, &FlightgearPacket::altitude_ft, nullptr},
    {{"altitude_agl_ft", -10000, 200000, false}, &FlightgearPacket::altitude_agl_ft, nullptr},
    {{"airspeed_kt", -1000, 5000, false}, &FlightgearPacket::airspeed_kt, nullptr},
    {{"vertical_speed_fpm", -kBigSpeed, kBigSpeed, false}, &FlightgearPacket::vertical_speed_fpm, nullptr},
    {{"pitch", -180, 180, false}, &FlightgearPacket::pitch_deg, nullptr},
    {{"roll", -180, 180, false}, &FlightgearPacket::roll_deg, nullptr},
    {{"latitude", -90, 90, false}, &FlightgearPacket::latitude_deg, nullptr},
    {{"longitude", -180, 180, false}, &FlightgearPacket::longitude_deg, nullptr},
    {{"adf_khz", 0, 2000, false}, &FlightgearPacket::adf_khz, nullptr},
    {{"adf_bearing", -3600, 3600, false}, &FlightgearPacket::adf_bearing_deg, nullptr},
    {{"adf_in_range", 0, 1, true}, nullptr, &FlightgearPacket::adf_in_range},
    {{"nav_mhz", 0, 200, false}, &FlightgearPacket::nav_mhz, nullptr},
    {{"nav_in_range", 0, 1, true}, nullptr, &FlightgearPacket::nav_in_range},
    {{"nav_loc", 0, 1, true}, nullptr, &FlightgearPacket::nav_loc},
    {{"nav_deflection", -10, 10, false}, &FlightgearPacket::nav_deflection, nullptr},
    {{"nav_has_gs", 0, 1, true}, nullptr, &FlightgearPacket::nav_has_gs},
    {{"gs_in_range", 0, 1, true}, nullptr, &FlightgearPacket::gs_in_range},
    {{"gs_deflection", -10, 10, false}, &FlightgearPacket::gs_deflection, nullptr},
    {{"com_mhz", 0, 200, false}, &FlightgearPacket::com_mhz, nullptr},
}};

// The order matters: CR is at the back only once LF is gone. One of each is removed at most, so a
// second newline stays in the last field.
std::string_view without_line_end(std::string_view text)
{
    if (!text.empty() && text.back() == '\n')
        text.remove_suffix(1);
    if (!text.empty() && text.back() == '\r')
        text.remove_suffix(1);
    return text;
}

// The whole field as a finite number within the slot's range.
bool read_field(std::string_view text, const FieldSlot& slot, FlightgearPacket& packet)
{
    const std::optional<double> number = parse_number(text);
    if (!number)
        return false;
    const double value = *number;
    // Both ends are allowed: latitude 90 passes, 90.5 does not.
    if (value < slot.field.min || value > slot.field.max)
        return false;
    if (slot.field.flag) {
        // The range alone would let 0.5 through as a flag.
        if (value != 0 && value != 1)
            return false;
        packet.*slot.flag = value == 1;
    } else {
        packet.*slot.number = value;
    }
    return true;
}

}  // namespace

const char* packet_fault_name(PacketFault fault)
{
    switch (fault) {
    case PacketFault::Short: return "short";
    case PacketFault::Long: return "long";
    case PacketFault::Malformed: return "malformed";
    }
    return "?";
}

std::variant<FlightgearPacket, PacketFault> read_packet(std::string_view datagram)
{
    // The limit counts the line end too, as it is checked before anything is stripped.
    if (datagram.size() > kMaxPacketBytes)
        return PacketFault::Long;
    std::string_view rest = without_line_end(datagram);
    FlightgearPacket packet;
    size_t index = 0;
    while (true) {
        const size_t comma = rest.find(',');
        const std::string_view field = rest.substr(0, comma);
        // Tested before kSlots is indexed: a 27th field would read past the array. A trailing
        // comma after 26 good fields also ends here, since the empty text behind it counts as a
        // field.
        if (index == kPacketFields)
            return PacketFault::Long;
        if (!read_field(field, kSlots[index], packet))
            return PacketFault::Malformed;
        ++index;
        if (comma == std::string_view::npos)
            break;
        rest.remove_prefix(comma + 1);
    }
    // Reached only when the fields present were all good; a datagram both short and bad is
    // reported as Malformed.
    if (index < kPacketFields)
        return PacketFault::Short;
    return packet;
}

bool packet_is_blank(const FlightgearPacket& p)
{
    // The clock alone decides; the instruments are not looked at.
    return p.elapsed_s == 0;
}

std::string input_packet(int adf_khz, int com_khz, int nav_khz, double pressure_inhg)
{
    char line[96];
    // Dividing by 1000.0 keeps the fraction that integer division would drop: 362, 118300, 111500
    // and 29.92 give "362,118.300,111.500,29.92".
    std::snprintf(line, sizeof line, "%d,%.3f,%.3f,%.2f\n", adf_khz, com_khz / 1000.0, nav_khz / 1000.0, pressure_inhg);
    return line;
}

}  // namespace gaugebench
