#include "bench/app/window.h"
#include "bench/app/window_editor.h"
#include "bench/app/window_feed.h"
#include "bench/draw/panel_renderer.h"
#include "bench/draw/png_writer.h"
#include "bench/host/rectangle_info.h"
#include "bench/run/run_outputs.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_sdl.h>
#include <imgui_impl_sdlrenderer.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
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
constexpr double kMinScale = 0.25, kMaxScale = 4.0, kZoomStep = 1.1;
// The side panel is rebuilt on input, and otherwise this often a second.
constexpr double kSidePanelRefreshS = 1.0 / 6;
constexpr double kFastDrawsPerSecond = 30;
constexpr double kLongestRunS = 4 * 3600.0;  // pictures --every are planned up to here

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
    Sdl(const Sdl&) = delete;
    Sdl& operator=(const Sdl&) = delete;
};

template <typename T, void (*Destroy)(T*)>
struct SdlDeleter {
    void operator()(T* p) const { Destroy(p); }
};
using WindowPtr = std::unique_ptr<SDL_Window, SdlDeleter<SDL_Window, SDL_DestroyWindow>>;
using RendererPtr = std::unique_ptr<SDL_Renderer, SdlDeleter<SDL_Renderer, SDL_DestroyRenderer>>;
using TexturePtr = std::unique_ptr<SDL_Texture, SdlDeleter<SDL_Texture, SDL_DestroyTexture>>;

// Dear ImGui's context with its SDL2 and SDL_Renderer backends, made
// current for the life of the window.
class ImGuiLayer {
public:
    ImGuiLayer(SDL_Window* window, SDL_Renderer* renderer) : context_(ImGui::CreateContext())
    {
        ImGui::SetCurrentContext(context_);
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;  // no imgui.ini left in the working folder
        ImGui::StyleColorsDark();
        ImGui::GetStyle().Colors[ImGuiCol_WindowBg].w = 1.0f;  // the side panel is opaque
        if (!ImGui_ImplSDL2_InitForSDLRenderer(window) || !ImGui_ImplSDLRenderer_Init(renderer)) {
            ImGui::DestroyContext(context_);
            throw BenchError("cannot start Dear ImGui on the SDL renderer");
        }
    }
    ~ImGuiLayer()
    {
        ImGui_ImplSDLRenderer_Shutdown();
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext(context_);
    }
    ImGuiLayer(const ImGuiLayer&) = delete;
    ImGuiLayer& operator=(const ImGuiLayer&) = delete;

private:
    ImGuiContext* context_;
};

const char* element_kind(uint32_t type)
{
    switch (type) {
    case ELEMENT_TYPE_STATIC_IMAGE: return "image";
    case ELEMENT_TYPE_NEEDLE: return "needle";
    case ELEMENT_TYPE_STRING: return "string";
    case ELEMENT_TYPE_SLIDER: return "slider";
    case ELEMENT_TYPE_ICON: return "icon";
    case ELEMENT_TYPE_MOVING_IMAGE: return "moving image";
    case ELEMENT_TYPE_SPRITE: return "sprite";
    default: return "?";
    }
}

// A scripted key's code and modifiers: "Shift+PageUp", "Ctrl+=".
std::pair<SDL_Keycode, Uint16> key_chord(std::string name)
{
    Uint16 mod = KMOD_NONE;
    for (const auto& [prefix, bit] : {std::pair{"Shift+", KMOD_LSHIFT}, std::pair{"Ctrl+", KMOD_LCTRL}})
        if (name.size() > std::strlen(prefix) && name.rfind(prefix, 0) == 0) {
            name = name.substr(std::strlen(prefix));
            mod |= bit;
        }
    return {SDL_GetKeyFromName(name.c_str()), mod};
}

// The scale at which panel and side panel fit the screen the bench aims at
// (never above 1), in steps of 0.05.
double fitting_scale(int panel_w, int panel_h)
{
    if (panel_w <= 0 || panel_h <= 0)
        return 1.0;
    const double fit = std::min({1.0, static_cast<double>(kFitScreenWidth - kSidePanelWidth) / panel_w,
                                 static_cast<double>(kFitScreenHeight) / panel_h});
    return std::max(kMinScale, std::floor(fit * 20) / 20);
}

// Frames per second and what a frame costs, over the last second.
class FrameCost {
public:
    void add_simulation(double ms) { sim_ms_ += ms; ++frames_; }
    void add_drawing(double ms) { draw_ms_ += ms; ++draws_; }
    // True once a second, when the figures below were brought up to date.
    bool tick()
    {
        const Clock::time_point now = Clock::now();
        const double wall_s = std::chrono::duration<double>(now - since_).count();
        if (wall_s < 1.0)
            return false;
        const std::clock_t cpu = std::clock();
        fps_ = frames_ / wall_s;
        sim_ms_shown_ = frames_ > 0 ? sim_ms_ / frames_ : 0;
        draw_ms_shown_ = draws_ > 0 ? draw_ms_ / draws_ : 0;
        cpu_share_ = static_cast<double>(cpu - cpu_since_) / CLOCKS_PER_SEC / wall_s;
        since_ = now;
        cpu_since_ = cpu;
        frames_ = draws_ = 0;
        sim_ms_ = draw_ms_ = 0;
        return true;
    }
    double fps() const { return fps_; }
    double simulation_ms() const { return sim_ms_shown_; }
    double drawing_ms() const { return draw_ms_shown_; }
    double cpu_share() const { return cpu_share_; }

private:
    Clock::time_point since_ = Clock::now();
    std::clock_t cpu_since_ = std::clock();
    int frames_ = 0, draws_ = 0;
    double sim_ms_ = 0, draw_ms_ = 0;
    double fps_ = 0, sim_ms_shown_ = 0, draw_ms_shown_ = 0, cpu_share_ = 0;
};

// The CPU time this thread has used, in milliseconds: what a frame costs,
// whatever else the machine is doing.
double thread_cpu_ms()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

class Ui {
public:
    Ui(RunSetup& setup, const WindowScript& script, const WindowOptions& options);
    int run();

private:
    // Input.
    void handle_event(const SDL_Event& e);
    void key(const SDL_KeyboardEvent& k, bool down);
    void press(int x, int y);
    void nudge_selected(double steps);
    void zoom(double factor);
    void push_scripted_events();
    // Frames.
    void step();
    bool replay_at_end() const { return options_.replay != nullptr && setup_.sim->frames() >= options_.replay->frames; }
    void seek(double time_s);
    void draw();
    void compose(const std::vector<PixelRect>& panel_dirty, bool side_panel_rebuilt);
    void take_screenshots();
    // The side panel, one function per part.
    void build_side_panel();
    void side_panel_status();
    void side_panel_keys();
    void side_panel_variables();
    void side_panel_log();
    void side_panel_gauges();
    void draw_overlay(ImDrawList* list);

    void open_window();
    void resize_window();
    SDL_Rect panel_view() const;
    int window_width() const { return panel_view().w + kSidePanelWidth; }
    int window_height() const { return std::max(panel_view().h, kMinWindowHeight); }

    RunSetup& setup_;
    const WindowScript& script_;
    WindowOptions options_;
    Sdl sdl_;
    WindowPtr window_;
    RendererPtr renderer_;
    TexturePtr panel_texture_;
    TexturePtr side_texture_;  // ImGui drawn here, the size of the window
    std::unique_ptr<ImGuiLayer> imgui_;
    std::unique_ptr<RunOutputs> outputs_;
    PanelRenderer panel_frame_;
    RenderOptions render_options_;
    FrameCost cost_;
    double scale_ = 1.0;

    bool paused_ = false;
    bool step_once_ = false;
    float seek_target_s_ = 0;
    std::optional<double> seek_to_s_;  // asked for in the side panel
    bool night_ = false;
    bool overlay_ = false;
    bool quit_ = false;
    int selected_ = 0;
    bool focus_selected_ = false;
    std::vector<double> edit_values_;
    int editing_row_ = -1;  // the variable whose value is being typed
    MouseButton button_;
    std::string status_;
    WindowEditor editor_;  // edit mode (E)

    int ui_input_frames_ = 2;  // ImGui frames still owed to recent input
    Clock::time_point side_panel_built_{};
    bool full_redraw_ = true;
    std::vector<std::pair<uint64_t, std::pair<int, int>>> releases_;  // scripted releases: frame, x, y
};

Ui::Ui(RunSetup& setup, const WindowScript& script, const WindowOptions& options)
    : setup_(setup), script_(script), options_(options), edit_values_(known_variables().size(), 0),
      editor_(setup, options.write_outputs)
{
    night_ = render_options_.night = setup_.options.night;
    panel_frame_.update(*setup_.panel, setup_.bench, render_options_);
    scale_ = options_.scale.value_or(fitting_scale(panel_frame_.width(), panel_frame_.height()));
    if (options_.write_outputs)
        outputs_ = std::make_unique<RunOutputs>(setup_, setup_.options.seconds.value_or(kLongestRunS));
    open_window();
}

SDL_Rect Ui::panel_view() const
{
    return {0, 0, std::max(1, static_cast<int>(std::lround(panel_frame_.width() * scale_))),
            std::max(1, static_cast<int>(std::lround(panel_frame_.height() * scale_)))};
}

void Ui::open_window()
{
    // The window's pixels go to the display as they are (X11 shared memory),
    // not through an OpenGL context that would copy them again, in software
    // where there is no GPU.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    window_.reset(SDL_CreateWindow("gaugebench", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, window_width(),
                                   window_height(), 0));
    if (!window_)
        throw SdlError("cannot open the window");
    renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_SOFTWARE));
    if (!renderer_)
        throw SdlError("cannot create the renderer");
    imgui_ = std::make_unique<ImGuiLayer>(window_.get(), renderer_.get());
    resize_window();
}

// Textures the size of the panel and of the window, after a zoom.
void Ui::resize_window()
{
    SDL_SetWindowSize(window_.get(), window_width(), window_height());
    panel_texture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                           panel_frame_.width(), panel_frame_.height()));
    side_texture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                          window_width(), window_height()));
    if (!panel_texture_ || !side_texture_)
        throw SdlError("cannot create the window's textures");
    SDL_SetTextureScaleMode(panel_texture_.get(), scale_ == 1.0 ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    SDL_SetTextureBlendMode(side_texture_.get(), SDL_BLENDMODE_BLEND);
    SDL_UpdateTexture(panel_texture_.get(), nullptr, panel_frame_.argb(), panel_frame_.width() * 4);
    full_redraw_ = true;
    ui_input_frames_ = 2;
}

void Ui::zoom(double factor)
{
    const double scale = std::clamp(std::round(scale_ * factor * 20) / 20, kMinScale, kMaxScale);
    if (scale == scale_)
        return;
    scale_ = scale;
    resize_window();
    status_ = "scale " + std::to_string(scale_).substr(0, 4);
}

void Ui::press(int x, int y)
{
    const SDL_Rect view = panel_view();
    if (x >= view.w || y >= view.h)
        return;  // the side panel's
    const Hit h = hit(*setup_.panel, setup_.bench, x / scale_, y / scale_);
    if (h.gauge == nullptr)
        return;
    if (overlay_) {  // where to click: the step, not the click
        const std::string step = click_step(h);
        std::cout << step << std::endl;
        setup_.sim->note("step: " + step);
        status_ = step;
        return;
    }
    if (!button_.press(setup_.bench, *h.gauge, h.x, h.y))
        return;
    setup_.sim->answer_key_events();  // at once, paused or not
    status_ = h.gauge->name() + " (" + std::to_string(h.x) + ", " + std::to_string(h.y) +
              "): " + handler_name(*button_.rectangle());
    setup_.panel->sync_visibility();
}

// PgUp/PgDn: the selected variable pinned `steps` of its steps from what it
// is now (its pin, when pinned: presses within one frame all count), kept
// inside its range.
void Ui::nudge_selected(double steps)
{
    Simulation& sim = *setup_.sim;
    const VariableInfo& v = known_variables()[static_cast<size_t>(selected_)];
    const auto pinned = sim.pins().find(v.token);
    const double now = pinned != sim.pins().end() ? pinned->second
                       : v.form == VarForm::Int32 ? static_cast<double>(setup_.bench.variables().get_bits(v.token))
                                                  : setup_.bench.var(v.token);
    const double value = clamp_to_range(v, std::round((now + steps * v.step) / v.step) * v.step);
    sim.pin(v.token, value);
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "pinned %s = %.6g", v.name, value);
    status_ = buffer;
}

void Ui::key(const SDL_KeyboardEvent& k, bool down)
{
    Simulation& sim = *setup_.sim;
    ManualControls& c = sim.controls();
    const SDL_Keycode key = k.keysym.sym;
    const bool ctrl = (k.keysym.mod & KMOD_CTRL) != 0;
    const bool shift = (k.keysym.mod & KMOD_SHIFT) != 0;
    const bool plus = key == SDLK_EQUALS || key == SDLK_PLUS || key == SDLK_KP_PLUS;
    const bool minus = key == SDLK_MINUS || key == SDLK_KP_MINUS;
    if (!down) {
        if (key == SDLK_LEFT || key == SDLK_RIGHT)
            c.turn_rate_dps = 0;
        if (key == SDLK_UP || key == SDLK_DOWN)
            c.climb_rate_ms = 0;
        if (plus || minus)
            c.speed_change_kmhps = 0;
        return;
    }
    if (ctrl && (plus || minus)) {  // zoom; without Ctrl, +/- fly
        zoom(plus ? kZoomStep : 1 / kZoomStep);
        return;
    }
    const int count = static_cast<int>(known_variables().size());
    switch (key) {
    case SDLK_ESCAPE: case SDLK_q: quit_ = true; break;
    case SDLK_p: case SDLK_SPACE: paused_ = !paused_; break;
    case SDLK_s: step_once_ = true; paused_ = true; break;
    case SDLK_LEFTBRACKET: case SDLK_RIGHTBRACKET:  // a replay: 10 s back or on (Shift: 60 s)
        if (options_.replay != nullptr)
            seek_to_s_ = std::max(0.0, sim.elapsed_s() + (key == SDLK_LEFTBRACKET ? -1 : 1) * (shift ? 60.0 : 10.0));
        break;
    case SDLK_n:
        night_ = !night_;
        if (outputs_)
            outputs_->set_night(night_);
        break;
    case SDLK_o: overlay_ = !overlay_; full_redraw_ = true; break;
    case SDLK_m: sim.set_manual(!sim.manual()); break;
    case SDLK_LEFT: sim.set_manual(true); c.turn_rate_dps = -3; break;
    case SDLK_RIGHT: sim.set_manual(true); c.turn_rate_dps = 3; break;
    case SDLK_UP: sim.set_manual(true); c.climb_rate_ms = 5; break;
    case SDLK_DOWN: sim.set_manual(true); c.climb_rate_ms = -5; break;
    case SDLK_TAB: selected_ = (selected_ + (shift ? -1 : 1) + count) % count; break;
    case SDLK_PAGEUP: nudge_selected(shift ? 10 : 1); break;
    case SDLK_PAGEDOWN: nudge_selected(shift ? -10 : -1); break;
    case SDLK_RETURN: case SDLK_KP_ENTER: focus_selected_ = true; break;
    case SDLK_DELETE: case SDLK_BACKSPACE: sim.unpin(known_variables()[static_cast<size_t>(selected_)].token); break;
    default:
        if (plus || minus) {
            sim.set_manual(true);
            c.speed_change_kmhps = plus ? 10 : -10;
        }
        break;
    }
}

// Every SDL event of the window comes here: ImGui sees it first; keys go to
// the bench unless ImGui is taking text, the left button to the panel.
void Ui::handle_event(const SDL_Event& e)
{
    ImGui_ImplSDL2_ProcessEvent(&e);
    ui_input_frames_ = 2;  // one frame to take the input, one to show its effect
    const bool typing = ImGui::GetIO().WantTextInput;
    switch (e.type) {
    case SDL_QUIT: quit_ = true; break;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            full_redraw_ = true;
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        if (!typing && e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_e) {  // edit mode on or off
            editor_.set_active(!editor_.active());
            button_.release();
            full_redraw_ = true;
        } else if (!typing && !(editor_.active() && e.type == SDL_KEYDOWN && editor_.key(e.key.keysym.sym, e.key.keysym.mod))) {
            key(e.key, e.type == SDL_KEYDOWN);
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT && editor_.active()) {
            if (e.button.x < panel_view().w && e.button.y < panel_view().h)
                editor_.mouse_down(e.button.x / scale_, e.button.y / scale_, (SDL_GetModState() & KMOD_SHIFT) != 0);
        } else if (e.button.button == SDL_BUTTON_LEFT) {
            press(e.button.x, e.button.y);
        }
        break;
    case SDL_MOUSEMOTION:
        if (editor_.active())
            editor_.mouse_move(e.motion.x / scale_, e.motion.y / scale_, (SDL_GetModState() & KMOD_SHIFT) != 0);
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT && editor_.active())
            editor_.mouse_up(e.button.x / scale_, e.button.y / scale_);
        if (e.button.button == SDL_BUTTON_LEFT)
            button_.release();
        break;
    default: break;
    }
}

// Scripted clicks and keys, as a user's: SDL events at window pixels, sent
// after the frame they name.
void Ui::push_scripted_events()
{
    const uint64_t frame = setup_.sim->frames();
    const Uint32 window_id = SDL_GetWindowID(window_.get());
    auto push_button = [&](Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = x;
        e.button.y = y;
        e.button.windowID = window_id;
        SDL_PushEvent(&e);
    };
    for (const auto& c : script_.clicks)
        if (c.frame == frame) {
            SDL_WarpMouseInWindow(window_.get(), c.x, c.y);  // the pointer goes there first, as a hand's would
            push_button(SDL_MOUSEBUTTONDOWN, c.x, c.y);
            releases_.push_back({c.frame + static_cast<uint64_t>(std::max(1, c.hold_frames)), {c.x, c.y}});
        }
    for (auto it = releases_.begin(); it != releases_.end();) {
        if (it->first == frame) {
            push_button(SDL_MOUSEBUTTONUP, it->second.first, it->second.second);
            it = releases_.erase(it);
        } else {
            ++it;
        }
    }
    for (const auto& k : script_.keys) {
        if (k.frame != frame)
            continue;
        const auto [code, mod] = key_chord(k.name);
        for (int i = 0; i < k.times; ++i)
            for (const Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
                SDL_Event e{};
                e.type = type;
                e.key.windowID = window_id;
                e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
                e.key.keysym.sym = code;
                e.key.keysym.scancode = SDL_GetScancodeFromKey(code);
                e.key.keysym.mod = mod;
                SDL_PushEvent(&e);
            }
    }
}

void Ui::step()
{
    const double start = thread_cpu_ms();
    button_.hold_frame();
    setup_.sim->step_frame();
    if (outputs_)
        outputs_->after_frame();
    cost_.add_simulation(thread_cpu_ms() - start);
    push_scripted_events();
}

// A replay's seek: forward, the frames up to `time_s` run now (and are
// written, when the window writes outputs); back, the window closes for its
// caller to start afresh. Paused there either way.
void Ui::seek(double time_s)
{
    paused_ = true;
    if (time_s + 1e-9 < setup_.sim->elapsed_s()) {
        options_.replay->seek_back_to = time_s;
        quit_ = true;
        return;
    }
    while (setup_.sim->elapsed_s() + 1e-9 < time_s && !replay_at_end())
        step();
    full_redraw_ = true;
    ui_input_frames_ = std::max(ui_input_frames_, 2);
}

void Ui::side_panel_status()
{
    Simulation& sim = *setup_.sim;
    ImGui::Text("t %.1f s  frame %llu", sim.elapsed_s(), static_cast<unsigned long long>(sim.frames()));
    if (paused_) {
        ImGui::SameLine();
        ImGui::TextColored(ImVec4(1, 0.8f, 0.3f, 1), "PAUSED");
    }
    if (night_) {
        ImGui::SameLine();
        ImGui::TextUnformatted("night");
    }
    if (sim.manual()) {
        ImGui::SameLine();
        ImGui::TextUnformatted("keyboard");
    }
    if (overlay_) {
        ImGui::SameLine();
        ImGui::TextUnformatted("rectangles");
    }
    ImGui::TextWrapped("step: %s", sim.current_step().c_str());
    if (!sim.status().empty())
        ImGui::TextColored(ImVec4(1.0f, 0.5f, 0.4f, 1.0f), "%s", sim.status().c_str());
    if (sim.feed() != nullptr)
        if (const std::optional<LinkHealth> health = sim.feed()->link_health())
            draw_link_health(*health);
    if (options_.replay != nullptr)
        if (const std::optional<double> to = draw_replay_seek(sim.elapsed_s(), options_.replay->frames * kFrameSeconds, seek_target_s_))
            seek_to_s_ = to;
    ImGui::Text("%.1f frames/s%s  scale %.2f", cost_.fps(), setup_.options.fast ? " (fast)" : "", scale_);
    ImGui::Text("a frame: simulation %.1f ms, drawing %.1f ms (CPU);\nthe window uses %.0f%% of a core", cost_.simulation_ms(), cost_.drawing_ms(),
                cost_.cpu_share() * 100);
}

void Ui::side_panel_keys()
{
    if (!ImGui::CollapsingHeader("Keys"))
        return;
    ImGui::TextUnformatted("P/Space pause   S one frame   N night\n"
                           "O rectangles (a click prints its step)\n"
                           "M keyboard flying: arrows turn and climb,\n"
                           "  +/- speed;  Ctrl +/- zoom the panel\n"
                           "Tab/Shift-Tab pick a variable, PgUp/PgDn\n"
                           "  nudge it (Shift: x10), Enter type a value,\n"
                           "  Del unpin;  Esc/Q quit\n"
                           "E edit mode (Edit panel, above)");
    if (options_.replay != nullptr)
        ImGui::TextUnformatted("[ / ] replay: 10 s back / on (Shift: 60 s)");
}

void Ui::side_panel_variables()
{
    if (!ImGui::CollapsingHeader("Variables", ImGuiTreeNodeFlags_DefaultOpen))
        return;
    Simulation& sim = *setup_.sim;
    const auto& vars = known_variables();
    constexpr ImGuiTableFlags kFlags = ImGuiTableFlags_RowBg | ImGuiTableFlags_BordersInnerV | ImGuiTableFlags_SizingFixedFit;
    if (!ImGui::BeginTable("variables", 4, kFlags))
        return;
    ImGui::TableSetupColumn("variable");
    ImGui::TableSetupColumn("value", ImGuiTableColumnFlags_WidthStretch);
    ImGui::TableSetupColumn("unit");
    ImGui::TableSetupColumn("by");
    ImGui::TableHeadersRow();
    for (size_t i = 0; i < vars.size(); ++i) {
        const VariableInfo& v = vars[i];
        const bool pinned = sim.pins().count(v.token) != 0;
        ImGui::TableNextRow();
        ImGui::PushID(static_cast<int>(i));
        ImGui::TableNextColumn();
        if (ImGui::Selectable(v.name, selected_ == static_cast<int>(i)))
            selected_ = static_cast<int>(i);
        if (ImGui::IsItemHovered())
            ImGui::SetTooltip("%d: %s", v.token, v.meaning);
        ImGui::TableNextColumn();
        ImGui::SetNextItemWidth(-FLT_MIN);
        if (focus_selected_ && selected_ == static_cast<int>(i)) {
            ImGui::SetKeyboardFocusHere();
            focus_selected_ = false;
        }
        double& edit = edit_values_[i];
        if (editing_row_ != static_cast<int>(i))  // not being typed in: show what the gauges read
            edit = v.form == VarForm::Int32 ? setup_.bench.variables().get_bits(v.token) : setup_.bench.var(v.token);
        bool entered;
        if (v.form == VarForm::Int32) {
            auto bits = static_cast<uint32_t>(edit);
            entered = ImGui::InputScalar("##value", ImGuiDataType_U32, &bits, nullptr, nullptr, "%X",
                                         ImGuiInputTextFlags_CharsHexadecimal | ImGuiInputTextFlags_EnterReturnsTrue);
            edit = bits;
        } else {
            entered = ImGui::InputDouble("##value", &edit, 0, 0, "%.3f", ImGuiInputTextFlags_EnterReturnsTrue);
        }
        if (ImGui::IsItemActive())
            editing_row_ = static_cast<int>(i);
        else if (editing_row_ == static_cast<int>(i))
            editing_row_ = -1;
        if (entered) {
            sim.pin(v.token, clamp_to_range(v, edit));
            selected_ = static_cast<int>(i);
        }
        ImGui::TableNextColumn();
        ImGui::TextUnformatted(v.unit);
        ImGui::TableNextColumn();
        if (pinned)
            ImGui::TextColored(ImVec4(1, 0.75f, 0.4f, 1), "you");
        else
            ImGui::TextUnformatted("world");
        if (selected_ == static_cast<int>(i))
            ImGui::TableSetBgColor(ImGuiTableBgTarget_RowBg1, IM_COL32(60, 75, 130, 255));
        ImGui::PopID();
    }
    ImGui::EndTable();
}

void Ui::side_panel_log()
{
    if (!ImGui::CollapsingHeader("Key events and window toggles", ImGuiTreeNodeFlags_DefaultOpen))
        return;
    ImGui::BeginChild("log", ImVec2(0, 180), true);
    for (const std::string& line : setup_.sim->log())
        ImGui::TextUnformatted(line.c_str());
    if (ImGui::GetScrollY() >= ImGui::GetScrollMaxY() - 1)
        ImGui::SetScrollHereY(1.0f);  // follow the newest while at the bottom
    ImGui::EndChild();
}

void Ui::side_panel_gauges()
{
    if (!ImGui::CollapsingHeader("Gauges"))
        return;
    for (const GaugeOnScreen& g : gauges_on_screen(*setup_.panel, setup_.bench)) {
        ImGui::PushID(g.gauge);
        if (ImGui::TreeNode("gauge", "%s (%s)", g.gauge->name().c_str(), g.gauge->module().path().c_str())) {
            constexpr ImGuiTableFlags kFlags = ImGuiTableFlags_RowBg | ImGuiTableFlags_SizingFixedFit;
            if (ImGui::BeginTable("elements", 4, kFlags)) {
                ImGui::TableSetupColumn("depth");
                ImGui::TableSetupColumn("element");
                ImGui::TableSetupColumn("value", ImGuiTableColumnFlags_WidthStretch);
                ImGui::TableSetupColumn("image");
                ImGui::TableHeadersRow();
                for (const ElementState& e : g.gauge->elements()) {
                    ImGui::TableNextRow();
                    ImGui::TableNextColumn();
                    ImGui::Text("%u", e.depth);
                    ImGui::TableNextColumn();
                    ImGui::TextUnformatted(e.element != nullptr ? element_kind(e.element->element_type) : "?");
                    ImGui::TableNextColumn();
                    if (e.hidden)
                        ImGui::TextDisabled("hidden");
                    else if (!e.has_value)
                        ImGui::TextDisabled("-");
                    else if (e.element != nullptr && e.element->element_type == ELEMENT_TYPE_NEEDLE)
                        ImGui::Text("%.4g (%.1f deg)", e.value, e.needle_angle_deg);
                    else if (e.element != nullptr && e.element->element_type == ELEMENT_TYPE_MOVING_IMAGE)
                        ImGui::Text("%.4g, %.4g", e.value, e.value_y);
                    else
                        ImGui::Text("%.4g", e.value);
                    ImGui::TableNextColumn();
                    if (e.element == nullptr)
                        ImGui::TextUnformatted("?");
                    else if (e.element->element_type == ELEMENT_TYPE_ICON)
                        ImGui::Text("%u+%d", e.element->resource_id, e.icon_image);
                    else
                        ImGui::Text("%u", e.element->resource_id);
                }
                ImGui::EndTable();
            }
            ImGui::TreePop();
        }
        ImGui::PopID();
    }
}

// The mouse rectangles over the panel: bounds in gauge pixels, cursor and
// handler.
void Ui::draw_overlay(ImDrawList* list)
{
    constexpr float kLabelSize = 13.0f, kBoundsSize = 10.0f;
    std::vector<std::pair<ImVec2, std::string>> hovered_labels;  // drawn last, on top
    for (const GaugeOnScreen& g : gauges_on_screen(*setup_.panel, setup_.bench)) {
        const int bw = g.gauge->width_px(), bh = g.gauge->height_px();
        if (bw <= 0 || bh <= 0)
            continue;
        const double kx = g.w / bw * scale_, ky = g.h / bh * scale_;
        for (const MOUSERECT* r : g.gauge->child_rectangles()) {
            const PIXBOX& b = r->relative_box;
            const ImVec2 a(static_cast<float>(g.x * scale_ + b.x * kx), static_cast<float>(g.y * scale_ + b.y * ky));
            const ImVec2 z(a.x + static_cast<float>(b.width * kx), a.y + static_cast<float>(b.height * ky));
            const bool repeats = (r->mouse_flags & MOUSE_DOWN_REPEAT) != 0;
            list->AddRectFilled(a, z, IM_COL32(255, 50, 230, repeats ? 64 : 30));
            list->AddRect(a, z, IM_COL32(255, 80, 230, 255));
            char label[160];
            std::snprintf(label, sizeof label, "%d,%d %dx%d %s\n%s", b.x, b.y, b.width, b.height, cursor_name(r->cursor).c_str(),
                          handler_name(*r).c_str());
            // In full under the mouse; elsewhere the bounds where they fit.
            const ImVec2 mouse = ImGui::GetIO().MousePos;
            if (mouse.x >= a.x && mouse.y >= a.y && mouse.x < z.x && mouse.y < z.y) {
                const ImVec2 size = ImGui::GetFont()->CalcTextSizeA(kLabelSize, FLT_MAX, 0, label);
                const ImVec2 at(mouse.x + 14, mouse.y + 4);
                list->AddRectFilled(ImVec2(at.x - 2, at.y - 1), ImVec2(at.x + size.x + 2, at.y + size.y + 1),
                                    IM_COL32(0, 0, 0, 210));
                hovered_labels.push_back({at, label});
                continue;
            }
            char bounds[48];
            std::snprintf(bounds, sizeof bounds, "%d,%d %dx%d", b.x, b.y, b.width, b.height);
            const ImVec2 size = ImGui::GetFont()->CalcTextSizeA(kBoundsSize, FLT_MAX, 0, bounds);
            if (size.x + 3 <= z.x - a.x && size.y + 2 <= z.y - a.y)
                list->AddText(ImGui::GetFont(), kBoundsSize, ImVec2(a.x + 2, a.y + 1), IM_COL32(255, 255, 255, 230),
                              bounds);
        }
    }
    for (const auto& [at, text] : hovered_labels)
        list->AddText(ImGui::GetFont(), kLabelSize, at, IM_COL32(255, 255, 120, 255), text.c_str());
}

void Ui::build_side_panel()
{
    ImGui_ImplSDLRenderer_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    const SDL_Rect view = panel_view();
    ImGui::SetNextWindowPos(ImVec2(static_cast<float>(view.w), 0));
    ImGui::SetNextWindowSize(ImVec2(kSidePanelWidth, static_cast<float>(window_height())));
    constexpr ImGuiWindowFlags kFlags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize |
                                        ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse |
                                        ImGuiWindowFlags_NoBringToFrontOnFocus;
    ImGui::Begin("side panel", nullptr, kFlags);
    side_panel_status();
    editor_.draw_side_panel();
    side_panel_keys();
    side_panel_variables();
    side_panel_log();
    side_panel_gauges();
    ImGui::Separator();
    ImGui::TextWrapped("%s", status_.c_str());
    ImGui::End();
    if (overlay_)
        draw_overlay(ImGui::GetBackgroundDrawList());
    editor_.draw_outline(ImGui::GetBackgroundDrawList(), scale_);
    ImGui::Render();
    side_panel_built_ = Clock::now();
}

// What changed reaches the screen: the panel's dirty rectangles (scaled),
// the side panel when rebuilt; everything after an expose, a zoom, or with
// the overlay on.
void Ui::compose(const std::vector<PixelRect>& panel_dirty, bool side_panel_rebuilt)
{
    SDL_Renderer* r = renderer_.get();
    for (const PixelRect& p : panel_dirty) {
        const SDL_Rect d{p.x, p.y, p.width, p.height};
        SDL_UpdateTexture(panel_texture_.get(), &d,
                          panel_frame_.argb() + static_cast<size_t>(d.y) * panel_frame_.width() + d.x,
                          panel_frame_.width() * 4);
    }
    if (side_panel_rebuilt) {
        SDL_SetRenderTarget(r, side_texture_.get());
        SDL_SetRenderDrawColor(r, 0, 0, 0, 0);
        SDL_RenderClear(r);
        ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
        SDL_SetRenderTarget(r, nullptr);
    }
    const SDL_Rect view = panel_view();
    const SDL_Rect side{view.w, 0, kSidePanelWidth, window_height()};
    const bool over_panel = overlay_ || editor_.active();  // ImGui draws over the panel too
    if (full_redraw_ || over_panel) {
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        SDL_RenderCopy(r, panel_texture_.get(), nullptr, &view);
        const SDL_Rect whole{0, 0, window_width(), window_height()};
        SDL_RenderCopy(r, side_texture_.get(), over_panel ? &whole : &side, over_panel ? &whole : &side);
    } else {
        // The software renderer keeps the window's pixels between frames:
        // only what changed is drawn again, a pixel more around each
        // rectangle for the scaling filter, at the scale of the whole copy.
        for (const PixelRect& p : panel_dirty) {
            const int x0 = std::max(0, p.x - 1), y0 = std::max(0, p.y - 1);
            const int x1 = std::min(panel_frame_.width(), p.x + p.width + 1);
            const int y1 = std::min(panel_frame_.height(), p.y + p.height + 1);
            const SDL_Rect src{x0, y0, x1 - x0, y1 - y0};
            const auto s = static_cast<float>(scale_);
            const SDL_FRect dst{x0 * s, y0 * s, (x1 - x0) * s, (y1 - y0) * s};
            SDL_RenderCopyF(r, panel_texture_.get(), &src, &dst);
        }
        if (side_panel_rebuilt)
            SDL_RenderCopy(r, side_texture_.get(), &side, &side);
    }
    SDL_RenderPresent(r);
    full_redraw_ = false;
}

void Ui::draw()
{
    const double start = thread_cpu_ms();
    render_options_.night = night_;
    const std::vector<PixelRect>& dirty = panel_frame_.update(*setup_.panel, setup_.bench, render_options_);
    const bool figures_new = cost_.tick();
    const bool rebuild = ui_input_frames_ > 0 || figures_new || overlay_ || editor_.active() || ImGui::IsAnyItemActive() ||
                         std::chrono::duration<double>(Clock::now() - side_panel_built_).count() >= kSidePanelRefreshS;
    if (rebuild) {
        build_side_panel();
        ui_input_frames_ = std::max(0, ui_input_frames_ - 1);
    }
    if (rebuild || !dirty.empty() || full_redraw_)
        compose(dirty, rebuild);
    cost_.add_drawing(thread_cpu_ms() - start);
}

void Ui::take_screenshots()
{
    for (const auto& [at, path] : script_.screenshots) {
        if (at != setup_.sim->frames())
            continue;
        // What the window shows, read back from the renderer.
        Image shot;
        shot.width = window_width();
        shot.height = window_height();
        shot.rgba.resize(static_cast<size_t>(shot.width) * shot.height * 4);
        if (SDL_RenderReadPixels(renderer_.get(), nullptr, SDL_PIXELFORMAT_ABGR8888, shot.rgba.data(), shot.width * 4) != 0)
            throw SdlError("cannot read the window back for " + path);
        write_png(path, shot);
    }
}

int Ui::run()
{
    Simulation& sim = *setup_.sim;
    const RunOptions& options = setup_.options;
    const auto frame_time = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kFrameSeconds));
    const Clock::time_point wall_start = Clock::now();
    Clock::time_point next_frame = wall_start;
    Clock::time_point last_draw = wall_start;
    const auto fast_draw_interval =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / kFastDrawsPerSecond));
    if (options_.replay != nullptr && options_.replay->start_at_s > 0)
        seek(options_.replay->start_at_s);
    draw();
    while (!quit_) {
        SDL_Event e;
        const Clock::time_point now = Clock::now();
        if (!options.fast && now < next_frame) {
            // Asleep until the next frame is due, or an event comes.
            const auto wait = std::chrono::ceil<std::chrono::milliseconds>(next_frame - now).count();
            if (SDL_WaitEventTimeout(&e, static_cast<int>(wait)) != 0)
                handle_event(e);
            continue;
        }
        while (SDL_PollEvent(&e))
            handle_event(e);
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
            paused_ = true;  // the recording's last frame: seek back, or close
        else if (!paused_ || step_once_)
            step();
        step_once_ = false;
        if (sim.feed() != nullptr && !sim.feed()->failure().empty())
            quit_ = true;  // FlightGear went away: the run ends, its outputs kept
        // --fast: the frames run unthrottled, the screen follows at most
        // kFastDrawsPerSecond times a second (and at every screenshot).
        const bool screenshot_due = std::any_of(script_.screenshots.begin(), script_.screenshots.end(),
                                                [&](const auto& s) { return s.first == sim.frames(); });
        if (screenshot_due)
            ui_input_frames_ = std::max(ui_input_frames_, 1);  // the side panel as of this frame
        if (!options.fast || screenshot_due || Clock::now() - last_draw >= fast_draw_interval) {
            draw();
            last_draw = Clock::now();
        }
        take_screenshots();
        if (script_.quit_frame != 0 && sim.frames() >= script_.quit_frame)
            quit_ = true;
        if (options.seconds && sim.elapsed_s() + 1e-9 >= *options.seconds)
            quit_ = true;
    }
    if (outputs_) {
        const double wall_s = std::chrono::duration<double>(Clock::now() - wall_start).count();
        std::cout << outputs_->finish(wall_s);
    }
    return 0;
}

}  // namespace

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

Hit hit(const Panel& panel, const Bench& bench, double x, double y)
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

bool known_key_name(const std::string& name) { return key_chord(name).first != SDLK_UNKNOWN; }

std::string click_step(const Hit& h)
{
    if (h.gauge == nullptr)
        return {};
    return "{ click = \"" + h.gauge->name() + "\", x = " + std::to_string(h.x) + ", y = " + std::to_string(h.y) + " },";
}

int run_window(RunSetup& setup, const WindowScript& script, const WindowOptions& options)
{
    Ui ui(setup, script, options);
    return ui.run();
}

}  // namespace gaugebench
