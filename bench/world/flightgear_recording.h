// A FlightGear session kept in a file: every datagram the bench read and
// every input packet it sent, with the bench frame it happened in, so that
// the session replays frame for frame with no FlightGear running. The format
// (flightgear_recording.md beside this file) is a header and then blocks
// compressed with zlib, each with its lengths and a checksum, written and
// flushed one at a time: a bench killed mid-write leaves every block but the
// last whole, and the reader gives everything up to the first damage and
// says where that is.
//
//   RecordingWriter writer(path, header);
//   RecordingPort port(udp, writer);       // the source reads through it
//   ... frames ...
//   writer.finish(frames_run);
//
//   const Recording r = read_recording_file(path);   // r.damage: empty when whole
//   ReplayPort replay(r);                             // the source reads from it
#pragma once

#include "bench/world/flightgear_source.h"

#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gaugebench {

inline constexpr char kRecordingMagic[8] = {'G', 'B', 'F', 'G', 'R', 'E', 'C', '\0'};
inline constexpr uint16_t kRecordingVersion = 1;

enum class RecordKind : uint8_t {
    Received = 0,  // a datagram from FlightGear, as it came
    Sent = 1,      // an input packet the bench sent
    End = 2,       // the session ended well after this many frames
};

struct Record {
    uint64_t frame = 0;  // the bench frame it happened in (0: before the first)
    RecordKind kind = RecordKind::Received;
    std::string bytes;
};

// What the recording says about its session: "panel", "scenario",
// "modules", "recorded" (UTC), ... as key=value lines.
using RecordingHeader = std::map<std::string, std::string>;

// Writes a recording as the session goes. Each block goes to the file (and
// is flushed to the system) when a second of frames has gathered in it, so
// that a bench killed mid-session loses at most its last second.
class RecordingWriter {
public:
    // Opens `path` (replacing what was there) and writes the header. Throws
    // BenchError naming the file when it cannot.
    RecordingWriter(const std::string& path, const RecordingHeader& header);
    ~RecordingWriter();  // writes what is gathered, without the end mark
    RecordingWriter(const RecordingWriter&) = delete;
    RecordingWriter& operator=(const RecordingWriter&) = delete;

    void add(uint64_t frame, RecordKind kind, std::string_view bytes);
    // The session reached `frame`: writes the gathered block when it is due.
    void frame_reached(uint64_t frame);
    // The end mark after `frames` frames; the last block; the file closed.
    void finish(uint64_t frames);

    const std::string& path() const { return path_; }
    uint64_t bytes_written() const { return bytes_written_; }

private:
    void write_block();

    std::string path_;
    std::FILE* file_ = nullptr;
    std::string block_;  // records not yet written
    uint64_t block_first_frame_ = 0;
    bool block_empty_ = true;
    uint64_t bytes_written_ = 0;
};

// A recording as read: the records up to the end or the first damage.
struct Recording {
    RecordingHeader header;
    std::vector<Record> records;   // without the end mark
    std::optional<uint64_t> end_frames;  // from the end mark: the frames the session ran
    // Empty when whole; else where and why reading stopped ("cut short at byte 5120:
    // the file ends inside a block (6 of 1830 bytes there)").
    std::string damage;
    uint64_t last_frame() const;  // the frames to replay: the end mark's, else the last record's
};

// Reads a recording from bytes. Throws BenchError when it is not one (no
// magic), its header is damaged, or its version is newer than this bench
// reads; damage after the header ends the records instead (Recording::damage).
Recording read_recording(std::string_view bytes);
// The same from a file; messages name it.
Recording read_recording_file(const std::string& path);

// The port the live session reads through: what passes is recorded.
class RecordingPort : public DatagramPort {
public:
    RecordingPort(DatagramPort& inner, RecordingWriter& writer) : inner_(inner), writer_(writer) {}
    void at_frame(uint64_t frame) override
    {
        frame_ = frame;
        writer_.frame_reached(frame);
    }
    std::optional<std::string> receive() override;
    void send(const std::string& datagram) override;
    void wait_for_datagram(double seconds) override { inner_.wait_for_datagram(seconds); }
    uint64_t frame() const { return frame_; }  // the last frame the session reached

private:
    DatagramPort& inner_;
    RecordingWriter& writer_;
    uint64_t frame_ = 0;
};

// The port a replay reads from: each frame gets the datagrams recorded in
// it. What the bench sends is held against what the session sent; the first
// difference is kept (a click in the window of the live session, say, that
// the replay does not make).
class ReplayPort : public DatagramPort {
public:
    explicit ReplayPort(const Recording& recording);
    void at_frame(uint64_t frame) override { frame_ = frame; }
    std::optional<std::string> receive() override;
    void send(const std::string& datagram) override;
    // Whether datagrams of the current frame (or before) are still to be read.
    bool waiting() const { return next_received_ < received_.size() && received_[next_received_]->frame <= frame_; }

    // Empty while the replay sends what the session sent; else the first difference.
    std::string divergence() const;
    size_t sent() const { return sent_count_; }

private:
    std::vector<const Record*> received_, sent_;
    size_t next_received_ = 0;
    size_t sent_count_ = 0;
    uint64_t frame_ = 0;
    std::string divergence_;
};

}  // namespace gaugebench
