#include "bench/app/window.h"
#include "bench/app/arguments.h"
#include "bench/draw/panel_picture.h"
#include "bench/draw/png_writer.h"
#include "bench/host/rectangle_info.h"

#include <SDL.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

namespace gaugebench {
namespace {

constexpr int kSidebarWidth = 380;

struct SdlError : BenchError {
    explicit SdlError(const std::string& what) : BenchError(what + ": " + SDL_GetError()) {}
};

struct Sdl {
    Sdl()
    {
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER) != 0)
            throw SdlError("cannot start SDL video (is there a display?)");
    }
    ~Sdl() { SDL_Quit(); }
};

// Where a point of the screen lands: the gauge and its background pixel.
struct Hit {
    Gauge* gauge = nullptr;
    int x = 0, y = 0;
};

struct GaugeOnScreen {
    Gauge* gauge;
    double x, y, w, h;  // screen pixels
};

std::vector<GaugeOnScreen> gauges_on_screen(const Panel& panel, const Bench& bench)
{
    std::vector<GaugeOnScreen> list;
    int sw = 0, sh = 0;
    panel.screen_size(sw, sh);
    for (const PanelWindow& w : panel.windows()) {
        if (!bench.window_shown(w.config.ident))
            continue;
        int wx = 0, wy = 0;
        Panel::place(w, sw, sh, wx, wy);
        const double kx = w.design_width > 0 ? static_cast<double>(w.width_px) / w.design_width : 1.0;
        const double ky = w.design_height > 0 ? static_cast<double>(w.height_px) / w.design_height : 1.0;
        for (const PlacedGauge& g : w.gauges)
            list.push_back({g.gauge, wx + std::lround(g.x * kx) * 1.0, wy + std::lround(g.y * ky) * 1.0,
                            std::max(1.0, std::round(g.width * kx)), std::max(1.0, std::round(g.height * ky))});
    }
    return list;
}

Hit hit(const Panel& panel, const Bench& bench, int x, int y)
{
    const auto list = gauges_on_screen(panel, bench);
    for (auto it = list.rbegin(); it != list.rend(); ++it) {  // topmost first
        if (x < it->x || y < it->y || x >= it->x + it->w || y >= it->y + it->h)
            continue;
        const int bw = it->gauge->width_px(), bh = it->gauge->height_px();
        if (bw <= 0 || bh <= 0)
            continue;
        return {it->gauge, static_cast<int>((x - it->x) * bw / it->w), static_cast<int>((y - it->y) * bh / it->h)};
    }
    return {};
}

class Ui {
public:
    explicit Ui(RunSetup& s) : setup_(s) {}
    int run(const WindowScript& script);

private:
    void draw(Image& frame);
    void draw_overlay(cairo_t* cr);
    void draw_sidebar(cairo_t* cr, int x0, int height);
    void key(const SDL_KeyboardEvent& k, bool down);
    void press(int x, int y);
    void mouse_frame();

    RunSetup& setup_;
    bool paused_ = false;
    bool step_once_ = false;
    bool night_ = false;
    bool overlay_ = false;
    bool quit_ = false;
    int selected_ = 0;
    bool editing_ = false;
    std::string edit_text_;
    MouseButton button_;
    std::string status_;
};

void Ui::press(int x, int y)
{
    Hit h = hit(*setup_.panel, setup_.bench, x, y);
    if (h.gauge == nullptr || !button_.press(setup_.bench, *h.gauge, h.x, h.y))
        return;
    setup_.sim->answer_key_events();  // at once, paused or not
    status_ = h.gauge->name() + " (" + std::to_string(h.x) + ", " + std::to_string(h.y) +
              "): " + handler_name(*button_.rectangle());
    setup_.panel->sync_visibility();
}

void Ui::mouse_frame() { button_.hold_frame(); }

void Ui::key(const SDL_KeyboardEvent& k, bool down)
{
    Simulation& sim = *setup_.sim;
    ManualControls& c = sim.controls();
    const SDL_Keycode key = k.keysym.sym;
    if (!down) {
        if (key == SDLK_LEFT || key == SDLK_RIGHT)
            c.turn_rate_dps = 0;
        if (key == SDLK_UP || key == SDLK_DOWN)
            c.climb_rate_ms = 0;
        if (key == SDLK_EQUALS || key == SDLK_PLUS || key == SDLK_MINUS || key == SDLK_KP_PLUS || key == SDLK_KP_MINUS)
            c.speed_change_kmhps = 0;
        return;
    }
    const auto& vars = known_variables();
    if (editing_) {
        if (key == SDLK_RETURN || key == SDLK_KP_ENTER) {
            try {
                sim.pin(vars[selected_].token, cli::number_argument(vars[selected_].name, edit_text_, cli::kAnyNumber));
                status_ = std::string("pinned ") + vars[selected_].name + " = " + edit_text_;
            } catch (const BenchError& e) {
                status_ = e.what();
            }
            editing_ = false;
            SDL_StopTextInput();
        } else if (key == SDLK_ESCAPE) {
            editing_ = false;
            SDL_StopTextInput();
        } else if (key == SDLK_BACKSPACE && !edit_text_.empty()) {
            edit_text_.pop_back();
        }
        return;
    }
    const double step = (k.keysym.mod & KMOD_SHIFT) ? 10.0 : 1.0;
    switch (key) {
    case SDLK_ESCAPE: case SDLK_q: quit_ = true; break;
    case SDLK_p: case SDLK_SPACE: paused_ = !paused_; break;
    case SDLK_s: step_once_ = true; paused_ = true; break;
    case SDLK_n: night_ = !night_; break;
    case SDLK_o: overlay_ = !overlay_; break;
    case SDLK_m: sim.set_manual(!sim.manual()); break;
    case SDLK_LEFT: sim.set_manual(true); c.turn_rate_dps = -3; break;
    case SDLK_RIGHT: sim.set_manual(true); c.turn_rate_dps = 3; break;
    case SDLK_UP: sim.set_manual(true); c.climb_rate_ms = 5; break;
    case SDLK_DOWN: sim.set_manual(true); c.climb_rate_ms = -5; break;
    case SDLK_EQUALS: case SDLK_PLUS: case SDLK_KP_PLUS: sim.set_manual(true); c.speed_change_kmhps = 10; break;
    case SDLK_MINUS: case SDLK_KP_MINUS: sim.set_manual(true); c.speed_change_kmhps = -10; break;
    case SDLK_TAB:
        selected_ = (selected_ + ((k.keysym.mod & KMOD_SHIFT) ? -1 : 1) + static_cast<int>(vars.size())) %
                    static_cast<int>(vars.size());
        break;
    case SDLK_PAGEUP:
    case SDLK_PAGEDOWN: {  // a slider: pin the variable one step up or down
        const int32_t token = vars[selected_].token;
        const double now = setup_.bench.var(token);
        sim.pin(token, now + (key == SDLK_PAGEUP ? step : -step));
        break;
    }
    case SDLK_RETURN: case SDLK_KP_ENTER:
        editing_ = true;
        edit_text_.clear();
        SDL_StartTextInput();
        break;
    case SDLK_DELETE: case SDLK_BACKSPACE: sim.unpin(vars[selected_].token); break;
    default: break;
    }
}

void Ui::draw_overlay(cairo_t* cr)
{
    cairo_set_font_size(cr, 9);
    for (const GaugeOnScreen& g : gauges_on_screen(*setup_.panel, setup_.bench)) {
        const int bw = g.gauge->width_px(), bh = g.gauge->height_px();
        if (bw <= 0 || bh <= 0)
            continue;
        const double kx = g.w / bw, ky = g.h / bh;
        for (const MOUSERECT* r : g.gauge->child_rectangles()) {
            const PIXBOX& b = r->relative_box;
            const double x = g.x + b.x * kx, y = g.y + b.y * ky;
            cairo_rectangle(cr, x + 0.5, y + 0.5, b.width * kx, b.height * ky);
            cairo_set_source_rgba(cr, 1, 0.2, 0.9, (r->mouse_flags & MOUSE_DOWN_REPEAT) ? 0.25 : 0.12);
            cairo_fill_preserve(cr);
            cairo_set_source_rgb(cr, 1, 0.3, 0.9);
            cairo_set_line_width(cr, 1);
            cairo_stroke(cr);
            cairo_move_to(cr, x + 2, y + 10);
            cairo_set_source_rgb(cr, 1, 1, 1);
            cairo_show_text(cr, handler_name(*r).c_str());
        }
    }
}

void Ui::draw_sidebar(cairo_t* cr, int x0, int height)
{
    Simulation& sim = *setup_.sim;
    cairo_set_source_rgb(cr, 0.12, 0.12, 0.14);
    cairo_rectangle(cr, x0, 0, kSidebarWidth, height);
    cairo_fill(cr);
    cairo_select_font_face(cr, "DejaVu Sans Mono", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 11);
    double y = 16;
    auto line = [&](const std::string& text, double r = 0.85, double g = 0.85, double b = 0.85) {
        cairo_set_source_rgb(cr, r, g, b);
        cairo_move_to(cr, x0 + 8, y);
        cairo_show_text(cr, text.c_str());
        y += 14;
    };
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, "t %.1f s  %s%s%s", sim.elapsed_s(), paused_ ? "PAUSED " : "",
                  night_ ? "night " : "", sim.manual() ? "keyboard" : "");
    line(buffer, 1, 1, 0.6);
    line("step: " + sim.current_step());
    line("P pause  S step  N night  O rectangles  M keyboard");
    line("arrows fly, +/- speed; Tab picks a variable,");
    line("PgUp/PgDn nudge, Enter type, Del unpin");
    y += 6;
    const auto& vars = known_variables();
    for (int i = 0; i < static_cast<int>(vars.size()); ++i) {
        const VariableInfo& v = vars[i];
        const bool pinned = sim.pins().count(v.token) != 0;
        if (v.form == VarForm::Int32)
            std::snprintf(buffer, sizeof buffer, "%c%4d %-19s 0x%X", pinned ? '*' : ' ', v.token, v.name,
                          setup_.bench.variables().get_bits(v.token));
        else
            std::snprintf(buffer, sizeof buffer, "%c%4d %-19s %.3f", pinned ? '*' : ' ', v.token, v.name,
                          setup_.bench.var(v.token));
        std::string text = buffer;
        if (i == selected_ && editing_)
            text = std::string(" ") + std::to_string(v.token) + " " + v.name + " = " + edit_text_ + "_";
        if (i == selected_) {
            cairo_set_source_rgb(cr, 0.25, 0.3, 0.5);
            cairo_rectangle(cr, x0 + 4, y - 11, kSidebarWidth - 8, 14);
            cairo_fill(cr);
        }
        line(text, pinned ? 1.0 : 0.85, pinned ? 0.75 : 0.85, pinned ? 0.4 : 0.85);
    }
    y += 6;
    line("key events and toggles:", 1, 1, 0.6);
    const auto& log = sim.log();
    const size_t room = static_cast<size_t>(std::max(0.0, (height - y - 20) / 14));
    for (size_t i = log.size() > room ? log.size() - room : 0; i < log.size(); ++i)
        line(log[i], 0.7, 0.9, 0.7);
    y = height - 8;
    line(status_, 0.9, 0.7, 0.7);
}

void Ui::draw(Image& frame)
{
    RenderOptions options;
    options.night = night_;
    const Image panel = render_panel(*setup_.panel, setup_.bench, options);
    frame.width = panel.width + kSidebarWidth;
    frame.height = std::max(panel.height, 560);
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, frame.width, frame.height), cairo_surface_destroy);
    unsigned char* data = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    std::memset(data, 0, static_cast<size_t>(stride) * frame.height);
    for (int y = 0; y < panel.height; ++y)
        for (int x = 0; x < panel.width; ++x) {
            const uint8_t* p = &panel.rgba[(static_cast<size_t>(y) * panel.width + x) * 4];
            reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride)[x] =
                (static_cast<uint32_t>(p[0]) << 16) | (static_cast<uint32_t>(p[1]) << 8) | p[2];
        }
    cairo_surface_mark_dirty(surface.get());
    std::unique_ptr<cairo_t, decltype(&cairo_destroy)> cr(cairo_create(surface.get()), cairo_destroy);
    if (overlay_)
        draw_overlay(cr.get());
    draw_sidebar(cr.get(), panel.width, frame.height);
    cairo_surface_flush(surface.get());
    frame.rgba.resize(static_cast<size_t>(frame.width) * frame.height * 4);
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x) {
            const uint32_t p = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride)[x];
            uint8_t* d = &frame.rgba[(static_cast<size_t>(y) * frame.width + x) * 4];
            d[0] = (p >> 16) & 0xFF;
            d[1] = (p >> 8) & 0xFF;
            d[2] = p & 0xFF;
            d[3] = 255;
        }
}

int Ui::run(const WindowScript& script)
{
    Sdl sdl;
    Image frame;
    draw(frame);
    std::unique_ptr<SDL_Window, decltype(&SDL_DestroyWindow)> window(
        SDL_CreateWindow("gaugebench", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, frame.width, frame.height, 0),
        SDL_DestroyWindow);
    if (!window)
        throw SdlError("cannot open the window");
    std::unique_ptr<SDL_Renderer, decltype(&SDL_DestroyRenderer)> renderer(
        SDL_CreateRenderer(window.get(), -1, SDL_RENDERER_SOFTWARE), SDL_DestroyRenderer);
    if (!renderer)
        throw SdlError("cannot create the renderer");
    std::unique_ptr<SDL_Texture, decltype(&SDL_DestroyTexture)> texture(
        SDL_CreateTexture(renderer.get(), SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STREAMING, frame.width,
                          frame.height),
        SDL_DestroyTexture);
    if (!texture)
        throw SdlError("cannot create the texture");
    Simulation& sim = *setup_.sim;
    const uint64_t frame_ms = static_cast<uint64_t>(1000.0 / kFramesPerSecond);
    uint64_t next_tick = SDL_GetTicks64();
    std::vector<std::pair<uint64_t, int>> releases;  // frame, then release
    while (!quit_) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_QUIT)
                quit_ = true;
            else if (e.type == SDL_KEYDOWN || e.type == SDL_KEYUP)
                key(e.key, e.type == SDL_KEYDOWN);
            else if (e.type == SDL_TEXTINPUT && editing_)
                edit_text_ += e.text.text;
            else if (e.type == SDL_MOUSEBUTTONDOWN && e.button.button == SDL_BUTTON_LEFT)
                press(e.button.x, e.button.y);
            else if (e.type == SDL_MOUSEBUTTONUP && e.button.button == SDL_BUTTON_LEFT)
                button_.release();
        }
        const uint64_t now = SDL_GetTicks64();
        if (now < next_tick) {
            SDL_Delay(static_cast<uint32_t>(std::min<uint64_t>(next_tick - now, 20)));
            continue;
        }
        next_tick += frame_ms;
        if (next_tick + 10 * frame_ms < now)
            next_tick = now;  // fell behind: do not race to catch up
        if (!paused_ || step_once_) {
            step_once_ = false;
            mouse_frame();
            sim.step_frame();
            // Scripted clicks, as a user's: SDL mouse events at window pixels.
            for (const auto& c : script.clicks) {
                if (c.frame == sim.frames()) {
                    SDL_Event down{};
                    down.type = SDL_MOUSEBUTTONDOWN;
                    down.button.button = SDL_BUTTON_LEFT;
                    down.button.state = SDL_PRESSED;
                    down.button.x = c.x;
                    down.button.y = c.y;
                    down.button.windowID = SDL_GetWindowID(window.get());
                    SDL_PushEvent(&down);
                    releases.push_back({c.frame + static_cast<uint64_t>(std::max(1, c.hold_frames)), c.x * 65536 + c.y});
                }
            }
            for (auto it = releases.begin(); it != releases.end();) {
                if (it->first == sim.frames()) {
                    SDL_Event up{};
                    up.type = SDL_MOUSEBUTTONUP;
                    up.button.button = SDL_BUTTON_LEFT;
                    up.button.state = SDL_RELEASED;
                    up.button.x = it->second / 65536;
                    up.button.y = it->second % 65536;
                    SDL_PushEvent(&up);
                    it = releases.erase(it);
                } else {
                    ++it;
                }
            }
        }
        draw(frame);
        SDL_UpdateTexture(texture.get(), nullptr, frame.rgba.data(), frame.width * 4);
        SDL_RenderClear(renderer.get());
        SDL_RenderCopy(renderer.get(), texture.get(), nullptr, nullptr);
        SDL_RenderPresent(renderer.get());
        for (const auto& [at, path] : script.screenshots)
            if (at == sim.frames()) {
                // What the window shows, read back from the renderer.
                Image shot;
                shot.width = frame.width;
                shot.height = frame.height;
                shot.rgba.resize(static_cast<size_t>(shot.width) * shot.height * 4);
                if (SDL_RenderReadPixels(renderer.get(), nullptr, SDL_PIXELFORMAT_ABGR8888, shot.rgba.data(),
                                         shot.width * 4) != 0)
                    throw SdlError("cannot read the window back for " + path);
                write_png(path, shot);
            }
        if (script.quit_frame != 0 && sim.frames() >= script.quit_frame)
            quit_ = true;
    }
    return 0;
}

}  // namespace

int run_window(RunSetup& setup, const WindowScript& script)
{
    Ui ui(setup);
    return ui.run(script);
}

}  // namespace gaugebench
