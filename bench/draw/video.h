// Videos of a flight: one panel picture per simulated frame, written as an
// H.264 .mp4 or an animated .gif through FFmpeg's libraries.
//
//   gaugebench::VideoWriter video("flight.mp4", picture.width, picture.height);
//   for (each simulated frame)
//       video.add_frame(picture);                  // RGBA, bench/draw/render.h
//   video.finish();                                // the file appears whole here
//
// .mp4: H.264 (libx264), yuv420p, 18 frames per second, constant quality
// (CRF 23, preset veryfast); an odd width or height is padded by repeating
// the last column or row. .gif: half the size and every second frame
// (9 per second), one 256-colour palette taken from the first frame, ordered
// dithering so that what did not change stays the same from frame to frame
// and costs next to nothing: a size to post on a forum.
//
// Encoding runs on a thread of the writer, beside the caller drawing the
// next picture; add_frame waits only when a few frames are already queued.
#pragma once

#include "bench/draw/render.h"

#include <cstdint>
#include <memory>
#include <string>

namespace gaugebench {

enum class VideoFormat { Mp4, Gif };

// The format a video file's name asks for: .mp4 or .gif (any case).
// Throws BenchError naming the file for any other name.
VideoFormat video_format(const std::string& path);

struct VideoPicture;  // video_encoder.h
class FrameEncoder;

class VideoWriter {
public:
    static constexpr int kFramesPerSecond = 18;

    // Opens the encoder and the file (as PATH.part until finish()) for
    // pictures of width x height. Throws BenchError naming the file for an
    // unknown extension, an encoder that cannot open, or a file that cannot
    // be written.
    VideoWriter(const std::string& path, int width, int height);
    // Without a successful finish(), stops the encoder and leaves no file.
    ~VideoWriter();
    VideoWriter(const VideoWriter&) = delete;
    VideoWriter& operator=(const VideoWriter&) = delete;

    // Queues the next frame, which must have the size given (a temporary is
    // moved, not copied). An error of the encoder is thrown by the next
    // add_frame or by finish().
    void add_frame(Image image);
    // The same from premultiplied 0xAARRGGBB words, `width` a row, as
    // PanelRenderer::argb() gives them and an SDL ARGB8888 texture takes
    // them: shown over black. One video takes one kind of frame.
    void add_frame(const uint32_t* argb, int width, int height);
    // Encodes what is queued, ends the file and gives it its name.
    void finish();

    // Frames given so far.
    int64_t frames() const { return frames_; }
    // What the file holds, e.g. "6036 frames of 640x400, 9 per second".
    std::string description() const;
    const std::string& path() const { return path_; }

private:
    struct Queue;
    // Throws BenchError for a frame of another size or kind than the video's.
    void check_frame(const VideoPicture& picture) const;
    void queue_frame(VideoPicture&& picture);
    void run_encoder();

    std::string path_;
    VideoFormat format_;
    int width_, height_;
    int64_t frames_ = 0;
    bool finished_ = false;
    bool words_ = false;  // the frames are ARGB words, not RGBA images
    std::unique_ptr<FrameEncoder> encoder_;
    std::unique_ptr<Queue> queue_;
};

}  // namespace gaugebench
