/*
 * Plays a WindowScript back into the window as button, pointer and key events, frame by frame. A
 * click leaves its release in releases_ for a later call, while a drag works out its place from
 * the frame number and keeps no state. Clicks, releases and keys match their frame by equality, so
 * a frame number passed over loses what was due on it. The script is held by reference and has to
 * outlive the ScriptedInput.
 */
#include "bench/app/window_script.h"

#include "bench/app/window_platform.h"
#include "bench/draw/png_writer.h"
#include "bench/host/module.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace gaugebench {
namespace {

// A scripted key's name and modifiers: "Shift+PageUp", "Ctrl+=".
std::pair<std::string, Modifiers> key_chord(std::string name)
{
    Modifiers modifiers;
    // Shift+ is looked for first, so "Shift+Ctrl+O" gives O with both flags. A prefix with nothing
    // after it stays as the name.
    for (const auto& [prefix, flag] : {std::pair{"Shift+", &Modifiers::shift}, std::pair{"Ctrl+", &Modifiers::ctrl}})
        if (name.size() > std::strlen(prefix) && name.rfind(prefix, 0) == 0) {
            name = name.substr(std::strlen(prefix));
            modifiers.*flag = true;
        }
    return {name, modifiers};
}

}  // namespace

bool known_key_name(const std::string& name) { return OsWindow::knows_key(key_chord(name).first); }

void ScriptedInput::after_frame(uint64_t frame, OsWindow& os_window)
{
    for (const WindowScript::Click& c : script_.clicks)
        if (c.frame == frame) {
            os_window.push_button(true, c.x, c.y);
            // Held for at least one frame: a click after frame 10 with hold_frames 3 is let go
            // after frame 13, with 0 after frame 11.
            releases_.push_back({c.frame + static_cast<uint64_t>(std::max(1, c.hold_frames)), c.x, c.y});
        }
    drag_after_frame(frame, os_window);
    for (auto it = releases_.begin(); it != releases_.end();) {
        if (it->frame == frame) {
            os_window.push_button(false, it->x, it->y);
            it = releases_.erase(it);
        } else {
            ++it;
        }
    }
    for (const WindowScript::Key& k : script_.keys) {
        if (k.frame != frame)
            continue;
        const auto [name, modifiers] = key_chord(k.name);
        for (int i = 0; i < k.times; ++i)
            os_window.push_key(name, modifiers);
    }
}

void ScriptedInput::drag_after_frame(uint64_t frame, OsWindow& os_window) const
{
    for (const WindowScript::Drag& d : script_.drags) {
        const int frames = std::max(1, d.frames);
        if (frame == d.frame) {
            os_window.push_button(true, d.x, d.y);
        } else if (frame > d.frame && frame <= d.frame + static_cast<uint64_t>(frames)) {
            // t runs from 1/frames to 1: a drag at frame 10 over 4 frames from x 100 to 200 is at
            // 125 after frame 11 and at 200 after frame 14, where the button is let go.
            const double t = static_cast<double>(frame - d.frame) / frames;
            const int x = static_cast<int>(std::lround(d.x + t * (d.to_x - d.x)));
            const int y = static_cast<int>(std::lround(d.y + t * (d.to_y - d.y)));
            os_window.push_pointer(x, y);
            if (t >= 1)
                os_window.push_button(false, x, y);
        }
    }
}

std::vector<std::string> ScriptedInput::picks_after(uint64_t frame) const
{
    std::vector<std::string> names;
    for (const auto& [at, name] : script_.picks)
        if (at == frame)
            names.push_back(name);
    return names;
}

bool ScriptedInput::screenshot_due(uint64_t frame) const
{
    return std::any_of(script_.screenshots.begin(), script_.screenshots.end(),
                       [&](const auto& s) { return s.first == frame; });
}

void ScriptedInput::take_screenshots(uint64_t frame, OsWindow& os_window) const
{
    for (const auto& [at, path] : script_.screenshots) {
        if (at != frame)
            continue;
        Image shot;
        try {
            shot = os_window.read_back();
        } catch (const BenchError& e) {
            // The path tells which screenshot failed; those after it in the list are not taken.
            throw BenchError(path + ": " + e.what());
        }
        write_png(path, shot);
    }
}

}  // namespace gaugebench
