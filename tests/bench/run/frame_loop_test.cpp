// A frame's order as FrameLoop runs it: the listeners hear of a frame
// before it runs and get its picture after the outputs took it; a world
// from outside that went away stops the run before the next frame.
#include "bench/run/frame_loop.h"
#include "tests/support/test_support.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using gaugebench::FrameListener;
using gaugebench::FrameLoop;
using gaugebench::PanelRenderer;
using gaugebench::PixelRect;

// One clock on one window, a flight of a few seconds, outputs in a scratch folder.
struct ClockRun {
    explicit ClockRun(gaugebench::WorldFeed* feed = nullptr) : setup(options(feed)), outputs(setup, 10) {}
    gaugebench::RunOptions options(gaugebench::WorldFeed* feed) const
    {
        std::ofstream(scratch / "panel.cfg") << "[Window00]\nsize_mm=100,100\ngauge00=timepiece_gauges!Clock, 0, 0, 100\n";
        std::ofstream(scratch / "s.toml") << "[flight]\nsteps = [ { hold = 5 } ]\n";
        gaugebench::RunOptions o;
        o.modules_dir = std::filesystem::path(gaugetest::module_path("timepiece_gauges")).parent_path().string();
        o.panel_path = (scratch / "panel.cfg").string();
        o.scenario_path = (scratch / "s.toml").string();
        o.out_dir = (scratch / "out").string();
        o.progress = false;
        o.feed = feed;
        return o;
    }
    gaugetest::ScratchFolder scratch{"frame_loop"};
    gaugebench::RunSetup setup;
    gaugebench::RunOutputs outputs;
};

// What a listener heard: "before N" / "publish N", N the frames run by then.
struct Recorder : FrameListener {
    explicit Recorder(const gaugebench::Simulation& sim) : sim(sim) {}
    void before_frame() override { heard.push_back("before " + std::to_string(sim.frames())); }
    void publish(const PanelRenderer& r, const std::vector<PixelRect>& changed) override
    {
        heard.push_back("publish " + std::to_string(sim.frames()));
        renderer = &r;
        changes.push_back(changed.size());
    }
    const gaugebench::Simulation& sim;
    std::vector<std::string> heard;
    const PanelRenderer* renderer = nullptr;
    std::vector<size_t> changes;
};

TEST(FrameLoop, ListenersHearOfAFrameBeforeItRunsAndGetItsPictureAfter)
{
    ClockRun run;
    FrameLoop frames(*run.setup.sim, &run.outputs);
    Recorder first(*run.setup.sim), second(*run.setup.sim);
    frames.listen(first);
    frames.listen(second);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(frames.run_frame());
    const std::vector<std::string> expected{"before 0", "publish 1", "before 1", "publish 2", "before 2", "publish 3"};
    EXPECT_EQ(first.heard, expected);
    EXPECT_EQ(second.heard, expected);
    EXPECT_EQ(first.renderer, &run.outputs.renderer()) << "the outputs' picture, drawn once for all";
    ASSERT_EQ(first.changes.size(), 3u);
    EXPECT_GT(first.changes[0], 0u) << "the first publish brings the whole picture";
    EXPECT_EQ(frames.failure(), "");
    run.outputs.finish(0);
    EXPECT_TRUE(std::filesystem::exists(run.scratch / "out" / "trace.csv"));
}

// A world from outside that goes away when the test says.
struct EndingFeed : gaugebench::WorldFeed {
    void fill(gaugebench::World&, double) override {}
    void write_variables(gaugebench::Bench&) const override {}
    void radios_changed(const gaugebench::Radios&) override {}
    std::string status() const override { return {}; }
    std::vector<std::string> summary() const override { return {}; }
    std::string failure() const override { return ended; }
    std::string ended;
};

TEST(FrameLoop, AWorldThatWentAwayStopsTheRunBeforeTheNextFrame)
{
    EndingFeed feed;
    ClockRun run(&feed);
    FrameLoop frames(*run.setup.sim, &run.outputs);
    Recorder listener(*run.setup.sim);
    frames.listen(listener);
    EXPECT_TRUE(frames.run_frame());
    EXPECT_TRUE(frames.run_frame());
    feed.ended = "the link closed";
    EXPECT_FALSE(frames.run_frame());
    EXPECT_FALSE(frames.can_go_on());
    EXPECT_EQ(run.setup.sim->frames(), 2u);
    EXPECT_EQ(listener.heard.size(), 4u) << "no input taken for a frame that does not run";
    EXPECT_EQ(frames.failure(), "the link closed");
}

}  // namespace
