// FlightGear sessions kept in a file: what is written reads back byte for
// byte, and is on disk while the session still runs; a recording damaged the
// ways files get damaged gives what came before the damage and says where it
// stopped; one that is not a recording, or is of a newer format, is refused
// with the reason. A replay hands each frame the datagrams of its frame and
// notices when the bench stops sending what the session sent.
#include "bench/world/flightgear_recording.h"
#include "tests/support/test_support.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>

namespace {

using namespace gaugebench;
using testing::HasSubstr;

constexpr uint64_t kFramesPerBlock = 18;  // the writer's: a block a second of frames

// A session of `frames` frames: a datagram each frame (two every third,
// one of them with bytes a text line never has), an input packet every 25th.
std::vector<Record> session(uint64_t frames)
{
    std::vector<Record> records;
    for (uint64_t f = 0; f < frames; ++f) {
        records.push_back({f, RecordKind::Received, "7.9" + std::to_string(f) + ",48644,91.287,101.173\n"});
        if (f % 3 == 0)
            records.push_back({f, RecordKind::Received, std::string("\0\xff\n,", 4) + std::string(f * 7 % 1500, 'x')});
        if (f % 25 == 24)
            records.push_back({f, RecordKind::Sent, "392," + std::to_string(118300 + f) + ",109500,29.92\n"});
    }
    return records;
}

// Writes the records as a session would; `finish`: with the end mark after `frames`.
void write(const std::string& path, const std::vector<Record>& records, uint64_t frames, bool finish = true)
{
    RecordingWriter writer(path, {{"panel", "/somewhere/panel.cfg"}, {"scenario", "/somewhere/fg.toml"}});
    for (const Record& r : records) {
        writer.frame_reached(r.frame);
        writer.add(r.frame, r.kind, r.bytes);
    }
    if (finish)
        writer.finish(frames);
}

std::string file_bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void put_u32(std::string& bytes, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>((v >> (8 * i)) & 0xff);
}

// Where each block starts: after the header (magic, version, text length,
// text, checksum), a block is 12 bytes of head and its compressed length.
std::vector<size_t> block_offsets(const std::string& bytes)
{
    const size_t text = static_cast<uint8_t>(bytes[10]) | (static_cast<uint8_t>(bytes[11]) << 8);
    std::vector<size_t> offsets;
    for (size_t at = 12 + text + 4; at + 12 <= bytes.size();) {
        offsets.push_back(at);
        const uint32_t length = static_cast<uint8_t>(bytes[at]) | (static_cast<uint8_t>(bytes[at + 1]) << 8) |
                                (static_cast<uint8_t>(bytes[at + 2]) << 16) | (static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 3])) << 24);
        at += 12 + length;
    }
    return offsets;
}

std::vector<Record> before_frame(const std::vector<Record>& records, uint64_t frame)
{
    std::vector<Record> kept;
    for (const Record& r : records)
        if (r.frame < frame)
            kept.push_back(r);
    return kept;
}

MATCHER_P(SameRecords, expected, "")
{
    if (arg.size() != expected.size()) {
        *result_listener << arg.size() << " records, wanted " << expected.size();
        return false;
    }
    for (size_t i = 0; i < arg.size(); ++i)
        if (arg[i].frame != expected[i].frame || arg[i].kind != expected[i].kind || arg[i].bytes != expected[i].bytes) {
            *result_listener << "record " << i << " differs";
            return false;
        }
    return true;
}

TEST(FlightgearRecording, ReadsBackWhatWasWritten)
{
    const gaugetest::ScratchFolder scratch("recording");
    const std::string path = (scratch / "session.fgrec").string();
    const std::vector<Record> records = session(200);
    write(path, records, 200);
    const Recording r = read_recording_file(path);
    EXPECT_EQ(r.damage, "");
    EXPECT_THAT(r.records, SameRecords(records));
    EXPECT_EQ(r.end_frames, 200u);
    EXPECT_EQ(r.last_frame(), 200u);
    EXPECT_EQ(r.header.at("panel"), "/somewhere/panel.cfg");
    EXPECT_EQ(r.header.at("scenario"), "/somewhere/fg.toml");
    EXPECT_EQ(block_offsets(file_bytes(path)).size(), 12u);  // 200 frames a block a second, the end mark in the last
}

// A bench killed mid-session: the file as it stands, the writer never finished.
TEST(FlightgearRecording, OnDiskWhileTheSessionRuns)
{
    const gaugetest::ScratchFolder scratch("recording");
    const std::string path = (scratch / "session.fgrec").string();
    const std::vector<Record> records = session(100);
    RecordingWriter writer(path, {});
    for (const Record& r : records) {
        writer.frame_reached(r.frame);
        writer.add(r.frame, r.kind, r.bytes);
    }
    const Recording r = read_recording(file_bytes(path));
    // Frames 90..99 are the block still gathering; every block before it is there.
    EXPECT_THAT(r.records, SameRecords(before_frame(records, 90)));
    EXPECT_FALSE(r.end_frames);
    EXPECT_EQ(r.last_frame(), 89u);
    EXPECT_THAT(r.damage, HasSubstr("no end mark"));
}

TEST(FlightgearRecording, DamagedFilesGiveWhatCameBeforeTheDamage)
{
    const gaugetest::ScratchFolder scratch("recording");
    const std::string path = (scratch / "session.fgrec").string();
    const std::vector<Record> records = session(200);
    write(path, records, 200);
    const std::string good = file_bytes(path);
    const std::vector<size_t> blocks = block_offsets(good);
    ASSERT_EQ(blocks.size(), 12u);

    struct Case {
        const char* name;
        std::function<void(std::string&)> damage;
        size_t blocks_kept;
        const char* said;
    };
    const Case cases[] = {
        {"cut inside the last block", [&](std::string& b) { b.resize(blocks[11] + 20); }, 11, "ends inside a block ("},
        {"cut inside a block's head", [&](std::string& b) { b.resize(blocks[5] + 7); }, 5, "inside a block's head"},
        {"cut where a block ends", [&](std::string& b) { b.resize(blocks[3]); }, 3, "no end mark"},
        {"a byte changed in a block", [&](std::string& b) { b[blocks[2] + 12 + 9] ^= 0x40; }, 2, "corrupt"},
        {"a block's checksum changed", [&](std::string& b) { b[blocks[7] + 8] ^= 0x01; }, 7, "corrupt"},
        {"a block's raw length changed", [&](std::string& b) { b[blocks[4] + 4] ^= 0x01; }, 4, "corrupt"},
        {"a block's length is garbage", [&](std::string& b) { put_u32(b, blocks[1], 0xfffffff0u); }, 1, "lengths"},
        {"zeros where blocks were", [&](std::string& b) { std::fill(b.begin() + blocks[6], b.end(), '\0'); }, 6, "lengths"},
        {"the first block cut", [&](std::string& b) { b.resize(blocks[0] + 30); }, 0, "ends inside a block ("},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes = good;
        c.damage(bytes);
        const Recording r = read_recording(bytes);
        const uint64_t first_lost_frame = c.blocks_kept * kFramesPerBlock;
        EXPECT_THAT(r.records, SameRecords(before_frame(records, first_lost_frame)));
        EXPECT_FALSE(r.end_frames);
        EXPECT_EQ(r.last_frame(), c.blocks_kept == 0 ? 0 : first_lost_frame - 1);
        EXPECT_THAT(r.damage, HasSubstr(c.said));
        if (c.blocks_kept < blocks.size()) {  // where it stopped: the first damaged block, by number and byte
            EXPECT_THAT(r.damage, HasSubstr("byte " + std::to_string(blocks[c.blocks_kept]) + ", block " +
                                            std::to_string(c.blocks_kept + 1) + ":"));
        }
    }

    // Bytes after a whole recording: all of it replays, the rest is named.
    const Recording tail = read_recording(good + "\x07\x00\x00");
    EXPECT_THAT(tail.records, SameRecords(records));
    EXPECT_EQ(tail.last_frame(), 200u);
    EXPECT_THAT(tail.damage, HasSubstr("byte " + std::to_string(good.size())));
}

TEST(FlightgearRecording, RefusesWhatItCannotRead)
{
    const gaugetest::ScratchFolder scratch("recording");
    const std::string path = (scratch / "session.fgrec").string();
    write(path, session(40), 40);
    const std::string good = file_bytes(path);
    struct Case {
        const char* name;
        std::string bytes;
        const char* said;
    };
    std::string newer = good;
    newer[8] = 3;  // the version; what follows it may be laid out otherwise, so nothing after it is read
    std::string header_damaged = good;
    header_damaged[14] ^= 0x20;
    const Case cases[] = {
        {"empty", "", "not a FlightGear recording"},
        {"text", "time_s,frame,time_of_day_s\n0.0556,1,0\n", "not a FlightGear recording"},
        {"a newer version", newer, "format version 3, newer than this bench reads (2)"},
        {"the header changed", header_damaged, "header is damaged"},
        {"cut inside the header", good.substr(0, 20), "ends inside its header"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            read_recording(c.bytes);
            ADD_FAILURE() << "read";
        } catch (const BenchError& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.said));
        }
    }
    try {
        read_recording_file((scratch / "none.fgrec").string());
        ADD_FAILURE() << "read a file that is not there";
    } catch (const BenchError& e) {
        EXPECT_THAT(e.what(), HasSubstr("none.fgrec: cannot open"));
    }
}

// CRC-32 as zlib's crc32() makes it, for a header changed by hand.
uint32_t crc32_of(std::string_view bytes)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        crc ^= static_cast<uint8_t>(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// The recording as a bench of format version 1 wrote it: the same bytes under version 1.
std::string as_version_1(std::string bytes)
{
    const size_t text = static_cast<uint8_t>(bytes[10]) | (static_cast<uint8_t>(bytes[11]) << 8);
    bytes[8] = 1;
    put_u32(bytes, 12 + text, crc32_of(std::string_view(bytes).substr(0, 12 + text)));
    return bytes;
}

TEST(FlightgearRecording, TapsAreKeptFromVersion2OnAndVersion1StillReads)
{
    const gaugetest::ScratchFolder scratch("recording_taps");
    const std::string path = (scratch / "session.fgrec").string();
    std::vector<Record> records = session(40);
    records.insert(records.begin() + 30, {records[30].frame, RecordKind::Tap, std::string(32, '\x01')});
    write(path, records, 40);
    const Recording with_taps = read_recording(file_bytes(path));
    EXPECT_EQ(with_taps.version, 2);
    EXPECT_TRUE(with_taps.damage.empty()) << with_taps.damage;
    ASSERT_EQ(with_taps.records.size(), records.size());
    EXPECT_EQ(with_taps.records[30].kind, RecordKind::Tap);
    EXPECT_EQ(with_taps.records[30].bytes, records[30].bytes);
    ReplayPort port(with_taps);  // a tap is no datagram
    port.at_frame(40);
    size_t read = 0;
    while (port.receive())
        ++read;
    EXPECT_EQ(read, static_cast<size_t>(std::count_if(records.begin(), records.end(), [](const Record& r) {
                  return r.kind == RecordKind::Received;
              })));

    // A version 1 recording reads as it did; a tap in one is damage, not a tap.
    write(path, session(40), 40);
    const Recording old = read_recording(as_version_1(file_bytes(path)));
    EXPECT_EQ(old.version, 1);
    EXPECT_TRUE(old.damage.empty()) << old.damage;
    EXPECT_EQ(old.records.size(), session(40).size());
    write(path, records, 40);
    const Recording old_with_tap = read_recording(as_version_1(file_bytes(path)));
    EXPECT_THAT(old_with_tap.damage, HasSubstr("a record of unknown kind 3 (in a recording of version 1)"));
}

TEST(FlightgearRecording, ReplayHandsEachFrameItsDatagrams)
{
    Recording recording;
    recording.records = {{0, RecordKind::Received, "a"}, {0, RecordKind::Received, "b"}, {2, RecordKind::Sent, "tune"},
                         {2, RecordKind::Received, "c"},  {5, RecordKind::Received, "d"}};
    ReplayPort port(recording);
    auto read_all = [&port](uint64_t frame) {
        port.at_frame(frame);
        std::string got;
        while (std::optional<std::string> d = port.receive())
            got += *d;
        return got;
    };
    EXPECT_EQ(read_all(0), "ab");
    EXPECT_EQ(read_all(1), "");
    EXPECT_EQ(read_all(2), "c");   // what the bench sent is not handed back
    EXPECT_EQ(read_all(3), "");
    EXPECT_EQ(read_all(9), "d");   // a frame that read nothing in between gets what is due
    EXPECT_EQ(read_all(10), "");
}

TEST(FlightgearRecording, ReplayNoticesSendingOtherwiseThanTheSession)
{
    Recording recording;
    recording.records = {{3, RecordKind::Sent, "392,118300\n"}, {8, RecordKind::Sent, "456,118300\n"}};
    struct Case {
        const char* name;
        std::vector<std::pair<uint64_t, std::string>> sends;
        uint64_t replayed_to;
        const char* said;  // empty: the same
    };
    const Case cases[] = {
        {"as the session", {{3, "392,118300\n"}, {8, "456,118300\n"}}, 10, ""},
        {"stopped before the second", {{3, "392,118300\n"}}, 7, ""},
        {"another frequency", {{3, "392,118300\n"}, {8, "455,118300\n"}}, 10, "input packet 2 (frame 8) differs"},
        {"a frame later", {{4, "392,118300\n"}}, 10, "input packet 1 (frame 4) differs from the session's (frame 3)"},
        {"one more", {{3, "392,118300\n"}, {8, "456,118300\n"}, {9, "1,1\n"}}, 10, "did not"},
        {"one missing", {{3, "392,118300\n"}}, 10, "the session sent 2 input packets, the replay 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReplayPort port(recording);
        for (const auto& [frame, bytes] : c.sends) {
            port.at_frame(frame);
            port.send(bytes);
        }
        port.at_frame(c.replayed_to);
        if (*c.said == '\0')
            EXPECT_EQ(port.divergence(), "");
        else
            EXPECT_THAT(port.divergence(), HasSubstr(c.said));
    }
}

}  // namespace
