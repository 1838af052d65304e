// The panel served live to browsers: an HTTP and WebSocket server
// (Boost.Beast on Boost.Asio) inside the bench. "/" lists the panel's
// windows and gauges, "/window/N" and "/gauge/NAME" show one
// (bench/serve/pages/view.html, built into the program), and "/live" is the
// WebSocket that keeps such a page up to date and takes its presses.
//
//   PanelServer server(setup, "8018");
//   std::cout << server.url();
//   FrameLoop frames(sim, &outputs);
//   frames.listen(server);                // before each frame: the browsers' presses, the held
//   while (frames.run_frame()) {}         // buttons' repeats; after it: the picture published
//
// One thread of its own runs every connection (an event loop: a connection
// that waits costs a socket and a small buffer, not a thread); a few more
// encode the patches. The frame loop never waits for a browser: publish()
// copies what changed and marks it in each client's queue
// (bench/serve/frame_publisher.h). A client still sending when more changes
// comes next with the latest picture of all of it (it skips frames rather
// than queue them): a browser acknowledges each patch it drew, and at most a
// few go unacknowledged, so that nothing old waits in the sockets' buffers.
// A client whose socket does not take a message within kWriteTimeoutMs, or
// that draws nothing for kStallTimeoutMs, is dropped. What the server takes
// at most is bench/serve/serve_limits.h; who may have which page,
// bench/serve/panel_site.h.
#pragma once

#include "bench/draw/panel_renderer.h"
#include "bench/run/frame_loop.h"
#include "bench/run/run_setup.h"
#include "bench/serve/panel_site.h"
#include "bench/serve/serve_limits.h"

#include <memory>
#include <string>
#include <vector>

namespace gaugebench {

class PanelServer : public FrameListener {
public:
    // Listens at once; throws BenchError when it cannot.
    PanelServer(RunSetup& setup, const std::string& address);
    ~PanelServer() override;
    PanelServer(const PanelServer&) = delete;
    PanelServer& operator=(const PanelServer&) = delete;

    // The address to open, with the token when there is one.
    const std::string& url() const;
    // The lines printed when the server starts: the URL and what it serves.
    std::string banner() const;

    // Before each frame: the presses and releases that came, the repeats of
    // the held buttons (one mouse button per client).
    void before_frame() override;
    // The presses and releases that came, without a frame (a paused window takes them so).
    void take_input();
    // After the picture was brought up to date: `changed`, the rectangles
    // that changed since the last publish.
    void publish(const PanelRenderer& renderer, const std::vector<PixelRect>& changed) override;

    // Figures for the bench's measurements.
    size_t clients() const;
    uint64_t bytes_sent() const;

    struct State;  // panel_server.cpp's

private:
    std::unique_ptr<State> state_;
};

}  // namespace gaugebench
