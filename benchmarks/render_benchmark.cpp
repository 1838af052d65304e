// The cost of drawing the demo panel (24 gauges, 1280x800), on one core:
//   cold:   every gauge drawn, nothing cached (the bitmaps' pictures are);
//   steady: a flight frame (the simulation runs a frame, untimed) and the
//           update that follows it, with the caches;
//   floor:  the composites those steady frames made, replayed by pixman
//           alone, with no bench bookkeeping;
//   one-shot picture: render_panel(), a renderer made for one picture;
//   scaled steady: the steady frame of one view drawn at a screen's size, as
//           the panel server draws it for a page (window 0 at 2x, the
//           compass at 4x).
// After the runs it prints the figures against their goals and the ratios.
#include "bench/draw/panel_picture.h"
#include "bench/draw/panel_renderer.h"
#include "bench/draw/scaled_view.h"
#include "bench/draw/surface.h"
#include "bench/run/run_setup.h"

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace {

using namespace gaugebench;

// 540 frames, half a minute at 18 frames per second.
constexpr int kWarmUpFrames = 18 * 30;  // into the flight, so every needle stands somewhere typical
// Four seconds of flight, 72 frames, which the floor benchmark replays in a loop.
constexpr int kRecordedFrames = 18 * 4;

RunOptions demo_options()
{
    RunOptions o;  // the demo as the build leaves it beside the modules
    o.modules_dir = GAUGES_BENCH_DIST_DIR;
    o.panel_path = o.modules_dir + "/demo/panel.cfg";
    o.scenario_path = o.modules_dir + "/demo/flight.toml";
    o.progress = false;
    return o;
}

// Steps the simulation without drawing. The event log is checked once per call, after the steps,
// so it stays bounded over a long benchmark that calls this for every iteration.
void fly(RunSetup& setup, int frames)
{
    for (int i = 0; i < frames; ++i)
        setup.sim->step_frame();
    if (setup.bench.key_events().size() > 100000)
        setup.bench.clear_key_events();
}

// The flight stands still during the timed loop, so every iteration draws the same panel state.
void BM_ColdFrame(benchmark::State& state)
{
    RunSetup setup(demo_options());
    fly(setup, kWarmUpFrames);
    PanelRenderer renderer;
    // This untimed update makes the bitmaps' pictures, so the first timed iteration does not pay
    // for them.
    renderer.update(*setup.panel, setup.bench, {});
    for (auto _ : state) {
        // Without this the update would find nothing changed and the loop would time an idle pass.
        renderer.invalidate();
        benchmark::DoNotOptimize(renderer.update(*setup.panel, setup.bench, {}).size());
    }
}
BENCHMARK(BM_ColdFrame)->Unit(benchmark::kMillisecond);

// render_panel(): a renderer made for the one picture, so the bitmaps and
// backgrounds are made pictures too, and the result copied out as RGBA.
void BM_OneShotPicture(benchmark::State& state)
{
    RunSetup setup(demo_options());
    fly(setup, kWarmUpFrames);
    for (auto _ : state)
        benchmark::DoNotOptimize(render_panel(*setup.panel, setup.bench, {}).rgba.data());
}
BENCHMARK(BM_OneShotPicture)->Unit(benchmark::kMillisecond);

// Alternates one untimed simulation step with one timed update, so the work measured is what a
// single step's changes cause.
void BM_SteadyFrame(benchmark::State& state)
{
    RunSetup setup(demo_options());
    fly(setup, kWarmUpFrames);
    PanelRenderer renderer;
    // The first update draws the whole panel; done here, it stays out of the steady figure.
    renderer.update(*setup.panel, setup.bench, {});
    size_t rects = 0;
    for (auto _ : state) {
        // The timer stops around the simulation step only; gauge logic would otherwise be counted
        // as drawing.
        state.PauseTiming();
        fly(setup, 1);
        state.ResumeTiming();
        rects += renderer.update(*setup.panel, setup.bench, {}).size();
    }
    // An average over the iterations: 500 rectangles in 100 updates gives 5.
    state.counters["rects_per_frame"] = static_cast<double>(rects) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SteadyFrame)->Unit(benchmark::kMillisecond);

// One view drawn at `scale`: window 0 (range 0) or the compass's gauge box (range 1).
void BM_ScaledSteadyFrame(benchmark::State& state)
{
    RunSetup setup(demo_options());
    fly(setup, kWarmUpFrames);
    const PanelBox b = state.range(0) == 0 ? setup.panel->window_box(0) : setup.panel->gauge_box(0, 3);
    ScaledViewRenderer view({b.x, b.y, b.width, b.height}, static_cast<double>(state.range(1)));
    view.update(*setup.panel, setup.bench, {});
    for (auto _ : state) {
        state.PauseTiming();
        fly(setup, 1);
        state.ResumeTiming();
        benchmark::DoNotOptimize(view.update(*setup.panel, setup.bench, {}).size());
    }
    state.SetLabel(std::to_string(view.width()) + "x" + std::to_string(view.height()));
}
BENCHMARK(BM_ScaledSteadyFrame)->Args({0, 2})->Args({1, 2})->Args({1, 4})->Unit(benchmark::kMillisecond);

// Passes every call on and keeps a copy of it.
class RecordingCompositor final : public Compositor {
public:
    // Holds pointers to the surfaces, not copies of their pixels, so a call can be replayed only
    // while the renderer that owns them lives.
    struct Call {
        Surface* target;
        Layer layer;
        PixelRect area;
        Blend blend;
        bool fill;
        uint32_t colour;
    };
    void composite(Surface& target, const Layer& layer, PixelRect area, Blend blend) override
    {
        // Recorded before it is passed on, with the area as the renderer gave it; clipping is left
        // to the replay's preparation.
        if (recording)
            calls.push_back({&target, layer, area, blend, false, 0});
        inner_->composite(target, layer, area, blend);
    }
    void fill(Surface& target, PixelRect area, uint32_t argb) override
    {
        if (recording)
            calls.push_back({&target, {}, area, Blend::Copy, true, argb});
        inner_->fill(target, area, argb);
    }
    std::vector<Call> calls;
    bool recording = false;

private:
    // Does the real drawing, so the renderer's surfaces and caches end up as they would without
    // the recorder.
    std::unique_ptr<Compositor> inner_ = make_compositor();
};

// One recorded call as bare pixman arguments.
struct PixmanCall {
    pixman_op_t op;
    pixman_image_t* source = nullptr;
    pixman_image_t* mask = nullptr;
    pixman_image_t* target = nullptr;
    // While a flag is false its matrix below is not filled in, and the replay passes a null
    // transform instead.
    bool source_transformed = false, mask_transformed = false;
    pixman_transform_t source_transform, mask_transform;
    pixman_filter_t filter;
    int sx, sy, mx, my;
    PixelRect area;
    bool fill;
    uint32_t colour;
    uint32_t* bits;
    // Counted in 32-bit words, as pixman_fill() wants it; the images made in PixmanImages take
    // their stride in bytes.
    int stride;
};

// Makes one pixman image per surface on first request and shares it between calls. The images wrap
// the surfaces' own pixels, so the surfaces must outlive their use here; the destructor releases
// the images alone.
class PixmanImages {
public:
    ~PixmanImages()
    {
        for (auto& [surface, image] : images_)
            pixman_image_unref(image);
    }
    pixman_image_t* of(const Surface* s)
    {
        auto [it, added] = images_.try_emplace(s, nullptr);
        if (added)
            it->second = pixman_image_create_bits(PIXMAN_a8r8g8b8, s->width(), s->height(),
                                                  const_cast<uint32_t*>(s->data()), s->width() * 4);
        return it->second;
    }

private:
    std::map<const Surface*, pixman_image_t*> images_;
};

// Turns a layer's matrix into pixman's arguments for one area. A whole-pixel shift needs no
// matrix, only a start point: area x 100 with an x0 of -40 starts at 60. Otherwise the shift stays
// in the matrix and the start is the area's corner. Returns false if the matrix does not fit
// pixman's fixed-point numbers.
bool as_pixman(const Affine& m, Filter filter, const PixelRect& area, pixman_transform_t& t, bool& transformed, int& x, int& y)
{
    transformed = !m.is_whole_translation();
    x = area.x + (transformed ? 0 : static_cast<int>(m.x0));
    y = area.y + (transformed ? 0 : static_cast<int>(m.y0));
    if (!transformed)
        return true;
    // Pixman's nearest filter takes one fixed-point unit, 1/65536, off a coordinate before
    // rounding down; adding it here cancels that, so a sample exactly on a pixel edge falls in the
    // pixel that starts there.
    const double nudge = filter == Filter::Nearest ? pixman_fixed_to_double(pixman_fixed_e) : 0.0;
    pixman_f_transform f = {{{m.xx, m.xy, m.x0 + nudge}, {m.yx, m.yy, m.y0 + nudge}, {0, 0, 1}}};
    return pixman_transform_from_pixman_f_transform(&t, &f);
}

// Works in three stages: record the compositor calls of some steady frames, translate them into
// plain pixman arguments, then time only the replay. The recording and translation stay outside
// the timed loop.
void BM_PixmanFloor(benchmark::State& state)
{
    RunSetup setup(demo_options());
    fly(setup, kWarmUpFrames);
    // The renderer takes ownership, but the object stays at the same address, so the reference is
    // good for as long as the renderer lives.
    auto recorder_owner = std::make_unique<RecordingCompositor>();
    RecordingCompositor& recorder = *recorder_owner;
    PanelRenderer renderer(std::move(recorder_owner));
    // Runs with recording off, so the full first drawing does not enter the recorded frames.
    renderer.update(*setup.panel, setup.bench, {});
    std::vector<std::vector<RecordingCompositor::Call>> frames;
    for (int i = 0; i < kRecordedFrames; ++i) {
        fly(setup, 1);
        recorder.recording = true;
        renderer.update(*setup.panel, setup.bench, {});
        recorder.recording = false;
        // A moved-from vector has no promised content, so it is cleared before the next frame
        // records into it.
        frames.push_back(std::move(recorder.calls));
        recorder.calls.clear();
    }
    PixmanImages images;
    std::vector<std::vector<PixmanCall>> replay;
    for (const auto& calls : frames) {
        replay.emplace_back();
        for (const RecordingCompositor::Call& c : calls) {
            // pixman_fill() writes straight to memory and does not clip, so the area is cut to the
            // target first. The start points are worked out from the cut area, which keeps source
            // and target aligned.
            const PixelRect area = intersect(c.area, c.target->bounds());
            if (area.empty())
                continue;
            PixmanCall p{};
            p.area = area;
            p.fill = c.fill;
            p.colour = c.colour;
            p.bits = c.target->data();
            p.stride = c.target->width();
            if (!c.fill) {
                p.op = c.blend == Blend::Copy ? PIXMAN_OP_SRC : PIXMAN_OP_OVER;
                p.target = images.of(c.target);
                p.source = images.of(c.layer.source);
                p.filter = c.layer.filter == Filter::Bilinear ? PIXMAN_FILTER_BILINEAR : PIXMAN_FILTER_NEAREST;
                // A call whose matrix cannot be converted is left out of the replay, and of the
                // count below.
                if (!as_pixman(c.layer.to_source, c.layer.filter, area, p.source_transform, p.source_transformed, p.sx, p.sy))
                    continue;
                if (c.layer.mask != nullptr) {
                    p.mask = images.of(c.layer.mask);
                    if (!as_pixman(c.layer.to_mask, Filter::Nearest, area, p.mask_transform, p.mask_transformed, p.mx, p.my))
                        continue;
                }
            }
            replay.back().push_back(p);
        }
    }
    size_t frame = 0;
    for (auto _ : state) {
        // Wraps round the recorded frames: with 72 of them, iteration 72 plays frame 0 again.
        for (const PixmanCall& p : replay[frame++ % replay.size()]) {
            if (p.fill) {
                pixman_fill(p.bits, p.stride, 32, p.area.x, p.area.y, p.area.width, p.area.height, p.colour);
                continue;
            }
            // Calls share one image per surface, so transform and filter are set every time; a
            // null transform clears what an earlier call left.
            pixman_image_set_transform(p.source, p.source_transformed ? &p.source_transform : nullptr);
            pixman_image_set_filter(p.source, p.filter, nullptr, 0);
            if (p.mask != nullptr)
                pixman_image_set_transform(p.mask, p.mask_transformed ? &p.mask_transform : nullptr);
            pixman_image_composite32(p.op, p.source, p.mask, p.target, p.sx, p.sy, p.mx, p.my, p.area.x, p.area.y,
                                     p.area.width, p.area.height);
        }
    }
    size_t calls = 0;
    for (const auto& f : replay)
        calls += f.size();
    // Averaged over the recorded frames, not the iterations, and fills are counted as well.
    state.counters["composites_per_frame"] = static_cast<double>(calls) / static_cast<double>(replay.size());
}
BENCHMARK(BM_PixmanFloor)->Unit(benchmark::kMillisecond);

// Keeps each benchmark's wall and CPU time per frame, in milliseconds, for the summary.
class SummaryReporter final : public benchmark::ConsoleReporter {
public:
    struct Times {
        double wall_ms = 0, cpu_ms = 0;
    };
    // Prints the usual console lines, then stores each plain run under its name. Aggregate rows
    // such as means are skipped, and a repeated run replaces the one before it.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
                // Adjusted times come in the run's own unit: for nanoseconds the factor is 1e3 /
                // 1e9, so 2,500,000 becomes 2.5 ms.
                const double to_ms = benchmark::GetTimeUnitMultiplier(benchmark::kMillisecond) /
                                     benchmark::GetTimeUnitMultiplier(run.time_unit);
                times[run.benchmark_name()] = {run.GetAdjustedRealTime() * to_ms, run.GetAdjustedCPUTime() * to_ms};
            }
    }
    std::map<std::string, Times> times;
};

}  // namespace

int main(int argc, char** argv)
{
    // The last argument, 0, keeps a driver already set in the environment; otherwise SDL's dummy
    // driver spares the run a sound device.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    benchmark::Initialize(&argc, argv);
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // CPU time is what one core spends; on a quiet machine the wall time is the same.
    auto get = [&](const char* name) {
        auto it = reporter.times.find(name);
        // A benchmark left out by a command-line filter has no entry; its zero times make the
        // lines below skip it.
        return it == reporter.times.end() ? SummaryReporter::Times{} : it->second;
    };
    const SummaryReporter::Times cold = get("BM_ColdFrame"), steady = get("BM_SteadyFrame"),
                                 floor = get("BM_PixmanFloor");
    auto line = [](const char* what, const SummaryReporter::Times& t, const char* goal) {
        if (t.cpu_ms > 0)
            std::printf("%-14s %7.3f ms CPU, %7.3f ms wall%s\n", what, t.cpu_ms, t.wall_ms, goal);
    };
    line("cold frame:", cold, " (goal at most 10 ms)");
    line("steady frame:", steady, " (goal at most 2 ms)");
    line("pixman floor:", floor, "");
    line("one-shot:", get("BM_OneShotPicture"), " (render_panel(), a new renderer)");
    // Both figures must exist before they are divided, so a filtered run prints no ratio.
    if (steady.cpu_ms > 0 && floor.cpu_ms > 0)
        std::printf("steady / floor: %.2f CPU, %.2f wall (goal at most 2)\n", steady.cpu_ms / floor.cpu_ms,
                    steady.wall_ms / floor.wall_ms);
    if (cold.cpu_ms > 0 && steady.cpu_ms > 0)
        std::printf("cold / steady:  %.1f CPU\n", cold.cpu_ms / steady.cpu_ms);
    return 0;
}
