// The panel served live to browsers: an HTTP and WebSocket server (civetweb)
// inside the bench. "/" lists the panel's windows and gauges, "/window/N"
// and "/gauge/NAME" show one (bench/serve/pages/view.html, built into the
// program), and "/live" is the WebSocket that keeps such a page up to date
// and takes its presses.
//
//   PanelServer server(setup, "8018");
//   std::cout << server.url();
//   frames.listen(server);   // a FrameLoop (bench/run/frame_loop.h): take_taps() the
//                            // browsers' presses, publish() the picture and the world's status
//
// The frame loop never waits for a browser: publish() copies what changed
// and marks it for each client; a thread per client encodes and sends it.
// A client still sending when more changes comes next with the latest
// picture of all of it (it skips frames rather than queue them): a browser
// acknowledges each patch it drew, and at most a few go unacknowledged, so
// that nothing old waits in the sockets' buffers. A client whose socket does
// not take a message within kWriteTimeoutMs, or that draws nothing for
// kStallTimeoutMs, is sent no more and dropped.
//
// Safety: only the bench's own pages are served (nothing from the file
// system); a WebSocket message from a browser is at most
// kClientMessageMaxBytes of a fixed form (bench/serve/client_message.h);
// a WebSocket's Origin must be the page's own; on the loopback, the Host
// must be a loopback name (no DNS rebinding); listening elsewhere,
// every request must carry the token printed with the URL (--token's, or
// the one kept beside the panel: bench/serve/served_address.h). An open
// page whose socket is refused asks /live-check why.
#pragma once

#include "bench/draw/panel_renderer.h"
#include "bench/run/frame_loop.h"
#include "bench/run/run_setup.h"

#include <memory>
#include <string>
#include <vector>

namespace gaugebench {

constexpr int kWriteTimeoutMs = 5000;
constexpr int kStallTimeoutMs = 10000;  // a browser that draws nothing this long is sent no more
constexpr int kMaxClients = 32;

struct ServeAddress {
    std::string host = "127.0.0.1";
    int port = 0;  // 0: any free port
    bool loopback = true;
};

// "[ADDR:]PORT": ADDR an IPv4 address or "localhost" (default 127.0.0.1),
// PORT 0 to 65535 (0: a free one). Throws BenchError naming the text.
// Every address but 127.0.0.1 is served with a token.
ServeAddress parse_serve_address(const std::string& text);

class PanelServer : public FrameListener {
public:
    // Listens at once; throws BenchError when it cannot.
    PanelServer(RunSetup& setup, const std::string& address);
    ~PanelServer() override;
    PanelServer(const PanelServer&) = delete;
    PanelServer& operator=(const PanelServer&) = delete;

    // The address to open, with the token when there is one.
    const std::string& url() const;
    // The address a QR code holds: serving on every address, the first LAN
    // address's (a tablet may not know this machine's name), else url().
    const std::string& code_url() const;
    // The lines printed when the server starts: the URL, the LAN addresses'
    // URLs, where the token came from, and on a terminal the QR code.
    std::string banner() const;

    // The presses and releases that came (the frame loop presses them, one mouse button per client).
    void take_taps(std::vector<PanelTap>& taps) override;
    // After the picture was brought up to date: `changed`, the rectangles
    // that changed since the last publish.
    void publish(const PanelRenderer& renderer, const std::vector<PixelRect>& changed) override;

    // Figures for the bench's measurements.
    size_t clients() const;
    uint64_t bytes_sent() const;

    struct State;  // panel_server.cpp's, shared with civetweb's callbacks there

private:
    std::unique_ptr<State> state_;
};

}  // namespace gaugebench
