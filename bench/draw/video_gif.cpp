// The GIF writer: the pictures scaled to half and given one 256-colour
// palette, taken from the first, by libavfilter's palettegen and paletteuse;
// every second frame, 9 per second.
#include "bench/draw/video_encoder.h"

#include <utility>
#include <vector>

extern "C" {
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/opt.h>
}

namespace gaugebench {
namespace {

// Encodes pictures as an animated GIF by running them through a libavfilter graph and sending what
// comes out to a VideoFile. The first picture encoded goes through a graph of its own that yields
// the palette; a second, lasting graph then scales each picture used and maps it to that palette.
// encode() feeds the lasting graph and drains it into the file, and finish() ends the graph before
// it ends the file. The sources, the sink and the codec share one time base, so timestamps pass
// through unchanged.
struct FilterInOutDeleter {
    void operator()(AVFilterInOut* io) const { avfilter_inout_free(&io); }
};

// The constructor opens the codec and the file, but the graph waits for the first encode(),
// because its palette depends on that picture's colours.
class GifEncoder : public FrameEncoder {
public:
    GifEncoder(const std::string& path, int width, int height)
        : file_(path, "gif", file_shape(VideoFormat::Gif, width, height).width,
                file_shape(VideoFormat::Gif, width, height).height)
    {
        const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_GIF);
        if (codec == nullptr)
            throw BenchError(path + ": FFmpeg has no GIF encoder");
        AVDictionary* options = nullptr;
        // 18 / 2 gives a time base of 1/9 s, the same as add_source() gives the filters. PAL8 is
        // what the sink is told to deliver.
        file_.open_encoder(codec, AVRational{1, VideoWriter::kFramesPerSecond / kGifFrameStep}, AV_PIX_FMT_PAL8, 0,
                           &options);
        AVDictionary* muxer_options = nullptr;
        av_dict_set(&muxer_options, "loop", "0", 0);  // loop for ever
        file_.start(&muxer_options);
    }

    // The pixels kept as given: the filters take them as they are.
    void take(const uint8_t* pixels, VideoPicture& picture) override
    {
        // An Image's bytes were already moved into the picture, and a vector must not be assigned
        // from its own range. ARGB words are copied, as the caller keeps them only until take
        // returns.
        if (pixels != picture.bytes.data())
            picture.bytes.assign(pixels, pixels + static_cast<size_t>(picture.width) * picture.height * 4);
    }

    void encode(VideoPicture& picture) override
    {
        // Pictures 0, 2, 4 are written with timestamps 0, 1, 2; the odd ones are dropped.
        if (picture.index % kGifFrameStep != 0)
            return;
        if (graph_ == nullptr)
            open_filters(picture);
        FramePtr frame = picture.borrowed(picture.index / kGifFrameStep);
        // The borrowed frame is not reference-counted, so the filters copy its pixels, and the
        // picture's buffer may be reused once encode() returns.
        file_.check(av_buffersrc_add_frame_flags(source_, frame.get(), AV_BUFFERSRC_FLAG_KEEP_REF), "GIF filters");
        drain_filters();
    }

    void finish() override
    {
        // Without a picture there is no graph to end, and the file is closed with no frames.
        if (source_ != nullptr) {
            // A null frame marks the end of the input, after which the graph gives up what it
            // still holds.
            file_.check(av_buffersrc_add_frame(source_, nullptr), "ending the GIF filters");
            drain_filters();
        }
        file_.end();
    }

private:
    // Moves what the graph has ready into the file. EAGAIN says that it needs more input first,
    // EOF that it has ended.
    void drain_filters()
    {
        FramePtr out = new_frame();
        while (true) {
            const int got = av_buffersink_get_frame(sink_, out.get());
            if (got == AVERROR(EAGAIN) || got == AVERROR_EOF)
                return;
            file_.check(got, "GIF filters");
            file_.send(out.get());
            // The sink fills the same frame again, so its reference is dropped first or the buffer
            // would leak.
            av_frame_unref(out.get());
        }
    }

    std::string scale_filter() const
    {
        // The file's size is already the halved one: pictures of 1280x800 give
        // "scale=640:400:flags=area", which averages the pixels that each new one covers.
        return "scale=" + std::to_string(file_.width()) + ":" + std::to_string(file_.height()) + ":flags=area";
    }

    AVFilterContext* add_source(AVFilterGraph* graph, const char* name, int width, int height, AVPixelFormat pixels)
    {
        // The buffer filter has to know size, format and time base before any frame arrives. The
        // pixel format goes in as its number.
        const std::string args = "video_size=" + std::to_string(width) + "x" + std::to_string(height) +
                                 ":pix_fmt=" + std::to_string(pixels) + ":time_base=1/" +
                                 std::to_string(VideoWriter::kFramesPerSecond / kGifFrameStep) + ":pixel_aspect=1/1";
        AVFilterContext* source = nullptr;
        file_.check(
            avfilter_graph_create_filter(&source, avfilter_get_by_name("buffer"), name, args.c_str(), nullptr, graph),
            "GIF filters");
        // The graph owns the filter; the pointer is valid as long as the graph is.
        return source;
    }

    AVFilterContext* add_sink(AVFilterGraph* graph)
    {
        AVFilterContext* sink = nullptr;
        file_.check(
            avfilter_graph_create_filter(&sink, avfilter_get_by_name("buffersink"), "out", nullptr, nullptr, graph),
            "GIF filters");
        return sink;
    }

    // Joins the named sources and the sink with the filters of `description`.
    void link_graph(AVFilterGraph* graph, const std::vector<std::pair<const char*, AVFilterContext*>>& sources,
                    AVFilterContext* sink, const std::string& description)
    {
        // Named from the parser's side: the outputs still open are those of the sources, the input
        // still open is the sink's. Each entry is put in front, so walking the sources backwards
        // keeps their order.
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
        // The parser takes both lists and changes the pointers to what it left unlinked. That is
        // freed before the check, so a failed parse does not leak it.
        AVFilterInOut* in = inputs.release();
        AVFilterInOut* out = keep_outputs.release();
        const int parsed = avfilter_graph_parse_ptr(graph, description.c_str(), &in, &out, nullptr);
        avfilter_inout_free(&in);
        avfilter_inout_free(&out);
        file_.check(parsed, "GIF filters");
        // Checks the links and settles the formats between the filters, so options such as the
        // sink's pixel formats must be set before this call.
        file_.check(avfilter_graph_config(graph, nullptr), "GIF filters");
    }

    // 256 colours (one of them transparent, for the pixels a frame leaves
    // as they were) chosen from the first picture.
    FramePtr palette_of(const VideoPicture& picture)
    {
        // A graph for this one picture, freed on return. The palette frame holds its own reference
        // to its data and outlives it.
        std::unique_ptr<AVFilterGraph, FilterGraphDeleter> graph(avfilter_graph_alloc());
        if (!graph)
            throw BenchError("FFmpeg: out of memory");
        AVFilterContext* source = add_source(graph.get(), "in", picture.width, picture.height, picture.format);
        AVFilterContext* sink = add_sink(graph.get());
        link_graph(graph.get(), {{"in", source}}, sink, "[in]" + scale_filter() + ",palettegen=stats_mode=full[out]");
        FramePtr frame = picture.borrowed(0);
        file_.check(av_buffersrc_add_frame_flags(source, frame.get(), AV_BUFFERSRC_FLAG_KEEP_REF), "GIF palette");
        // palettegen gives its palette only when its input ends, so the end is sent right after
        // the single picture.
        file_.check(av_buffersrc_add_frame(source, nullptr), "GIF palette");
        FramePtr palette = new_frame();
        file_.check(av_buffersink_get_frame(sink, palette.get()), "GIF palette");
        return palette;
    }

    void open_filters(const VideoPicture& first)
    {
        // Made first, because the palette's size and format are needed to describe its source
        // below.
        FramePtr palette = palette_of(first);
        graph_.reset(avfilter_graph_alloc());
        if (!graph_)
            throw BenchError("FFmpeg: out of memory");
        source_ = add_source(graph_.get(), "in", first.width, first.height, first.format);
        AVFilterContext* palette_source = add_source(graph_.get(), "palette", palette->width, palette->height,
                                                     static_cast<AVPixelFormat>(palette->format));
        sink_ = add_sink(graph_.get());
        const AVPixelFormat pal8[] = {AV_PIX_FMT_PAL8, AV_PIX_FMT_NONE};
        // Makes the graph deliver the format the codec was opened with. It has to come before
        // link_graph(), which settles the formats.
        file_.check(av_opt_set_int_list(sink_, "pix_fmts", pal8, AV_PIX_FMT_NONE, AV_OPT_SEARCH_CHILDREN),
                    "GIF filters");
        // Ordered (Bayer) dithering maps a pixel the same way in every frame,
        // so what did not move stays identical and the GIF encoder stores
        // only what changed.
        link_graph(graph_.get(), {{"in", source_}, {"palette", palette_source}}, sink_,
                   "[in]" + scale_filter() +
                       "[scaled];[scaled][palette]paletteuse=dither=bayer:bayer_scale=3:diff_mode=rectangle[out]");
        // Time 0 is that of the first picture, so the palette is there from the start. The end
        // sent after it tells paletteuse that no other palette follows, and it keeps this one for
        // the later pictures.
        palette->pts = 0;
        // Without KEEP_REF the graph takes over the palette's reference and leaves this frame
        // empty.
        file_.check(av_buffersrc_add_frame(palette_source, palette.get()), "GIF palette");
        file_.check(av_buffersrc_add_frame(palette_source, nullptr), "GIF palette");
    }

    VideoFile file_;
    // Null until the first encode(). It owns the filters that source_ and sink_ point to.
    std::unique_ptr<AVFilterGraph, FilterGraphDeleter> graph_;
    AVFilterContext* source_ = nullptr;
    AVFilterContext* sink_ = nullptr;
};

}  // namespace

// On return the codec is open and the start of the file is written to PATH.part.
std::unique_ptr<FrameEncoder> open_gif_encoder(const std::string& path, int width, int height)
{
    return std::make_unique<GifEncoder>(path, width, height);
}

}  // namespace gaugebench
