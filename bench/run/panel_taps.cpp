/*
 * Packs a tap into a record of fixed size and reads it back, and turns taps into presses on
 * gauges. Reading refuses a record whose size, action or flags do not fit. PanelPresses keeps one
 * MouseButton per client and pointer between taps, so that hold_frame() can repeat the held ones
 * each frame.
 */
#include "bench/run/panel_taps.h"

namespace gaugebench {
namespace {

constexpr size_t kTapBytes = 1 + 8 + 1 + 4 + 4 + 1 + 4 + 4 + 1 + 4;

// Lowest byte first, by shifts, so the host's byte order does not matter: 0x0102 in two bytes is
// written 02 01.
void put(std::string& out, uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Moves `at` past what it read and checks no bounds: read_tap_bytes() compares the whole size
// first. The cast to unsigned char keeps a byte of 0x80 or more from spreading its sign over the
// higher bits.
uint64_t get(std::string_view in, size_t& at, int bytes)
{
    uint64_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value |= static_cast<uint64_t>(static_cast<unsigned char>(in[at++])) << (8 * i);
    return value;
}

}  // namespace

// Little-endian: u8 action, u64 client, u8 pointer, i32 x, i32 y, u8 whether a gauge only, u32 its
// window, u32 its place there, u8 whether a window only, u32 that window.
std::string tap_bytes(const PanelTap& tap)
{
    std::string out;
    put(out, static_cast<uint8_t>(tap.action), 1);
    put(out, tap.client, 8);
    put(out, tap.pointer, 1);
    put(out, static_cast<uint32_t>(tap.x), 4);
    put(out, static_cast<uint32_t>(tap.y), 4);
    put(out, tap.only_gauge ? 1 : 0, 1);
    // An absent choice is still written, as zeros, so that each record has the 32 bytes of
    // kTapBytes.
    put(out, tap.only_gauge ? tap.only_gauge->first : 0, 4);
    put(out, tap.only_gauge ? tap.only_gauge->second : 0, 4);
    put(out, tap.only_window ? 1 : 0, 1);
    put(out, tap.only_window ? *tap.only_window : 0, 4);
    return out;
}

std::optional<PanelTap> read_tap_bytes(std::string_view bytes)
{
    if (bytes.size() != kTapBytes)
        return std::nullopt;
    size_t at = 0;
    PanelTap tap;
    const uint64_t action = get(bytes, at, 1);
    // Leave is the highest action; a new one added after it must move this limit.
    if (action > static_cast<uint8_t>(PanelTap::Action::Leave))
        return std::nullopt;
    tap.action = static_cast<PanelTap::Action>(action);
    tap.client = get(bytes, at, 8);
    tap.pointer = static_cast<uint8_t>(get(bytes, at, 1));
    tap.x = static_cast<int32_t>(static_cast<uint32_t>(get(bytes, at, 4)));
    tap.y = static_cast<int32_t>(static_cast<uint32_t>(get(bytes, at, 4)));
    const uint64_t gauge_only = get(bytes, at, 1);
    const size_t window = static_cast<size_t>(get(bytes, at, 4));
    const size_t index = static_cast<size_t>(get(bytes, at, 4));
    const uint64_t window_only = get(bytes, at, 1);
    const size_t only_window = static_cast<size_t>(get(bytes, at, 4));
    if (gauge_only > 1 || window_only > 1 || (gauge_only == 1 && window_only == 1))
        return std::nullopt;
    if (gauge_only == 1)
        tap.only_gauge = std::make_pair(window, index);
    if (window_only == 1)
        tap.only_window = only_window;
    return tap;
}

void PanelPresses::apply(const PanelTap& tap)
{
    if (tap.action == PanelTap::Action::Leave) {
        // Keys sort by client, then pointer, so this range, from pointer 0 to 255, is exactly one
        // client's buttons.
        buttons_.erase(buttons_.lower_bound({tap.client, 0}), buttons_.upper_bound({tap.client, UINT8_MAX}));
        return;
    }
    // Creates the button on a pointer's first tap; it then stays in the map until its client
    // leaves.
    MouseButton& button = buttons_[{tap.client, tap.pointer}];
    if (tap.action == PanelTap::Action::Release) {
        button.release();
        return;
    }
    if (const std::optional<GaugeHit> hit = setup_.panel->pressed_gauge(tap.x, tap.y, tap.only_window, tap.only_gauge))
        if (button.press(setup_.bench, *hit->gauge, hit->x, hit->y))
            setup_.sim->answer_key_events();
}

void PanelPresses::hold_frame()
{
    for (auto& [pointer, button] : buttons_)
        button.hold_frame();
}

}  // namespace gaugebench
