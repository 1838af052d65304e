/*
 * Puts a mouse rectangle's cursor, flags, handler, event and overhang into words. HandlerNames
 * tries one source after another for a handler's name and keeps the answer. event_and_help is
 * given such a name and leaves the event out where the name already says it.
 */
#include "bench/host/rectangle_info.h"

#include "bench/host/key_event_names.h"

#include <cstdio>

namespace gaugebench {
namespace {

std::string hex(uintptr_t value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "0x%lx", static_cast<unsigned long>(value));
    return buffer;
}

}  // namespace

std::string cursor_name(int32_t cursor)
{
    switch (cursor) {
    case CURSOR_HAND: return "hand";
    case CURSOR_UPARROW: return "up arrow";
    case CURSOR_DOWNARROW: return "down arrow";
    case CURSOR_NONE: return "none";
    default: return "cursor " + std::to_string(cursor);
    }
}

std::string mouse_flag_names(uint32_t flags)
{
    std::string names;
    auto add = [&](const std::string& name) { names += (names.empty() ? "" : " ") + name; };
    if (flags & MOUSE_LEFTSINGLE)
        add("left");
    if (flags & MOUSE_DOWN_REPEAT)
        add("repeat");
    // Bits without a name are shown together as one hexadecimal number, so that they do not go
    // unseen.
    if (const uint32_t other = flags & ~(MOUSE_LEFTSINGLE | MOUSE_DOWN_REPEAT))
        add(hex(other));
    return names.empty() ? "none" : names;
}

const std::string& HandlerNames::name(const MOUSERECT& rect)
{
    // The key needs both parts: rectangles that share a function, or have none, can still differ
    // by event. The returned reference stays valid because a std::map does not move its nodes and
    // nothing is erased here.
    const std::pair<const void*, uint32_t> key{reinterpret_cast<const void*>(rect.mouse_function), rect.event_id};
    auto found = names_.find(key);
    if (found == names_.end())
        found = names_.emplace(key, make_name(rect)).first;
    return found->second;
}

std::string HandlerNames::make_name(const MOUSERECT& rect)
{
    const void* f = reinterpret_cast<const void*>(rect.mouse_function);
    std::optional<CodePlace> place;
    if (f != nullptr) {
        place = symbols_.locate(f);
        if (place && !place->symbol.empty())
            return place->symbol;
    }
    // A handler without a symbol falls through to here, so its event wins over its file and
    // offset; place stays filled for the fallback below.
    if (rect.event_id != 0)
        return key_event_name(rect.event_id);
    if (f == nullptr)
        return "no handler";
    if (place)
        return place->file + "+" + hex(place->offset);
    return "handler at " + hex(reinterpret_cast<uintptr_t>(f));
}

std::vector<std::string> event_and_help(const MOUSERECT& rect, const std::string& handler)
{
    std::vector<std::string> parts;
    if (rect.event_id != 0 && handler != key_event_name(rect.event_id))
        parts.push_back(key_event_name(rect.event_id));
    if (rect.help_id != 0)
        parts.push_back("help " + std::to_string(rect.help_id));
    return parts;
}

std::string outside_background(const PIXBOX& box, int width, int height)
{
    if (width <= 0 || height <= 0)
        return {};
    std::string sides;
    // Only positive overhangs are listed. A box 20 wide at x = -11 on a background 105 wide gives
    // 11 on the left and -11 + 20 - 105 = -96 on the right, so just "11 left".
    auto side = [&](long long by, const char* where) {
        if (by > 0)
            sides += (sides.empty() ? "" : ", ") + std::to_string(by) + " " + where;
    };
    side(-static_cast<long long>(box.x), "left");
    side(-static_cast<long long>(box.y), "above");
    side(static_cast<long long>(box.x) + box.width - width, "right");
    side(static_cast<long long>(box.y) + box.height - height, "below");
    if (sides.empty())
        return {};
    return "outside the " + std::to_string(width) + "x" + std::to_string(height) + " background: " + sides;
}

}  // namespace gaugebench
