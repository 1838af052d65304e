// The presses and releases that browsers send, from the server's thread to
// the frame loop, which works them as the window's clicks (one mouse button
// per client, held with the host's repeat). A page that sends more than
// kInputsPerFrame in a frame has the rest of its presses dropped.
#pragma once

#include "bench/host/mouse.h"
#include "bench/run/run_setup.h"
#include "bench/serve/client_message.h"
#include "bench/serve/guarded.h"

#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace gaugebench {

struct PanelPress {
    uint64_t client = 0;
    bool close = false;  // the client left: its button comes up
    ClientMessage message;
    int panel_x = 0, panel_y = 0;                          // a press's pixel of the panel's picture
    std::optional<std::pair<size_t, size_t>> only_gauge;  // a gauge's page presses that gauge only
};

class PanelInput {
public:
    explicit PanelInput(RunSetup& setup) : setup_(setup) {}

    // The server's thread: what a client sent. False when it was dropped.
    bool push(const PanelPress& press);

    // The frame loop: works what came.
    void take();
    // The frame loop, before each frame: the held buttons' repeats.
    void hold_frame();

private:
    struct Waiting {
        std::vector<PanelPress> presses;
        struct Client {
            int count = 0;
            bool released = false;  // the last one waiting is a release
        };
        std::map<uint64_t, Client> clients;
    };
    void apply(const PanelPress& press);

    RunSetup& setup_;
    Guarded<Waiting> waiting_;
    std::map<uint64_t, MouseButton> buttons_;  // the frame loop's own
};

}  // namespace gaugebench
