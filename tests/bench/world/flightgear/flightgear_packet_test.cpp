// FlightGear's packets as the bench reads them: a good line, and every way a
// datagram can be wrong, each refused whole with its reason.
#include "bench/world/flightgear_packet.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>

namespace {

using gaugebench::FlightgearPacket;
using gaugebench::PacketFault;
using gaugebench::read_packet;

// A packet as FlightGear sent it on the approach to Keflavik.
const std::string kGood =
    "12.500,43210,89.965,99.854,89.100,2495.67,29.920,2505.07,2514.01,86.86,-350.5,4.057,-0.765,63.9846382,"
    "-22.9558525,392.0,372.17,1,109.500,1,1,0.0100,1,1,-0.1337,118.300";

// Gives kGood with one field replaced, counted from 0: 13 is the latitude, 15 the ADF frequency,
// 17 a flag. kGood has 26 fields, so an index above 25 changes nothing and the "bad" packet would
// be a good one.
std::string with_field(size_t index, const std::string& value)
{
    std::string line;
    size_t field = 0;
    std::string current;
    // The added comma closes the last field, which would otherwise never be written out.
    for (char c : kGood + ",") {
        if (c != ',') {
            current += c;
            continue;
        }
        // The comma goes in front of each field but the first, so the rebuilt line has no trailing
        // one.
        line += (field ? "," : "") + (field == index ? value : current);
        current.clear();
        ++field;
    }
    return line;
}

TEST(FlightgearPacket, ReadsEveryFieldInProtocolOrder)
{
    const auto result = read_packet(kGood + "\n");
    ASSERT_TRUE(std::holds_alternative<FlightgearPacket>(result));
    const FlightgearPacket& p = std::get<FlightgearPacket>(result);
    EXPECT_DOUBLE_EQ(p.elapsed_s, 12.5);
    EXPECT_DOUBLE_EQ(p.day_seconds, 43210);
    EXPECT_DOUBLE_EQ(p.heading_magnetic_deg, 99.854);
    EXPECT_DOUBLE_EQ(p.heading_indicated_deg, 89.1);
    EXPECT_DOUBLE_EQ(p.altitude_indicated_ft, 2495.67);
    EXPECT_DOUBLE_EQ(p.vertical_speed_fpm, -350.5);
    EXPECT_DOUBLE_EQ(p.roll_deg, -0.765);
    EXPECT_DOUBLE_EQ(p.longitude_deg, -22.9558525);
    // Past 360 and still accepted: the bearing is kept as sent, not wrapped to 12.17.
    EXPECT_DOUBLE_EQ(p.adf_bearing_deg, 372.17);
    EXPECT_TRUE(p.adf_in_range);
    EXPECT_TRUE(p.nav_loc);
    EXPECT_DOUBLE_EQ(p.gs_deflection, -0.1337);
    EXPECT_DOUBLE_EQ(p.com_mhz, 118.3);
    EXPECT_FALSE(gaugebench::packet_is_blank(p));
    // A line may end in LF, in CRLF or in nothing.
    EXPECT_TRUE(std::holds_alternative<FlightgearPacket>(read_packet(kGood + "\r\n")));
    EXPECT_TRUE(std::holds_alternative<FlightgearPacket>(read_packet(kGood)));
}

TEST(FlightgearPacket, RefusesBadDatagramsWithTheirReason)
{
    // A wrong number of fields is Short or Long, a bad value Malformed, with exceptions: an empty
    // datagram is Malformed, and an oversized one is Long even though it is a single field. A
    // trailing comma counts as a 27th field. The NUL case passes its length because a plain
    // literal would stop at the NUL, and is split in two so that \0 and 2 are not read as one
    // octal escape.
    const struct {
        const char* what;
        std::string datagram;
        PacketFault fault;
    } cases[] = {
        {"empty", "", PacketFault::Malformed},
        {"one field", "12.5", PacketFault::Short},
        {"last field missing", kGood.substr(0, kGood.rfind(',')), PacketFault::Short},
        {"one field too many", kGood + ",1", PacketFault::Long},
        {"trailing comma", kGood + ",", PacketFault::Long},
        {"larger than any packet", std::string(gaugebench::kMaxPacketBytes + 1, '1'), PacketFault::Long},
        {"empty field", with_field(3, ""), PacketFault::Malformed},
        {"word", with_field(2, "north"), PacketFault::Malformed},
        {"NaN", with_field(2, "nan"), PacketFault::Malformed},
        {"infinity", with_field(9, "inf"), PacketFault::Malformed},
        {"huge latitude", with_field(13, "1e300"), PacketFault::Malformed},
        {"latitude past the pole", with_field(13, "90.5"), PacketFault::Malformed},
        {"flag neither 0 nor 1", with_field(17, "2"), PacketFault::Malformed},
        {"number then junk", with_field(15, "392kHz"), PacketFault::Malformed},
        {"leading space", with_field(15, " 392"), PacketFault::Malformed},
        {"hexadecimal", with_field(15, "0x188"), PacketFault::Malformed},
        {"NUL inside", with_field(0, std::string("1\0" "2", 3)), PacketFault::Malformed},
        {"two lines", kGood + "\n" + kGood, PacketFault::Malformed},
    };
    for (const auto& c : cases) {
        const auto result = read_packet(c.datagram);
        // Asserted first, because std::get throws when the variant holds a packet instead.
        ASSERT_TRUE(std::holds_alternative<PacketFault>(result)) << c.what;
        EXPECT_EQ(std::get<PacketFault>(result), c.fault) << c.what;
    }
}

TEST(FlightgearPacket, BlankWhileFlightgearStartsAndInputLine)
{
    // Only the elapsed time differs from kGood, so a zero there alone makes a packet blank; it
    // still reads as a valid packet, not as a fault.
    const auto starting = read_packet(with_field(0, "0.000"));
    ASSERT_TRUE(std::holds_alternative<FlightgearPacket>(starting));
    EXPECT_TRUE(gaugebench::packet_is_blank(std::get<FlightgearPacket>(starting)));
    // The second and third numbers go in as kHz and out as MHz with three decimals, 118325
    // becoming 118.325; the first is sent as it is.
    EXPECT_EQ(gaugebench::input_packet(1230, 118325, 109500, 29.92), "1230,118.325,109.500,29.92\n");
}

}  // namespace
