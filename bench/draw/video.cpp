// VideoWriter: FFmpeg's libavcodec and libavformat encode and mux, libswscale
// turns the RGBA pictures into the encoder's YUV, and (for .gif) libavfilter's
// palettegen and paletteuse make the 256-colour frames.
#include "bench/draw/video.h"

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace gaugebench {
namespace {

constexpr int kQueuedFrames = 3;  // pictures waiting for the encoder before add_frame waits
constexpr int kMp4Crf = 23;
constexpr const char* kMp4Preset = "veryfast";
// Ten seconds' worth of frames. Key frames are the large ones, so a wide gap keeps the file small,
// at the cost of coarser seeking.
constexpr int kMp4KeyframeEvery = 10 * VideoWriter::kFramesPerSecond;
constexpr int kGifFrameStep = 2;  // every second frame: 9 per second

std::string av_message(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// avformat_free_context does not close the output file, so that comes first. After a successful
// finish() pb is already null and just the context is freed.
struct FormatContextDeleter {
    void operator()(AVFormatContext* c) const
    {
        if (c != nullptr && c->pb != nullptr)
            avio_closep(&c->pb);
        avformat_free_context(c);
    }
};
struct CodecContextDeleter {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameDeleter {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketDeleter {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct SwsDeleter {
    void operator()(SwsContext* s) const { sws_freeContext(s); }
};
struct FilterGraphDeleter {
    void operator()(AVFilterGraph* g) const { avfilter_graph_free(&g); }
};
struct FilterInOutDeleter {
    void operator()(AVFilterInOut* io) const { avfilter_inout_free(&io); }
};
using FramePtr = std::unique_ptr<AVFrame, FrameDeleter>;

FramePtr new_frame()
{
    FramePtr frame(av_frame_alloc());
    if (!frame)
        throw BenchError("FFmpeg: out of memory");
    return frame;
}

// An AVFrame that lends the image's pixels (not reference-counted: whoever
// keeps it copies them). The alpha byte is ignored.
FramePtr borrow_pixels(const Image& image, int64_t pts)
{
    FramePtr frame = new_frame();
    frame->format = AV_PIX_FMT_RGB0;
    frame->width = image.width;
    frame->height = image.height;
    // The cast is needed because AVFrame has no const pointers. The image must stay alive until
    // the frame has been handed to a filter source, which copies frames that have no reference
    // count.
    frame->data[0] = const_cast<uint8_t*>(image.rgba.data());
    frame->linesize[0] = image.width * 4;
    frame->pts = pts;
    return frame;
}

// The image grown to even sizes, which H.264's 4:2:0 chroma needs, by
// repeating its last column and row.
const Image& even_sized(const Image& image, Image& scratch)
{
    // Returns the image itself when both sides are even, otherwise scratch, whose buffer can be
    // used again for the next frame. A 101 by 51 image becomes 102 by 52, with row 51 a copy of
    // row 50.
    if (image.width % 2 == 0 && image.height % 2 == 0)
        return image;
    scratch.width = image.width + image.width % 2;
    scratch.height = image.height + image.height % 2;
    scratch.rgba.resize(static_cast<size_t>(scratch.width) * scratch.height * 4);
    const size_t src_row = static_cast<size_t>(image.width) * 4, dst_row = static_cast<size_t>(scratch.width) * 4;
    for (int y = 0; y < scratch.height; ++y) {
        const uint8_t* src = &image.rgba[std::min(y, image.height - 1) * src_row];
        uint8_t* dst = &scratch.rgba[y * dst_row];
        std::copy(src, src + src_row, dst);
        if (scratch.width != image.width)
            std::copy(src + src_row - 4, src + src_row, dst + src_row);
    }
    return scratch;
}

}  // namespace

// One output file: the muxer on PATH.part and the encoder feeding it. Used
// by one thread at a time (the writer's encoder thread, then finish()).
class VideoWriter::Encoder {
public:
    // The order matters: open_encoder() reads the muxer's flags and adds the stream to it, and the
    // header that start_file() writes describes that stream. The file is created last, so an
    // encoder that fails to open leaves nothing on disk.
    Encoder(const std::string& path, VideoFormat format, int width, int height)
        : path_(path), format_(format), width_(width), height_(height)
    {
        if (format_ == VideoFormat::mp4) {
            open_muxer("mp4");
            open_h264();
        } else {
            open_muxer("gif");
            open_gif();
        }
        start_file();
    }

    // The index counts frames at the full rate. A GIF takes 0, 2, 4 and numbers them 0, 1, 2 for
    // its slower time base; odd frames are dropped.
    void encode(const Image& image, int64_t index)
    {
        if (format_ == VideoFormat::mp4)
            encode_yuv(image, index);
        else if (index % kGifFrameStep == 0)
            encode_gif(image, index / kGifFrameStep);
    }

    // Drains the encoder and writes the file's end; the file is then whole.
    void finish()
    {
        // Frames can wait in two places, so the filters are emptied into the encoder before the
        // encoder itself is drained, and the trailer follows the last packet. gif_source_ is null
        // if no picture was encoded.
        if (format_ == VideoFormat::gif && gif_source_ != nullptr) {
            check(av_buffersrc_add_frame(gif_source_, nullptr), "ending the GIF filters");
            drain_gif_filters();
        }
        send(nullptr);
        check(av_write_trailer(muxer_.get()), "writing the end of the file");
        check(avio_closep(&muxer_->pb), "closing the file");
    }

private:
    void check(int code, const char* what) const
    {
        if (code < 0)
            throw BenchError(path_ + ": " + what + ": " + av_message(code));
    }

    void open_muxer(const char* name)
    {
        // The format is named outright, since FFmpeg could not tell it from a path ending in
        // .part.
        AVFormatContext* muxer = nullptr;
        check(avformat_alloc_output_context2(&muxer, nullptr, name, part_path().c_str()), "no muxer");
        muxer_.reset(muxer);
    }

    // gop_size: frames from one key frame to the next (0: the encoder's choice).
    void open_encoder(const AVCodec* codec, AVRational time_base, AVPixelFormat pixels, int gop_size,
                      AVDictionary** options)
    {
        codec_.reset(avcodec_alloc_context3(codec));
        if (!codec_)
            throw BenchError("FFmpeg: out of memory");
        codec_->width = encoded_width_;
        codec_->height = encoded_height_;
        codec_->time_base = time_base;
        // One tick of the time base is one frame: a base of 1/9 becomes 9 frames a second, and a
        // frame's number can serve as its timestamp.
        codec_->framerate = av_inv_q(time_base);
        codec_->pix_fmt = pixels;
        codec_->sample_aspect_ratio = AVRational{1, 1};
        if (gop_size > 0)
            codec_->gop_size = gop_size;
        if (pixels == AV_PIX_FMT_YUV420P) {
            // Computer pictures: sRGB primaries, swscale's BT.601 matrix, video range.
            codec_->color_range = AVCOL_RANGE_MPEG;
            codec_->colorspace = AVCOL_SPC_SMPTE170M;
            codec_->color_primaries = AVCOL_PRI_BT709;
            codec_->color_trc = AVCOL_TRC_IEC61966_2_1;
        }
        // Some containers, MP4 among them, keep the codec's parameters in the file header instead
        // of the stream. The encoder must know this before it opens.
        if ((muxer_->oformat->flags & AVFMT_GLOBALHEADER) != 0)
            codec_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        const int opened = avcodec_open2(codec_.get(), codec, options);
        // avcodec_open2 leaves the options it did not use in the dictionary. Freeing it before the
        // check covers the failing path too.
        av_dict_free(options);
        if (opened < 0)
            throw BenchError(path_ + ": the " + codec->name + " encoder does not open for " + std::to_string(encoded_width_) +
                             "x" + std::to_string(encoded_height_) + ": " + av_message(opened));
        stream_ = avformat_new_stream(muxer_.get(), nullptr);
        if (stream_ == nullptr)
            throw BenchError("FFmpeg: out of memory");
        check(avcodec_parameters_from_context(stream_->codecpar, codec_.get()), "stream parameters");
        stream_->time_base = time_base;
        stream_->avg_frame_rate = codec_->framerate;
        packet_.reset(av_packet_alloc());
        if (!packet_)
            throw BenchError("FFmpeg: out of memory");
    }

    void open_h264()
    {
        // Asked for by name, because the preset and crf options below are libx264's own and
        // another H.264 encoder may not know them.
        const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
        if (codec == nullptr)
            throw BenchError(path_ + ": FFmpeg has no libx264 encoder for H.264");
        // The same rounding as in even_sized(). The scaler below is made for this size, so the two
        // must agree.
        encoded_width_ = width_ + width_ % 2;
        encoded_height_ = height_ + height_ % 2;
        AVDictionary* options = nullptr;
        av_dict_set(&options, "preset", kMp4Preset, 0);
        av_dict_set_int(&options, "crf", kMp4Crf, 0);
        open_encoder(codec, AVRational{1, kFramesPerSecond}, AV_PIX_FMT_YUV420P, kMp4KeyframeEvery, &options);
        yuv_ = new_frame();
        yuv_->format = AV_PIX_FMT_YUV420P;
        yuv_->width = encoded_width_;
        yuv_->height = encoded_height_;
        check(av_frame_get_buffer(yuv_.get(), 0), "frame buffer");
        to_yuv_.reset(sws_getContext(encoded_width_, encoded_height_, AV_PIX_FMT_RGB0, encoded_width_, encoded_height_,
                                     AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr));
        if (!to_yuv_)
            throw BenchError(path_ + ": no RGB to YUV conversion");
    }

    void open_gif()
    {
        const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_GIF);
        if (codec == nullptr)
            throw BenchError(path_ + ": FFmpeg has no GIF encoder");
        // Half size, rounded up: 101 by 50 becomes 51 by 25.
        encoded_width_ = std::max(1, (width_ + 1) / 2);
        encoded_height_ = std::max(1, (height_ + 1) / 2);
        AVDictionary* options = nullptr;
        open_encoder(codec, AVRational{1, kFramesPerSecond / kGifFrameStep}, AV_PIX_FMT_PAL8, 0, &options);
    }

    void start_file()
    {
        check(avio_open(&muxer_->pb, part_path().c_str(), AVIO_FLAG_WRITE), "cannot open for writing");
        AVDictionary* options = nullptr;
        if (format_ == VideoFormat::mp4)
            av_dict_set(&options, "movflags", "+faststart", 0);  // playable while it downloads
        else
            av_dict_set(&options, "loop", "0", 0);  // loop for ever
        // The muxer may settle on another stream time base here, which is why send() rescales the
        // timestamps.
        const int written = avformat_write_header(muxer_.get(), &options);
        av_dict_free(&options);
        check(written, "writing the start of the file");
    }

    // A half-written video stays out of the final path this way. VideoWriter builds the same name
    // by itself when it renames or removes the file, so the suffix must match there.
    std::string part_path() const { return path_ + ".part"; }

    // Sends a frame (null: the end) to the encoder and muxes what comes out.
    void send(AVFrame* frame)
    {
        // The encoder may hold frames back, so one frame in can give no packet or several. Reading
        // until EAGAIN empties its output, so the next avcodec_send_frame is not turned away. EOF
        // comes after the null frame.
        check(avcodec_send_frame(codec_.get(), frame), "encoding");
        while (true) {
            const int got = avcodec_receive_packet(codec_.get(), packet_.get());
            if (got == AVERROR(EAGAIN) || got == AVERROR_EOF)
                return;
            check(got, "encoding");
            // From frame numbers to the muxer's ticks. GIF counts hundredths of a second, so at 9
            // frames a second frames 1, 2 and 3 land on 11, 22 and 33.
            av_packet_rescale_ts(packet_.get(), codec_->time_base, stream_->time_base);
            packet_->stream_index = stream_->index;
            check(av_interleaved_write_frame(muxer_.get(), packet_.get()), "writing");
        }
    }

    void encode_yuv(const Image& image, int64_t index)
    {
        const Image& even = even_sized(image, padded_);
        const uint8_t* planes[1] = {even.rgba.data()};
        const int strides[1] = {even.width * 4};
        // The encoder may still hold the previous frame's buffer. yuv_ then gets a new one here;
        // writing into the old one would alter a picture that is not yet encoded.
        check(av_frame_make_writable(yuv_.get()), "frame buffer");
        sws_scale(to_yuv_.get(), planes, strides, 0, even.height, yuv_->data, yuv_->linesize);
        yuv_->pts = index;
        send(yuv_.get());
    }

    // --- GIF: scale, then a palette from the first frame for all of them ---

    void encode_gif(const Image& image, int64_t index)
    {
        // The filters need a palette and the palette needs a picture, so the graph is built when
        // the first one arrives.
        if (gif_graph_ == nullptr)
            open_gif_filters(image);
        FramePtr frame = borrow_pixels(image, index);
        check(av_buffersrc_add_frame_flags(gif_source_, frame.get(), AV_BUFFERSRC_FLAG_KEEP_REF), "GIF filters");
        drain_gif_filters();
    }

    void drain_gif_filters()
    {
        FramePtr out = new_frame();
        while (true) {
            const int got = av_buffersink_get_frame(gif_sink_, out.get());
            if (got == AVERROR(EAGAIN) || got == AVERROR_EOF)
                return;
            check(got, "GIF filters");
            send(out.get());
            // The sink hands over a reference to its buffer, which has to be released before the
            // frame is filled again.
            av_frame_unref(out.get());
        }
    }

    // Used in both graphs, so the palette is chosen from pixels averaged just as those of the
    // frames will be.
    std::string scale_filter() const
    {
        return "scale=" + std::to_string(encoded_width_) + ":" + std::to_string(encoded_height_) + ":flags=area";
    }

    AVFilterContext* add_source(AVFilterGraph* graph, const char* name, int width, int height, AVPixelFormat pixels)
    {
        // The time base equals the encoder's, because frames go from the sink to send() with their
        // timestamps unchanged.
        const std::string args = "video_size=" + std::to_string(width) + "x" + std::to_string(height) +
                                 ":pix_fmt=" + std::to_string(pixels) + ":time_base=1/" +
                                 std::to_string(kFramesPerSecond / kGifFrameStep) + ":pixel_aspect=1/1";
        AVFilterContext* source = nullptr;
        check(avfilter_graph_create_filter(&source, avfilter_get_by_name("buffer"), name, args.c_str(), nullptr, graph),
              "GIF filters");
        return source;
    }

    AVFilterContext* add_sink(AVFilterGraph* graph)
    {
        AVFilterContext* sink = nullptr;
        check(avfilter_graph_create_filter(&sink, avfilter_get_by_name("buffersink"), "out", nullptr, nullptr, graph),
              "GIF filters");
        return sink;
    }

    // Joins the named sources and the sink with the filters of `description`.
    void link_graph(AVFilterGraph* graph, const std::vector<std::pair<const char*, AVFilterContext*>>& sources,
                    AVFilterContext* sink, const std::string& description)
    {
        // The names are seen from the filters already made: the outputs of the sources feed the
        // description, and its result goes to the sink's input. Walking backwards while pushing to
        // the front leaves the list in the order of the sources.
        AVFilterInOut* outputs = nullptr;
        for (auto it = sources.rbegin(); it != sources.rend(); ++it) {
            AVFilterInOut* io = avfilter_inout_alloc();
            if (io == nullptr)
                throw BenchError("FFmpeg: out of memory");
            io->name = av_strdup(it->first);
            io->filter_ctx = it->second;
            io->next = outputs;
            outputs = io;
        }
        std::unique_ptr<AVFilterInOut, FilterInOutDeleter> keep_outputs(outputs);
        std::unique_ptr<AVFilterInOut, FilterInOutDeleter> inputs(avfilter_inout_alloc());
        if (!inputs)
            throw BenchError("FFmpeg: out of memory");
        inputs->name = av_strdup("out");
        inputs->filter_ctx = sink;
        // The parser takes both lists by pointer and may change them, so ownership leaves the
        // smart pointers first. What remains is freed before the result is checked.
        AVFilterInOut* in = inputs.release();
        AVFilterInOut* out = keep_outputs.release();
        const int parsed = avfilter_graph_parse_ptr(graph, description.c_str(), &in, &out, nullptr);
        avfilter_inout_free(&in);
        avfilter_inout_free(&out);
        check(parsed, "GIF filters");
        check(avfilter_graph_config(graph, nullptr), "GIF filters");
    }

    // 256 colours (one of them transparent, for the pixels a frame leaves
    // as they were) chosen from the first picture.
    FramePtr palette_of(const Image& image)
    {
        std::unique_ptr<AVFilterGraph, FilterGraphDeleter> graph(avfilter_graph_alloc());
        if (!graph)
            throw BenchError("FFmpeg: out of memory");
        AVFilterContext* source = add_source(graph.get(), "in", image.width, image.height, AV_PIX_FMT_RGB0);
        AVFilterContext* sink = add_sink(graph.get());
        link_graph(graph.get(), {{"in", source}}, sink, "[in]" + scale_filter() + ",palettegen=stats_mode=full[out]");
        FramePtr frame = borrow_pixels(image, 0);
        check(av_buffersrc_add_frame_flags(source, frame.get(), AV_BUFFERSRC_FLAG_KEEP_REF), "GIF palette");
        // palettegen gives its frame at the end of its input, so this null frame must come before
        // the read.
        check(av_buffersrc_add_frame(source, nullptr), "GIF palette");
        FramePtr palette = new_frame();
        check(av_buffersink_get_frame(sink, palette.get()), "GIF palette");
        return palette;
    }

    void open_gif_filters(const Image& first)
    {
        FramePtr palette = palette_of(first);
        gif_graph_.reset(avfilter_graph_alloc());
        if (!gif_graph_)
            throw BenchError("FFmpeg: out of memory");
        gif_source_ = add_source(gif_graph_.get(), "in", first.width, first.height, AV_PIX_FMT_RGB0);
        AVFilterContext* palette_source = add_source(gif_graph_.get(), "palette", palette->width, palette->height,
                                                     static_cast<AVPixelFormat>(palette->format));
        gif_sink_ = add_sink(gif_graph_.get());
        // The encoder was opened for PAL8, so the sink accepts nothing else. This must be set
        // before link_graph() configures the graph.
        const AVPixelFormat pal8[] = {AV_PIX_FMT_PAL8, AV_PIX_FMT_NONE};
        check(av_opt_set_int_list(gif_sink_, "pix_fmts", pal8, AV_PIX_FMT_NONE, AV_OPT_SEARCH_CHILDREN), "GIF filters");
        // Ordered (Bayer) dithering maps a pixel the same way in every frame,
        // so what did not move stays identical and the GIF encoder stores
        // only what changed.
        link_graph(gif_graph_.get(), {{"in", gif_source_}, {"palette", palette_source}}, gif_sink_,
                   "[in]" + scale_filter() + "[scaled];[scaled][palette]paletteuse=dither=bayer:bayer_scale=3:diff_mode=rectangle[out]");
        palette->pts = 0;
        // The palette goes in once and its input is then closed, so paletteuse keeps applying it
        // instead of waiting for another.
        check(av_buffersrc_add_frame(palette_source, palette.get()), "GIF palette");
        check(av_buffersrc_add_frame(palette_source, nullptr), "GIF palette");
    }

    std::string path_;
    VideoFormat format_;
    int width_, height_;
    int encoded_width_ = 0, encoded_height_ = 0;
    std::unique_ptr<AVFormatContext, FormatContextDeleter> muxer_;
    std::unique_ptr<AVCodecContext, CodecContextDeleter> codec_;
    std::unique_ptr<AVPacket, PacketDeleter> packet_;
    AVStream* stream_ = nullptr;
    // mp4
    FramePtr yuv_;
    std::unique_ptr<SwsContext, SwsDeleter> to_yuv_;
    Image padded_;
    // gif
    std::unique_ptr<AVFilterGraph, FilterGraphDeleter> gif_graph_;
    AVFilterContext* gif_source_ = nullptr;
    AVFilterContext* gif_sink_ = nullptr;
};

// Pictures waiting for the encoder thread.
struct VideoWriter::Queue {
    // Guards the frames, the flags and the error. Once the thread is joined, they can be read
    // without it.
    std::mutex mutex;
    // Shared by the thread waiting for frames and add_frame() waiting for room, so it is signalled
    // with notify_all.
    std::condition_variable changed;
    std::deque<std::pair<Image, int64_t>> frames;
    bool ending = false;     // no more frames will come
    bool abandoned = false;  // stop now, the file will be removed
    bool idle = false;       // the thread has ended
    std::exception_ptr error;
    std::thread thread;
};

VideoWriter::VideoWriter(const std::string& path, int width, int height) : path_(path), width_(width), height_(height)
{
    const VideoFormat format = video_format(path);
    // FFmpeg's log level is the process's; of its messages only errors belong
    // among the bench's (libx264 announces its settings otherwise).
    av_log_set_level(AV_LOG_ERROR);
    if (width <= 0 || height <= 0)
        throw BenchError(path + ": cannot make a video of " + std::to_string(width) + "x" + std::to_string(height) +
                         " pictures");
    // Opened on the caller's thread, so a missing encoder or an unwritable path throws from the
    // constructor. The thread starts last because it uses encoder_ and queue_.
    encoder_ = std::make_unique<Encoder>(path, format, width, height);
    queue_ = std::make_unique<Queue>();
    queue_->thread = std::thread([this] { run_encoder(); });
}

VideoWriter::~VideoWriter()
{
    // After finish() has joined the thread there is nothing to stop. Otherwise waiting frames are
    // dropped, but one already being encoded is completed.
    if (queue_->thread.joinable()) {
        {
            std::lock_guard<std::mutex> lock(queue_->mutex);
            queue_->abandoned = true;
        }
        queue_->changed.notify_all();
        queue_->thread.join();
    }
    // Also reached when finish() threw, since finished_ is set as its last step. The encoder goes
    // first because Windows normally refuses to delete an open file.
    if (!finished_) {
        encoder_.reset();  // closes the file
        std::remove((path_ + ".part").c_str());
    }
}

void VideoWriter::run_encoder()
{
    Queue& q = *queue_;
    try {
        while (true) {
            std::unique_lock<std::mutex> lock(q.mutex);
            q.changed.wait(lock, [&] { return q.abandoned || q.ending || !q.frames.empty(); });
            // Once ending is set, frames still waiting are encoded before the loop stops at an
            // empty queue; abandoned stops it without them.
            if (q.abandoned || q.frames.empty())
                break;
            std::pair<Image, int64_t> next = std::move(q.frames.front());
            q.frames.pop_front();
            // Encoding runs without the lock, so add_frame() can queue more meanwhile.
            lock.unlock();
            q.changed.notify_all();  // room in the queue
            encoder_->encode(next.first, next.second);
        }
    } catch (...) {
        // An exception leaving a thread ends the process, so it is kept for add_frame() or
        // finish() to throw on the caller's thread.
        std::lock_guard<std::mutex> lock(q.mutex);
        q.error = std::current_exception();
        q.frames.clear();
    }
    std::lock_guard<std::mutex> lock(q.mutex);
    q.idle = true;
    q.changed.notify_all();
}

void VideoWriter::add_frame(const Image& image)
{
    if (finished_)
        throw BenchError(path_ + ": a frame after the video was finished");
    // The encoder reads width * height * 4 bytes without checking, and its scaler or filters are
    // built for one size.
    if (image.width != width_ || image.height != height_ ||
        image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4)
        throw BenchError(path_ + ": frame " + std::to_string(frames_) + " is " + std::to_string(image.width) + "x" +
                         std::to_string(image.height) + ", the video " + std::to_string(width_) + "x" +
                         std::to_string(height_));
    Queue& q = *queue_;
    std::unique_lock<std::mutex> lock(q.mutex);
    // Slows the caller to the encoder's pace: with 3 pictures waiting it blocks, which bounds the
    // memory used.
    q.changed.wait(lock, [&] { return q.error || q.idle || q.frames.size() < kQueuedFrames; });
    if (q.error)
        std::rethrow_exception(q.error);
    if (q.idle)
        throw BenchError(path_ + ": the encoder has stopped");
    // The image is copied into the queue, so the caller may change its own afterwards.
    q.frames.emplace_back(image, frames_++);
    lock.unlock();
    q.changed.notify_all();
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
    // After the join the encoder belongs to this thread, and q.error can be read without the lock.
    q.thread.join();
    if (q.error)
        std::rethrow_exception(q.error);
    encoder_->finish();
    // On Windows, rename does not replace an existing file. The result is ignored because there
    // may be no old file.
    std::remove(path_.c_str());
    if (std::rename((path_ + ".part").c_str(), path_.c_str()) != 0)
        throw BenchError(path_ + ": cannot move the finished video to its name");
    finished_ = true;
}

}  // namespace gaugebench
