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
    const ClientMessage& m = press.message;
    if (press.close) {
        buttons_.erase(buttons_.lower_bound({press.client, 0}), buttons_.upper_bound({press.client, kMaxPointers}));
        return;
    }
    if (m.kind == ClientMessage::Kind::Night) {
        setup_.options.night = m.on;  // the run's own: the window and every page follow
        return;
    }
    MouseButton& button = buttons_[{press.client, m.pointer}];
    if (m.kind == ClientMessage::Kind::Release) {
        button.release();
        return;
    }
    if (const std::optional<GaugeHit> hit = pressed_gauge(*setup_.panel, press.view, m.x, m.y))
        if (button.press(setup_.bench, *hit->gauge, hit->x, hit->y))
            setup_.sim->answer_key_events();
}

}  // namespace gaugebench
