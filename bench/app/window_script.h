// The window's scripted input, for tests and demonstrations (--click,
// --drag, --key, --pick, --screenshot, --frames): clicks, drags and keys sent as the
// user's hand would send them after the frame they name, screenshots of what the window
// shows at given frames, and the frame at which it closes.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace gaugebench {

class OsWindow;

struct WindowScript {
    struct Click {
        int x, y;  // window pixels
        uint64_t frame;
        int hold_frames;
    };
    // The left button pressed at x, y after `frame`, the pointer moved in a
    // straight line to to_x, to_y over the next `frames` frames, the button
    // let go there after the last of them.
    struct Drag {
        int x, y, to_x, to_y;  // window pixels
        uint64_t frame;
        int frames;
    };
    struct Key {
        std::string name;  // a platform key name ("PageUp", "Tab", "O"), after "Shift+"/"Ctrl+" if any
        uint64_t frame;
        int times;  // pressed this many times within the frame
    };
    std::vector<Click> clicks;
    std::vector<Drag> drags;
    std::vector<Key> keys;
    // The inspector's variable picked by name after a frame, as Tab would pick it.
    std::vector<std::pair<uint64_t, std::string>> picks;
    std::vector<std::pair<uint64_t, std::string>> screenshots;
    uint64_t quit_frame = 0;  // 0: run until closed
};

// Whether a scripted key names a key: "PageUp", "Shift+Tab", "Ctrl+=".
bool known_key_name(const std::string& name);

class ScriptedInput {
public:
    explicit ScriptedInput(const WindowScript& script) : script_(script) {}
    // After frame `frame`: the clicks, drags, releases and keys it names, sent to the window.
    void after_frame(uint64_t frame, OsWindow& os_window);
    bool screenshot_due(uint64_t frame) const;
    // The screenshots of frame `frame`, of what the window shows now.
    void take_screenshots(uint64_t frame, OsWindow& os_window) const;
    bool quit_due(uint64_t frame) const { return script_.quit_frame != 0 && frame >= script_.quit_frame; }
    // The variables to pick after frame `frame`, in order.
    std::vector<std::string> picks_after(uint64_t frame) const;

private:
    void drag_after_frame(uint64_t frame, OsWindow& os_window) const;

    struct Release {
        uint64_t frame;
        int x, y;
    };
    const WindowScript& script_;
    std::vector<Release> releases_;
};

}  // namespace gaugebench
