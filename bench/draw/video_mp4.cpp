// The MP4 writer: H.264 through libx264, the pictures turned into the
// encoder's YUV by libswscale, only where they changed since the last frame.
#include "bench/draw/video_encoder.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <utility>

extern "C" {
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace gaugebench {
namespace {

constexpr int kMp4Crf = 23;
constexpr const char* kMp4Preset = "veryfast";
constexpr int kMp4KeyframeEvery = 10 * VideoWriter::kFramesPerSecond;
constexpr int kBandRows = 16;     // a row of H.264 macroblocks
constexpr int kTileColumns = 128; // changed parts of a band are converted in these widths

class Mp4Encoder : public FrameEncoder {
public:
    Mp4Encoder(const std::string& path, int width, int height)
        : file_(path, "mp4", file_shape(VideoFormat::Mp4, width, height).width,
                file_shape(VideoFormat::Mp4, width, height).height)
    {
        const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
        if (codec == nullptr)
            throw BenchError(path + ": FFmpeg has no libx264 encoder for H.264");
        AVDictionary* options = nullptr;
        av_dict_set(&options, "preset", kMp4Preset, 0);
        av_dict_set_int(&options, "crf", kMp4Crf, 0);
        file_.open_encoder(codec, AVRational{1, VideoWriter::kFramesPerSecond}, AV_PIX_FMT_YUV420P, kMp4KeyframeEvery,
                           &options);
        yuv_ = new_frame();
        yuv_->format = AV_PIX_FMT_YUV420P;
        yuv_->width = file_.width();
        yuv_->height = file_.height();
        file_.check(av_frame_get_buffer(yuv_.get(), 0), "frame buffer");
        AVDictionary* muxer_options = nullptr;
        av_dict_set(&muxer_options, "movflags", "+faststart", 0);  // playable while it downloads
        file_.start(&muxer_options);
    }
    ~Mp4Encoder() override
    {
        for (auto& [size, context] : to_yuv_)
            sws_freeContext(context);
    }
    Mp4Encoder(const Mp4Encoder&) = delete;
    Mp4Encoder& operator=(const Mp4Encoder&) = delete;

    void encode(VideoPicture& picture) override
    {
        VideoPicture& even = picture.even_sized(padded_);
        file_.check(av_frame_make_writable(yuv_.get()), "frame buffer");
        convert_changed_bands(even);
        std::swap(previous_, even.bytes);  // (the old buffer goes back to be reused)
        yuv_->pts = picture.index;
        file_.send(yuv_.get());
    }

    void finish() override { file_.end(); }

private:
    // A panel's picture mostly stands still: only the part of each band of
    // rows that changed since the last frame is converted to YUV again, in
    // whole tiles (so that few conversion set-ups are ever made).
    void convert_changed_bands(const VideoPicture& even)
    {
        const size_t stride = static_cast<size_t>(even.width) * 4;
        const bool first = previous_.size() != even.bytes.size();
        for (int y = 0; y < even.height; y += kBandRows) {
            const int rows = std::min(kBandRows, even.height - y);  // even, as the height is
            int from = 0, to = even.width;
            if (!first && !changed_columns(even, y, rows, from, to))
                continue;
            from = from / kTileColumns * kTileColumns;
            to = std::min(even.width, (to + kTileColumns - 1) / kTileColumns * kTileColumns);
            const size_t at = static_cast<size_t>(y) * stride + static_cast<size_t>(from) * 4;
            const uint8_t* source[1] = {&even.bytes[at]};
            const int source_stride[1] = {static_cast<int>(stride)};
            uint8_t* planes[3] = {yuv_->data[0] + static_cast<ptrdiff_t>(y) * yuv_->linesize[0] + from,
                                  yuv_->data[1] + static_cast<ptrdiff_t>(y / 2) * yuv_->linesize[1] + from / 2,
                                  yuv_->data[2] + static_cast<ptrdiff_t>(y / 2) * yuv_->linesize[2] + from / 2};
            sws_scale(to_yuv(even.format, to - from, rows), source, source_stride, 0, rows, planes, yuv_->linesize);
        }
    }

    // The columns [from, to) of rows [y, y + rows) in which the picture
    // differs from the last one, to 16 pixels; false when it does not.
    bool changed_columns(const VideoPicture& even, int y, int rows, int& from, int& to) const
    {
        constexpr int kChunk = 16;  // pixels
        const size_t stride = static_cast<size_t>(even.width) * 4;
        const int chunks = (even.width + kChunk - 1) / kChunk;
        int first = chunks, last = -1;
        auto chunk_differs = [&](int row, int c) {
            const size_t at = static_cast<size_t>(row) * stride + static_cast<size_t>(c) * kChunk * 4;
            const size_t size = std::min<size_t>(kChunk * 4, stride - static_cast<size_t>(c) * kChunk * 4);
            return std::memcmp(&even.bytes[at], &previous_[at], size) != 0;
        };
        for (int row = y; row < y + rows; ++row) {
            for (int c = 0; c < first; ++c)
                if (chunk_differs(row, c)) {
                    first = c;
                    break;
                }
            for (int c = chunks - 1; c > last && c >= first; --c)
                if (chunk_differs(row, c)) {
                    last = c;
                    break;
                }
        }
        if (last < first)
            return false;
        from = first * kChunk;
        to = std::min(even.width, (last + 1) * kChunk);
        return true;
    }

    // The RGB to YUV conversion of a tile row of this size, made once.
    SwsContext* to_yuv(AVPixelFormat format, int width, int height)
    {
        SwsContext*& context = to_yuv_[{width, height}];
        if (context == nullptr)
            context = sws_getContext(width, height, format, width, height, AV_PIX_FMT_YUV420P, SWS_FAST_BILINEAR, nullptr,
                                     nullptr, nullptr);
        if (context == nullptr)
            throw BenchError(file_.path() + ": no RGB to YUV conversion for " + std::to_string(width) + "x" +
                             std::to_string(height));
        return context;
    }

    VideoFile file_;
    FramePtr yuv_;
    std::map<std::pair<int, int>, SwsContext*> to_yuv_;  // by width and height; freed by the destructor
    VideoPicture padded_;
    std::vector<uint8_t> previous_;  // the last frame's pixels
};

}  // namespace

std::unique_ptr<FrameEncoder> open_mp4_encoder(const std::string& path, int width, int height)
{
    return std::make_unique<Mp4Encoder>(path, width, height);
}

}  // namespace gaugebench
