#include "bench/serve/panel_input.h"

#include "bench/serve/serve_limits.h"

namespace gaugebench {

bool PanelInput::push(const PanelPress& press)
{
    return waiting_.with([&](Waiting& w) {
        Waiting::Client& client = w.clients[press.client];
        const bool release = press.close || press.message.kind == ClientMessage::Kind::Release;
        // Past the limit a press is dropped; a release is kept (a button
        // must come up) unless one already waits last; a client's leaving, always.
        if (!press.close && client.count >= kInputsPerFrame && (!release || client.released))
            return false;
        ++client.count;
        client.released = release;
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
        PanelTap tap;
        tap.client = press.client;
        tap.action = press.close ? PanelTap::Action::Leave
                     : press.message.kind == ClientMessage::Kind::Release ? PanelTap::Action::Release
                                                                          : PanelTap::Action::Press;
        tap.x = press.panel_x;
        tap.y = press.panel_y;
        tap.only_gauge = press.only_gauge;
        taps.push_back(tap);
    }
}

}  // namespace gaugebench
