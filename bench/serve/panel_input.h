// The presses and releases that browsers send, from the server's thread to
// the frame loop, which presses them as the window's clicks (a mouse button
// per pointer of each client, held with the host's repeat:
// bench/run/panel_taps.h), and their switching of the night lighting. A
// page that sends more than kInputsPerFrame in a frame has the rest of its
// presses dropped.
#pragma once

#include "bench/run/panel_taps.h"
#include "bench/serve/client_message.h"
#include "bench/serve/guarded.h"
#include "bench/serve/panel_views.h"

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
    PanelView view;  // a press's: the view as the page showed it (a window's page presses its own gauges)
    int panel_x = 0, panel_y = 0;  // a press's pixel of the panel's picture (the page's, mapped back)
};

class PanelInput {
public:
    explicit PanelInput(RunSetup& setup) : setup_(setup) {}

    // The server's thread: what a client sent. False when it was dropped.
    bool push(const PanelPress& press);

    // The frame loop: what came, its presses appended to `taps` in order
    // (a press on a hidden view or beside its picture reaches nothing), its
    // night switches applied to the run's night lighting.
    void take(std::vector<PanelTap>& taps);

private:
    struct Waiting {
        std::vector<PanelPress> presses;
        struct Client {
            int count = 0;
            unsigned released = 0;  // the pointers whose last message waiting is a release, a bit each
        };
        std::map<uint64_t, Client> clients;
    };
    RunSetup& setup_;
    Guarded<Waiting> waiting_;
};

}  // namespace gaugebench
