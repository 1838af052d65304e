// The cost of the MP4 writer (bench/draw/video*.cpp) against x264 alone:
//   writer:    VideoWriter taking the demo's frames as the run gives them
//              (premultiplied ARGB words) to a finished .mp4 file;
//   x264 only: the same frames, turned into YUV beforehand (untimed), sent
//              to libx264 through libavcodec at the writer's preset, quality
//              and threads, the packets dropped.
// After the runs it prints the ratio against its goal of 1.5.
#include "bench/draw/panel_renderer.h"
#include "bench/draw/video.h"
#include "bench/draw/video_encoder.h"
#include "bench/run/run_setup.h"

#include <benchmark/benchmark.h>

extern "C" {
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace gaugebench;

// The demo's first 30 s, as `gaugebench run --seconds 30 --video` writes
// them (1280x800: 4 MB a frame held, 2.2 GB in all, and 0.8 GB in YUV); in
// the 32-bit Windows build, whose memory ends at 2 GB, the first 5 s.
#if defined(_WIN32)
constexpr int kFrames = 18 * 5;
#else
constexpr int kFrames = 18 * 30;
#endif

struct Frames {
    int width = 0, height = 0;
    std::vector<std::vector<uint32_t>> argb;
};

// The demo's frames, as RunOutputs hands them to the writer.
const Frames& demo_frames()
{
    static const Frames frames = [] {
        RunOptions o;
        o.modules_dir = GAUGES_BENCH_DIST_DIR;
        o.panel_path = o.modules_dir + "/demo/panel.cfg";
        o.scenario_path = o.modules_dir + "/demo/flight.toml";
        o.progress = false;
        RunSetup setup(o);
        PanelRenderer renderer;
        Frames f;
        for (int i = 0; i < kFrames; ++i) {
            setup.sim->step_frame();
            renderer.update(*setup.panel, setup.bench, {});
            f.width = renderer.width();
            f.height = renderer.height();
            f.argb.emplace_back(renderer.argb(), renderer.argb() + static_cast<size_t>(f.width) * f.height);
        }
        return f;
    }();
    return frames;
}

// Seconds per video of each benchmark's last run, for the ratio printed after them.
std::map<std::string, double> seconds_per_video;

// Runs `video` once an iteration, timing it on the wall clock.
template <typename Video>
void time_videos(benchmark::State& state, const std::string& name, Video video)
{
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        video();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    seconds_per_video[name] = seconds / static_cast<double>(state.iterations());
    state.counters["frames/s"] = benchmark::Counter(static_cast<double>(kFrames * state.iterations()), benchmark::Counter::kIsRate);
}

void BM_VideoWriter(benchmark::State& state)
{
    const Frames& frames = demo_frames();
    const std::string path = (std::filesystem::temp_directory_path() / "video_benchmark.mp4").string();
    time_videos(state, "writer", [&] {
        VideoWriter video(path, frames.width, frames.height);
        for (const std::vector<uint32_t>& frame : frames.argb)
            video.add_frame(frame.data(), frames.width, frames.height);
        video.finish();
    });
    std::filesystem::remove(path);
}
BENCHMARK(BM_VideoWriter)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// The frames in the encoder's YUV, whole pictures, made once.
const std::vector<FramePtr>& yuv_frames()
{
    static const std::vector<FramePtr> yuv = [] {
        const Frames& frames = demo_frames();
        SwsContext* to_yuv = sws_getContext(frames.width, frames.height, AV_PIX_FMT_0RGB32, frames.width, frames.height,
                                            AV_PIX_FMT_YUV420P, SWS_FAST_BILINEAR, nullptr, nullptr, nullptr);
        std::vector<FramePtr> out;
        for (const std::vector<uint32_t>& frame : frames.argb) {
            FramePtr f = new_frame();
            f->format = AV_PIX_FMT_YUV420P;
            f->width = frames.width;
            f->height = frames.height;
            av_frame_get_buffer(f.get(), 0);
            const uint8_t* source[1] = {reinterpret_cast<const uint8_t*>(frame.data())};
            const int stride[1] = {frames.width * 4};
            sws_scale(to_yuv, source, stride, 0, frames.height, f->data, f->linesize);
            out.push_back(std::move(f));
        }
        sws_freeContext(to_yuv);
        return out;
    }();
    return yuv;
}

void BM_X264Alone(benchmark::State& state)
{
    const Frames& frames = demo_frames();
    const std::vector<FramePtr>& yuv = yuv_frames();
    const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
    av_log_set_level(AV_LOG_ERROR);
    time_videos(state, "x264", [&] {
        std::unique_ptr<AVCodecContext, CodecContextDeleter> context(avcodec_alloc_context3(codec));
        context->width = frames.width;
        context->height = frames.height;
        context->time_base = AVRational{1, VideoWriter::kFramesPerSecond};
        context->framerate = AVRational{VideoWriter::kFramesPerSecond, 1};
        context->pix_fmt = AV_PIX_FMT_YUV420P;
        context->gop_size = kMp4KeyframeEvery;
        context->thread_count = 0;
        context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;  // as for MP4
        AVDictionary* options = nullptr;
        av_dict_set(&options, "preset", kMp4Preset, 0);
        av_dict_set_int(&options, "crf", kMp4Crf, 0);
        if (avcodec_open2(context.get(), codec, &options) < 0)
            state.SkipWithError("libx264 does not open");
        av_dict_free(&options);
        std::unique_ptr<AVPacket, PacketDeleter> packet(av_packet_alloc());
        auto drain = [&] {
            while (avcodec_receive_packet(context.get(), packet.get()) == 0)
                av_packet_unref(packet.get());
        };
        for (size_t i = 0; i < yuv.size(); ++i) {
            yuv[i]->pts = static_cast<int64_t>(i);
            avcodec_send_frame(context.get(), yuv[i].get());
            drain();
        }
        avcodec_send_frame(context.get(), nullptr);
        drain();
    });
}
BENCHMARK(BM_X264Alone)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (seconds_per_video.count("writer") && seconds_per_video.count("x264")) {
        const double writer = seconds_per_video["writer"], x264 = seconds_per_video["x264"];
        std::printf("%d frames of %dx%d: the writer %.3f s, x264 alone %.3f s: %.2fx (goal: at most 1.5x)\n", kFrames,
                    demo_frames().width, demo_frames().height, writer, x264, writer / x264);
    }
    return 0;
}
