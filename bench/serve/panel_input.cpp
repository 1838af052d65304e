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

void PanelInput::take()
{
    std::vector<PanelPress> presses;
    waiting_.with([&](Waiting& w) {
        presses.swap(w.presses);
        w.clients.clear();
    });
    for (const PanelPress& press : presses)
        apply(press);
}

void PanelInput::hold_frame()
{
    for (auto& [id, button] : buttons_)
        button.hold_frame();
}

void PanelInput::apply(const PanelPress& press)
{
    if (press.close) {
        buttons_.erase(press.client);
        return;
    }
    MouseButton& button = buttons_[press.client];
    if (press.message.kind == ClientMessage::Kind::Release) {
        button.release();
        return;
    }
    for (const GaugeHit& hit : setup_.panel->gauges_at(press.panel_x, press.panel_y)) {
        if (!hit.drawn)
            continue;  // not drawn: the press goes to the gauge below, as in the window
        if (press.only_gauge && *press.only_gauge != std::make_pair(hit.window, hit.index))
            continue;
        if (button.press(setup_.bench, *hit.gauge, hit.x, hit.y))
            setup_.sim->answer_key_events();
        return;
    }
}

}  // namespace gaugebench
