// What a run writes into its output folder, as `run` and the window share
// it: panel pictures (at the start, at chosen times and picture steps, at
// the end), trace.csv with a row a frame, summary.txt, and with
// options.video_path a video with a picture a frame.
//
//   RunOutputs outputs(setup, limit_s);
//   while (...) { sim.step_frame(); outputs.after_frame(); }
//   std::cout << outputs.finish(wall_s, signal);
#pragma once

#include "bench/draw/panel_renderer.h"
#include "bench/draw/render.h"
#include "bench/draw/video.h"
#include "bench/run/run_setup.h"
#include "bench/run/trace.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace gaugebench {

// "0012.5s": how pictures and toggles name a time.
std::string seconds_label(double t);

// The output folder `dir`, made where it is not yet (the run's files, or
// `for_what` written there, go in it). Throws BenchError with the reason.
const std::string& made_folder(const std::string& dir, const std::string& for_what = "");

class RunOutputs {
public:
    // Creates the output folder and opens the trace; pictures every
    // options.picture_every_s are planned up to `limit_s`.
    RunOutputs(RunSetup& setup, double limit_s);
    RunOutputs(const RunOutputs&) = delete;
    RunOutputs& operator=(const RunOutputs&) = delete;

    // After each frame: its trace row, its key events and toggles counted,
    // the pictures that fell due (panel_start after the first frame: the
    // needles stand where the gauges put them, not at rest).
    void after_frame();
    // The finished trace and summary.txt, and unless a signal (SIGINT,
    // SIGTERM) ended the run, the panel_end picture (and panel_start when
    // no frame ran) and the video; returns the summary as the console shows
    // it, after the panel's and the flight's warnings printed as they came:
    // those counted there, not listed again (summary.txt lists them). Write errors
    // do not throw: they end in write_failure(), and what could still be
    // written is (the summary says what failed).
    std::string finish(double wall_s, int signal = 0);

    // The first file the run could not write (the error, with its reason),
    // or "": after it, after_frame() writes nothing more and the run should
    // end.
    const std::string& write_failure() const { return write_failure_; }
    // After finish(): what the output folder holds, e.g. "bench-out/trace.csv
    // (every frame run), trace_columns.csv, summary.txt and 3 pictures".
    std::string kept() const;

    size_t trace_columns() const { return trace_.columns().size(); }

    const std::vector<std::string>& pictures() const { return pictures_; }
    // Night lighting in the pictures and video from now on (the window's N).
    void set_night(bool night) { render_.night = night; }

    // The panel's picture for a window that shows it while it writes: one
    // renderer draws each frame once for the window, the pictures and the
    // video. Brings it up to date and returns every rectangle that changed
    // since the last call (the pictures' and the video's updates between
    // them included).
    std::vector<PixelRect> update_picture();
    const PanelRenderer& renderer() const { return renderer_; }

private:
    void write_frame_outputs();
    void try_write(const std::function<void()>& write);
    void take_picture(const std::string& name);
    void draw();  // the renderer brought up to date, what changed kept for update_picture()
    std::string summary(double wall_s, int signal, bool for_the_console) const;

    RunSetup& setup_;
    RenderOptions render_;
    PanelRenderer renderer_;  // kept between pictures: each draws only what changed since the last
    std::vector<PixelRect> unseen_;  // changed since update_picture() last returned
    std::set<double> picture_times_;
    std::set<double>::const_iterator next_picture_;
    std::vector<std::string> pictures_;
    TraceWriter trace_;
    std::map<uint32_t, std::pair<uint64_t, uint32_t>> event_counts_;  // id -> count, last value
    std::vector<std::string> toggles_;
    double min_height_ = 1e9;
    std::string write_failure_;
    bool trace_kept_ = true;  // false once a row or its end could not be written: the trace is removed
    bool summary_kept_ = false;
    bool video_kept_ = true;  // false once a frame or the end could not be written
    std::unique_ptr<VideoWriter> video_;
};

}  // namespace gaugebench
