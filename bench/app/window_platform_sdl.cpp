/*
 * Runs the app's window on SDL2 and Dear ImGui. The panel's pixels are uploaded to one texture,
 * the UI is rendered into a second one as large as the window, and present() puts the two
 * together, redrawing only what changed unless `whole_` asks for everything. lay_out() creates
 * both textures, so it must come before the first present(); a UI frame must be begun and rendered
 * before present() is told of it. Events take the other direction: each goes to Dear ImGui, then
 * is translated into the app's own kind, and made-up input joins the same SDL queue.
 */
#include "bench/app/window_platform.h"

#include "bench/host/module.h"

// gaugebench has its own main() on every platform: no SDL2main.
#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_sdl.h>
#include <imgui_impl_sdlrenderer.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>
#if defined(_WIN32)
#include <windows.h>
#endif

namespace gaugebench {
namespace {

struct SdlError : BenchError {
    // Reads SDL's last error while being constructed, so it must be thrown straight after the call
    // that failed, before another SDL call can replace the message.
    explicit SdlError(const std::string& what) : BenchError(what + ": " + SDL_GetError()) {}
};

#if !defined(_WIN32)
constexpr const char* kNoDisplay = "no display: set DISPLAY, or run without a window (--no-window, or the run command)";

std::string environment(const char* name)
{
    // An unset variable and an empty one are treated alike.
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// SDL's video drivers for the window: the ones SDL_VIDEODRIVER names, else
// X11 and Wayland where a display of theirs is named. Never SDL's offscreen
// driver, which it falls back to without a display: the window would run
// unseen until killed. Throws BenchError when there is none to try.
std::string video_drivers()
{
    // An explicit choice is passed on as it stands, whatever driver it names.
    if (const std::string asked = environment("SDL_VIDEODRIVER"); !asked.empty())
        return asked;
    std::string drivers;
    if (!environment("DISPLAY").empty())
        drivers = "x11";
    // With both displays named the list is "x11,wayland", so X11 is tried first.
    if (!environment("WAYLAND_DISPLAY").empty())
        drivers += drivers.empty() ? "wayland" : ",wayland";
    if (drivers.empty())
        throw BenchError(std::string(kNoDisplay) + " (neither DISPLAY nor WAYLAND_DISPLAY is set)");
    return drivers;
}

// Which displays were tried, for the error when none opened.
std::string displays_tried()
{
    std::string tried;
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
        if (const std::string value = environment(name); !value.empty())
            tried += (tried.empty() ? "" : ", ") + std::string(name) + "=" + value;
    // With neither display named, video_drivers() can only have got past its own error through
    // SDL_VIDEODRIVER, so that is what was tried.
    return tried.empty() ? "SDL_VIDEODRIVER=" + environment("SDL_VIDEODRIVER") : tried;
}
#endif

// Holds SDL started for as long as it lives. It cannot be copied, since each copy would shut SDL
// down again on its way out.
struct Sdl {
    Sdl()
    {
        // Needed because SDL's own main is not used: it tells SDL_Init that the program has done
        // the setup itself.
        SDL_SetMainReady();
        // The close button asks (SDL_WINDOWEVENT_CLOSE); SDL_QUIT then means
        // only that the program is told to stop.
        SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
#if !defined(_WIN32)
        // Must be set before SDL_Init, which picks the driver. video_drivers() may throw here,
        // before SDL has been started.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, video_drivers().c_str());
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER) != 0)
            throw BenchError(std::string(kNoDisplay) + " (" + displays_tried() + " does not open: " + SDL_GetError() + ")");
#else
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER) != 0)
            throw SdlError("cannot start SDL video");
#endif
    }
    ~Sdl() { SDL_Quit(); }
    Sdl(const Sdl&) = delete;
    Sdl& operator=(const Sdl&) = delete;
};

// The destroy function is part of the type, so these pointers are no larger than raw ones, and a
// null one is left alone.
template <typename T, void (*Destroy)(T*)>
struct SdlDeleter {
    void operator()(T* p) const { Destroy(p); }
};
using WindowPtr = std::unique_ptr<SDL_Window, SdlDeleter<SDL_Window, SDL_DestroyWindow>>;
using RendererPtr = std::unique_ptr<SDL_Renderer, SdlDeleter<SDL_Renderer, SDL_DestroyRenderer>>;
using TexturePtr = std::unique_ptr<SDL_Texture, SdlDeleter<SDL_Texture, SDL_DestroyTexture>>;

// System fonts with the letters of the code pages panel.cfg files are
// written in (Cyrillic, Greek, Central European), first found first.
std::vector<std::filesystem::path> letter_fonts()
{
#if defined(_WIN32)
    char windows[MAX_PATH] = {};
    // The call returns the length written, 0 on failure, or the size needed when the buffer is too
    // small. Only a length below MAX_PATH means that `windows` holds a path.
    const UINT n = GetWindowsDirectoryA(windows, MAX_PATH);
    const std::filesystem::path fonts = std::filesystem::path(n > 0 && n < MAX_PATH ? windows : "C:\\Windows") / "Fonts";
    return {fonts / "tahoma.ttf", fonts / "arial.ttf"};
#else
    return {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};
#endif
}

// Dear ImGui's own font has Latin-1 only: a title or comment of a panel.cfg
// in another code page shows its letters from a system font merged into it
// (ASCII stays the font's own), where one is found.
void add_letters_beyond_latin1(ImGuiIO& io)
{
    // Pairs of first and last character, both included, ended by 0; a single character such as
    // 0x20AC is written twice. Static because ImGui keeps the pointer and reads it when the font
    // atlas is built, after this function has returned.
    static const ImWchar kRanges[] = {0x0100, 0x024F,  // Latin Extended-A and -B
                                      0x0370, 0x03FF,  // Greek
                                      0x0400, 0x052F,  // Cyrillic
                                      0x2010, 0x2027, 0x2030, 0x203A, 0x20AC, 0x20AC, 0x2116, 0x2116, 0x2122, 0x2122, 0};
    // Must come first: a merged font joins the one added before it.
    io.Fonts->AddFontDefault();
    for (const std::filesystem::path& font : letter_fonts()) {
        // With an error code the check reports a path it cannot look at as no file, instead of
        // throwing.
        std::error_code error;
        if (!std::filesystem::is_regular_file(font, error))
            continue;  // ImGui stops on a font file it cannot open
        ImFontConfig merged;
        merged.MergeMode = true;
        merged.PixelSnapH = true;
        if (io.Fonts->AddFontFromFileTTF(font.string().c_str(), 13.0f, &merged, kRanges) != nullptr)
            return;
    }
}

// Dear ImGui's context with its SDL2 and SDL_Renderer backends, made
// current for the life of the window.
class ImGuiLayer {
public:
    ImGuiLayer(SDL_Window* window, SDL_Renderer* renderer) : context_(ImGui::CreateContext())
    {
        // Creating a context makes it current only when there was none, so it is set explicitly;
        // the calls below all act on the current one.
        ImGui::SetCurrentContext(context_);
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;  // no imgui.ini left in the working folder
        add_letters_beyond_latin1(io);
        ImGui::StyleColorsDark();
        ImGui::GetStyle().Colors[ImGuiCol_WindowBg].w = 1.0f;  // the side panel is opaque
        if (!ImGui_ImplSDL2_InitForSDLRenderer(window) || !ImGui_ImplSDLRenderer_Init(renderer)) {
            // A constructor that throws gets no destructor call, so the context is freed here.
            ImGui::DestroyContext(context_);
            throw BenchError("cannot start Dear ImGui on the SDL renderer");
        }
    }
    ~ImGuiLayer()
    {
        // The backends go before the context, because their data hangs on it.
        ImGui_ImplSDLRenderer_Shutdown();
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext(context_);
    }
    ImGuiLayer(const ImGuiLayer&) = delete;
    ImGuiLayer& operator=(const ImGuiLayer&) = delete;

private:
    ImGuiContext* context_;
};

// Goes by the key's meaning in the user's layout, not by its place on the keyboard. Keys that
// share an action are folded together, such as Return and the keypad's Enter.
Key key_of(SDL_Keycode code)
{
    switch (code) {
    case SDLK_ESCAPE: return Key::Escape;
    case SDLK_q: return Key::Q;
    case SDLK_p: return Key::P;
    case SDLK_SPACE: return Key::Space;
    case SDLK_s: return Key::S;
    case SDLK_n: return Key::N;
    case SDLK_o: return Key::O;
    case SDLK_m: return Key::M;
    case SDLK_e: return Key::E;
    case SDLK_z: return Key::Z;
    case SDLK_d: return Key::D;
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    case SDLK_TAB: return Key::Tab;
    case SDLK_PAGEUP: return Key::PageUp;
    case SDLK_PAGEDOWN: return Key::PageDown;
    case SDLK_RETURN: case SDLK_KP_ENTER: return Key::Return;
    case SDLK_DELETE: return Key::Delete;
    case SDLK_BACKSPACE: return Key::Backspace;
    case SDLK_LEFTBRACKET: return Key::LeftBracket;
    case SDLK_RIGHTBRACKET: return Key::RightBracket;
    case SDLK_EQUALS: case SDLK_PLUS: case SDLK_KP_PLUS: return Key::Plus;
    case SDLK_MINUS: case SDLK_KP_MINUS: return Key::Minus;
    default: return Key::Other;
    }
}

Modifiers modifiers_of(Uint16 mod)
{
    // The values follow the order of the fields in Modifiers: shift, ctrl, alt. Each mask covers
    // the left and the right key, so either one counts.
    return {(mod & KMOD_SHIFT) != 0, (mod & KMOD_CTRL) != 0, (mod & KMOD_ALT) != 0};
}

InputEvent input_of(const SDL_Event& e)
{
    // Starts as Kind::Other, and whatever the switch does not name, such as the wheel, text or
    // other window events, stays so.
    InputEvent in;
    switch (e.type) {
    case SDL_QUIT: in.kind = InputEvent::Kind::Quit; break;
    case SDL_WINDOWEVENT:
        // A new size counts as an expose too, since what was drawn before can no longer be relied
        // on; next_event() then asks for a full redraw.
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            in.kind = InputEvent::Kind::Exposed;
        else if (e.window.event == SDL_WINDOWEVENT_CLOSE)
            in.kind = InputEvent::Kind::CloseAsked;
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        in.kind = e.type == SDL_KEYDOWN ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
        in.key = key_of(e.key.keysym.sym);
        in.modifiers = modifiers_of(e.key.keysym.mod);
        in.repeat = e.key.repeat != 0;
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        in.kind = e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Kind::ButtonDown : InputEvent::Kind::ButtonUp;
        in.left_button = e.button.button == SDL_BUTTON_LEFT;
        in.x = e.button.x;
        in.y = e.button.y;
        // SDL's mouse events carry no modifiers, so the keyboard's current state is asked for.
        in.modifiers = modifiers_of(static_cast<Uint16>(SDL_GetModState()));
        break;
    case SDL_MOUSEMOTION:
        in.kind = InputEvent::Kind::PointerMove;
        in.x = e.motion.x;
        in.y = e.motion.y;
        in.modifiers = modifiers_of(static_cast<Uint16>(SDL_GetModState()));
        break;
    default: break;
    }
    return in;
}

// A key by its SDL name: "PageUp", "Tab", "O", "=".
SDL_Keycode key_code(const std::string& name) { return SDL_GetKeyFromName(name.c_str()); }

}  // namespace

// The order of the members matters. They are destroyed from last to first: ImGui while its
// renderer still exists, the textures before the renderer, the renderer before the window, and SDL
// itself at the very end.
struct OsWindow::State {
    Sdl sdl;
    WindowPtr window;
    RendererPtr renderer;
    TexturePtr panel_texture;
    TexturePtr side_texture;  // Dear ImGui drawn here, the size of the window
    std::unique_ptr<ImGuiLayer> imgui;
    Layout layout;

    SDL_Rect view() const
    {
        // The panel's size on screen, rounded to whole pixels and never below 1: 801 wide at scale
        // 0.5 is 400.5, which becomes 401.
        return {0, 0, std::max(1, static_cast<int>(std::lround(layout.panel_width * layout.scale))),
                std::max(1, static_cast<int>(std::lround(layout.panel_height * layout.scale)))};
    }
};

OsWindow::OsWindow(const std::string& title, int width, int height) : state_(std::make_unique<State>())
{
    // The window's pixels go to the display as they are (X11 shared memory),
    // not through an OpenGL context that would copy them again, in software
    // where there is no GPU.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // If a step below throws, `state_` is already complete and releases whatever was made so far.
    State& s = *state_;
    s.window.reset(SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, 0));
    if (!s.window)
        throw SdlError("cannot open the window");
    // present() counts on the software renderer keeping the window's pixels from one frame to the
    // next; another kind of renderer would break its partial redraw.
    s.renderer.reset(SDL_CreateRenderer(s.window.get(), -1, SDL_RENDERER_SOFTWARE));
    if (!s.renderer)
        throw SdlError("cannot create the renderer");
    s.imgui = std::make_unique<ImGuiLayer>(s.window.get(), s.renderer.get());
}

// Defined here because the header only declares State, and deleting it needs the full type.
OsWindow::~OsWindow() = default;

// Starts SDL and shuts it down at once, letting the constructor's error through. SDL_Quit closes
// everything of SDL's, so this must not be called while an OsWindow is open.
void OsWindow::check_display() { const Sdl probe; }

void OsWindow::lay_out(const Layout& layout, const uint32_t* argb)
{
    State& s = *state_;
    s.layout = layout;
    SDL_SetWindowSize(s.window.get(), layout.width, layout.height);
    s.panel_texture.reset(SDL_CreateTexture(s.renderer.get(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                            layout.panel_width, layout.panel_height));
    // As large as the whole window, so ImGui's coordinates need no shift. It holds nothing of the
    // UI yet, so the next present() should come with a freshly rendered frame.
    s.side_texture.reset(SDL_CreateTexture(s.renderer.get(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                           layout.width, layout.height));
    if (!s.panel_texture || !s.side_texture)
        throw SdlError("cannot create the window's textures");
    // At scale 1 each pixel is shown exactly as it is; at other scales neighbouring pixels are
    // blended.
    SDL_SetTextureScaleMode(s.panel_texture.get(), layout.scale == 1.0 ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    // Lets the panel show through wherever the UI has drawn nothing.
    SDL_SetTextureBlendMode(s.side_texture.get(), SDL_BLENDMODE_BLEND);
    // The row length is in bytes: 800 pixels make 3200. `argb` must hold the full panel picture,
    // with no gap between rows.
    SDL_UpdateTexture(s.panel_texture.get(), nullptr, argb, layout.panel_width * 4);
    whole_ = true;
}

std::optional<InputEvent> OsWindow::next_event(int wait_ms)
{
    SDL_Event e;
    // A wait of 0 or less only looks at the queue and returns at once.
    if ((wait_ms > 0 ? SDL_WaitEventTimeout(&e, wait_ms) : SDL_PollEvent(&e)) == 0)
        return std::nullopt;
    ImGui_ImplSDL2_ProcessEvent(&e);
    const InputEvent in = input_of(e);
    if (in.kind == InputEvent::Kind::Exposed)
        whole_ = true;
    return in;
}

void OsWindow::begin_ui_frame()
{
    ImGui_ImplSDLRenderer_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    // Comes last because it uses the window size and the elapsed time that the backend has just
    // set. The caller must finish the frame with ImGui::Render() before present() can draw it.
    ImGui::NewFrame();
}

void OsWindow::present(const uint32_t* argb, const std::vector<PixelRect>& panel_dirty, bool ui_rendered,
                             bool ui_over_panel)
{
    if (panel_dirty.empty() && !ui_rendered && !whole_)
        return;
    State& s = *state_;
    SDL_Renderer* r = s.renderer.get();
    const int panel_w = s.layout.panel_width, panel_h = s.layout.panel_height;
    // Uploaded even when everything is to be redrawn, because the full copy below shows this
    // texture and not `argb`.
    for (const PixelRect& p : panel_dirty) {
        const SDL_Rect d{p.x, p.y, p.width, p.height};
        // The source starts at the rectangle's first pixel but keeps the full picture's row
        // length. In a panel 800 wide, a rectangle at 10,2 starts at pixel 2 * 800 + 10 = 1610.
        SDL_UpdateTexture(s.panel_texture.get(), &d, argb + static_cast<size_t>(d.y) * panel_w + d.x, panel_w * 4);
    }
    if (ui_rendered) {
        SDL_SetRenderTarget(r, s.side_texture.get());
        // Cleared to fully transparent, so that nothing of the previous UI frame remains.
        SDL_SetRenderDrawColor(r, 0, 0, 0, 0);
        SDL_RenderClear(r);
        ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
        // Back to the window; otherwise the copies below would go into the side texture.
        SDL_SetRenderTarget(r, nullptr);
    }
    const SDL_Rect view = s.view();
    const SDL_Rect side{s.layout.side_x, 0, s.layout.width - s.layout.side_x, s.layout.height};
    // A UI over the panel is blended, so it needs a clean panel beneath it each time or it would
    // build up. No memory of this is kept: once the UI leaves the panel, redraw_all() is needed to
    // clear what it left there.
    if (whole_ || ui_over_panel) {
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        SDL_RenderCopy(r, s.panel_texture.get(), nullptr, &view);
        const SDL_Rect whole{0, 0, s.layout.width, s.layout.height};
        SDL_RenderCopy(r, s.side_texture.get(), ui_over_panel ? &whole : &side, ui_over_panel ? &whole : &side);
    } else {
        // The software renderer keeps the window's pixels between frames:
        // only what changed is drawn again, a pixel more around each
        // rectangle for the scaling filter, at the scale of the whole copy.
        for (const PixelRect& p : panel_dirty) {
            // Kept within the panel: 10 pixels from x = 0 become 0 to 11, with no extra pixel on
            // the left. At scale 1.5 that covers 0 to 16.5 on screen, which is why the target is
            // in floats.
            const int x0 = std::max(0, p.x - 1), y0 = std::max(0, p.y - 1);
            const int x1 = std::min(panel_w, p.x + p.width + 1);
            const int y1 = std::min(panel_h, p.y + p.height + 1);
            const SDL_Rect src{x0, y0, x1 - x0, y1 - y0};
            const auto k = static_cast<float>(s.layout.scale);
            const SDL_FRect dst{x0 * k, y0 * k, (x1 - x0) * k, (y1 - y0) * k};
            SDL_RenderCopyF(r, s.panel_texture.get(), &src, &dst);
        }
        // Can go straight over the old pixels, because the side panel's background is opaque.
        if (ui_rendered)
            SDL_RenderCopy(r, s.side_texture.get(), &side, &side);
    }
    SDL_RenderPresent(r);
    whole_ = false;
}

Image OsWindow::read_back()
{
    Image shot;
    shot.width = state_->layout.width;
    shot.height = state_->layout.height;
    shot.rgba.resize(static_cast<size_t>(shot.width) * shot.height * 4);
    // The format names a 32-bit value with alpha on top, which on a little-endian machine lies in
    // memory as red, green, blue, alpha.
    if (SDL_RenderReadPixels(state_->renderer.get(), nullptr, SDL_PIXELFORMAT_ABGR8888, shot.rgba.data(),
                             shot.width * 4) != 0)
        throw SdlError("cannot read the window back");
    return shot;
}

void OsWindow::push_pointer(int x, int y)
{
    // Moves the real pointer as well, so that SDL's own idea of where it is agrees with the event
    // pushed below.
    SDL_WarpMouseInWindow(state_->window.get(), x, y);
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    // Carries the buttons held at the moment, so a move during a drag still looks like one.
    e.motion.state = SDL_GetMouseState(nullptr, nullptr);
    e.motion.windowID = SDL_GetWindowID(state_->window.get());
    SDL_PushEvent(&e);
}

void OsWindow::push_button(bool down, int x, int y)
{
    if (down)
        SDL_WarpMouseInWindow(state_->window.get(), x, y);  // the pointer goes there first, as a hand's would
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    e.button.windowID = SDL_GetWindowID(state_->window.get());
    SDL_PushEvent(&e);
}

void OsWindow::push_key(const std::string& name, Modifiers modifiers)
{
    const SDL_Keycode code = key_code(name);
    // Left-hand bits are enough, because modifiers_of() accepts either side.
    Uint16 mod = KMOD_NONE;
    if (modifiers.shift)
        mod |= KMOD_LSHIFT;
    if (modifiers.ctrl)
        mod |= KMOD_LCTRL;
    // Press and release are queued one right after the other, with no repeat. A name SDL does not
    // know gives an event that arrives as Key::Other, so ask knows_key() first.
    for (const Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
        SDL_Event e{};
        e.type = type;
        e.key.windowID = SDL_GetWindowID(state_->window.get());
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = code;
        e.key.keysym.scancode = SDL_GetScancodeFromKey(code);
        e.key.keysym.mod = mod;
        SDL_PushEvent(&e);
    }
}

// Tells whether SDL knows the name, not whether the app acts on it: "F5" is known, yet key_of()
// turns it into Key::Other.
bool OsWindow::knows_key(const std::string& name) { return key_code(name) != SDLK_UNKNOWN; }

}  // namespace gaugebench
