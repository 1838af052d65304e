// The parts of a video (video.h) that its writers share: FFmpeg's objects
// held by unique_ptr, a picture as the caller gave it, and the file that a
// writer's encoder feeds (the muxer on PATH.part and the encoder's stream).
// The MP4 writer (video_mp4.cpp) and the GIF writer (video_gif.cpp) are
// FrameEncoders; VideoWriter (video.cpp) queues the pictures for one on a
// thread of its own.
#pragma once

#include "bench/draw/video.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavfilter/avfilter.h>
#include <libavformat/avformat.h>
}

namespace gaugebench {

constexpr int kGifFrameStep = 2;  // every second frame: 9 per second
// The MP4 writer's H.264: constant quality at x264's preset, a key frame every 10 s.
constexpr int kMp4Crf = 23;
constexpr const char* kMp4Preset = "veryfast";
constexpr int kMp4KeyframeEvery = 10 * VideoWriter::kFramesPerSecond;

// What the file holds for pictures of width x height: H.264 needs even
// sizes (4:2:0 chroma); the GIF is half the size, every second frame.
struct FileShape {
    int width, height;
    int frame_step;  // pictures given per frame written
};
FileShape file_shape(VideoFormat format, int width, int height);

std::string av_message(int code);

struct FormatContextDeleter {
    void operator()(AVFormatContext* c) const;
};
struct CodecContextDeleter {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct PacketDeleter {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct FrameDeleter {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct FilterGraphDeleter {
    void operator()(AVFilterGraph* g) const { avfilter_graph_free(&g); }
};
using FramePtr = std::unique_ptr<AVFrame, FrameDeleter>;
FramePtr new_frame();  // throws BenchError when out of memory

// One frame as given, 4 bytes a pixel: RGBA bytes (an Image; alpha ignored)
// or native-endian 0xAARRGGBB words (premultiplied, so ignoring alpha shows
// the picture over black); or, once its writer took it, what the writer's
// encoder takes.
struct VideoPicture {
    int width = 0, height = 0;
    AVPixelFormat format = AV_PIX_FMT_RGB0;
    std::vector<uint8_t> bytes;  // the pixels, where the writer keeps them as given
    FramePtr frame;              // the writer's own picture made of them, where it makes one
    int64_t index = 0;

    // An AVFrame that lends these pixels (not reference-counted: whoever
    // keeps it copies them).
    FramePtr borrowed(int64_t pts) const;
    // The picture grown to even sizes, which H.264's 4:2:0 chroma needs, by
    // repeating its last column and row: itself, or `scratch` made so.
    VideoPicture& even_sized(VideoPicture& scratch);
};

// A writer of one format: takes each picture as it is given, on the
// caller's thread, then encodes them in order on the writer's encoder
// thread (and finish() after it); take() runs beside encode() of earlier
// pictures and touches nothing encode() does.
class FrameEncoder {
public:
    virtual ~FrameEncoder() = default;
    // `pixels`: the picture's width x height pixels as given (they may be
    // picture.bytes' own), which the caller keeps only until take returns.
    virtual void take(const uint8_t* pixels, VideoPicture& picture) = 0;
    virtual void encode(VideoPicture& picture) = 0;
    // Drains the encoder and writes the file's end; PATH.part is then whole.
    virtual void finish() = 0;
};

// Both throw BenchError naming the file when the encoder or the file does
// not open; PATH.part may then be left for the caller to remove.
std::unique_ptr<FrameEncoder> open_mp4_encoder(const std::string& path, int width, int height);
std::unique_ptr<FrameEncoder> open_gif_encoder(const std::string& path, int width, int height);

// The output file of a writer: the muxer on PATH.part and one encoded stream.
class VideoFile {
public:
    // `muxer`: FFmpeg's name of the container ("mp4", "gif").
    VideoFile(const std::string& path, const char* muxer, int width, int height);
    VideoFile(const VideoFile&) = delete;
    VideoFile& operator=(const VideoFile&) = delete;

    // gop_size: frames from one key frame to the next (0: the encoder's choice).
    void open_encoder(const AVCodec* codec, AVRational time_base, AVPixelFormat pixels, int gop_size,
                      AVDictionary** options);
    // Opens PATH.part and writes the start of the file, with the muxer's
    // options (freed).
    void start(AVDictionary** muxer_options);
    // Sends a frame (null: the end) to the encoder and muxes what comes out.
    void send(AVFrame* frame);
    // Sends the end and writes the end of the file, and closes it.
    void end();

    // Throws BenchError "PATH: WHAT (FFmpeg's message); what is left under
    // PATH" for a negative code.
    void check(int code, const char* what) const;
    const std::string& path() const { return path_; }
    int width() const { return width_; }
    int height() const { return height_; }

private:
    std::string path_;
    int width_, height_;
    std::unique_ptr<AVFormatContext, FormatContextDeleter> muxer_;
    std::unique_ptr<AVCodecContext, CodecContextDeleter> codec_;
    std::unique_ptr<AVPacket, PacketDeleter> packet_;
    AVStream* stream_ = nullptr;
};

}  // namespace gaugebench
