/*
 * Writes what a run leaves in its output folder: a trace row, a video frame and the pictures due
 * after each frame, then the closing pictures, the finished trace and video, and summary.txt.
 * after_frame() follows each simulated frame and finish() comes once at the end. Both turn a
 * BenchError into text in write_failure_, which stops further frame output and is reported by the
 * summary. The flags for trace, video and summary go down before a write and up after it, so a
 * throw in between marks that file as lost.
 */
#include "bench/run/run_outputs.h"

#include "bench/draw/png_writer.h"
#include "bench/host/simulator_window.h"
#include "bench/host/key_event_names.h"
#include "bench/host/number_text.h"
#include "bench/host/path_text.h"
#include "bench/run/stop_signals.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <utility>

namespace gaugebench {

// Hands back its own argument, so that the constructor can make the folder inside the expression
// that names trace.csv, before the trace is opened. The reference lasts only as long as `dir`
// does.
const std::string& made_folder(const std::string& dir, const std::string& for_what)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec || !fs::is_directory(dir))
        throw BenchError(dir + ": cannot create the output folder" + (for_what.empty() ? "" : " for " + for_what) +
                         (ec ? " (" + ec.message() + ")" : std::string()));
    return dir;
}

namespace {

// Rectangles kept for a window that has not looked for a while (--fast
// draws 30 times a second): past this many, the whole picture.
constexpr size_t kMostUnseen = 64;

}  // namespace

// Pads with zeros to seven characters before the "s", so that 12.5 gives "00012.5s" and picture
// files sort by time in a folder listing.
std::string seconds_label(double t)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%07.1fs", t);
    return buffer;
}

RunOutputs::RunOutputs(RunSetup& setup, double limit_s)
    : setup_(setup), trace_(path_in(made_folder(setup.options.out_dir), "trace.csv"), *setup.panel, setup.bench, setup.sim->feed())
{
    const RunOptions& options = setup.options;
    render_.night = options.night;
    picture_times_.insert(options.picture_times.begin(), options.picture_times.end());
    picture_times_.insert(setup.scenario.picture_times_s.begin(), setup.scenario.picture_times_s.end());
    // With an interval of 10 and a limit of 35 this adds 10, 20 and 30. The cap on the size, which
    // counts the times already asked for, bounds the loop when the interval is tiny or the limit
    // huge.
    if (options.picture_every_s > 0)
        for (double t = options.picture_every_s; t <= limit_s && picture_times_.size() < 100000; t += options.picture_every_s)
            picture_times_.insert(t);
    // Taken after the inserts: begin() of a still empty container would be its end, and no timed
    // picture would fall due.
    next_picture_ = picture_times_.begin();
    if (!options.video_path.empty()) {
        const PanelSize screen = setup.panel->screen_size();
        video_ = std::make_unique<VideoWriter>(options.video_path, screen.width, screen.height);
    }
}

void RunOutputs::take_picture(const std::string& name)
{
    const std::string path = path_in(setup_.options.out_dir, name + ".png");
    draw();
    write_file_whole(path, encode_png(renderer_.image()));
    // Reached only when the file was written, since a failed write throws; the summary thus lists
    // no picture that failed.
    pictures_.push_back(path);
}

// Every redraw goes through here, for a file or a video frame too. Each update() reports only its
// own changes, so they are gathered in unseen_ until update_picture() hands them over; otherwise a
// listener would miss what an earlier redraw changed. With 60 rectangles held, 4 more are kept,
// while 5 more make 65 and collapse the list into one rectangle of the whole picture.
void RunOutputs::draw()
{
    const std::vector<PixelRect>& changed = renderer_.update(*setup_.panel, setup_.bench, render_);
    if (unseen_.size() + changed.size() > kMostUnseen) {
        unseen_.assign(1, PixelRect{0, 0, renderer_.width(), renderer_.height()});
        return;
    }
    unseen_.insert(unseen_.end(), changed.begin(), changed.end());
}

std::vector<PixelRect> RunOutputs::update_picture()
{
    draw();
    return std::exchange(unseen_, {});
}

void RunOutputs::after_frame()
{
    if (!write_failure_.empty())
        return;  // the run ends at the first file it cannot write
    // Only BenchError becomes a stored failure, which FrameLoop::files_written() finds after the
    // step; any other exception passes through to the caller.
    try {
        write_frame_outputs();
    } catch (const BenchError& e) {
        write_failure_ = e.what();
    }
}

void RunOutputs::write_frame_outputs()
{
    Simulation& sim = *setup_.sim;
    if (trace_kept_) {
        trace_kept_ = false;  // until the row is written whole
        trace_.write_frame(sim);
        trace_kept_ = true;
    }
    if (sim.frames() == 1)
        take_picture("panel_start");
    for (const KeyEvent& k : sim.frame_events()) {
        // A new id starts from a count of zero. Values 5 and then 9 for one id leave a count of 2
        // and a last value of 9.
        auto& c = event_counts_[k.id];
        ++c.first;
        c.second = k.value;
    }
    for (const WindowToggle& t : sim.frame_toggles())
        toggles_.push_back(setup_.panel->toggle_text(t.window_id, t.now_shown) + " at " + seconds_label(sim.elapsed_s()));
    min_height_ = std::min(min_height_, sim.aircraft().altitude_m - sim.aircraft().ground_elevation_m);
    if (video_) {
        draw();
        video_kept_ = false;  // until the frame is queued
        video_->add_frame(renderer_.argb(), renderer_.width(), renderer_.height());
        video_kept_ = true;
    }
    for (const std::string& name : sim.take_picture_requests())
        take_picture(name);
    // The small allowance takes a picture due at 1 s even when summed frame times come to
    // 0.9999999999. It is a loop because one frame can pass several due times: each gets its own
    // file, named after the time asked for and not the time reached.
    while (next_picture_ != picture_times_.end() && sim.elapsed_s() + 1e-9 >= *next_picture_) {
        take_picture("panel_" + seconds_label(*next_picture_));
        ++next_picture_;
    }
}

// Runs one write of the run's end; its failure is kept as the run's first
// (when none came before) and the others still run.
void RunOutputs::try_write(const std::function<void()>& write)
{
    try {
        write();
    } catch (const BenchError& e) {
        if (write_failure_.empty())
            write_failure_ = e.what();
    }
}

// The summary comes last because it reports how the pictures, trace and video ended. A signal or
// an earlier failure skips the closing pictures, but the trace and video are still finished if
// they were intact.
std::string RunOutputs::finish(double wall_s, int signal)
{
    if (signal == 0 && write_failure_.empty())
        try_write([&] {
            if (setup_.sim->frames() == 0)
                take_picture("panel_start");
            take_picture("panel_end");
        });
    if (trace_kept_)
        try_write([&] {
            trace_kept_ = false;
            trace_.finish();  // a trace that cannot be finished is removed
            trace_kept_ = true;
        });
    // Stopped by a signal or a failed picture too: the video of the frames
    // run, as the trace. A video that failed is removed by its writer.
    if (video_ && video_kept_)
        try_write([&] {
            video_kept_ = false;
            video_->finish();
            video_kept_ = true;
        });
    // Destroying the writer also takes the video out of kept() and summary(), which both test
    // video_.
    if (video_ && !video_kept_)
        video_.reset();
    summary_kept_ = false;
    try_write([&] {
        write_file_whole(path_in(setup_.options.out_dir, "summary.txt"), summary(wall_s, signal, false));
        summary_kept_ = true;
    });
    // Composed anew rather than reusing the file's text: it can now report that summary.txt itself
    // failed, and it leaves out warnings the console has already shown.
    return summary(wall_s, signal, true);
}

// Meaningful after finish(), which settles the flags read here. The folder is spelled out for the
// first file, and summary.txt goes by its bare name when the trace stands before it.
std::string RunOutputs::kept() const
{
    std::vector<std::string> files;
    if (trace_kept_)
        files.push_back(path_in(setup_.options.out_dir, "trace.csv") + " (every frame run), trace_columns.csv");
    if (summary_kept_)
        files.push_back(files.empty() ? path_in(setup_.options.out_dir, "summary.txt") : "summary.txt");
    if (video_ && video_kept_)
        files.push_back(video_->path());
    // Added even for zero pictures, so the list is never empty.
    files.push_back(counted(pictures_.size(), "picture"));
    std::string text;
    for (size_t i = 0; i < files.size(); ++i)
        text += (i == 0 ? "" : i + 1 == files.size() ? " and " : ", ") + files[i];
    return text;
}

std::string RunOutputs::summary(double wall_s, int signal, bool for_the_console) const
{
    const Simulation& sim = *setup_.sim;
    std::ostringstream summary;
    const AircraftState& a = sim.aircraft();
    const Radios& r = sim.radios();
    size_t gauges = 0, placeholders = 0;
    // The conditional picks one of the two counters itself, and the increment applies to that one.
    for (const PanelWindow& w : setup_.panel->windows())
        for (const PlacedGauge& g : w.gauges)
            ++(g.placeholder() ? placeholders : gauges);
    summary << "panel:     " << setup_.options.panel_path << " (" << counted(setup_.panel->windows().size(), "window")
            << ", " << counted(gauges, "gauge") << (placeholders > 0 ? ", " + counted(placeholders, "placeholder") : "")
            << ")\n"
            << "scenario:  " << setup_.scenario.path << "\n";
    char line[256];
    std::snprintf(line, sizeof line, "simulated: %.1f s (%s) in %.1f s of wall time\n", sim.elapsed_s(),
                  counted(sim.frames(), "frame").c_str(), wall_s);
    // The order of the cases matters: a failed write outranks a signal, and a signal outranks a
    // finished flight.
    summary << line << "flight:    "
            << (!write_failure_.empty() ? "stopped at " + sim.current_step() + ": a file could not be written"
                : signal != 0           ? std::string("interrupted by ") + StopSignals::name(signal) + " at " + sim.current_step()
                : sim.flight_done()     ? "finished"
                                        : "stopped at " + sim.current_step())
            << "\n";
    if (!write_failure_.empty())
        summary << "write:     " << write_failure_ << "\n";
    std::snprintf(line, sizeof line,
                  "aircraft:  heading %.1f, altitude %.1f m, %.1f m above the ground (lowest %.1f m), %.0f km/h\n",
                  a.heading_deg, a.altitude_m, a.altitude_m - a.ground_elevation_m, min_height_, a.airspeed_kmh);
    summary << line;
    std::snprintf(line, sizeof line, "radios:    COM %.3f MHz, NAV %.2f MHz, ADF %d kHz (audio %s), pressure %.2f inHg\n",
                  r.com_khz / 1000.0, r.nav_khz / 1000.0, r.adf_khz, r.adf_audio ? "on" : "off", r.pressure_inhg);
    summary << line;
    if (sim.feed() != nullptr)
        for (const std::string& feed_line : sim.feed()->summary())
            summary << feed_line << "\n";
    summary << "events:\n";
    for (const auto& [id, c] : event_counts_)
        summary << "  " << key_event_number(id) << ": " << counted(c.first, "time") << ", last value " << c.second << "\n";
    summary << "window toggles:" << (toggles_.empty() ? " none" : "") << "\n";
    for (const std::string& t : toggles_)
        summary << "  " << t << "\n";
    if (!sim.pins().empty()) {  // only the window pins by hand
        summary << "pinned by hand:\n";
        for (const auto& [token, value] : sim.pins()) {
            // A pin whose token has no known variable is shown by its number. The temporary string
            // behind c_str() lives until the snprintf() call is over.
            const VariableInfo* info = find_variable(token);
            std::snprintf(line, sizeof line, "  %s = %.6g\n", info != nullptr ? info->name : std::to_string(token).c_str(),
                          value);
            summary << line;
        }
    }
    summary << "pictures:\n";
    for (const std::string& p : pictures_)
        summary << "  " << p << "\n";
    if (video_)
        summary << "video:     " << video_->path() << " (" << video_->description() << ")\n";
    summary << "trace:     " << path_in(setup_.options.out_dir, "trace.csv") << " ("
            << (trace_kept_ ? counted(trace_.columns().size(), "column") : std::string("not kept: it could not be written"))
            << ")\n";
    std::vector<std::string> warnings = setup_.panel->warnings();
    warnings.insert(warnings.end(), sim.warnings().begin(), sim.warnings().end());
    // Counted before the unknown lookups are appended, as those have not been printed yet. With 3
    // warnings and 1 lookup the console says 3 were printed above and lists the fourth, while
    // summary.txt lists all 4.
    const size_t printed = for_the_console ? warnings.size() : 0;  // on the console already, as they came
    for (const auto& [token, count] : setup_.bench.variables().unknown_lookups())
        warnings.push_back("warning: gauges looked up token " + std::to_string(token) +
                           ", which the bench does not know (" + counted(count, "time") + ")");
    // The machine's, not the flight's: beside the warnings, not among them.
    if (const std::string sound = host_sound_note(); !sound.empty())
        summary << "sound:     " << sound << "\n";
    summary << "warnings:" << (warnings.empty() ? " none" : "")
            << (printed > 0 ? "  " + std::to_string(printed) + " printed above (summary.txt lists them)" : "") << "\n";
    for (size_t i = printed; i < warnings.size(); ++i)
        summary << "  " << warnings[i] << "\n";
    return summary.str();
}

}  // namespace gaugebench
