// What the window app is told by the user, in its own terms: the keys it
// acts on, the left mouse button and the pointer, closing and exposing. The
// OS window (window_platform.h) turns the platform's events into these, so
// that the rest of the app knows nothing of the platform.
#pragma once

namespace gaugebench {

enum class Key {
    Other,
    Escape, Q, P, Space, S, N, O, M, E, Z, D,
    Left, Right, Up, Down,
    Tab, PageUp, PageDown, Return, Delete, Backspace,
    LeftBracket, RightBracket,
    Plus, Minus,  // the main keyboard's =/+ and - keys and the keypad's
};

struct Modifiers {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;  // edit mode: a drag that does not snap
};

struct InputEvent {
    // Other: an event only the side panel's UI takes (the wheel, text).
    // CloseAsked: the window's close button; Quit: the program told to stop
    // (Ctrl+C in its terminal, the system).
    enum class Kind { Quit, CloseAsked, Exposed, KeyDown, KeyUp, ButtonDown, ButtonUp, PointerMove, Other };
    Kind kind = Kind::Other;
    Key key = Key::Other;     // KeyDown, KeyUp
    Modifiers modifiers;      // as they were at the event
    bool repeat = false;      // KeyDown: the key held, repeating
    int x = 0, y = 0;         // the pointer in window pixels (button and pointer events)
    bool left_button = false; // ButtonDown, ButtonUp: the left button
};

}  // namespace gaugebench
