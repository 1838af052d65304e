// The window app's OS window: SDL2's window with its software renderer,
// Dear ImGui's SDL backends, the panel's picture and the side panel's layer
// presented on it, what it shows read back, and the platform's events turned
// into the app's own (window_input.h). Everything of the window app that
// depends on the platform is here, in window_platform_sdl.cpp and in
// window_cpu_time_posix.cpp / window_cpu_time_win32.cpp.
#pragma once

#include "bench/app/window_input.h"
#include "bench/draw/render.h"
#include "bench/draw/surface.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace gaugebench {

class OsWindow {
public:
    // Opens the window, centred (throws BenchError when there is no
    // display), and makes Dear ImGui's context current for its life.
    OsWindow(const std::string& title, int width, int height);
    ~OsWindow();
    // Throws BenchError "no display: set DISPLAY, or run without a window (…)" (with what was
    // tried) where no window can be opened: before a run is set up for one.
    static void check_display();
    OsWindow(const OsWindow&) = delete;
    OsWindow& operator=(const OsWindow&) = delete;

    // The window `width` x `height`, the panel's picture (`panel_width` x
    // `panel_height`, from `argb`) shown at `scale` in its top left, the
    // side panel at `side_x`. Everything is presented again next time.
    struct Layout {
        int width = 1, height = 1;
        int panel_width = 1, panel_height = 1;
        double scale = 1.0;
        int side_x = 0;
    };
    void lay_out(const Layout& layout, const uint32_t* argb);

    // The next event, waiting up to `wait_ms` for one (0: not at all).
    // Dear ImGui sees every event first.
    std::optional<InputEvent> next_event(int wait_ms);

    // Starts a Dear ImGui frame (the platform's backends, then ImGui's).
    void begin_ui_frame();
    // Brings what the window shows up to date: the panel's rectangles that
    // changed (panel pixels, from `argb`), the side panel when a Dear ImGui
    // frame was rendered since; all of it after lay_out(), an expose or
    // redraw_all(), or when the UI draws over the panel. Nothing changed:
    // nothing is presented.
    void present(const uint32_t* argb, const std::vector<PixelRect>& panel_dirty, bool ui_rendered, bool ui_over_panel);
    void redraw_all() { whole_ = true; }
    // What the window shows, as RGBA. Throws BenchError.
    Image read_back();

    // Input as if from the user's hand: the pointer moved to a window pixel
    // (with the left button as it is), or moved there and the left button
    // pressed there or let go; a key by its platform name
    // ("PageUp", "Tab", "O") pressed and let go.
    void push_pointer(int x, int y);
    void push_button(bool down, int x, int y);
    void push_key(const std::string& name, Modifiers modifiers);
    static bool knows_key(const std::string& name);

private:
    struct State;
    std::unique_ptr<State> state_;
    bool whole_ = true;
};

// The CPU time this thread has used, in milliseconds: what a frame costs,
// whatever else the machine is doing.
double thread_cpu_ms();

}  // namespace gaugebench
