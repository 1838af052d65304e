#include "bench/serve/panel_server.h"

#include "bench/serve/client_message.h"
#include "bench/serve/frame_publisher.h"
#include "bench/serve/panel_input.h"
#include "bench/serve/patch_encoder.h"
#include "bench/serve/served_editor.h"
#include "bench/serve/network_addresses.h"
#include "bench/serve/served_address.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/ip/host_name.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <filesystem>
#include <iostream>
#include <thread>

namespace gaugebench {

extern const char kViewPage[];
extern const unsigned long kViewPage_size;

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using error_code = boost::system::error_code;

constexpr int kFinalFlushMs = 1000;
// Patches a browser may have to draw at once; more wait on the server, where newer pictures replace them.
constexpr int kPatchesInFlight = 4;
constexpr int kSocketIdleTimeoutMs = 30000;  // a page that answers nothing, not even a ping, this long is closed
constexpr int kAcceptRetryMs = 100;          // after the system refused a socket (too many open)
constexpr size_t kRequestBufferBytes = 2 * kMaxRequestHeaderBytes;

unsigned encoder_threads()
{
    const unsigned cores = std::thread::hardware_concurrency();
    return std::clamp(cores > 1 ? cores - 1 : 1u, 1u, 4u);
}

std::chrono::milliseconds ms(int n) { return std::chrono::milliseconds(n); }

// Answers a connection that is refused before it is read: at once, in a
// few bytes the socket always takes, what it has sent read away so that
// the close does not reset the answer away.
void refuse_now(tcp::socket& socket, int status, const std::string& reason)
{
    const std::string answer = "HTTP/1.1 " + std::to_string(status) + " " +
                               std::string(http::obsolete_reason(http::int_to_status(status))) +
                               "\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: " +
                               std::to_string(reason.size()) + "\r\nConnection: close\r\n\r\n" + reason;
    error_code ignored;
    socket.non_blocking(true, ignored);
    socket.write_some(asio::buffer(answer), ignored);
    char sink[4096];
    for (int i = 0; i < 16 && socket.read_some(asio::buffer(sink), ignored) > 0;)
        ++i;
    socket.shutdown(tcp::socket::shutdown_both, ignored);
    socket.close(ignored);
}

class LiveSession;

}  // namespace

// Edit mode (--serve-edit), the server's part of it: a window's page's edits
// wait here for the frame loop, which applies them (ServedEditor) and has
// each answer sent to its page; after each frame the editing pages of a
// window whose layout changed are sent the new one. The pages all have the
// token: in edit mode the site asks for it on the loopback too.
struct ServedEdits {
    struct Waiting {
        uint64_t client = 0;
        std::weak_ptr<LiveSession> session;
        EditMessage message;
        std::optional<PanelView> view;  // as the page showed it
    };
    const bool on;
    ServedEditor editor;
    Guarded<std::vector<Waiting>> waiting;
    Guarded<std::map<size_t, std::string>> layouts;      // by window: what its editing pages are to show
    std::map<size_t, std::string> published;             // the frame loop's own: the layouts as last sent
    std::vector<std::weak_ptr<LiveSession>> sessions;    // the server thread's own: the editing pages

    explicit ServedEdits(RunSetup& s) :
        on(s.options.serve_edit),
        editor(*s.panel, [&s]() -> PanelEditor& { return s.panel_editor(); },
               s.options.video_path.empty() ? "" : "not while the run writes a video: its frames keep one size")
    {
    }
    // The server's thread: an edit that came; dropped past kEditsPerFrame from one page.
    void push(Waiting edit)
    {
        waiting.with([&](std::vector<Waiting>& w) {
            if (std::count_if(w.begin(), w.end(), [&](const Waiting& e) { return e.client == edit.client; }) <
                kEditsPerFrame)
                w.push_back(std::move(edit));
        });
    }
    // The frame loop: applies what came; `answer` has a page sent a text.
    void apply(bool token, const std::function<void(const std::weak_ptr<LiveSession>&, std::string)>& answer);
    // The frame loop, after a frame: the windows whose layout changed, to send.
    bool layouts_changed(const RunSetup& setup, const PanelViews& views);
};

struct PanelServer::State {
    RunSetup& setup;
    FramePublisher publisher;
    PanelInput input;
    ServeToken token;  // and where it came from
    PanelSite site;
    std::string url;
    std::vector<std::string> lan_urls;  // serving on every address: url() at each LAN address
    std::atomic<uint64_t> bytes_sent{0};
    std::atomic<int> busy_clients{0};  // clients with patches taken and not yet all written
    // The server's thread's own, from here on.
    PlaceCounter connections{kMaxConnections, kMaxConnectionsPerAddress, "connections"};
    PlaceCounter views{kMaxViews, kMaxViewsPerAddress, "live pages"};
    uint64_t next_client = 1;
    asio::io_context io;
    PatchEncoder encoder{io, encoder_threads()};
    tcp::acceptor acceptor{io};
    asio::steady_timer accept_retry{io};
    std::thread thread;

    ServedEdits edits;

    State(RunSetup& s, const ServeAddress& address) :
        setup(s),
        publisher(list_views(*s.panel, s.options.night)),
        input(s),
        token(address.loopback && s.options.token.empty() && !s.options.serve_edit
                  ? ServeToken{}
                  : serve_token(s.options.token, std::filesystem::path(s.config.path).parent_path().string())),
        site(address, token.token, publisher, std::string(kViewPage, kViewPage_size)),
        edits(s)
    {
        publisher.set_feed(s.sim->status());
    }

    void listen();
    void accept();
    void admit(tcp::socket socket);
    void run();
};

namespace {

using State = PanelServer::State;

// A page opened as a live view: its WebSocket, the queue of what it is
// still to be sent, the patches taken from it on their way out, and its
// presses.
class LiveSession : public std::enable_shared_from_this<LiveSession> {
public:
    LiveSession(State& s, beast::tcp_stream stream, PlaceCounter::Place connection, PlaceCounter::Place view,
                LiveRequest request) :
        s_(s),
        ws_(std::move(stream)),
        connection_(std::move(connection)),
        view_place_(std::move(view)),
        request_(std::move(request)),
        id_(s.next_client++),
        write_timer_(s.io),
        stall_timer_(s.io)
    {
    }

    ~LiveSession()
    {
        set_busy(false);
        if (queue_)
            s_.publisher.remove_client(queue_.get());
        PanelPress left;
        left.client = id_;
        left.close = true;
        s_.input.push(left);
    }

    void start(http::request<http::empty_body> upgrade)
    {
        upgrade_ = std::move(upgrade);
        beast::get_lowest_layer(ws_).expires_never();  // the WebSocket's own timeouts from here on
        websocket::stream_base::timeout timeout;
        timeout.handshake_timeout = ms(kRequestTimeoutMs);
        timeout.idle_timeout = ms(kSocketIdleTimeoutMs);
        timeout.keep_alive_pings = true;
        ws_.set_option(timeout);
        ws_.read_message_max(kClientMessageMaxBytes);
        ws_.auto_fragment(false);
        ws_.async_accept(upgrade_, [self = shared_from_this()](error_code error) { self->accepted(error); });
    }

private:
    // A message on its way out: the view's text, or a patch once encoded.
    struct Outgoing {
        std::string text;
        OutgoingPatch patch;
        PanelBox box;
        PatchEncoder::Picture picture;
    };

    void accepted(error_code error)
    {
        if (error)
            return;
        std::weak_ptr<LiveSession> weak = weak_from_this();
        asio::io_context& io = s_.io;
        queue_ = s_.publisher.add_client(request_.view_path, request_.format, [weak, &io] {
            asio::post(io, [weak] {
                if (auto self = weak.lock())
                    self->pump();
            });
        });
        if (s_.edits.on && request_.view_path.rfind("window/", 0) == 0) {
            s_.edits.sessions.push_back(weak_from_this());
            send_layout();
        }
        read();
        pump();
    }

public:
    // Edit mode: a text for the page (an edit's answer), after what waits.
    void say(std::string text)
    {
        outbox_.push_back(std::make_shared<Outgoing>(Outgoing{std::move(text), {}, {}, nullptr}));
        pump();
    }
    // Edit mode: the window's layout, when it is not the one last sent.
    void send_layout()
    {
        const std::optional<PanelView> view = queue_->view();
        if (!view)
            return;
        std::string layout = s_.edits.layouts.with([&](const std::map<size_t, std::string>& all) {
            const auto it = all.find(view->window);
            return it != all.end() ? it->second : std::string();
        });
        if (layout.empty() || layout == layout_sent_)
            return;
        layout_sent_ = layout;
        say(std::move(layout));
    }

private:
    void read()
    {
        ws_.async_read(in_, [self = shared_from_this()](error_code error, size_t) { self->message_read(error); });
    }

    void message_read(error_code error)
    {
        if (error)
            return end();
        const std::string text = beast::buffers_to_string(in_.data());
        in_.consume(in_.size());
        const std::optional<ClientMessage> message =
            ws_.got_text() ? read_client_message(text.data(), text.size()) : std::nullopt;
        if (!message)
            return end();  // nothing of ours: the connection ends
        if (message->kind == ClientMessage::Kind::Drawn) {
            in_flight_ = std::max(0, in_flight_ - 1);
            stall_timer_.cancel();
            pump();
        } else if (message->kind == ClientMessage::Kind::Edit) {
            s_.edits.push({id_, weak_from_this(), message->edit, queue_->view()});
        } else if (message->kind == ClientMessage::Kind::Size) {
            s_.publisher.set_screen(*queue_, *message);
        } else {
            press(*message);
        }
        read();
    }

    void press(const ClientMessage& message)
    {
        PanelPress press;
        press.client = id_;
        press.message = message;
        if (message.kind == ClientMessage::Kind::Press) {
            const std::optional<PanelView> view = queue_->view();
            const std::optional<std::pair<int, int>> at = queue_->panel_point(message.x, message.y);
            if (!view || !at)
                return;  // nothing to press on a hidden view, or outside it
            press.view = *view;
            std::tie(press.panel_x, press.panel_y) = *at;
        }
        s_.input.push(press);
    }

    // Sends what is next, when the socket and the browser have room for it;
    // takes what waits in the queue when nothing taken is left.
    void pump()
    {
        if (ended_ || writing_)
            return;
        if (outbox_.empty())
            take();
        set_busy(!outbox_.empty());
        if (outbox_.empty())
            return;
        Outgoing& next = *outbox_.front();
        if (!next.text.empty()) {
            message_ = std::vector<uint8_t>(next.text.begin(), next.text.end());
            return write(true);
        }
        if (!next.picture)
            return;  // still encoding: pump() again when it is done
        if (in_flight_ >= kPatchesInFlight)
            return wait_for_room();
        ++in_flight_;
        message_ = patch_message(next.patch.frame, next.patch.frame_end_ms, next.patch.rect.x - next.box.x,
                                 next.patch.rect.y - next.box.y, next.patch.kind, *next.picture);
        write(false);
    }

    void take()
    {
        std::optional<OutgoingBatch> batch = queue_->take(s_.publisher.picture());
        if (!batch)
            return;
        if (!batch->view_text.empty())
            outbox_.push_back(std::make_shared<Outgoing>(Outgoing{batch->view_text, {}, {}, nullptr}));
        for (OutgoingPatch& patch : batch->patches) {
            if (patch.image.width == 0)
                continue;
            auto out = std::make_shared<Outgoing>(Outgoing{{}, {}, batch->box, nullptr});
            out->patch = {patch.frame, patch.frame_end_ms, patch.rect, patch.source, patch.kind, {}};
            outbox_.push_back(out);
            std::weak_ptr<LiveSession> weak = weak_from_this();
            s_.encoder.encode(std::move(patch), request_.format, [weak, out](PatchEncoder::Picture picture) {
                out->picture = std::move(picture);
                if (auto self = weak.lock())
                    self->pump();
            });
        }
    }

    void write(bool text)
    {
        writing_ = true;
        ws_.text(text);
        write_timer_.expires_after(ms(kWriteTimeoutMs));
        write_timer_.async_wait([weak = weak_from_this()](error_code error) {
            if (auto self = weak.lock(); self && !error)
                self->end();  // the socket took nothing this long
        });
        ws_.async_write(asio::buffer(message_), [self = shared_from_this()](error_code error, size_t bytes) {
            self->writing_ = false;
            self->write_timer_.cancel();
            if (error)
                return self->end();
            self->s_.bytes_sent += bytes;
            self->outbox_.pop_front();
            self->pump();
        });
    }

    // Until the browser has drawn enough of what was sent for one more patch:
    // what it cannot draw in time waits here, not in the sockets' buffers,
    // and is replaced by newer pictures meanwhile. One that draws nothing for
    // kStallTimeoutMs is sent no more.
    void wait_for_room()
    {
        if (stall_waiting_)
            return;
        stall_waiting_ = true;
        stall_timer_.expires_after(ms(kStallTimeoutMs));
        stall_timer_.async_wait([weak = weak_from_this()](error_code error) {
            auto self = weak.lock();
            if (!self)
                return;
            self->stall_waiting_ = false;
            if (!error)
                self->end();
        });
    }

    void end()
    {
        if (ended_)
            return;
        ended_ = true;
        write_timer_.cancel();
        stall_timer_.cancel();
        error_code ignored;
        beast::get_lowest_layer(ws_).socket().shutdown(tcp::socket::shutdown_both, ignored);
        beast::get_lowest_layer(ws_).socket().close(ignored);
        set_busy(false);
    }

    void set_busy(bool busy)
    {
        if (busy != busy_)
            s_.busy_clients += busy ? 1 : -1;
        busy_ = busy;
    }

    State& s_;
    websocket::stream<beast::tcp_stream> ws_;
    PlaceCounter::Place connection_, view_place_;
    LiveRequest request_;
    http::request<http::empty_body> upgrade_;
    const uint64_t id_;
    std::shared_ptr<ClientQueue> queue_;
    beast::flat_buffer in_{kClientMessageMaxBytes * 2};
    std::deque<std::shared_ptr<Outgoing>> outbox_;
    std::vector<uint8_t> message_;  // the one being written
    std::string layout_sent_;       // edit mode
    bool writing_ = false, ended_ = false, busy_ = false, stall_waiting_ = false;
    int in_flight_ = 0;
    asio::steady_timer write_timer_, stall_timer_;
};

// A connection until its request is read: answered with a page, or handed
// to a LiveSession when it asks for a WebSocket.
class HttpSession : public std::enable_shared_from_this<HttpSession> {
public:
    HttpSession(State& s, tcp::socket socket, std::string peer, PlaceCounter::Place place) :
        s_(s), stream_(std::move(socket)), peer_(std::move(peer)), place_(std::move(place)), request_timer_(s.io)
    {
    }

    void start()
    {
        parser_.header_limit(kMaxRequestHeaderBytes);
        // The stream's own timeout would close the socket: this one leaves it
        // open for the 408.
        request_timer_.expires_after(ms(kRequestTimeoutMs));
        request_timer_.async_wait([weak = weak_from_this()](error_code error) {
            if (auto self = weak.lock(); self && !error) {
                self->timed_out_ = true;
                self->stream_.cancel();
            }
        });
        http::async_read(stream_, buffer_, parser_,
                         [self = shared_from_this()](error_code error, size_t) { self->request_read(error); });
    }

private:
    static bool malformed(error_code error)
    {
        return error.category() == http::make_error_code(http::error::bad_target).category() &&
               error != http::error::end_of_stream && error != http::error::partial_message;
    }

    void request_read(error_code error)
    {
        request_timer_.cancel();
        if (timed_out_)
            return answer({408, "text/plain; charset=utf-8",
                           "the request took over " + std::to_string(kRequestTimeoutMs / 1000) + " s to come\n"});
        if (error == http::error::header_limit)
            return answer({431, "text/plain; charset=utf-8",
                           "request headers over " + std::to_string(kMaxRequestHeaderBytes) + " bytes\n"});
        if (malformed(error))
            return answer({400, "text/plain; charset=utf-8", "not a request the bench reads\n"});
        if (error)
            return;  // gone
        http::request<http::empty_body> request = parser_.release();
        SiteRequest site_request{std::string(request.method_string()), std::string(request.target()),
                                 std::string(request[http::field::host]), std::nullopt};
        if (request.count(http::field::origin) != 0)
            site_request.origin = std::string(request[http::field::origin]);
        if (!websocket::is_upgrade(request)) {
            head_ = request.method() == http::verb::head;
            return answer(s_.site.page(site_request));
        }
        LiveRequest live = s_.site.live(site_request);
        if (live.refused)
            return answer(*live.refused);
        auto view = s_.views.take(peer_);
        if (auto* reason = std::get_if<std::string>(&view))
            return answer({503, "text/plain; charset=utf-8", *reason});
        std::make_shared<LiveSession>(s_, std::move(stream_), std::move(place_),
                                      std::get<PlaceCounter::Place>(std::move(view)), std::move(live))
            ->start(std::move(request));
    }

    void answer(const SiteAnswer& a)
    {
        response_.result(static_cast<unsigned>(a.status));
        response_.set(http::field::content_type, a.content_type);
        response_.set(http::field::cache_control, "no-store");
        response_.set("X-Content-Type-Options", "nosniff");
        response_.set("X-Frame-Options", "DENY");
        response_.set("Referrer-Policy", "no-referrer");
        response_.keep_alive(false);
        response_.body() = a.body;
        response_.prepare_payload();
        if (head_)
            response_.body().clear();  // its length said, its bytes not sent
        stream_.expires_after(ms(kWriteTimeoutMs));
        http::async_write(stream_, response_, [self = shared_from_this()](error_code, size_t) {
            error_code ignored;
            self->stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
        });
    }

    State& s_;
    beast::tcp_stream stream_;
    std::string peer_;
    PlaceCounter::Place place_;
    beast::flat_buffer buffer_{kRequestBufferBytes};
    http::request_parser<http::empty_body> parser_;
    http::response<http::string_body> response_;
    asio::steady_timer request_timer_;
    bool head_ = false, timed_out_ = false;
};

}  // namespace

void ServedEdits::apply(bool token,
                        const std::function<void(const std::weak_ptr<LiveSession>&, std::string)>& answer)
{
    std::vector<Waiting> edits;
    waiting.with([&](std::vector<Waiting>& w) { edits.swap(w); });
    for (const Waiting& e : edits) {
        const EditAnswer a =
            e.view ? editor.apply(e.message, *e.view, {on, token}) : EditAnswer{false, "this view left the panel"};
        answer(e.session, answer_message(a));
    }
}

bool ServedEdits::layouts_changed(const RunSetup& setup, const PanelViews& views)
{
    if (!on)
        return false;
    const PanelEditor* edited = setup.panel_editor_made();
    const size_t unsaved = edited != nullptr ? edited->unsaved_edits() : 0;
    std::map<size_t, std::string> now;
    for (const PanelView& v : views.windows)
        now[v.window] = layout_message(*setup.panel, v, unsaved);
    if (now == published)
        return false;
    published = now;
    layouts.with([&](std::map<size_t, std::string>& l) { l = std::move(now); });
    return true;
}

void PanelServer::State::listen()
{
    const ServeAddress& address = site.address();
    error_code error;
    const tcp::endpoint endpoint(asio::ip::make_address_v4(address.host, error), static_cast<uint16_t>(address.port));
    if (!error)
        acceptor.open(endpoint.protocol(), error);
    if (!error)
        acceptor.set_option(tcp::acceptor::reuse_address(true), error);
    if (!error)
        acceptor.bind(endpoint, error);
    if (!error)
        acceptor.listen(asio::socket_base::max_listen_connections, error);
    const std::string where = address.host + ":" + std::to_string(address.port);
    if (error)
        throw BenchError("--serve: cannot listen on " + where + " (" + error.message() +
                         "; the port is taken, or not an address of this machine)");
    const int port = acceptor.local_endpoint().port();
    const std::string shown_host = address.host == "0.0.0.0" ? asio::ip::host_name(error) : address.host;
    const std::string query = "/" + (site.token().empty() ? "" : "?token=" + site.token());
    url = "http://" + (shown_host.empty() ? std::string("THIS-COMPUTER") : shown_host) + ":" + std::to_string(port) + query;
    if (address.host == "0.0.0.0")
        for (const std::string& lan : lan_ipv4_addresses())
            lan_urls.push_back("http://" + lan + ":" + std::to_string(port) + query);
}

void PanelServer::State::accept()
{
    acceptor.async_accept([this](error_code error, tcp::socket socket) {
        if (error == asio::error::operation_aborted)
            return;
        if (!error) {
            admit(std::move(socket));
            return accept();
        }
        // Out of sockets, say: try again in a while rather than at once and for ever.
        accept_retry.expires_after(ms(kAcceptRetryMs));
        accept_retry.async_wait([this](error_code e) {
            if (!e)
                accept();
        });
    });
}

void PanelServer::State::admit(tcp::socket socket)
{
    error_code error;
    const tcp::endpoint peer = socket.remote_endpoint(error);
    if (error)
        return;
    socket.set_option(tcp::no_delay(true), error);  // a patch goes out whole at once, not after the last one's ACK
    auto place = connections.take(peer.address().to_string());
    if (auto* reason = std::get_if<std::string>(&place))
        return refuse_now(socket, 503, *reason);
    std::make_shared<HttpSession>(*this, std::move(socket), peer.address().to_string(),
                                  std::move(std::get<PlaceCounter::Place>(place)))
        ->start();
}

// The server's thread. What a handler throws (it should not) is said and
// the server goes on.
void PanelServer::State::run()
{
    auto work = asio::make_work_guard(io);
    for (;;) {
        try {
            io.run();
            return;
        } catch (const std::exception& e) {
            std::cerr << "gaugebench: panel server: " << e.what() << "\n";
        }
    }
}

PanelServer::PanelServer(RunSetup& setup, const std::string& address) :
    state_(std::make_unique<State>(setup, parse_serve_address(address)))
{
    state_->listen();
    state_->accept();
    state_->thread = std::thread([s = state_.get()] { s->run(); });
}

PanelServer::~PanelServer()
{
    State& s = *state_;
    // The last picture reaches the browsers that keep up before the sockets close.
    const auto flush_end = std::chrono::steady_clock::now() + ms(kFinalFlushMs);
    while (std::chrono::steady_clock::now() < flush_end && (s.publisher.waiting() || s.busy_clients > 0))
        std::this_thread::sleep_for(ms(5));
    s.io.stop();
    s.thread.join();
    s.encoder.stop();
    // The io_context goes with what still waits in it: the sessions close their sockets.
}

const std::string& PanelServer::url() const { return state_->url; }

const std::string& PanelServer::code_url() const
{
    return state_->lan_urls.empty() ? state_->url : state_->lan_urls.front();
}

std::string PanelServer::banner() const
{
    std::string text = serve_banner(state_->url, state_->lan_urls, code_url(), state_->token, stdout_is_a_terminal());
    if (state_->edits.on)
        text += "  (edit mode: anyone with this address can also edit the panel's layout and save panel.cfg)\n";
    return text;
}

// The edits the pages asked for, applied on the bench's thread, their answers sent back.
void PanelServer::take_taps(std::vector<PanelTap>& taps)
{
    State& s = *state_;
    s.input.take(taps);
    s.edits.apply(!s.site.token().empty(), [&s](const std::weak_ptr<LiveSession>& session, std::string text) {
        asio::post(s.io, [session, text = std::move(text)]() mutable {
            if (auto page = session.lock())
                page->say(std::move(text));
        });
    });
}

void PanelServer::publish(const PanelRenderer& renderer, const std::vector<PixelRect>& changed)
{
    State& s = *state_;
    PanelViews views = list_views(*s.setup.panel, s.setup.options.night);
    if (s.edits.layouts_changed(s.setup, views))
        asio::post(s.io, [&s] {
            std::erase_if(s.edits.sessions, [](const std::weak_ptr<LiveSession>& page) { return page.expired(); });
            for (const std::weak_ptr<LiveSession>& page : s.edits.sessions)
                if (auto live = page.lock())
                    live->send_layout();
        });
    s.publisher.set_feed(s.setup.sim->status());
    s.publisher.publish(renderer.argb(), renderer.width(), renderer.height(), changed, std::move(views));
    s.publisher.draw_scaled(*s.setup.panel, s.setup.bench, renderer.night());
}

size_t PanelServer::clients() const { return state_->publisher.clients(); }

uint64_t PanelServer::bytes_sent() const { return state_->bytes_sent; }

}  // namespace gaugebench
