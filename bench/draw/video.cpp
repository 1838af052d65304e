// VideoWriter: the encoder's queue. The pictures given wait here for the
// writer of the file's format (video_mp4.cpp, video_gif.cpp), which encodes
// them on a thread of its own beside the caller drawing the next picture.
#include "bench/draw/video.h"
#include "bench/host/number_text.h"
#include "bench/draw/video_encoder.h"
#include "bench/host/whole_file.h"

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

extern "C" {
#include <libavutil/log.h>
}

namespace gaugebench {
namespace {

constexpr int kQueuedFrames = 3;  // pictures waiting for the encoder before add_frame waits

}  // namespace

// Pictures waiting for the encoder thread.
struct VideoWriter::Queue {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<VideoPicture> frames;
    // Pixel buffers the encoder is done with, for the next frames: a frame
    // of a panel is megabytes, and fresh ones cost page faults.
    std::vector<std::vector<uint8_t>> spare;
    bool ending = false;     // no more frames will come
    bool abandoned = false;  // stop now, the file will be removed
    bool idle = false;       // the thread has ended
    std::exception_ptr error;
    std::thread thread;
};

VideoWriter::VideoWriter(const std::string& path, int width, int height)
    : path_(path), format_(video_format(path)), width_(width), height_(height)
{
    // FFmpeg's log level is the process's; of its messages only errors belong
    // among the bench's (libx264 announces its settings otherwise).
    av_log_set_level(AV_LOG_ERROR);
    if (width <= 0 || height <= 0)
        throw BenchError(path + ": cannot make a video of " + std::to_string(width) + "x" + std::to_string(height) +
                         " pictures");
    try {
        encoder_ = format_ == VideoFormat::Mp4 ? open_mp4_encoder(path, width, height)
                                               : open_gif_encoder(path, width, height);
    } catch (...) {
        std::remove(part_path(path).c_str());  // the file may be open and started
        throw;
    }
    queue_ = std::make_unique<Queue>();
    queue_->thread = std::thread([this] { run_encoder(); });
}

VideoWriter::~VideoWriter()
{
    if (queue_->thread.joinable()) {
        {
            std::lock_guard<std::mutex> lock(queue_->mutex);
            queue_->abandoned = true;
        }
        queue_->changed.notify_all();
        queue_->thread.join();
    }
    if (!finished_) {
        encoder_.reset();  // closes the file
        std::remove(part_path(path_).c_str());
    }
}

void VideoWriter::run_encoder()
{
    Queue& q = *queue_;
    try {
        while (true) {
            std::unique_lock<std::mutex> lock(q.mutex);
            q.changed.wait(lock, [&] { return q.abandoned || q.ending || !q.frames.empty(); });
            if (q.abandoned || q.frames.empty())
                break;
            VideoPicture next = std::move(q.frames.front());
            q.frames.pop_front();
            lock.unlock();
            q.changed.notify_all();  // room in the queue
            encoder_->encode(next);
            lock.lock();
            if (q.spare.size() <= kQueuedFrames)
                q.spare.push_back(std::move(next.bytes));
        }
    } catch (...) {
        std::lock_guard<std::mutex> lock(q.mutex);
        q.error = std::current_exception();
        q.frames.clear();
    }
    std::lock_guard<std::mutex> lock(q.mutex);
    q.idle = true;
    q.changed.notify_all();
}

void VideoWriter::add_frame(Image image)
{
    VideoPicture picture;
    picture.width = image.width;
    picture.height = image.height;
    picture.format = AV_PIX_FMT_RGB0;
    picture.bytes = std::move(image.rgba);
    check_frame(picture);
    encoder_->take(picture.bytes.data(), picture);
    queue_frame(std::move(picture));
}

void VideoWriter::add_frame(const uint32_t* argb, int width, int height)
{
    VideoPicture picture;
    picture.width = width;
    picture.height = height;
    picture.format = AV_PIX_FMT_0RGB32;
    {
        std::lock_guard<std::mutex> lock(queue_->mutex);
        if (!queue_->spare.empty()) {
            picture.bytes = std::move(queue_->spare.back());
            queue_->spare.pop_back();
        }
    }
    check_frame(picture);
    encoder_->take(reinterpret_cast<const uint8_t*>(argb), picture);
    queue_frame(std::move(picture));
}

void VideoWriter::check_frame(const VideoPicture& picture) const
{
    if (finished_)
        throw BenchError(path_ + ": a frame after the video was finished");
    const bool image = picture.format == AV_PIX_FMT_RGB0;  // its bytes are its pixels
    if (picture.width != width_ || picture.height != height_ ||
        (image && picture.bytes.size() != static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4))
        throw BenchError(path_ + ": frame " + std::to_string(frames_) + " is " + std::to_string(picture.width) + "x" +
                         std::to_string(picture.height) + ", the video " + std::to_string(width_) + "x" +
                         std::to_string(height_));
    if (frames_ > 0 && (picture.format == AV_PIX_FMT_0RGB32) != words_)
        throw BenchError(path_ + ": frame " + std::to_string(frames_) +
                         " mixes RGBA images and ARGB words; a video takes one kind");
}

void VideoWriter::queue_frame(VideoPicture&& picture)
{
    words_ = picture.format == AV_PIX_FMT_0RGB32;
    Queue& q = *queue_;
    std::unique_lock<std::mutex> lock(q.mutex);
    q.changed.wait(lock, [&] { return q.error || q.idle || q.frames.size() < kQueuedFrames; });
    if (q.error)
        std::rethrow_exception(q.error);
    if (q.idle)
        throw BenchError(path_ + ": the encoder has stopped");
    picture.index = frames_++;
    q.frames.push_back(std::move(picture));
    lock.unlock();
    q.changed.notify_all();
}

std::string VideoWriter::description() const
{
    const FileShape shape = file_shape(format_, width_, height_);
    return counted(static_cast<uint64_t>((frames_ + shape.frame_step - 1) / shape.frame_step), "frame") + " of " +
           std::to_string(shape.width) + "x" + std::to_string(shape.height) + ", " +
           std::to_string(kFramesPerSecond / shape.frame_step) + " per second";
}

void VideoWriter::finish()
{
    if (finished_)
        return;
    Queue& q = *queue_;
    {
        std::lock_guard<std::mutex> lock(q.mutex);
        q.ending = true;
    }
    q.changed.notify_all();
    q.thread.join();
    if (q.error)
        std::rethrow_exception(q.error);
    encoder_->finish();
    move_part_into_place(path_);
    finished_ = true;
}

}  // namespace gaugebench
