// The panel server of a build without one (the Windows bench: Debian builds
// no civetweb for mingw-w64), which refuses to start as the build's table
// says (bench/host/build_features.h). The argument reader already turns
// --serve down; this keeps the callers' code the same in every build.
#include "bench/serve/panel_server.h"

#include "bench/host/build_features.h"

namespace gaugebench {

struct PanelServer::State {};

ServeAddress parse_serve_address(const std::string& text)
{
    require(Feature::Serve, "--serve " + text);
    return {};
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
