// What the video writers share: the muxer and encoder of the output file,
// and the picture as given.
#include "bench/draw/video_encoder.h"
#include "bench/host/whole_file.h"

#include <algorithm>

namespace gaugebench {

// Holds the output side that both writers share: the size of the written frames, the picture as
// the caller gave it, and the muxer with its one encoded stream. A VideoFile works in a fixed
// order: the constructor allocates the muxer, open_encoder adds the codec and its stream, start
// opens PATH.part and writes the header, send passes frames through the codec to the muxer, and
// end flushes and closes. Each step uses what the one before it left in muxer_, codec_, stream_
// and packet_. FFmpeg's negative codes become BenchErrors, mostly through check.
FileShape file_shape(VideoFormat format, int width, int height)
{
    // Halves round up, so 641 gives 321 and a width of 1 still gives 1.
    if (format == VideoFormat::Gif)
        return {std::max(1, (width + 1) / 2), std::max(1, (height + 1) / 2), kGifFrameStep};
    // Adds the remainder: 641 becomes 642, 640 stays.
    return {width + width % 2, height + height % 2, 1};
}

std::string av_message(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

void FormatContextDeleter::operator()(AVFormatContext* c) const
{
    // avformat_free_context does not close the file, so it is closed first. After VideoFile::end()
    // pb is null and nothing is closed twice.
    if (c != nullptr && c->pb != nullptr)
        avio_closep(&c->pb);
    avformat_free_context(c);
}

FramePtr new_frame()
{
    FramePtr frame(av_frame_alloc());
    if (!frame)
        throw BenchError("FFmpeg: out of memory");
    return frame;
}

FramePtr VideoPicture::borrowed(int64_t pts) const
{
    FramePtr frame = new_frame();
    frame->format = format;
    frame->width = width;
    frame->height = height;
    // AVFrame has no const data pointer, hence the cast. With no buf set, the frame owns nothing
    // and `bytes` must outlive its use.
    frame->data[0] = const_cast<uint8_t*>(bytes.data());
    frame->linesize[0] = width * 4;
    frame->pts = pts;
    return frame;
}

VideoPicture& VideoPicture::even_sized(VideoPicture& scratch)
{
    if (width % 2 == 0 && height % 2 == 0)
        return *this;
    scratch.width = width + width % 2;
    scratch.height = height + height % 2;
    scratch.format = format;
    // A scratch kept from frame to frame reuses its allocation here.
    scratch.bytes.resize(static_cast<size_t>(scratch.width) * scratch.height * 4);
    const size_t src_row = static_cast<size_t>(width) * 4, dst_row = static_cast<size_t>(scratch.width) * 4;
    for (int y = 0; y < scratch.height; ++y) {
        // A 3x3 picture becomes 4x4: row 3 reads row 2 again, and in each row bytes 8 to 11, the
        // last pixel, are repeated at 12 to 15.
        const uint8_t* src = &bytes[std::min(y, height - 1) * src_row];
        uint8_t* dst = &scratch.bytes[y * dst_row];
        std::copy(src, src + src_row, dst);
        if (scratch.width != width)
            std::copy(src + src_row - 4, src + src_row, dst + src_row);
    }
    return scratch;
}

VideoFile::VideoFile(const std::string& path, const char* muxer, int width, int height)
    : path_(path), width_(width), height_(height)
{
    AVFormatContext* context = nullptr;
    check(avformat_alloc_output_context2(&context, nullptr, muxer, part_path(path_).c_str()), "no muxer");
    // Taken over only after the check, since a failed allocation leaves the context null.
    muxer_.reset(context);
}

void VideoFile::check(int code, const char* what) const
{
    if (code < 0)
        throw BenchError(path_ + ": " + what + " (" + av_message(code) + "); " + what_is_left(path_));
}

// Must run after the muxer exists, whose flags it reads, and before start(), which writes the
// stream's parameters into the header.
void VideoFile::open_encoder(const AVCodec* codec, AVRational time_base, AVPixelFormat pixels, int gop_size,
                             AVDictionary** options)
{
    codec_.reset(avcodec_alloc_context3(codec));
    if (!codec_)
        throw BenchError("FFmpeg: out of memory");
    codec_->width = width_;
    codec_->height = height_;
    codec_->time_base = time_base;
    // The inverse of the time base: 1/9 s per tick gives 9 frames per second.
    codec_->framerate = av_inv_q(time_base);
    codec_->pix_fmt = pixels;
    codec_->sample_aspect_ratio = AVRational{1, 1};
    if (gop_size > 0)
        codec_->gop_size = gop_size;
    codec_->thread_count = 0;  // the encoder's own threads, as many as it finds cores for (FFmpeg's default is 1)
    if (pixels == AV_PIX_FMT_YUV420P) {
        // Computer pictures: sRGB primaries, swscale's BT.601 matrix, video range.
        codec_->color_range = AVCOL_RANGE_MPEG;
        codec_->colorspace = AVCOL_SPC_SMPTE170M;
        codec_->color_primaries = AVCOL_PRI_BT709;
        codec_->color_trc = AVCOL_TRC_IEC61966_2_1;
    }
    // Such containers keep the codec's headers in the file header, not in the packets. The flag
    // has to be set before avcodec_open2, which produces them.
    if ((muxer_->oformat->flags & AVFMT_GLOBALHEADER) != 0)
        codec_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    const int opened = avcodec_open2(codec_.get(), codec, options);
    av_dict_free(options);
    if (opened < 0)
        throw BenchError(path_ + ": the " + codec->name + " encoder does not open for " + std::to_string(width_) + "x" +
                         std::to_string(height_) + ": " + av_message(opened));
    stream_ = avformat_new_stream(muxer_.get(), nullptr);
    if (stream_ == nullptr)
        throw BenchError("FFmpeg: out of memory");
    // Copied only once the codec is open, so that the headers it made go along.
    check(avcodec_parameters_from_context(stream_->codecpar, codec_.get()), "stream parameters");
    // Only a wish: avformat_write_header may choose another time base, which is why send()
    // rescales.
    stream_->time_base = time_base;
    stream_->avg_frame_rate = codec_->framerate;
    packet_.reset(av_packet_alloc());
    if (!packet_)
        throw BenchError("FFmpeg: out of memory");
}

void VideoFile::start(AVDictionary** muxer_options)
{
    const int opened = avio_open(&muxer_->pb, part_path(path_).c_str(), AVIO_FLAG_WRITE);
    if (opened < 0)
        av_dict_free(muxer_options);  // the options are ours until the header takes them
    check(opened, "cannot open for writing");
    const int written = avformat_write_header(muxer_.get(), muxer_options);
    av_dict_free(muxer_options);
    check(written, "cannot write the start of the file");
}

void VideoFile::send(AVFrame* frame)
{
    // The loop below empties the encoder each time, so it is ready to accept the next frame here.
    check(avcodec_send_frame(codec_.get(), frame), "encoding");
    while (true) {
        const int got = avcodec_receive_packet(codec_.get(), packet_.get());
        // EAGAIN means the encoder wants another frame before it gives a packet, EOF that it is
        // drained after the null frame. Neither is an error.
        if (got == AVERROR(EAGAIN) || got == AVERROR_EOF)
            return;
        check(got, "encoding");
        av_packet_rescale_ts(packet_.get(), codec_->time_base, stream_->time_base);
        packet_->stream_index = stream_->index;
        // The muxer takes over the packet's data and leaves packet_ blank, ready for the next
        // round.
        check(av_interleaved_write_frame(muxer_.get(), packet_.get()), "cannot write");
    }
}

void VideoFile::end()
{
    // Frames the encoder still holds back must be muxed before the trailer ends the file.
    send(nullptr);
    check(av_write_trailer(muxer_.get()), "cannot write the end of the file");
    // Closing writes out what is still buffered, so a full disk may show only here.
    check(avio_closep(&muxer_->pb), "cannot close the file");
}

}  // namespace gaugebench
