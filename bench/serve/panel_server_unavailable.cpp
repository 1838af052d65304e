// The Windows bench's panel server while it has no libwebp: there is none
// (no WebP encoder for mingw-w64 yet), so one that is asked for refuses to start. The argument
// reader already turns --serve down there; this keeps the window's code the
// same on both platforms.
#include "bench/serve/panel_server.h"

#include "bench/host/bench_error.h"

namespace gaugebench {

struct PanelServer::State {};

ServeAddress parse_serve_address(const std::string& text)
{
    throw BenchError("--serve " + text + ": the Windows bench has no panel server; run the Linux bench for it");
}

PanelServer::PanelServer(RunSetup&, const std::string& address) { parse_serve_address(address); }
PanelServer::~PanelServer() = default;

const std::string& PanelServer::url() const
{
    static const std::string none;
    return none;
}
std::string PanelServer::banner() const { return {}; }
void PanelServer::before_frame() {}
void PanelServer::take_input() {}
void PanelServer::publish(const PanelRenderer&, const std::vector<PixelRect>&) {}
size_t PanelServer::clients() const { return 0; }
uint64_t PanelServer::bytes_sent() const { return 0; }

}  // namespace gaugebench
