/*
 * Writes the datagrams of a session to a compressed file, reads such a file back, and replays it.
 * RecordingPort passes traffic through to an inner port and gives a copy, stamped with the current
 * frame, to RecordingWriter, which gathers records into checksummed blocks. read_recording checks
 * the header and then takes block after block until the end or the first damage, keeping what came
 * before. ReplayPort hands the received datagrams out again by frame and compares what is sent
 * with what the session sent. Frames must never go backwards, and finish() must be called for the
 * file to carry its end mark.
 */
#include "bench/world/flightgear_recording.h"
#include "bench/host/number_text.h"

#include "bench/host/bench.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <zlib.h>

namespace gaugebench {
namespace {

constexpr uint64_t kFramesPerBlock = 18;           // a second of frames
// Compared after a record is added, so a block can pass this size by part of its last record.
constexpr size_t kBlockBytesDue = 256 * 1024;      // or this much gathered (a flood while FlightGear starts)
constexpr uint32_t kLargestBlockBytes = 16 << 20;  // larger lengths are damage, not a block
// Tighter than the block's limit: a longer record is refused even if its block has room for it.
constexpr uint64_t kLargestRecordBytes = 1 << 20;
// Three little-endian 32-bit numbers: compressed size, raw size, and the checksum of the raw
// bytes.
constexpr size_t kBlockHeadBytes = 12;

void put_u16(std::string& out, uint16_t v)
{
    out += static_cast<char>(v & 0xff);
    out += static_cast<char>(v >> 8);
}

void put_u32(std::string& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((v >> (8 * i)) & 0xff);
}

// Seven bits a byte, lowest first, with the top bit set while more follow: 300 becomes 0xAC 0x02,
// and values below 128 take a single byte.
void put_varint(std::string& out, uint64_t v)
{
    while (v >= 0x80) {
        out += static_cast<char>((v & 0x7f) | 0x80);
        v >>= 7;
    }
    out += static_cast<char>(v);
}

// The caller must have checked that four bytes are there. The cast through uint8_t stops a char
// above 0x7f from being sign-extended into the higher bytes.
uint32_t get_u32(std::string_view bytes, size_t at)
{
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + i])) << (8 * i);
    return v;
}

uint16_t get_u16(std::string_view bytes, size_t at)
{
    return static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) | (static_cast<uint8_t>(bytes[at + 1]) << 8));
}

// False when the varint runs past the end or past 64 bits.
bool get_varint(std::string_view bytes, size_t& at, uint64_t& v)
{
    v = 0;
    for (int shift = 0; shift < 64; shift += 7) {
        if (at >= bytes.size())
            return false;
        const uint8_t b = static_cast<uint8_t>(bytes[at++]);
        v |= static_cast<uint64_t>(b & 0x7f) << shift;
        // The tenth byte is read at shift 63, where only one bit of the 64 is left, so it may be 0
        // or 1 and nothing more.
        if ((b & 0x80) == 0)
            return shift < 63 || b <= 1;
    }
    // Ten bytes, each asking for another: longer than a 64-bit value can be.
    return false;
}

uint32_t checksum(std::string_view bytes)
{
    return static_cast<uint32_t>(crc32(0L, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

std::string header_text(const RecordingHeader& header)
{
    std::string text;
    for (const auto& [key, value] : header) {
        // These characters would make the text parse back differently. A value may hold '=',
        // because the reader splits at the first one: "a=b=c" is key "a" with value "b=c".
        if (key.empty() || key.find_first_of("=\n") != std::string::npos || value.find('\n') != std::string::npos)
            throw BenchError("recording header: '" + key + "' cannot be kept as a line");
        text += key + "=" + value + "\n";
    }
    return text;
}

RecordingHeader parse_header_text(std::string_view text)
{
    RecordingHeader header;
    size_t start = 0;
    while (start < text.size()) {
        // With no newline left, find gives npos and min turns it into the text's end, so a last
        // line without a newline is still read.
        const size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view line = text.substr(start, end - start);
        const size_t equals = line.find('=');
        if (equals != std::string_view::npos)
            header[std::string(line.substr(0, equals))] = std::string(line.substr(equals + 1));
        start = end + 1;
    }
    return header;
}

// Inflates a block's bytes into exactly `raw_size` bytes; false when they are not such a block.
bool inflate_block(std::string_view compressed, uint32_t raw_size, std::string& raw)
{
    // The full size is set aside before inflating, which is why read_recording checks raw_size
    // against kLargestBlockBytes first.
    raw.assign(raw_size, '\0');
    uLongf length = raw_size;
    const int result = uncompress(reinterpret_cast<Bytef*>(raw.data()), &length,
                                  reinterpret_cast<const Bytef*>(compressed.data()), static_cast<uLong>(compressed.size()));
    // zlib puts the size it really produced in length; a block that inflates to fewer bytes than
    // its head says is refused too.
    return result == Z_OK && length == raw_size;
}

// The records of one block's content, appended; empty on success, else what is wrong.
std::string read_records(std::string_view raw, Recording& recording, uint64_t& last_frame)
{
    // Version 1 ends its kinds at End; Tap is accepted from version 2 on. A new kind needs a
    // higher version and a new case here, or older files would be judged by the wrong limit.
    const RecordKind last_kind = recording.version >= 2 ? RecordKind::Tap : RecordKind::End;
    size_t at = 0;
    while (at < raw.size()) {
        uint64_t frame = 0, length = 0;
        if (!get_varint(raw, at, frame) || at >= raw.size())
            return "a record cut short";
        const uint8_t kind = static_cast<uint8_t>(raw[at++]);
        if (kind > static_cast<uint8_t>(last_kind))
            return "a record of unknown kind " + std::to_string(kind) + " (in a recording of version " +
                   std::to_string(recording.version) + ")";
        // Compared with what is left rather than as at + length, which could wrap around for a
        // huge length. at is never beyond raw.size() here, so the subtraction cannot wrap.
        if (!get_varint(raw, at, length) || length > kLargestRecordBytes || length > raw.size() - at)
            return "a record's length runs past its block";
        // Equal frames are fine, as several datagrams may fall in one frame.
        if (frame < last_frame)
            return "frame " + std::to_string(frame) + " after frame " + std::to_string(last_frame);
        if (recording.end_frames)
            return "records after the end mark";
        last_frame = frame;
        // The end mark is kept as end_frames and not as a record, so users of records never see
        // it.
        if (static_cast<RecordKind>(kind) == RecordKind::End)
            recording.end_frames = frame;
        else
            recording.records.push_back({frame, static_cast<RecordKind>(kind), std::string(raw.substr(at, length))});
        at += length;
    }
    return {};
}

}  // namespace

RecordingWriter::RecordingWriter(const std::string& path, const RecordingHeader& header) : path_(path)
{
    // Checked before the file is opened, since "wb" empties an existing file: a header that cannot
    // be kept leaves the old recording as it was.
    const std::string text = header_text(header);
    // The text's length is stored in 16 bits.
    if (text.size() > 0xffff)
        throw BenchError(path + ": the recording's header is too long");
    file_ = std::fopen(path.c_str(), "wb");
    if (file_ == nullptr)
        throw BenchError(path + ": cannot open the recording for writing: " + std::strerror(errno));
    std::string head(kRecordingMagic, sizeof kRecordingMagic);
    put_u16(head, kRecordingVersion);
    put_u16(head, static_cast<uint16_t>(text.size()));
    head += text;
    // The sum covers the magic, the version, the length and the text; it is computed before its
    // own four bytes are appended.
    put_u32(head, checksum(head));
    if (std::fwrite(head.data(), 1, head.size(), file_) != head.size() || std::fflush(file_) != 0) {
        // The destructor does not run for a constructor that throws, so the file is closed here.
        std::fclose(file_);
        file_ = nullptr;
        throw BenchError(path + ": cannot write the recording");
    }
    bytes_written_ = head.size();
}

RecordingWriter::~RecordingWriter()
{
    // Null after finish(), which has already written and closed everything.
    if (file_ == nullptr)
        return;
    // Without finish() the pending records are saved but no end mark is, so the reader reports the
    // recording as stopped early. The exception is caught because one leaving a destructor ends
    // the program.
    try {
        write_block();
    } catch (const BenchError&) {
        // Leaving anyway: what reached the file replays up to here.
    }
    std::fclose(file_);
}

// A record is its frame, one byte of kind, the payload's length and the payload. It stays in
// memory until its block is written, and its frame may not be lower than the one before, or
// read_records refuses the block.
void RecordingWriter::add(uint64_t frame, RecordKind kind, std::string_view bytes)
{
    if (block_empty_) {
        block_first_frame_ = frame;
        block_empty_ = false;
    }
    put_varint(block_, frame);
    block_ += static_cast<char>(kind);
    put_varint(block_, bytes.size());
    block_.append(bytes);
    if (block_.size() >= kBlockBytesDue)
        write_block();
}

// Writes the block out by age, even when no new record comes to fill it. A block begun at frame
// 100 is written once frame 118 is reached. The count starts at the block's first record, so quiet
// stretches make no empty blocks.
void RecordingWriter::frame_reached(uint64_t frame)
{
    if (!block_empty_ && frame >= block_first_frame_ + kFramesPerBlock)
        write_block();
}

void RecordingWriter::write_block()
{
    if (file_ == nullptr || block_empty_)
        return;
    uLongf compressed_size = compressBound(static_cast<uLong>(block_.size()));
    std::string out;
    // Holds the place of the compressed size, which is known only after compress2 and is filled in
    // below.
    put_u32(out, 0);
    put_u32(out, static_cast<uint32_t>(block_.size()));
    put_u32(out, checksum(block_));
    // compressBound gives zlib's worst case, so the output fits even when the data does not
    // shrink; the surplus is cut off afterwards.
    out.resize(kBlockHeadBytes + compressed_size);
    if (compress2(reinterpret_cast<Bytef*>(out.data() + kBlockHeadBytes), &compressed_size,
                  reinterpret_cast<const Bytef*>(block_.data()), static_cast<uLong>(block_.size()), Z_BEST_COMPRESSION) != Z_OK)
        throw BenchError(path_ + ": cannot compress the recording's block");
    out.resize(kBlockHeadBytes + compressed_size);
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<char>((compressed_size >> (8 * i)) & 0xff);
    // One write and a flush a block: a bench killed now leaves the blocks before it whole.
    if (std::fwrite(out.data(), 1, out.size(), file_) != out.size() || std::fflush(file_) != 0)
        throw BenchError(path_ + ": cannot write the recording: " + std::strerror(errno));
    // The block is emptied only after the write and the flush have succeeded.
    bytes_written_ += out.size();
    block_.clear();
    block_empty_ = true;
}

void RecordingWriter::finish(uint64_t frames)
{
    if (file_ == nullptr)
        return;
    // The end mark goes through add() like any record, with the frame count as its frame and no
    // payload. If that fills the block, add() writes it and the write_block() below finds nothing
    // to do.
    add(frames, RecordKind::End, {});
    write_block();
    const int closed = std::fclose(file_);
    // Cleared before the check, so that the destructor does not close the file a second time when
    // this throws.
    file_ = nullptr;
    if (closed != 0)
        throw BenchError(path_ + ": cannot close the recording");
}

// Without an end mark this is the frame of the last record kept, or 0 when there is none; the
// session itself may have run longer.
uint64_t Recording::last_frame() const
{
    if (end_frames)
        return *end_frames;
    return records.empty() ? 0 : records.back().frame;
}

// A header that cannot be trusted throws, since nothing after it could be placed. Trouble in a
// later block only ends the reading: the reason goes into damage, and the blocks before it are
// returned for use.
Recording read_recording(std::string_view bytes)
{
    // The magic, then two bytes of version and two of text length.
    constexpr size_t kFixedHead = sizeof kRecordingMagic + 4;
    if (bytes.size() < sizeof kRecordingMagic || bytes.substr(0, sizeof kRecordingMagic) != std::string_view(kRecordingMagic, sizeof kRecordingMagic))
        throw BenchError("not a FlightGear recording of the bench (its first bytes are not GBFGREC)");
    if (bytes.size() < kFixedHead)
        throw BenchError("the recording ends inside its header");
    const uint16_t version = get_u16(bytes, sizeof kRecordingMagic);
    // Judged before the header's checksum, so a newer file gets this message even if the rest of
    // its header is laid out differently.
    if (version > kRecordingVersion)
        throw BenchError("a recording of format version " + std::to_string(version) + ", newer than this bench reads (" +
                         std::to_string(kRecordingVersion) + "): replay it with the gaugebench that made it, or a newer one");
    if (version == 0)
        throw BenchError("a recording of format version 0, which no bench writes");
    const size_t text_size = get_u16(bytes, sizeof kRecordingMagic + 2);
    if (bytes.size() < kFixedHead + text_size + 4)
        throw BenchError("the recording ends inside its header");
    if (checksum(bytes.substr(0, kFixedHead + text_size)) != get_u32(bytes, kFixedHead + text_size))
        throw BenchError("the recording's header is damaged (its checksum does not match)");

    Recording recording;
    recording.version = version;
    recording.header = parse_header_text(bytes.substr(kFixedHead, text_size));
    size_t at = kFixedHead + text_size + 4;
    uint64_t last_frame = 0;
    std::string raw;
    size_t block = 1;
    for (; at < bytes.size(); ++block) {
        auto stop = [&](const std::string& why) {
            recording.damage = "stopped at byte " + std::to_string(at) + ", block " + std::to_string(block) + ": " + why;
        };
        if (bytes.size() - at < kBlockHeadBytes) {
            stop("the file ends inside a block's head (cut short while it was written)");
            break;
        }
        const uint32_t compressed_size = get_u32(bytes, at);
        const uint32_t raw_size = get_u32(bytes, at + 4);
        // A length of zero is refused as well, because a compressed block is never empty, even for
        // little data.
        if (compressed_size == 0 || compressed_size > kLargestBlockBytes || raw_size > kLargestBlockBytes) {
            stop("a block's lengths are not a block's (" + std::to_string(compressed_size) + " bytes compressed, " +
                 std::to_string(raw_size) + " raw)");
            break;
        }
        // The head is known to be there from the check above, so the subtraction cannot wrap.
        if (bytes.size() - at - kBlockHeadBytes < compressed_size) {
            stop("the file ends inside a block (" + std::to_string(bytes.size() - at - kBlockHeadBytes) + " of its " +
                 std::to_string(compressed_size) + " bytes there; cut short while it was written)");
            break;
        }
        // Order matters: raw holds the block's content only after inflate_block has succeeded, and
        // the checksum is over that content, not over the compressed bytes.
        if (!inflate_block(bytes.substr(at + kBlockHeadBytes, compressed_size), raw_size, raw) ||
            checksum(raw) != get_u32(bytes, at + 8)) {
            stop("the block is corrupt (it does not inflate to its length, or its checksum does not match)");
            break;
        }
        const size_t records_before = recording.records.size();
        if (std::string why = read_records(raw, recording, last_frame); !why.empty()) {
            recording.records.resize(records_before);  // a block counts whole or not at all
            recording.end_frames.reset();
            stop(why);
            break;
        }
        at += kBlockHeadBytes + compressed_size;
    }
    // Blocks that all read well are not enough: a file cut exactly between two blocks looks whole
    // except for the missing end mark.
    if (recording.damage.empty() && !recording.end_frames)
        recording.damage = "stopped at byte " + std::to_string(at) + ", block " + std::to_string(block) +
                           ": the file ends there with no end mark (the bench stopped while recording, "
                           "or the file was cut where a block ends)";
    return recording;
}

Recording read_recording_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw BenchError(path + ": cannot open the recording: " + std::strerror(errno));
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    try {
        return read_recording(bytes);
    } catch (const BenchError& e) {
        // read_recording knows only bytes, so the path is put in front here.
        throw BenchError(path + ": " + e.what());
    }
}

std::optional<std::string> RecordingPort::receive()
{
    // Only a datagram that really came is recorded; an empty poll leaves no trace.
    std::optional<std::string> datagram = inner_.receive();
    if (datagram)
        writer_.add(frame_, RecordKind::Received, *datagram);
    return datagram;
}

void RecordingPort::send(const std::string& datagram)
{
    // Sent first, so a send that throws is not recorded as sent.
    inner_.send(datagram);
    writer_.add(frame_, RecordKind::Sent, datagram);
}

// Keeps pointers into recording.records: the recording must outlive this port, and its records
// must not be added to or removed meanwhile. Kinds other than Received and Sent are passed over.
ReplayPort::ReplayPort(const Recording& recording)
{
    for (const Record& r : recording.records)
        if (r.kind == RecordKind::Received)
            received_.push_back(&r);
        else if (r.kind == RecordKind::Sent)
            sent_.push_back(&r);
}

std::optional<std::string> ReplayPort::receive()
{
    // One datagram a call, in recorded order, until none is due by the current frame. With
    // datagrams at frames 3, 3 and 5, a caller at frame 4 gets two and then nothing. One not
    // fetched in its own frame is still delivered later.
    if (next_received_ >= received_.size() || received_[next_received_]->frame > frame_)
        return std::nullopt;
    return received_[next_received_++]->bytes;
}

void ReplayPort::send(const std::string& datagram)
{
    // Counted even after a divergence, but only the first difference is described, since later
    // ones may merely follow from it.
    const size_t index = sent_count_++;
    if (!divergence_.empty())
        return;
    if (index >= sent_.size())
        divergence_ = "at frame " + std::to_string(frame_) + " the replay sent an input packet the session did not";
    else if (sent_[index]->frame != frame_ || sent_[index]->bytes != datagram)
        divergence_ = "the replay's input packet " + std::to_string(index + 1) + " (frame " + std::to_string(frame_) +
                      ") differs from the session's (frame " + std::to_string(sent_[index]->frame) + ")";
}

std::string ReplayPort::divergence() const
{
    // Up to the frame the replay reached: a replay told to stop early has not sent the rest.
    const size_t expected = static_cast<size_t>(std::count_if(sent_.begin(), sent_.end(),
                                                              [this](const Record* r) { return r->frame <= frame_; }));
    // Catches packets that the replay left out, which send() cannot notice. If the session sent at
    // frames 0, 10 and 20 and the replay stands at frame 12, two are expected.
    if (divergence_.empty() && sent_count_ < expected)
        return "up to frame " + std::to_string(frame_) + " the session sent " + counted(expected, "input packet") +
               ", the replay " + std::to_string(sent_count_);
    return divergence_;
}

}  // namespace gaugebench
