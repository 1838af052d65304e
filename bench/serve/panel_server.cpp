#include "bench/serve/panel_server.h"

#include "bench/draw/scaled_view.h"
#include "bench/host/mouse.h"
#include "bench/serve/client_message.h"
#include "bench/serve/panel_views.h"
#include "bench/serve/patch.h"

#include <civetweb.h>
#include <nlohmann/json.hpp>

#include <arpa/inet.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <random>
#include <thread>
#include <tuple>

namespace gaugebench {

extern const char kViewPage[];
extern const unsigned long kViewPage_size;

namespace {

// Past this many rectangles a client's waiting changes become one.
constexpr size_t kPendingRectsLimit = 8;
constexpr int kTokenBytes = 16;
constexpr int kFinalFlushMs = 1000;
// Patches a browser may have to draw at once; more wait on the server, where newer pictures replace them.
constexpr int kPatchesInFlight = 4;
// Views drawn at a screen's size at once (each a picture of up to kMaxViewPixels); a
// client past them is sent the panel's own pixels.
constexpr size_t kMaxScaledViews = 4;

double now_epoch_ms()
{
    return std::chrono::duration<double, std::milli>(std::chrono::system_clock::now().time_since_epoch()).count();
}

std::string make_token()
{
    std::random_device device;  // the kernel's random source on Linux
    static const char kHex[] = "0123456789abcdef";
    std::string token;
    for (int i = 0; i < kTokenBytes; ++i) {
        const unsigned byte = device() & 0xFF;
        token += kHex[byte >> 4];
        token += kHex[byte & 15];
    }
    return token;
}

// Equal strings, in a time that does not tell how much of them matched.
bool same_secret(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (size_t i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

std::string query_value(const mg_request_info* info, const char* name)
{
    if (info->query_string == nullptr)
        return {};
    char value[128];
    const int n = mg_get_var(info->query_string, std::strlen(info->query_string), name, value, sizeof value);
    return n < 0 ? std::string() : std::string(value, static_cast<size_t>(n));
}

// "host:port" without the port; "[::1]:80" -> "[::1]".
std::string host_name(const std::string& host_header)
{
    if (!host_header.empty() && host_header[0] == '[')
        return host_header.substr(0, host_header.find(']') + 1);
    return host_header.substr(0, host_header.find(':'));
}

bool loopback_name(const std::string& name)
{
    return name == "localhost" || name == "[::1]" || name.rfind("127.", 0) == 0;
}

std::string view_message(const std::optional<PanelView>& v, const PixelRect& picture)
{
    nlohmann::json m = {{"type", "view"}};
    if (!v) {
        m["shown"] = false;
        m["gone"] = true;
    } else {
        m["width"] = picture.width;  // the picture's pixels, drawn at the screen's size
        m["height"] = picture.height;
        m["view_width"] = v->box.width;  // the panel's
        m["view_height"] = v->box.height;
        m["shown"] = v->shown;
        m["title"] = v->title;
    }
    return m.dump();
}

void respond(mg_connection* conn, int status, const char* reason, const char* type, const char* body, size_t size)
{
    mg_printf(conn,
              "HTTP/1.1 %d %s\r\nContent-Type: %s\r\nContent-Length: %zu\r\nCache-Control: no-store\r\n"
              "X-Content-Type-Options: nosniff\r\nX-Frame-Options: DENY\r\nReferrer-Policy: no-referrer\r\n"
              "Connection: close\r\n\r\n",
              status, reason, type, size);
    mg_write(conn, body, size);
}

void respond_text(mg_connection* conn, int status, const char* reason, const std::string& text)
{
    respond(conn, status, reason, "text/plain; charset=utf-8", text.data(), text.size());
}

PixelRect box_rect(const PanelView& view) { return {view.box.x, view.box.y, view.box.width, view.box.height}; }

// Encoded patch pictures by rectangle and format: clients watching the same
// part of the panel share one encoding.
using EncodedPatches =
    std::map<std::tuple<int, int, int, int, PatchFormat>, std::shared_ptr<const std::vector<uint8_t>>>;

EncodedPatches::key_type patch_key(const PixelRect& r, PatchFormat format)
{
    return {r.x, r.y, r.width, r.height, format};
}

// One frame's changed pixels, shared by the clients that were up to date
// with the frame before (they are sent only those pixels), with the
// pictures made of them so far.
struct FrameChanges {
    std::vector<ChangedRect> rects;
    EncodedPatches encoded;  // guarded by State::mutex
};

// A rectangle of a frame's changes that a client is still to be sent.
struct PendingChanges {
    std::shared_ptr<FrameChanges> frame;
    size_t index = 0;  // in frame->rects
    PixelRect rect;    // within frame->rects[index].rect: the part in the client's view
};

// A view drawn at a screen's size, shared by the clients of that view whose
// screens give the same scale; drawn in the frame loop (publish()).
struct ScaledFeed {
    std::string view_path;
    PixelRect box;  // the view in the panel when made
    double scale = 1;
    int width = 0, height = 0;
    std::unique_ptr<ScaledViewRenderer> renderer;  // drawn by publish() only
    // Guarded by State::mutex:
    bool drawn = false;
    PictureCopy picture;
    EncodedPatches encoded;  // this frame's whole-rectangle pictures
    uint32_t encoded_frame = 0;
    PixelRect rect() const { return {0, 0, width, height}; }
};

struct Client {
    uint64_t id = 0;
    mg_connection* conn = nullptr;
    std::string view_path;
    PatchFormat format = PatchFormat::WebP;  // PNG for a browser without WebP
    // Guarded by State::mutex:
    std::optional<PanelView> view;  // as last published; empty when it left the panel
    std::optional<std::pair<int, int>> screen;  // device pixels, when the page said its size
    std::shared_ptr<ScaledFeed> scaled;          // the view drawn at that size; null: the panel's own pixels
    bool view_changed = true;
    std::vector<PixelRect> pending;  // panel pixels changed and not yet sent
    std::vector<PendingChanges> pending_changes;  // one frame's changed pixels, when that is all to send
    bool closed = false;
    bool sending = false;  // the sender holds patches not yet written
    int in_flight = 0;     // patches sent and not yet drawn by the browser
    std::thread sender;
};

struct Input {
    uint64_t client = 0;
    bool close = false;  // the client left: its button comes up
    ClientMessage message;
    int panel_x = 0, panel_y = 0;
    std::optional<std::pair<size_t, size_t>> only_gauge;  // a gauge's page presses that gauge only
};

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
        in_addr parsed{};
        if (inet_pton(AF_INET, a.host.c_str(), &parsed) != 1)
            throw BenchError("--serve: '" + text + "': ADDR must be an IPv4 address such as 0.0.0.0 or 192.168.1.20");
        // Only 127.0.0.1 goes without the token: a page of another loopback
        // address (127.0.0.2, ...) needs it as one on the network would.
        a.loopback = a.host == "127.0.0.1";
    }
    if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos ||
        std::stoi(port) > 65535)
        throw BenchError("--serve: '" + text + "': wants [ADDR:]PORT, PORT a number from 0 to 65535");
    a.port = std::stoi(port);
    return a;
}

struct PanelServer::State {
    RunSetup& setup;
    ServeAddress address;
    std::string token;  // empty on the loopback
    std::string url;
    mg_context* context = nullptr;

    mutable std::mutex mutex;
    std::condition_variable wake;
    PictureCopy picture;
    uint32_t frame = 0;
    double frame_end_ms = 0;
    PanelViews views;
    std::map<uint64_t, Client*> clients;
    uint64_t next_client = 1;
    std::atomic<uint64_t> bytes_sent{0};
    // The pictures of this frame's whole-rectangle patches. Emptied when the frame changes.
    EncodedPatches encoded;
    uint32_t encoded_frame = 0;
    std::vector<std::shared_ptr<ScaledFeed>> scaled;  // the views drawn at screens' sizes

    std::mutex input_mutex;
    std::vector<Input> inputs;
    std::map<uint64_t, MouseButton> buttons;  // the frame loop's own

    explicit State(RunSetup& s) : setup(s) {}

    // What a client is sent, in its own pixels: the view's box of the panel's
    // picture, or all of its view drawn at its screen's size.
    static PixelRect client_rect(const Client& client)
    {
        return client.scaled ? client.scaled->rect() : box_rect(*client.view);
    }

    static std::pair<int, int> screen_pixels(const ClientMessage& size)
    {
        auto device = [&](int css) { return static_cast<int>(int64_t{css} * size.pixel_ratio_milli / 1000); };
        return {device(size.x), device(size.y)};
    }

    // The drawing of a client's view at its screen's size, shared by the
    // clients whose screens give the same scale; none (the panel's own
    // pixels) when the screen is no larger than the view, the view is hidden,
    // or kMaxScaledViews are drawn already.
    std::shared_ptr<ScaledFeed> choose_feed(const Client& client)
    {
        if (!client.screen || !client.view || !client.view->shown)
            return nullptr;
        const PanelView& v = *client.view;
        const double scale = fit_view_scale(v.box.width, v.box.height, client.screen->first, client.screen->second);
        if (scale <= 1)
            return nullptr;
        for (const std::shared_ptr<ScaledFeed>& feed : scaled)
            if (feed->view_path == v.path && feed->box == box_rect(v) && feed->scale == scale)
                return feed;
        drop_unused_feeds();
        if (scaled.size() >= kMaxScaledViews)
            return nullptr;
        auto feed = std::make_shared<ScaledFeed>();
        feed->view_path = v.path;
        feed->box = box_rect(v);
        feed->scale = scale;
        feed->renderer = std::make_unique<ScaledViewRenderer>(feed->box, scale);
        feed->width = static_cast<int>(std::lround(v.box.width * scale));
        feed->height = static_cast<int>(std::lround(v.box.height * scale));
        scaled.push_back(feed);
        return feed;
    }

    void drop_unused_feeds()
    {
        std::erase_if(scaled, [this](const std::shared_ptr<ScaledFeed>& feed) {
            return std::none_of(clients.begin(), clients.end(), [&](const auto& c) { return c.second->scaled == feed; });
        });
    }

    // The client's view sent again from the start, from `feed`: its size,
    // then all of its picture (once the feed is drawn).
    static void restart(Client& client, std::shared_ptr<ScaledFeed> feed)
    {
        client.scaled = std::move(feed);
        client.view_changed = true;
        client.pending.clear();
        client.pending_changes.clear();
        if (client.view && client.view->shown && (!client.scaled || client.scaled->drawn))
            add_rect(client.pending, client_rect(client), kPendingRectsLimit);
    }

    // After the client's screen or view changed.
    void fit_to_screen(Client& client)
    {
        std::shared_ptr<ScaledFeed> feed = choose_feed(client);
        if (feed != client.scaled)
            restart(client, std::move(feed));
    }

    // Draws the views at their screens' sizes (outside the lock: only the
    // frame loop draws them) and marks what changed for their clients.
    void draw_scaled_feeds(bool night)
    {
        std::vector<std::shared_ptr<ScaledFeed>> feeds;
        {
            std::lock_guard lock(mutex);
            drop_unused_feeds();
            feeds = scaled;
        }
        RenderOptions options;
        options.night = night;
        std::vector<std::vector<PixelRect>> changed;
        for (const std::shared_ptr<ScaledFeed>& feed : feeds)
            changed.push_back(feed->renderer->update(*setup.panel, setup.bench, options));
        std::lock_guard lock(mutex);
        for (size_t i = 0; i < feeds.size(); ++i) {
            ScaledFeed& feed = *feeds[i];
            const ScaledViewRenderer& r = *feed.renderer;
            auto changes = std::make_shared<FrameChanges>();
            changes->rects = feed.picture.take(r.argb(), r.width(), r.height(), changed[i]);
            const bool first = !feed.drawn;
            feed.drawn = true;
            for (auto& [id, client] : clients) {
                if (client->scaled != feeds[i] || !client->view || !client->view->shown)
                    continue;
                if (first)
                    add_rect(client->pending, feed.rect(), kPendingRectsLimit);
                else
                    mark_changed(*client, changes);
            }
        }
    }

    // Whether a request may go on: the token, and on the loopback a loopback Host.
    bool admitted(const mg_connection* conn) const
    {
        const mg_request_info* info = mg_get_request_info(conn);
        if (!token.empty() && !same_secret(query_value(info, "token"), token))
            return false;
        const char* host = mg_get_header(conn, "Host");
        return !address.loopback || (host != nullptr && loopback_name(host_name(host)));
    }

    int page(mg_connection* conn)
    {
        const mg_request_info* info = mg_get_request_info(conn);
        if (std::strcmp(info->request_method, "GET") != 0 && std::strcmp(info->request_method, "HEAD") != 0) {
            respond_text(conn, 405, "Method Not Allowed", "only GET\n");
            return 405;
        }
        if (!admitted(conn)) {
            respond_text(conn, 403, "Forbidden", "open the address gaugebench printed, with its token\n");
            return 403;
        }
        const std::string path = info->local_uri != nullptr ? info->local_uri : "";
        std::string html;
        {
            std::lock_guard lock(mutex);
            if (path == "/")
                html = index_page(views, token.empty() ? "" : "?token=" + token);
            else if (path.size() > 1 && find_view(views, std::string_view(path).substr(1)) != nullptr)
                html.assign(kViewPage, kViewPage_size);
        }
        if (html.empty()) {
            respond_text(conn, 404, "Not Found", "no such window or gauge on this panel (see /)\n");
            return 404;
        }
        respond(conn, 200, "OK", "text/html; charset=utf-8", html.data(), html.size());
        return 200;
    }

    int accept_socket(const mg_connection* conn)
    {
        if (!admitted(conn))
            return 1;
        // A browser names the page that opens the socket: it must be ours.
        const char* origin = mg_get_header(conn, "Origin");
        const char* host = mg_get_header(conn, "Host");
        if (origin != nullptr && (host == nullptr || std::string(origin) != std::string("http://") + host))
            return 1;
        const std::string view = query_value(mg_get_request_info(conn), "view");
        std::lock_guard lock(mutex);
        if (find_view(views, view) == nullptr || clients.size() >= static_cast<size_t>(kMaxClients))
            return 1;
        auto* client = new Client;
        client->id = next_client++;
        client->view_path = view;
        client->format = query_value(mg_get_request_info(conn), "format") == "png" ? PatchFormat::Png : PatchFormat::WebP;
        mg_set_user_connection_data(conn, client);
        return 0;
    }

    void socket_ready(mg_connection* conn)
    {
        auto* client = static_cast<Client*>(mg_get_user_connection_data(conn));
        std::lock_guard lock(mutex);
        client->conn = conn;
        const PanelView* v = find_view(views, client->view_path);
        client->view = v != nullptr ? std::optional<PanelView>(*v) : std::nullopt;
        client->view_changed = true;
        if (v != nullptr && v->shown)
            add_rect(client->pending, client_rect(*client), kPendingRectsLimit);
        clients[client->id] = client;
        client->sender = std::thread([this, client] { send_loop(*client); });
    }

    int socket_data(mg_connection* conn, int bits, const char* data, size_t size)
    {
        const int opcode = bits & 0x0F;
        if (opcode == MG_WEBSOCKET_OPCODE_PING || opcode == MG_WEBSOCKET_OPCODE_PONG)
            return 1;
        const bool final_fragment = (bits & 0x80) != 0;
        if (opcode != MG_WEBSOCKET_OPCODE_TEXT || !final_fragment)
            return 0;  // a close, or nothing of ours: the connection ends
        const std::optional<ClientMessage> message = read_client_message(data, size);
        if (!message)
            return 0;
        auto* client = static_cast<Client*>(mg_get_user_connection_data(conn));
        if (message->kind == ClientMessage::Kind::Drawn) {
            {
                std::lock_guard lock(mutex);
                client->in_flight = std::max(0, client->in_flight - 1);
            }
            wake.notify_all();
            return 1;
        }
        if (message->kind == ClientMessage::Kind::Size) {
            {
                std::lock_guard lock(mutex);
                client->screen = screen_pixels(*message);
                fit_to_screen(*client);
            }
            wake.notify_all();
            return 1;
        }
        Input input;
        input.client = client->id;
        input.message = *message;
        {
            std::lock_guard lock(mutex);
            if (!client->view || !client->view->shown)
                return 1;  // nothing to press on a hidden view
            const PanelView& v = *client->view;
            const PixelRect picture = client_rect(*client);
            if (message->x >= picture.width || message->y >= picture.height)
                return 1;
            std::tie(input.panel_x, input.panel_y) =
                client->scaled ? client->scaled->renderer->panel_point(message->x, message->y)
                               : std::pair(v.box.x + message->x, v.box.y + message->y);
            if (v.gauge)
                input.only_gauge = std::make_pair(v.window, v.index);
        }
        std::lock_guard lock(input_mutex);
        inputs.push_back(input);
        return 1;
    }

    void socket_closed(const mg_connection* conn)
    {
        auto* client = static_cast<Client*>(mg_get_user_connection_data(conn));
        if (client == nullptr)
            return;
        {
            std::lock_guard lock(mutex);
            client->closed = true;
            clients.erase(client->id);
        }
        wake.notify_all();
        if (client->sender.joinable())
            client->sender.join();
        {
            std::lock_guard lock(input_mutex);
            Input input;
            input.client = client->id;
            input.close = true;
            inputs.push_back(input);
        }
        delete client;
    }

    // Marks the frame's changes in a client's view as still to send: as
    // changed pixels alone when nothing else waits for the client, else as
    // whole rectangles of the latest picture. With nothing waiting, what
    // the client was last sent was taken from the frame before or one
    // equal to it within its view (a frame that changed the view would have
    // left something waiting), so this frame's changes bring it up to date.
    void mark_changed(Client& client, const std::shared_ptr<FrameChanges>& changes)
    {
        const PixelRect box = client_rect(client);
        const bool up_to_date = client.pending.empty() && client.pending_changes.empty();
        for (size_t i = 0; i < changes->rects.size(); ++i) {
            const ChangedRect& c = changes->rects[i];
            const PixelRect r = intersect(c.rect, box);
            if (r.empty())
                continue;
            if (up_to_date && c.changes.width > 0)
                client.pending_changes.push_back({changes, i, r});
            else
                add_rect(client.pending, r, kPendingRectsLimit);
        }
    }

    // A client's thread: waits for changes, then sends the latest picture of them.
    void send_loop(Client& client)
    {
        for (;;) {
            std::string view_text;
            struct Patch {
                PixelRect rect;
                PatchKind kind = PatchKind::Whole;
                Image image;  // to encode, when no client encoded it yet
                std::shared_ptr<const std::vector<uint8_t>> encoded;
                std::shared_ptr<FrameChanges> changes;  // where a Changes patch's picture is kept
            };
            std::vector<Patch> patches;
            uint32_t patch_frame = 0;
            double patch_ms = 0;
            PixelRect box;
            std::shared_ptr<ScaledFeed> scaled;
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [&] {
                    return client.closed || client.view_changed || !client.pending.empty() ||
                           !client.pending_changes.empty();
                });
                if (client.closed)
                    return;
                scaled = client.scaled;
                box = client.view ? client_rect(client) : PixelRect{};
                if (client.view_changed)
                    view_text = view_message(client.view, box);
                client.view_changed = false;
                EncodedPatches& encoded = scaled ? scaled->encoded : this->encoded;
                uint32_t& encoded_frame = scaled ? scaled->encoded_frame : this->encoded_frame;
                const PictureCopy& picture = scaled ? scaled->picture : this->picture;
                if (encoded_frame != frame) {
                    encoded.clear();
                    encoded_frame = frame;
                }
                // A frame's changes first: the whole rectangles, of the
                // latest picture, come over them.
                for (const PendingChanges& c : client.pending_changes) {
                    const auto cached = c.frame->encoded.find(patch_key(c.rect, client.format));
                    const ChangedRect& changed = c.frame->rects[c.index];
                    if (cached != c.frame->encoded.end())
                        patches.push_back({c.rect, PatchKind::Changes, {}, cached->second, c.frame});
                    else
                        patches.push_back({c.rect, PatchKind::Changes,
                                           crop(changed.changes, changed.rect.x, changed.rect.y, c.rect), nullptr, c.frame});
                }
                for (const PixelRect& r : client.pending) {
                    const auto cached = encoded.find(patch_key(r, client.format));
                    if (cached != encoded.end())
                        patches.push_back({r, PatchKind::Whole, {}, cached->second, nullptr});
                    else
                        patches.push_back({r, PatchKind::Whole, picture.crop(r), nullptr, nullptr});
                }
                client.pending.clear();
                client.pending_changes.clear();
                client.sending = true;
                patch_frame = frame;
                patch_ms = frame_end_ms;
            }
            if (!view_text.empty() && !write(client, MG_WEBSOCKET_OPCODE_TEXT, view_text.data(), view_text.size()))
                return;
            for (Patch& p : patches) {
                if (!p.encoded) {
                    if (p.image.width == 0)
                        continue;
                    p.encoded = std::make_shared<const std::vector<uint8_t>>(encode_patch(p.image, client.format));
                    std::lock_guard lock(mutex);
                    EncodedPatches& encoded = scaled ? scaled->encoded : this->encoded;
                    if (p.changes)
                        p.changes->encoded[patch_key(p.rect, client.format)] = p.encoded;
                    else if ((scaled ? scaled->encoded_frame : this->encoded_frame) == patch_frame)
                        encoded[patch_key(p.rect, client.format)] = p.encoded;
                }
                if (!wait_for_room(client))
                    return;
                const std::vector<uint8_t> message =
                    patch_message(patch_frame, patch_ms, p.rect.x - box.x, p.rect.y - box.y, p.kind, *p.encoded);
                if (!write(client, MG_WEBSOCKET_OPCODE_BINARY, reinterpret_cast<const char*>(message.data()), message.size()))
                    return;
            }
            {
                std::lock_guard lock(mutex);
                client.sending = false;
            }
            wake.notify_all();
        }
    }

    // Until the browser has drawn enough of what was sent for one more patch:
    // what it cannot draw in time waits here, not in the sockets' buffers, and
    // is replaced by newer pictures meanwhile. False when the client closed
    // or drew nothing for kStallTimeoutMs: it is sent no more.
    bool wait_for_room(Client& client)
    {
        std::unique_lock lock(mutex);
        const bool room = wake.wait_for(lock, std::chrono::milliseconds(kStallTimeoutMs),
                                        [&] { return client.closed || client.in_flight < kPatchesInFlight; });
        if (client.closed || !room) {
            client.closed = true;
            return false;
        }
        ++client.in_flight;
        return true;
    }

    bool write(Client& client, int opcode, const char* data, size_t size)
    {
        if (mg_websocket_write(client.conn, opcode, data, size) > 0) {
            bytes_sent += size;
            return true;
        }
        // The socket failed or timed out: nothing more for this client;
        // civetweb closes it and calls socket_closed().
        std::lock_guard lock(mutex);
        client.closed = true;
        return false;
    }

    void apply(const Input& input)
    {
        MouseButton& button = buttons[input.client];
        if (input.close) {
            buttons.erase(input.client);
            return;
        }
        if (input.message.kind == ClientMessage::Kind::Release) {
            button.release();
            return;
        }
        for (const GaugeHit& hit : setup.panel->gauges_at(input.panel_x, input.panel_y)) {
            if (!hit.drawn)
                continue;  // not drawn: the press goes to the gauge below, as in the window
            if (input.only_gauge && *input.only_gauge != std::make_pair(hit.window, hit.index))
                continue;
            if (button.press(setup.bench, *hit.gauge, hit.x, hit.y))
                setup.sim->answer_key_events();
            return;
        }
    }
};

namespace {

PanelServer::State& state_of(void* data) { return *static_cast<PanelServer::State*>(data); }

int on_page(mg_connection* conn, void* data) { return state_of(data).page(conn); }
int on_socket_connect(const mg_connection* conn, void* data) { return state_of(data).accept_socket(conn); }
void on_socket_ready(mg_connection* conn, void* data) { state_of(data).socket_ready(conn); }
int on_socket_data(mg_connection* conn, int bits, char* bytes, size_t size, void* data)
{
    return state_of(data).socket_data(conn, bits, bytes, size);
}
void on_socket_close(const mg_connection* conn, void* data) { state_of(data).socket_closed(conn); }
int quiet_log(const mg_connection*, const char*) { return 1; }

std::string this_host_name()
{
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0 || name[0] == '\0')
        return "THIS-COMPUTER";
    return name;
}

}  // namespace

PanelServer::PanelServer(RunSetup& setup, const std::string& address) : state_(std::make_unique<State>(setup))
{
    State& s = *state_;
    s.address = parse_serve_address(address);
    if (!s.address.loopback)
        s.token = make_token();
    s.views = list_views(*setup.panel);
    mg_init_library(0);
    const std::string ports = s.address.host + ":" + std::to_string(s.address.port);
    const std::string threads = std::to_string(kMaxClients + 8);  // a socket holds a thread while open
    const std::string timeout = std::to_string(kWriteTimeoutMs);
    const char* options[] = {"listening_ports", ports.c_str(), "num_threads", threads.c_str(),
                             "request_timeout_ms", timeout.c_str(), "websocket_timeout_ms", "30000",
                             "enable_websocket_ping_pong", "yes", "enable_directory_listing", "no", nullptr};
    mg_callbacks callbacks{};
    callbacks.log_message = quiet_log;
    s.context = mg_start(&callbacks, &s, options);
    if (s.context == nullptr) {
        mg_exit_library();
        throw BenchError("--serve: cannot listen on " + ports + " (the port is taken, or not an address of this machine)");
    }
    mg_set_request_handler(s.context, "/", on_page, &s);
    mg_set_websocket_handler(s.context, "/live", on_socket_connect, on_socket_ready, on_socket_data, on_socket_close, &s);
    mg_server_port ports_out[4] = {};
    const int n = mg_get_server_ports(s.context, 4, ports_out);
    const int port = n > 0 ? ports_out[0].port : s.address.port;
    const std::string shown_host = s.address.host == "0.0.0.0" ? this_host_name() : s.address.host;
    s.url = "http://" + shown_host + ":" + std::to_string(port) + "/" + (s.token.empty() ? "" : "?token=" + s.token);
}

PanelServer::~PanelServer()
{
    State& s = *state_;
    // The last picture reaches the browsers that keep up before the sockets close.
    {
        std::unique_lock lock(s.mutex);
        s.wake.wait_for(lock, std::chrono::milliseconds(kFinalFlushMs), [&] {
            for (const auto& [id, client] : s.clients)
                if (!client->closed && (client->sending || client->view_changed || !client->pending.empty() ||
                                        !client->pending_changes.empty()))
                    return false;
            return true;
        });
    }
    mg_stop(s.context);  // closes the sockets: their threads end in socket_closed()
    // Any client civetweb did not close: no callback comes after mg_stop().
    std::vector<Client*> left;
    {
        std::lock_guard lock(s.mutex);
        for (auto& [id, client] : s.clients) {
            client->closed = true;
            left.push_back(client);
        }
        s.clients.clear();
    }
    s.wake.notify_all();
    for (Client* client : left) {
        if (client->sender.joinable())
            client->sender.join();
        delete client;
    }
    mg_exit_library();
}

const std::string& PanelServer::url() const { return state_->url; }

std::string PanelServer::banner() const
{
    std::string text = "serving the panel at " + state_->url + "\n";
    if (!state_->token.empty())
        text += "  (the token in it is new each start: anyone with this address can press the panel's gauges)\n";
    return text;
}

void PanelServer::take_input()
{
    State& s = *state_;
    std::vector<Input> inputs;
    {
        std::lock_guard lock(s.input_mutex);
        inputs.swap(s.inputs);
    }
    for (const Input& input : inputs)
        s.apply(input);
}

void PanelServer::before_frame()
{
    take_input();
    for (auto& [id, button] : state_->buttons)
        button.hold_frame();
}

void PanelServer::publish(const PanelRenderer& renderer, const std::vector<PixelRect>& changed)
{
    State& s = *state_;
    PanelViews views = list_views(*s.setup.panel);
    {
        std::lock_guard lock(s.mutex);
        auto changes = std::make_shared<FrameChanges>();
        changes->rects = s.picture.take(renderer.argb(), renderer.width(), renderer.height(), changed, !s.clients.empty());
        ++s.frame;
        s.frame_end_ms = now_epoch_ms();
        s.views = std::move(views);
        for (auto& [id, client] : s.clients) {
            const PanelView* found = find_view(s.views, client->view_path);
            const std::optional<PanelView> view = found != nullptr ? std::optional<PanelView>(*found) : std::nullopt;
            if (view != client->view) {  // moved, resized, shown, hidden or gone: all of it again
                client->view = view;
                client->scaled.reset();
                s.restart(*client, s.choose_feed(*client));
            } else if (view && view->shown && !client->scaled) {
                s.mark_changed(*client, changes);
            }
        }
    }
    s.draw_scaled_feeds(renderer.night());
    s.wake.notify_all();
}

size_t PanelServer::clients() const
{
    std::lock_guard lock(state_->mutex);
    return state_->clients.size();
}

uint64_t PanelServer::bytes_sent() const { return state_->bytes_sent; }

}  // namespace gaugebench
