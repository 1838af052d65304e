// The panel server's pages and who may have them, apart from any socket:
// what a request is answered, whether a WebSocket may open and on which
// view, and how many connections an address holds. Only the bench's own
// pages are served (nothing from the file system); on the loopback the Host
// must be a loopback name (no DNS rebinding); listening elsewhere, every
// request must carry the one-time token printed with the URL; a WebSocket's
// Origin must be the page's own.
#pragma once

#include "bench/serve/frame_publisher.h"
#include "bench/serve/patch.h"

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace gaugebench {

struct ServeAddress {
    std::string host = "127.0.0.1";
    int port = 0;  // 0: any free port
    bool loopback = true;
};

// "[ADDR:]PORT": ADDR an IPv4 address or "localhost" (default 127.0.0.1),
// PORT 0 to 65535 (0: a free one). Throws BenchError naming the text.
// Every address but 127.0.0.1 is served with a token.
ServeAddress parse_serve_address(const std::string& text);

// A fresh token of 32 hex digits from the system's random source.
std::string make_token();

struct SiteRequest {
    std::string method;  // "GET"
    std::string target;  // "/window/0?token=..."
    std::string host;    // the Host header ("" when none)
    std::optional<std::string> origin;
};

struct SiteAnswer {
    int status = 200;
    std::string content_type = "text/plain; charset=utf-8";
    std::string body;
};

// A WebSocket's request, let through or answered with a refusal.
struct LiveRequest {
    std::optional<SiteAnswer> refused;
    std::string view_path;
    PatchFormat format = PatchFormat::WebP;
};

class PanelSite {
public:
    // `token` empty: none asked (on the loopback).
    PanelSite(ServeAddress address, std::string token, const FramePublisher& publisher, std::string view_page);

    const ServeAddress& address() const { return address_; }
    const std::string& token() const { return token_; }

    SiteAnswer page(const SiteRequest& request) const;
    LiveRequest live(const SiteRequest& request) const;

private:
    std::optional<SiteAnswer> refusal(const SiteRequest& request) const;

    ServeAddress address_;
    std::string token_;
    const FramePublisher& publisher_;
    std::string view_page_;
};

// Places taken by peers' addresses, at most `in_all` and `per_address`. A
// Place gives its place back when it goes. Not thread-safe: the server's
// thread alone takes and gives back (or the one that ends it, after).
class PlaceCounter {
public:
    PlaceCounter(int in_all, int per_address, std::string what) :
        in_all_(in_all), per_address_(per_address), what_(std::move(what))
    {
    }

    class Place {
    public:
        Place(PlaceCounter* counter, std::string address) : counter_(counter), address_(std::move(address)) {}
        Place(Place&& o) noexcept : counter_(std::exchange(o.counter_, nullptr)), address_(std::move(o.address_)) {}
        Place& operator=(Place&&) = delete;
        ~Place();

    private:
        PlaceCounter* counter_;
        std::string address_;
    };

    // A place for `address`, or the one-line reason there is none.
    std::variant<Place, std::string> take(const std::string& address);
    int taken() const { return taken_; }

private:
    const int in_all_, per_address_;
    const std::string what_;
    int taken_ = 0;
    std::map<std::string, int> by_address_;
};

}  // namespace gaugebench
