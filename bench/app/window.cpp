#include "bench/app/window.h"
#include "bench/app/arguments.h"

#include "bench/app/window_editor.h"
#include "bench/app/window_editor_widget.h"
#include "bench/app/window_overlay.h"
#include "bench/app/window_platform.h"
#include "bench/app/window_quit.h"
#include "bench/app/window_side_panel.h"
#include "bench/draw/panel_renderer.h"
#include "bench/host/rectangle_info.h"
#include "bench/run/frame_loop.h"
#include "bench/run/run_outputs.h"
#include "bench/serve/panel_server.h"

#include <imgui.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iostream>
#include <memory>

namespace gaugebench {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kSidePanelWidth = 400;
constexpr int kMinWindowHeight = 640;
// The screen the default scale fits: panel and side panel side by side,
// with room left for a title bar and a task bar.
constexpr int kFitScreenWidth = 1366;
constexpr int kFitScreenHeight = 768 - 48;
// Zooming keeps to the range --scale takes.
constexpr double kMinScale = cli::kPanelScale.min, kMaxScale = cli::kPanelScale.max, kZoomStep = 1.1;
// The side panel is rebuilt on input, and otherwise this often a second.
constexpr double kSidePanelRefreshS = 1.0 / 6;
constexpr double kFastDrawsPerSecond = 30;
constexpr double kLongestRunS = 4 * 3600.0;  // pictures --every are planned up to here

// The scale at which panel and side panel fit the screen the bench aims at
// (never above 1), in steps of 0.05.
double fitting_scale(int panel_w, int panel_h)
{
    // A panel of 1200 x 700 has 1366 - 400 = 966 pixels of width to itself: 966 / 1200 = 0.805,
    // rounded down to 0.80 so that it still fits. A panel without a size gives 1, which avoids a
    // division by zero, and a huge one stops at kMinScale even if it does not fit.
    if (panel_w <= 0 || panel_h <= 0)
        return 1.0;
    const double fit = std::min({1.0, static_cast<double>(kFitScreenWidth - kSidePanelWidth) / panel_w,
                                 static_cast<double>(kFitScreenHeight) / panel_h});
    return std::max(kMinScale, std::floor(fit * 20) / 20);
}

// The panel's picture the window shows: the run outputs' when the window
// writes them (one renderer draws each frame once for both), else its own.
class PanelPicture {
public:
    PanelPicture(RunSetup& setup, RunOutputs* outputs) : setup_(setup), outputs_(outputs)
    {
        if (outputs_ == nullptr)
            own_ = std::make_unique<PanelRenderer>();
    }
    // Up to date; the rectangles that changed since the last call.
    std::vector<PixelRect> update()
    {
        if (outputs_ != nullptr)
            return outputs_->update_picture();
        RenderOptions options;
        options.night = setup_.options.night;
        return own_->update(*setup_.panel, setup_.bench, options);
    }
    const PanelRenderer& renderer() const { return outputs_ != nullptr ? outputs_->renderer() : *own_; }

private:
    RunSetup& setup_;
    RunOutputs* outputs_;
    std::unique_ptr<PanelRenderer> own_;
};

// The mouse button held on a gauge: its handler repeats before each frame.
class ButtonRepeats : public FrameListener {
public:
    explicit ButtonRepeats(MouseButton& button) : button_(button) {}
    void before_frame() override { button_.hold_frame(); }

private:
    MouseButton& button_;
};

// The window app: its loop runs the frames, draws what changed in its OS
// window, and passes the user's input to the panel, the side panel and edit mode.
class WindowApp {
public:
    WindowApp(RunSetup& setup, const WindowScript& script, const WindowOptions& options);
    int run();

private:
    void handle(const InputEvent& e);
    void key(const InputEvent& e);
    void press(int x, int y);
    void zoom(double factor);
    void step();
    bool replay_at_end() const { return options_.replay != nullptr && setup_.sim->frames() >= options_.replay->frames; }
    void seek(double time_s);
    // Esc, Q or the close button: asks first when panel edits are unsaved.
    void ask_to_quit();
    void answer_quit(QuitAnswer answer);
    void handle_while_asking(const InputEvent& e);
    // The exit code: 1 after telling stderr of unsaved edits the window closed on.
    int exit_code() const;
    void draw();
    void build_ui();
    void lay_out();
    int panel_view_width() const { return std::max(1, static_cast<int>(std::lround(picture_.renderer().width() * status_.scale))); }
    int panel_view_height() const { return std::max(1, static_cast<int>(std::lround(picture_.renderer().height() * status_.scale))); }
    int window_width() const { return panel_view_width() + kSidePanelWidth; }
    int window_height() const { return std::max(panel_view_height(), kMinWindowHeight); }
    bool on_panel(int x, int y) const { return x < panel_view_width() && y < panel_view_height(); }

    // The night lighting as asked, the scale that fits the panel unless asked.
    WindowStatus first_status();

    RunSetup& setup_;
    WindowOptions options_;
    std::unique_ptr<RunOutputs> outputs_;
    FrameLoop frames_;
    PanelPicture picture_;
    WindowStatus status_;
    OsWindow os_window_;
    ScriptedInput script_;
    SidePanel side_panel_;
    WindowEditor editor_;  // edit mode (E)
    WindowEditorWidget editor_widget_;
    MouseOverlay overlay_;  // the mouse rectangles (O)
    FrameCost cost_;
    std::optional<double> seek_to_s_;  // a replay's seek, asked for
    bool step_once_ = false;
    bool quit_ = false;
    // Closes by itself (--frames, --seconds) or takes scripted input: no one
    // is there to answer the quit dialog.
    bool unattended_ = false;
    QuitDialog quit_dialog_;
    UnsavedEdits quit_unsaved_;  // what the quit dialog asks about (nothing edits while it is open)
    std::string quit_error_;     // why saving from the quit dialog failed
    bool edits_discarded_ = false;
    MouseButton button_;
    ButtonRepeats button_repeats_{button_};
    std::unique_ptr<PanelServer> server_;  // --serve: the panel live to browsers too

    int ui_input_frames_ = 2;  // Dear ImGui frames still owed to recent input
    Clock::time_point side_panel_built_{};
};

WindowApp::WindowApp(RunSetup& setup, const WindowScript& script, const WindowOptions& options)
    : setup_(setup), options_(options),
      outputs_(options.write_outputs
                   ? std::make_unique<RunOutputs>(setup, setup.options.seconds.value_or(kLongestRunS))
                   : nullptr),
      frames_(setup, outputs_.get()), picture_(setup, outputs_.get()), status_(first_status()),
      os_window_("gaugebench", window_width(), window_height()),
      script_(script), side_panel_(setup), editor_(setup, options.write_outputs), editor_widget_(editor_),
      unattended_(script.quit_frame != 0 || setup.options.seconds.has_value() || !script.clicks.empty() ||
                  !script.drags.empty() || !script.keys.empty())
{
    lay_out();
    frames_.listen(button_repeats_);
    PanelServer* served = options.server;
    if (served == nullptr && !setup.options.serve.empty()) {
        server_ = std::make_unique<PanelServer>(setup, setup.options.serve);
        std::cout << server_->banner() << std::flush;
        served = server_.get();
    }
    if (served != nullptr) {
        frames_.listen(*served);
        side_panel_.show_address(served->code_url());
    }
    if (setup.options.tap_log != nullptr)
        frames_.log_taps(*setup.options.tap_log);
    if (setup.options.recorded_taps != nullptr)
        frames_.listen(*setup.options.recorded_taps);
}

WindowStatus WindowApp::first_status()
{
    WindowStatus status;
    status.replay_frames = options_.replay != nullptr ? options_.replay->frames : 0;
    picture_.update();
    status.scale = options_.scale.value_or(fitting_scale(picture_.renderer().width(), picture_.renderer().height()));
    return status;
}

// The window's size and the panel's place in it, after a zoom.
void WindowApp::lay_out()
{
    OsWindow::Layout layout;
    layout.width = window_width();
    layout.height = window_height();
    layout.panel_width = picture_.renderer().width();
    layout.panel_height = picture_.renderer().height();
    layout.scale = status_.scale;
    layout.side_x = panel_view_width();
    os_window_.lay_out(layout, picture_.renderer().argb());
    ui_input_frames_ = 2;
}

void WindowApp::zoom(double factor)
{
    const double scale = std::clamp(std::round(status_.scale * factor * 20) / 20, kMinScale, kMaxScale);
    if (scale == status_.scale)
        return;
    status_.scale = scale;
    lay_out();
    status_.message = "scale " + std::to_string(status_.scale).substr(0, 4);
}

void WindowApp::press(int x, int y)
{
    if (!on_panel(x, y))
        return;  // the side panel's
    GaugeHit hit;
    for (const GaugeHit& h : setup_.panel->gauges_at(x / status_.scale, y / status_.scale))
        if (h.drawn) {  // a gauge without a background is not drawn: the click goes to the one below
            hit = h;
            break;
        }
    if (hit.gauge == nullptr)
        return;
    if (status_.overlay) {  // where to click: the step, not the click
        const std::string step = click_step(hit);
        std::cout << step << std::endl;
        setup_.sim->note("step: " + step);
        status_.message = step;
        return;
    }
    if (!button_.press(setup_.bench, *hit.gauge, hit.x, hit.y))
        return;
    setup_.sim->answer_key_events();  // at once, paused or not
    status_.message = hit.gauge->name() + " (" + std::to_string(hit.x) + ", " + std::to_string(hit.y) +
                      "): " + overlay_.handler_name(*button_.rectangle());
}

void WindowApp::key(const InputEvent& e)
{
    Simulation& sim = *setup_.sim;
    ManualControls& c = sim.controls();
    const bool plus = e.key == Key::Plus, minus = e.key == Key::Minus;
    if (e.kind == InputEvent::Kind::KeyUp) {
        if (e.key == Key::Left || e.key == Key::Right)
            c.turn_rate_dps = 0;
        if (e.key == Key::Up || e.key == Key::Down)
            c.climb_rate_ms = 0;
        if (plus || minus)
            c.speed_change_kmhps = 0;
        return;
    }
    if (e.modifiers.ctrl && (plus || minus)) {  // zoom; without Ctrl, +/- fly
        zoom(plus ? kZoomStep : 1 / kZoomStep);
        return;
    }
    if (side_panel_.key(e.key, e.modifiers, status_.message))
        return;
    switch (e.key) {
    case Key::Escape: case Key::Q:
        if (!e.repeat)
            ask_to_quit();
        break;
    case Key::P: case Key::Space: status_.paused = !status_.paused; break;
    case Key::S: step_once_ = true; status_.paused = true; break;
    case Key::LeftBracket: case Key::RightBracket:  // a replay: 10 s back or on (Shift: 60 s)
        if (options_.replay != nullptr)
            seek_to_s_ = std::max(0.0, sim.elapsed_s() + (e.key == Key::LeftBracket ? -1 : 1) *
                                                             (e.modifiers.shift ? 60.0 : 10.0));
        break;
    case Key::N:
        setup_.options.night = !setup_.options.night;  // the run's: the served pages follow
        break;
    case Key::O: status_.overlay = !status_.overlay; os_window_.redraw_all(); break;
    case Key::M: sim.set_manual(!sim.manual()); break;
    case Key::Left: sim.set_manual(true); c.turn_rate_dps = -3; break;
    case Key::Right: sim.set_manual(true); c.turn_rate_dps = 3; break;
    case Key::Up: sim.set_manual(true); c.climb_rate_ms = 5; break;
    case Key::Down: sim.set_manual(true); c.climb_rate_ms = -5; break;
    default:
        if (plus || minus) {
            sim.set_manual(true);
            c.speed_change_kmhps = plus ? 10 : -10;
        }
        break;
    }
}

// Every event of the window comes here (Dear ImGui has seen it first):
// keys go to edit mode or the bench unless Dear ImGui is taking text, the
// left button to edit mode or the panel.
void WindowApp::handle(const InputEvent& e)
{
    ui_input_frames_ = 2;  // one frame to take the input, one to show its effect
    if (quit_dialog_.is_open()) {
        handle_while_asking(e);
        return;
    }
    const bool typing = ImGui::GetIO().WantTextInput;
    using Kind = InputEvent::Kind;
    switch (e.kind) {
    case Kind::Quit: quit_ = true; break;
    case Kind::CloseAsked: ask_to_quit(); break;
    case Kind::KeyDown:
    case Kind::KeyUp:
        if (typing)
            break;
        if (e.kind == Kind::KeyDown && e.key == Key::E) {  // edit mode on or off
            editor_.set_active(!editor_.active());
            button_.release();
            os_window_.redraw_all();
        } else if (!(editor_.active() && e.kind == Kind::KeyDown && editor_.key(e.key, e.modifiers))) {
            key(e);
        }
        break;
    case Kind::ButtonDown:
        if (e.left_button && editor_.active()) {
            if (on_panel(e.x, e.y))
                editor_.mouse_down(e.x / status_.scale, e.y / status_.scale, e.modifiers);
        } else if (e.left_button) {
            press(e.x, e.y);
        }
        break;
    case Kind::PointerMove:
        if (editor_.active())
            editor_.mouse_move(e.x / status_.scale, e.y / status_.scale, e.modifiers);
        break;
    case Kind::ButtonUp:
        if (e.left_button && editor_.active())
            editor_.mouse_up(e.x / status_.scale, e.y / status_.scale, e.modifiers);
        if (e.left_button)
            button_.release();
        break;
    default: break;
    }
}

void WindowApp::ask_to_quit()
{
    const std::optional<UnsavedEdits> unsaved = editor_.unsaved();
    if (unattended_ || !unsaved) {
        quit_ = true;
        return;
    }
    quit_unsaved_ = *unsaved;
    quit_error_.clear();
    quit_dialog_.open();
    button_.release();
}

// The quit dialog has the keys (S, D, Esc) and Dear ImGui the mouse; the
// program told to stop stops, saying what was not saved.
void WindowApp::handle_while_asking(const InputEvent& e)
{
    using Kind = InputEvent::Kind;
    if (e.kind == Kind::Quit)
        quit_ = true;
    else if (e.kind == Kind::KeyDown && !e.repeat)
        answer_quit(QuitDialog::answer_for(e.key));
}

void WindowApp::answer_quit(QuitAnswer answer)
{
    switch (answer) {
    case QuitAnswer::Save:
        if (editor_.save())
            quit_ = true;
        else
            quit_error_ = editor_.status();
        break;
    case QuitAnswer::Discard:
        edits_discarded_ = true;
        quit_ = true;
        break;
    case QuitAnswer::Stay: quit_dialog_.close(); break;
    case QuitAnswer::None: return;
    }
    ui_input_frames_ = 2;
    os_window_.redraw_all();
}

int WindowApp::exit_code() const
{
    const std::optional<UnsavedEdits> unsaved = editor_.unsaved();
    if (!unsaved || edits_discarded_)
        return 0;
    std::cerr << "not saved: " << unsaved_edits_text(*unsaved)
              << "; the window closed without them (Ctrl+S in edit mode saves)\n";
    return 1;
}

void WindowApp::step()
{
    const double start = thread_cpu_ms();
    frames_.step();
    cost_.add_simulation(thread_cpu_ms() - start);
    script_.after_frame(setup_.sim->frames(), os_window_);
    for (const std::string& name : script_.picks_after(setup_.sim->frames()))
        side_panel_.pick(name);
}

// A replay's seek: forward, the frames up to `time_s` run now (and are
// written, when the window writes outputs); back, the window closes for its
// caller to start afresh. Paused there either way.
void WindowApp::seek(double time_s)
{
    status_.paused = true;
    if (time_s + 1e-9 < setup_.sim->elapsed_s()) {
        options_.replay->seek_back_to = time_s;
        quit_ = true;
        return;
    }
    while (setup_.sim->elapsed_s() + 1e-9 < time_s && !replay_at_end())
        step();
    os_window_.redraw_all();
    ui_input_frames_ = std::max(ui_input_frames_, 2);
}

void WindowApp::build_ui()
{
    os_window_.begin_ui_frame();
    side_panel_.build(static_cast<float>(panel_view_width()), kSidePanelWidth, static_cast<float>(window_height()),
                      status_, cost_, editor_widget_);
    if (const std::optional<double> to = side_panel_.take_seek_request())
        seek_to_s_ = to;
    if (status_.overlay)
        overlay_.draw(ImGui::GetBackgroundDrawList(), *setup_.panel, status_.scale,
                      ImVec2(static_cast<float>(panel_view_width()), static_cast<float>(panel_view_height())));
    editor_widget_.draw_outline(ImGui::GetBackgroundDrawList(), status_.scale);
    if (quit_dialog_.to_build())
        answer_quit(quit_dialog_.build(quit_unsaved_, quit_error_));
    ImGui::Render();
    side_panel_built_ = Clock::now();
}

void WindowApp::draw()
{
    const double start = thread_cpu_ms();
    frames_.take_taps();  // a browser's press counts paused or not, as the window's own
    const std::vector<PixelRect> dirty = picture_.update();
    frames_.publish(picture_.renderer(), dirty);
    const bool figures_new = cost_.tick();
    const bool rebuild = ui_input_frames_ > 0 || figures_new || status_.overlay || editor_.active() || quit_dialog_.to_build() ||
                         ImGui::IsAnyItemActive() ||
                         std::chrono::duration<double>(Clock::now() - side_panel_built_).count() >= kSidePanelRefreshS;
    if (rebuild) {
        build_ui();
        ui_input_frames_ = std::max(0, ui_input_frames_ - 1);
    }
    const bool ui_over_panel = status_.overlay || editor_.active() || quit_dialog_.is_open();  // Dear ImGui draws over the panel too
    os_window_.present(picture_.renderer().argb(), dirty, rebuild, ui_over_panel);
    cost_.add_drawing(thread_cpu_ms() - start);
}

int WindowApp::run()
{
    Simulation& sim = *setup_.sim;
    const RunOptions& options = setup_.options;
    const auto frame_time = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kFrameSeconds));
    const size_t warned_before_flight = sim.warnings().size();  // printed before the window opened
    const Clock::time_point wall_start = Clock::now();
    Clock::time_point next_frame = wall_start;
    Clock::time_point last_draw = wall_start;
    const auto fast_draw_interval =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / kFastDrawsPerSecond));
    if (options_.replay != nullptr && options_.replay->start_at_s > 0)
        seek(options_.replay->start_at_s);
    draw();
    while (!quit_) {
        const Clock::time_point now = Clock::now();
        if (!options.fast && now < next_frame) {
            // Asleep until the next frame is due, or an event comes.
            const auto wait = std::chrono::ceil<std::chrono::milliseconds>(next_frame - now).count();
            if (const std::optional<InputEvent> e = os_window_.next_event(std::max(1, static_cast<int>(wait))))
                handle(*e);
            continue;
        }
        while (const std::optional<InputEvent> e = os_window_.next_event(0))
            handle(*e);
        if (quit_)
            break;
        next_frame += frame_time;
        if (next_frame + 10 * frame_time < now)
            next_frame = now;  // fell behind: do not race to catch up
        if (seek_to_s_) {
            seek(*seek_to_s_);
            seek_to_s_.reset();
            if (quit_)
                break;
        }
        if (replay_at_end())
            status_.paused = true;  // the recording's last frame: seek back, or close
        else if (!status_.paused || step_once_)
            step();
        step_once_ = false;
        if (!frames_.can_go_on())
            quit_ = true;  // FlightGear went away or a file could not be written: the run ends, what it wrote kept
        // --fast: the frames run unthrottled, the screen follows at most
        // kFastDrawsPerSecond times a second (and at every screenshot).
        const bool screenshot_due = script_.screenshot_due(sim.frames());
        if (screenshot_due)
            ui_input_frames_ = std::max(ui_input_frames_, 1);  // the side panel as of this frame
        if (!options.fast || screenshot_due || Clock::now() - last_draw >= fast_draw_interval) {
            draw();
            last_draw = Clock::now();
        }
        script_.take_screenshots(sim.frames(), os_window_);
        if (script_.quit_due(sim.frames()))
            quit_ = true;
        if (options.seconds && sim.elapsed_s() + 1e-9 >= *options.seconds)
            quit_ = true;
    }
    if (outputs_) {
        const double wall_s = std::chrono::duration<double>(Clock::now() - wall_start).count();
        const std::string summary = outputs_->finish(wall_s);
        for (size_t i = warned_before_flight; i < sim.warnings().size(); ++i)
            std::cerr << sim.warnings()[i] << "\n";  // what the flight's steps found: the summary counts them
        std::cout << summary;
        if (!outputs_->write_failure().empty()) {
            std::cerr << "\n" << outputs_->write_failure() << "\nthe run ended there, after "
                      << seconds_label(sim.elapsed_s()) << "; kept " << outputs_->kept() << "\n";
            return 1;
        }
    }
    return exit_code();
}

}  // namespace

void check_window_display() { OsWindow::check_display(); }

int run_window(RunSetup& setup, const WindowScript& script, const WindowOptions& options)
{
    WindowApp app(setup, script, options);
    return app.run();
}

}  // namespace gaugebench
