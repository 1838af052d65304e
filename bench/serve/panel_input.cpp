#include "bench/serve/panel_input.h"

#include "bench/serve/serve_limits.h"

namespace gaugebench {

bool PanelInput::push(const PanelPress& press)
{
    return waiting_.with([&](Waiting& w) {
        Waiting::Client& client = w.clients[press.client];
        const bool release = press.close || press.message.kind == ClientMessage::Kind::Release;
        const unsigned pointer = 1u << press.message.pointer;
        // Past the limit a press is dropped; a release is kept (a button
        // must come up) unless one of that pointer already waits last; a client's leaving, always.
        if (!press.close && client.count >= kInputsPerFrame && (!release || (client.released & pointer) != 0))
            return false;
        ++client.count;
        client.released = release ? client.released | pointer : client.released & ~pointer;
        w.presses.push_back(press);
        return true;
    });
}

void PanelInput::take(std::vector<PanelTap>& taps)
{
    std::vector<PanelPress> presses;
    waiting_.with([&](Waiting& w) {
        presses.swap(w.presses);
        w.clients.clear();
    });
    for (const PanelPress& press : presses) {
        const ClientMessage& m = press.message;
        if (!press.close && m.kind == ClientMessage::Kind::Night) {
            setup_.options.night = m.on;  // the run's own: the window and every page follow
            continue;
        }
        PanelTap tap;
        tap.client = press.client;
        tap.pointer = static_cast<uint8_t>(m.pointer);
        tap.action = press.close                              ? PanelTap::Action::Leave
                     : m.kind == ClientMessage::Kind::Release ? PanelTap::Action::Release
                                                              : PanelTap::Action::Press;
        if (tap.action == PanelTap::Action::Press) {
            const PanelView& v = press.view;
            if (!v.shown)
                continue;  // nothing of the page's view is there
            tap.x = press.panel_x;
            tap.y = press.panel_y;
            if (v.gauge)
                tap.only_gauge = std::make_pair(v.window, v.index);
            else
                tap.only_window = v.window;
        }
        taps.push_back(tap);
    }
}

}  // namespace gaugebench
