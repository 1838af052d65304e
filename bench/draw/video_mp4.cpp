// The MP4 writer: H.264 through libx264, the pictures turned into the
// encoder's YUV by libyuv as they are given.
#include "bench/draw/video_encoder.h"

#include <libyuv/convert.h>

namespace gaugebench {
namespace {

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
        AVDictionary* muxer_options = nullptr;
        av_dict_set(&muxer_options, "movflags", "+faststart", 0);  // playable while it downloads
        file_.start(&muxer_options);
    }

    // On the caller's thread: the picture in YUV, made while the encoder
    // takes earlier ones (x264's own thread is then left what it has alone).
    void take(const uint8_t* pixels, VideoPicture& picture) override
    {
        VideoPicture given;
        given.width = picture.width;
        given.height = picture.height;
        given.format = picture.format;
        if (picture.width % 2 != 0 || picture.height % 2 != 0) {
            given.bytes.assign(pixels, pixels + static_cast<size_t>(picture.width) * picture.height * 4);
            pixels = given.even_sized(padded_).bytes.data();
        }
        picture.frame = new_frame();
        AVFrame& yuv = *picture.frame;
        yuv.format = AV_PIX_FMT_YUV420P;
        yuv.width = file_.width();
        yuv.height = file_.height();
        file_.check(av_frame_get_buffer(&yuv, 0), "frame buffer");
        // BT.601 at video range, as swscale's default. libyuv's ARGB is the
        // little-endian 0xAARRGGBB word (FFmpeg's 0RGB32 on x86), its ABGR
        // the bytes R, G, B, A.
        const auto to_i420 = picture.format == AV_PIX_FMT_0RGB32 ? libyuv::ARGBToI420 : libyuv::ABGRToI420;
        if (to_i420(pixels, yuv.width * 4, yuv.data[0], yuv.linesize[0], yuv.data[1], yuv.linesize[1], yuv.data[2],
                    yuv.linesize[2], yuv.width, yuv.height) != 0)
            throw BenchError(file_.path() + ": no RGB to YUV conversion for " + std::to_string(yuv.width) + "x" +
                             std::to_string(yuv.height));
    }

    void encode(VideoPicture& picture) override
    {
        picture.frame->pts = picture.index;
        file_.send(picture.frame.get());
        picture.frame.reset();
    }

    void finish() override { file_.end(); }

private:
    VideoFile file_;
    VideoPicture padded_;  // an odd-sized picture grown to even sizes (take(), the caller's thread)
};

}  // namespace

std::unique_ptr<FrameEncoder> open_mp4_encoder(const std::string& path, int width, int height)
{
    return std::make_unique<Mp4Encoder>(path, width, height);
}

}  // namespace gaugebench
