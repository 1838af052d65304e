/*
 * Reads the address to serve on, judges each request against it, and counts the places clients may
 * hold. parse_serve_address() yields the host, port and loopback flag a PanelSite is built with,
 * and that flag and the token decide what its refusal() turns away. page() and live() both ask
 * refusal() first and only then look the view up among the publisher's current views, so a refused
 * request learns nothing about the panel. PlaceCounter is separate: take() hands out a Place or a
 * text saying why not, and the Place's destructor gives the place back.
 */
#include "bench/serve/panel_site.h"

#include "bench/host/bench_error.h"

#include <boost/asio/ip/address_v4.hpp>

#include <algorithm>
#include <random>
#include <string_view>

namespace gaugebench {
namespace {

constexpr int kTokenBytes = 16;

// Equal strings, in a time that does not tell how much of them matched.
bool same_secret(const std::string& a, const std::string& b)
{
    // The loop indexes b by a's length, so the lengths must be equal from here on.
    if (a.size() != b.size())
        return false;
    // Differences are gathered with OR and the loop has no early exit: 'a' against 'c' leaves
    // 0x02, which no later equal byte can clear.
    unsigned char diff = 0;
    for (size_t i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

// Without a '?', find() gives npos and substr() keeps the whole target.
std::string_view path_of(std::string_view target) { return target.substr(0, target.find('?')); }

// The first value of `name` in the target's query, decoded; "" when none or not decodable.
std::string query_value(std::string_view target, std::string_view name)
{
    const size_t question = target.find('?');
    if (question == std::string_view::npos)
        return {};
    std::string_view query = target.substr(question + 1);
    // Each round cuts one pair off the front: "token=ab&view=window/0" gives "token=ab", then
    // "view=window/0". Names are compared undecoded, and the first match ends the search even when
    // its value does not decode.
    while (!query.empty()) {
        const size_t amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        const size_t equals = pair.find('=');
        if (pair.substr(0, equals) == name)
            return equals == std::string_view::npos ? std::string() : url_decode(pair.substr(equals + 1)).value_or("");
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
    }
    return {};
}

// "host:port" without the port; "[::1]:80" -> "[::1]".
std::string host_name(const std::string& host_header)
{
    // An IPv6 host has colons of its own, so it is cut at the bracket. With no ']' npos + 1 wraps
    // to 0 and the name comes out empty.
    if (!host_header.empty() && host_header[0] == '[')
        return host_header.substr(0, host_header.find(']') + 1);
    return host_header.substr(0, host_header.find(':'));
}

bool loopback_name(const std::string& name)
{
    return name == "localhost" || name == "[::1]" || name.rfind("127.", 0) == 0;
}

SiteAnswer text_answer(int status, std::string text) { return {status, "text/plain; charset=utf-8", std::move(text)}; }

}  // namespace

ServeAddress parse_serve_address(const std::string& text)
{
    ServeAddress a;
    const size_t colon = text.rfind(':');
    const std::string port = colon == std::string::npos ? text : text.substr(colon + 1);
    if (colon != std::string::npos) {
        a.host = text.substr(0, colon);
        if (a.host == "localhost")
            a.host = "127.0.0.1";
        boost::system::error_code error;
        // Parsed only for the error: the host stays text, which State::listen() parses again.
        boost::asio::ip::make_address_v4(a.host, error);
        // Four numbers, on every platform (Windows' reader takes "1.2.3" too).
        if (error || a.host.find_first_not_of("0123456789.") != std::string::npos ||
            std::count(a.host.begin(), a.host.end(), '.') != 3)
            throw BenchError("--serve: '" + text + "': ADDR must be an IPv4 address such as 0.0.0.0 or 192.168.1.20");
        // Only 127.0.0.1 goes without the token: a page of another loopback
        // address (127.0.0.2, ...) needs it as one on the network would.
        a.loopback = a.host == "127.0.0.1";
    }
    // The length and digit tests come before std::stoi, which therefore neither throws nor
    // overflows. Port 0 passes: listen() reads the port really bound back from the acceptor.
    if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos ||
        std::stoi(port) > 65535)
        throw BenchError("--serve: '" + text + "': wants [ADDR:]PORT, PORT a number from 0 to 65535");
    a.port = std::stoi(port);
    return a;
}

std::string make_token()
{
    std::random_device device;  // the kernel's random source on Linux, rand_s on Windows
    static const char kHex[] = "0123456789abcdef";
    std::string token;
    for (int i = 0; i < kTokenBytes; ++i) {
        const unsigned byte = device() & 0xFF;
        // High half first: 0xA7 becomes "a7". Sixteen bytes make 32 characters, none of which
        // needs escaping in a URL's query.
        token += kHex[byte >> 4];
        token += kHex[byte & 15];
    }
    return token;
}

PanelSite::PanelSite(ServeAddress address, std::string token, const FramePublisher& publisher, std::string view_page) :
    address_(std::move(address)), token_(std::move(token)), publisher_(publisher), view_page_(std::move(view_page))
{
}

// Why a request may not go on: the token, and on the loopback a loopback Host.
std::optional<SiteAnswer> PanelSite::refusal(const SiteRequest& request) const
{
    if (request.method != "GET" && request.method != "HEAD")
        return text_answer(405, "only GET\n");
    const bool token_ok = token_.empty() || same_secret(query_value(request.target, "token"), token_);
    const bool host_ok = !address_.loopback || loopback_name(host_name(request.host));
    if (!token_ok || !host_ok)
        return text_answer(403, "open the address gaugebench printed, with its token\n");
    return std::nullopt;
}

SiteAnswer PanelSite::page(const SiteRequest& request) const
{
    if (std::optional<SiteAnswer> refused = refusal(request))
        return *refused;
    const std::optional<std::string> path = url_decode(path_of(request.target));
    // Stays empty when the path does not decode or names no view, and both end in the 404 below.
    std::string html;
    if (path)
        publisher_.with_views([&](const PanelViews& views) {
            if (*path == "/")
                html = index_page(views, token_.empty() ? "" : "?token=" + token_);
            else if (path->size() > 1 && find_view(views, std::string_view(*path).substr(1)) != nullptr)
                html = view_page_;
        });
    if (html.empty())
        return text_answer(404, "no such window or gauge on this panel (see /)\n");
    return {200, "text/html; charset=utf-8", std::move(html)};
}

LiveRequest PanelSite::live(const SiteRequest& request) const
{
    LiveRequest live;
    live.refused = refusal(request);
    if (live.refused)
        return live;
    // A browser names the page that opens the socket: it must be ours.
    if (request.origin && *request.origin != "http://" + request.host) {
        live.refused = text_answer(403, "a live view opens from the bench's own page only\n");
        return live;
    }
    live.view_path = query_value(request.target, "view");
    // Anything but "png", a missing format included, means WebP.
    live.format = query_value(request.target, "format") == "png" ? PatchFormat::Png : PatchFormat::WebP;
    const bool known = publisher_.with_views(
        [&](const PanelViews& views) { return find_view(views, live.view_path) != nullptr; });
    if (path_of(request.target) != "/live" || !known)
        live.refused = text_answer(404, "no such window or gauge on this panel (see /)\n");
    return live;
}

std::variant<PlaceCounter::Place, std::string> PlaceCounter::take(const std::string& address)
{
    if (taken_ >= in_all_)
        return "the bench serves " + std::to_string(in_all_) + " " + what_ + " at most; try again later\n";
    // Creates the address's count at 0 on first use. The total is checked before this, so a full
    // server adds no entry.
    int& mine = by_address_[address];
    if (mine >= per_address_)
        return "the bench serves " + std::to_string(per_address_) + " " + what_ + " from one address at most\n";
    ++mine;
    ++taken_;
    return Place(this, address);
}

PlaceCounter::Place::~Place()
{
    // A Place without a counter holds nothing to give back. Otherwise the counter must outlive the
    // Place, which writes through this pointer.
    if (counter_ == nullptr)
        return;
    --counter_->taken_;
    const auto found = counter_->by_address_.find(address_);
    // An address's entry goes with its last place, so the map holds only addresses still
    // connected.
    if (--found->second == 0)
        counter_->by_address_.erase(found);
}

}  // namespace gaugebench
