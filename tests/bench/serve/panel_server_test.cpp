// The panel server's parts that need no socket: the message reader, the
// address, the views of a panel, the picture copy and the patches. The
// server itself, with real browsers, is tests/bench/serve/browser/panel_in_browser.py.
#include "bench/draw/panel_renderer.h"
#include "bench/serve/client_message.h"
#include "bench/serve/client_queue.h"
#include "bench/serve/frame_publisher.h"
#include "bench/serve/panel_input.h"
#include "bench/serve/panel_server.h"
#include "bench/serve/panel_site.h"
#include "bench/serve/panel_views.h"
#include "bench/serve/patch.h"
#include "bench/serve/serve_limits.h"

#include <webp/decode.h>
#include "tests/support/test_support.h"

#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <tuple>

namespace {

using gaugebench::ClientMessage;
using gaugebench::PixelRect;

// Follows the panel server's data both ways without a socket. Towards the panel, a page's text
// becomes a ClientMessage, its point is resolved to a gauge of the view shown, and PanelInput
// turns it into taps under a cap per frame. Towards the page, a drawn picture goes to
// FramePublisher, is compared with the copy of the one before, and reaches each ClientQueue as
// patches that its sender takes. PanelSite stands before both and decides who may have which page.
TEST(ClientMessage, OnlyTheFixedFormIsRead)
{
    using Kind = ClientMessage::Kind;
    struct Case {
        // A std::string rather than a char pointer, so that a row can hold a zero byte in its
        // middle and still have its full length.
        std::string text;
        // Empty when the text must be refused.
        std::optional<Kind> kind;
        // The zeros also count as expectations: a message without a position must leave x and y at
        // 0.
        int x = 0, y = 0;
        int pointer = 0;
        bool on = false;
    };
    // With two numbers a press is x and y for pointer 0; with three the pointer comes first, so
    // "press 3 12 345" is pointer 3 at 12, 345. Pointers run from 0 to 9 and coordinates from 0 to
    // 65535.
    const Case cases[] = {
        {"press 12 345", Kind::Press, 12, 345},
        {"press 0 65535", Kind::Press, 0, 65535},
        {"release", Kind::Release},
        {"drawn", Kind::Drawn},
        {"press 3 12 345", Kind::Press, 12, 345, 3},  // a pointer of its own
        {"press 9 0 0", Kind::Press, 0, 0, 9},
        {"release 9", Kind::Release, 0, 0, 9},
        {"release 0", Kind::Release},
        {"night on", Kind::Night, 0, 0, 0, true},
        {"night off", Kind::Night},
        {"press 10 1 1", std::nullopt},       // past the pointers a page may hold
        {"release 10", std::nullopt},
        {"release ", std::nullopt},
        {"press 1 2 3 4", std::nullopt},
        {"night", std::nullopt},
        {"night on ", std::nullopt},
        {"night On", std::nullopt},
        {"press 65536 1", std::nullopt},      // past the largest pixel
        {"press 100000 1", std::nullopt},     // six digits
        {"press -1 4", std::nullopt},
        {"press 1  4", std::nullopt},          // two spaces
        {"press 1 4 ", std::nullopt},          // anything after
        {"press 1", std::nullopt},
        {"press x 4", std::nullopt},
        {"Press 1 4", std::nullopt},
        {"release\n", std::nullopt},
        {"", std::nullopt},
        {std::string("press 1\0 4", 10), std::nullopt},
        {"press 00000000000000000000001 1", std::nullopt},  // within the size limit, too many digits
        {"release" + std::string(40, ' '), std::nullopt},    // over the size limit
    };
    for (const Case& c : cases) {
        // The length is passed along with the data, so the reader sees what follows a zero byte
        // and can refuse it.
        const std::optional<ClientMessage> m = gaugebench::read_client_message(c.text.data(), c.text.size());
        // Checks both directions: a good text that is refused fails here, and so does a bad one
        // that is read.
        ASSERT_EQ(m.has_value(), c.kind.has_value()) << c.text;
        if (!m)
            continue;
        EXPECT_EQ(m->kind, *c.kind) << c.text;
        EXPECT_EQ(m->x, c.x) << c.text;
        EXPECT_EQ(m->y, c.y) << c.text;
        EXPECT_EQ(m->pointer, c.pointer) << c.text;
        EXPECT_EQ(m->on, c.on) << c.text;
    }
}

// A page's room for its picture: CSS pixels and the device pixel ratio, in thousandths.
TEST(ClientMessage, APagesSizeIsOfItsFixedForm)
{
    struct Case {
        std::string text;
        bool read;
        // The ratio is kept as a whole number of thousandths, so 2.625 is 2625 and 2 is 2000.
        // Three decimals are the finest step that fits without rounding.
        int width = 0, height = 0, ratio_milli = 0;
    };
    // Both edges of the ratio are covered: 16.000 is read and 16.001 refused, and 0 is refused
    // because it would leave no device pixels.
    const Case cases[] = {
        {"size 768 1024 2", true, 768, 1024, 2000},
        {"size 412 915 2.625", true, 412, 915, 2625},
        {"size 65535 65535 16.000", true, 65535, 65535, 16000},
        {"size 1 1 0.5", true, 1, 1, 500},
        {"size 0 1024 2", false},  // no room
        {"size 768 1024 0", false},  // no pixels
        {"size 768 1024 16.001", false},
        {"size 768 1024 100", false},
        {"size 768 1024 1.2345", false},  // four decimals
        {"size 768 1024 2.", false},
        {"size 768 1024 .5", false},
        {"size 768 1024 -2", false},
        {"size 768 1024 2e0", false},
        {"size 768 1024", false},
        {"size 768 1024 2 ", false},
    };
    for (const Case& c : cases) {
        const std::optional<ClientMessage> m = gaugebench::read_client_message(c.text.data(), c.text.size());
        ASSERT_EQ(m.has_value(), c.read) << c.text;
        if (!m)
            continue;
        EXPECT_EQ(m->kind, ClientMessage::Kind::Size) << c.text;
        // A size message carries its width and height in the same x and y that a press uses for
        // its point.
        EXPECT_EQ(std::tuple(m->x, m->y, m->pixel_ratio_milli), std::tuple(c.width, c.height, c.ratio_milli)) << c.text;
    }
}

TEST(ClientMessage, EditsAreOfTheirFixedFormToo)
{
    using Kind = gaugebench::EditMessage::Kind;
    struct Case {
        std::string text;
        std::optional<Kind> kind;
        int gauge = 0, x = 0, y = 0;
        // Set by a plus sign directly after move or size; a second plus, or one before the number,
        // is refused.
        bool continues = false;
    };
    // Move and size take a gauge number and two values. Fit names no gauge, so its two numbers
    // land in x and y and gauge stays 0. The longest good form, "edit size+" with three numbers of
    // five digits, is 28 characters; the last row is one longer.
    const Case cases[] = {
        {"edit move 3 120 45", Kind::Move, 3, 120, 45},
        {"edit move+ 0 65535 0", Kind::Move, 0, 65535, 0, true},
        {"edit size 12 300 280", Kind::Size, 12, 300, 280},
        {"edit size+ 65535 65535 65535", Kind::Size, 65535, 65535, 65535, true},
        {"edit fit 2560 1600", Kind::Fit, 0, 2560, 1600},
        {"edit save", Kind::Save},
        {"edit undo", Kind::Undo},
        {"edit move 3 120", std::nullopt},         // a number short
        {"edit move 3 120 45 6", std::nullopt},    // one too many
        {"edit fit 2560 1600 2", std::nullopt},
        {"edit move++ 3 1 1", std::nullopt},
        {"edit move +3 1 1", std::nullopt},
        {"edit move -3 1 1", std::nullopt},
        {"edit size 1 65536 1", std::nullopt},
        {"edit save ", std::nullopt},
        {"edit Save", std::nullopt},
        {"edit", std::nullopt},
        {"edit ", std::nullopt},
        {"edit nudge 1 1 1", std::nullopt},
        {"edit size+ 65535 65535 65535 ", std::nullopt},  // past the form, and past the size limit
    };
    for (const Case& c : cases) {
        const std::optional<ClientMessage> m = gaugebench::read_client_message(c.text.data(), c.text.size());
        ASSERT_EQ(m.has_value(), c.kind.has_value()) << c.text;
        if (!m)
            continue;
        EXPECT_EQ(m->kind, ClientMessage::Kind::Edit) << c.text;
        EXPECT_EQ(m->edit.kind, *c.kind) << c.text;
        EXPECT_EQ(std::tuple(m->edit.gauge, m->edit.x, m->edit.y, m->edit.continues),
                  std::tuple(c.gauge, c.x, c.y, c.continues))
            << c.text;
    }
}

TEST(ServeAddress, PortAloneIsTheLoopbackAndOtherAddressesWantTheToken)
{
    const gaugebench::ServeAddress port_only = gaugebench::parse_serve_address("8018");
    EXPECT_EQ(port_only.host, "127.0.0.1");
    EXPECT_EQ(port_only.port, 8018);
    EXPECT_TRUE(port_only.loopback);
    // Port 0 is accepted, and localhost counts as the loopback just like 127.0.0.1.
    EXPECT_TRUE(gaugebench::parse_serve_address("localhost:0").loopback);
    const gaugebench::ServeAddress lan = gaugebench::parse_serve_address("0.0.0.0:80");
    EXPECT_EQ(lan.host, "0.0.0.0");
    EXPECT_FALSE(lan.loopback);
    EXPECT_FALSE(gaugebench::parse_serve_address("127.0.0.2:80").loopback);
    // A lone word has to be a port of at most 65535. With a colon, both sides must be filled in,
    // and a host that is neither localhost nor four numbers is refused, so no name is looked up.
    for (const char* bad : {"", "http", "65536", "-1", "1.2.3:80", "example.com:80", "10.0.0.1:", ":80", "8018x"})
        EXPECT_THROW(gaugebench::parse_serve_address(bad), gaugebench::BenchError) << bad;
}

// A panel with one gauge placed twice and a hidden popup.
struct ServedPanel {
    // The popup is the second window in the file but has number 3 and ident 62, so a test that
    // mixes up place, number and ident fails. AZS_GIK stands at places 0 and 2 with another gauge
    // between, which separates its count from its place.
    static constexpr const char* kText =
        "[Window Titles]\nWindow00=Main <panel>\n\n"
        "[Window00]\nsize_mm=400,300\n"
        "gauge00=panel_gauges!AZS_GIK, 10, 20, 24\n"
        "gauge01=panel_gauges!GIK_2K2, 100, 20, 150\n"
        "gauge02=panel_gauges!AZS_GIK, 40, 20, 24\n\n"
        "[Window03]\nsize_mm=200,100\nvisible=0\nident=62\n"
        "gauge00=panel_gauges!ADF, 10, 10, 100\n";
    gaugebench::Bench bench;
    // Has to stand between bench and panel: the panel's initializer uses both, and members are
    // built in this order.
    gaugebench::PanelConfig config = gaugebench::parse_panel_config(kText, "panel.cfg");
    gaugebench::Panel panel{bench, config,
                            std::filesystem::path(gaugetest::module_path("panel_gauges")).parent_path().string()};
};

TEST(PanelViews, NamesEachWindowAndGaugeOnceWithTheirPlaces)
{
    ServedPanel p;
    const gaugebench::PanelViews views = gaugebench::list_views(p.panel);
    ASSERT_EQ(views.windows.size(), 2u);
    EXPECT_EQ(views.windows[1].path, "window/3");  // its [WindowNN] number, not its place in the file
    EXPECT_FALSE(views.windows[1].shown);
    ASSERT_EQ(views.gauges.size(), 4u);
    EXPECT_EQ(views.gauges[0].path, "gauge/AZS_GIK");
    // The first placing of a gauge has the bare name, and the second adds /2. The number counts
    // placings of that gauge, not places in the window.
    EXPECT_EQ(views.gauges[2].path, "gauge/AZS_GIK/2");
    const gaugebench::PanelView* second = gaugebench::find_view(views, "gauge/AZS_GIK/2");
    ASSERT_NE(second, nullptr);
    // Window 0, gauge 2: both count from zero, unlike the 2 in the path.
    EXPECT_EQ(second->box.x, p.panel.gauge_box(0, 2).x);
    EXPECT_EQ(second->box.width, 24);
    EXPECT_TRUE(second->shown);
    EXPECT_FALSE(gaugebench::find_view(views, "gauge/ADF")->shown);  // in the hidden window
    // Paths match exactly: upper and lower case differ, a leading slash is not dropped, and
    // neither a window number the file lacks nor a third placing finds a near match.
    for (const char* none : {"", "window/1", "gauge/AZS_GIK/3", "gauge/azs_gik", "/window/0"})
        EXPECT_EQ(gaugebench::find_view(views, none), nullptr) << none;

    // The query text is put after each link and thumbnail address, so a page opened with the token
    // leads to pages that carry it too.
    const std::string index = gaugebench::index_page(views, "?token=ab");
    EXPECT_NE(index.find("href=\"/gauge/AZS_GIK/2?token=ab\""), std::string::npos);
    EXPECT_NE(index.find("Main &lt;panel&gt;"), std::string::npos);  // titles escaped
    EXPECT_EQ(index.find("<panel>"), std::string::npos);
    EXPECT_NE(index.find("<img src=\"/thumb/gauge/AZS_GIK/2?token=ab\""), std::string::npos)
        << "thumbnails carry the token";
    EXPECT_EQ(index.find("/thumb/gauge/ADF"), std::string::npos) << "a hidden view has no thumbnail";
    // Window03 has no entry under [Window Titles], and its heading is "Window 3". GIK_2K2 belongs
    // to window 0 and must come before it.
    EXPECT_LT(index.find("GIK_2K2"), index.find("Window 3")) << "each window's gauges beneath its title";
}

// The user's own window over part of the main panel: a page presses the
// gauges of the window (or the one gauge) it shows, never those over them.
TEST(PanelViews, APressReachesOnlyTheGaugesOfTheViewItsPageShows)
{
    gaugebench::Bench bench;
    const gaugebench::PanelConfig config = gaugebench::parse_panel_config(
        "[Window00]\nsize_mm=400,300\n"
        "gauge00=pressure_gauges!Altimeter, 0, 0, 100\n"
        "gauge01=panel_gauges!GIK_2K2, 100, 0, 80\n\n"
        "[Window02]\nsize_mm=400,300\nwindow_size=0.5,0.5\nwindow_pos=0,0\n"
        "gauge00=pressure_gauges!Altimeter, 0, 0, 300\n",
        "panel.cfg");
    gaugebench::Panel panel(bench, config,
                            std::filesystem::path(gaugetest::module_path("panel_gauges")).parent_path().string());
    const gaugebench::PanelViews views = gaugebench::list_views(panel);
    const gaugebench::PanelView& main = views.windows[0];
    const gaugebench::PanelView& own = views.windows[1];
    const gaugebench::PanelBox altimeter = panel.gauge_box(0, 0), compass = panel.gauge_box(0, 1);
    const gaugebench::PanelBox over = panel.window_box(1);
    // The cases below prove something only if the upper window really lies over both gauges; a
    // change to the layout that uncovers one stops the test here.
    ASSERT_TRUE(over.contains(altimeter.x + 5, altimeter.y + 5) && over.contains(compass.x + 5, compass.y + 5))
        << "the fixture's own window covers both gauges of the main one";
    // gauges_at looks at the whole panel and names the topmost gauge first, here one of the upper
    // window. pressed_gauge must answer differently for a page that shows the main window.
    ASSERT_EQ(panel.gauges_at(compass.x + 5, compass.y + 5).front().window, 1u) << "and lies on top";

    struct Case {
        const gaugebench::PanelView* view;
        int x, y;                        // in the view's picture
        // Positions in the panel's lists, so window 1 is [Window02].
        std::optional<size_t> window, index;  // the gauge pressed, or none
    };
    const gaugebench::PanelView* compass_page = gaugebench::find_view(views, "gauge/GIK_2K2");
    const gaugebench::PanelView* own_altimeter = gaugebench::find_view(views, "gauge/Altimeter/2");
    // A point in a view is the panel's point less the corner of the view's box; the 5 moves it
    // just inside the gauge. The same spot of the panel thus appears as a press on the compass
    // through the main window and as a press on the altimeter through the upper one. In the last
    // row x equals the width, one past the last column.
    const Case cases[] = {
        {&main, compass.x - main.box.x + 5, compass.y - main.box.y + 5, 0, 1},
        {&main, altimeter.x - main.box.x + 5, altimeter.y - main.box.y + 5, 0, 0},
        {&main, 120, 120, std::nullopt, std::nullopt},  // the own window's altimeter there, no gauge of the main's
        {&own, 120, 120, 1, 0},
        {&own, compass.x - over.x + 5, compass.y - over.y + 5, 1, 0},
        {compass_page, 5, 5, 0, 1},
        {own_altimeter, 5, 5, 1, 0},
        {&main, main.box.width, 0, std::nullopt, std::nullopt},  // beside the picture
    };
    for (const Case& c : cases) {
        const std::optional<gaugebench::GaugeHit> hit = gaugebench::pressed_gauge(panel, *c.view, c.x, c.y);
        ASSERT_EQ(hit.has_value(), c.window.has_value()) << c.view->path << " at " << c.x << "," << c.y;
        if (!hit)
            continue;
        EXPECT_EQ(hit->window, *c.window) << c.view->path;
        EXPECT_EQ(hit->index, *c.index) << c.view->path;
    }
    // The same point found the compass in the first row, so the shown flag alone makes the
    // difference.
    gaugebench::PanelView hidden = main;
    hidden.shown = false;
    EXPECT_FALSE(gaugebench::pressed_gauge(panel, hidden, compass.x - main.box.x + 5, compass.y - main.box.y + 5))
        << "nothing to press on a hidden view";
}

// A title written on a Russian Windows (Windows-1251) is served as the text it is.
TEST(PanelViews, ATitleInTheFilesCodePageIsServedAsItsText)
{
    gaugebench::Bench bench;
    // The 1251 tells the parser how to read the title's bytes; without the right code page they
    // would not become these letters.
    const gaugebench::Panel panel{
        bench, gaugebench::parse_panel_config("[Window Titles]\nWindow00=\xCF\xF3\xEB\xFC\xF2 \xC0\xD0\xCA\n"
                                              "[Window00]\nsize_mm=10,10\n", "panel.cfg", 1251),
        std::filesystem::path(gaugetest::module_path("panel_gauges")).parent_path().string()};
    EXPECT_NE(gaugebench::index_page(gaugebench::list_views(panel), "").find(">Пульт АРК<"), std::string::npos);
}

TEST(PanelViews, UrlAndHtmlEscapes)
{
    // The slash stays as it is, because it separates the parts of a view's path. A space is
    // written as %20, while decoding also takes a plus sign for a space.
    EXPECT_EQ(gaugebench::url_escape("gauge/A b&c%"), "gauge/A%20b%26c%25");
    EXPECT_EQ(gaugebench::url_decode("gauge/A%20b%26c%25+d"), "gauge/A b&c% d");
    // Each percent sign needs two hex digits after it. In "%%41" the first is followed by "%4", so
    // the whole text is refused rather than partly decoded.
    for (const char* bad : {"%", "%2", "a%zz", "%%41"})
        EXPECT_EQ(gaugebench::url_decode(bad), std::nullopt) << bad;
    // Both kinds of quote are replaced as well, so the result can stand inside an attribute's
    // value.
    EXPECT_EQ(gaugebench::html_escape("<a href=\"x\">'&'</a>"), "&lt;a href=&quot;x&quot;&gt;&#39;&amp;&#39;&lt;/a&gt;");
}

TEST(PanelSite, WhoGetsWhichPage)
{
    ServedPanel p;
    // No picture has been published: which page is served depends on the list of views alone.
    const gaugebench::FramePublisher publisher(gaugebench::list_views(p.panel));
    gaugebench::ServeAddress lan = gaugebench::parse_serve_address("0.0.0.0:80");
    const gaugebench::PanelSite loopback(gaugebench::parse_serve_address("0"), "", publisher, "VIEW");
    const gaugebench::PanelSite tokened(lan, "abc123", publisher, "VIEW");
    struct Case {
        const gaugebench::PanelSite& site;
        // Its parts are, in order, the method, the target, the Host header and the Origin header,
        // which may be missing.
        gaugebench::SiteRequest request;
        int status;
    };
    // The site on the loopback has no token and goes by the Host header, with or without a port; a
    // foreign or empty host gets 403. The other site takes any of the hosts here but wants the
    // exact token: one wrong character or one too many gives 403. Window 1 gives 404 because the
    // second window's number is 3, and /live is not one of the pages.
    const Case pages[] = {
        {loopback, {"GET", "/", "127.0.0.1:80", {}}, 200},
        {loopback, {"HEAD", "/window/0", "localhost:80", {}}, 200},
        {loopback, {"GET", "/gauge/AZS_GIK%2F2?x=1", "127.0.0.1", {}}, 200},  // the path decoded
        {loopback, {"POST", "/", "127.0.0.1:80", {}}, 405},
        {loopback, {"GET", "/", "attacker.example:80", {}}, 403},  // DNS rebinding
        {loopback, {"GET", "/", "", {}}, 403},
        {loopback, {"GET", "/window/1", "127.0.0.1:80", {}}, 404},
        {loopback, {"GET", "/%zz", "127.0.0.1:80", {}}, 404},
        {loopback, {"GET", "/live", "127.0.0.1:80", {}}, 404},
        {tokened, {"GET", "/window/0?token=abc123", "pc:80", {}}, 200},
        {tokened, {"GET", "/window/0?a=b&token=abc123", "pc:80", {}}, 200},
        {tokened, {"GET", "/window/0", "pc:80", {}}, 403},
        {tokened, {"GET", "/window/0?token=abc124", "pc:80", {}}, 403},
        {tokened, {"GET", "/window/0?token=abc1234", "pc:80", {}}, 403},
    };
    for (const Case& c : pages)
        EXPECT_EQ(c.site.page(c.request).status, c.status) << c.request.method << " " << c.request.target;
    EXPECT_NE(tokened.page({"GET", "/?token=abc123", "pc", {}}).body.find("?token=abc123"), std::string::npos)
        << "the index's links carry the token";

    // Status 0 stands for a request that is not refused. An Origin, when there is one, has to
    // agree with the Host, and on the site with a token a matching Origin does not replace the
    // token.
    const Case live[] = {
        {loopback, {"GET", "/live?view=window%2F0", "127.0.0.1:8", std::string("http://127.0.0.1:8")}, 0},
        {loopback, {"GET", "/live?view=window/0", "127.0.0.1:8", std::nullopt}, 0},  // no Origin: not a browser's page
        {loopback, {"GET", "/live?view=window/0", "127.0.0.1:8", std::string("http://attacker.example")}, 403},
        {loopback, {"GET", "/live?view=window/7", "127.0.0.1:8", std::nullopt}, 404},
        {loopback, {"GET", "/other?view=window/0", "127.0.0.1:8", std::nullopt}, 404},
        {tokened, {"GET", "/live?view=window/0", "pc:8", std::string("http://pc:8")}, 403},
        {tokened, {"GET", "/live?view=window/0&token=abc123", "pc:8", std::string("http://pc:8")}, 0},
    };
    for (const Case& c : live) {
        const gaugebench::LiveRequest l = c.site.live(c.request);
        EXPECT_EQ(l.refused ? l.refused->status : 0, c.status) << c.request.target;
    }
    // Besides the refusal, the answer carries the view to send and the picture format, which
    // format=png in the query selects.
    const gaugebench::LiveRequest png = loopback.live({"GET", "/live?view=gauge/AZS_GIK/2&format=png", "127.0.0.1", {}});
    EXPECT_EQ(png.view_path, "gauge/AZS_GIK/2");
    EXPECT_EQ(png.format, gaugebench::PatchFormat::Png);
}

TEST(PlaceCounter, LimitsPerAddressAndInAllGiveBackTheirPlaces)
{
    // Three places in all, two for one address; the word given last is used in the refusal's text.
    gaugebench::PlaceCounter counter(3, 2, "connections");
    using Place = gaugebench::PlaceCounter::Place;
    // A place is held as long as its Place object lives. The list is declared after the counter,
    // so the places are given back before the counter goes.
    std::deque<Place> taken;
    for (const char* address : {"10.0.0.1", "10.0.0.1"})
        taken.push_back(std::get<Place>(counter.take(address)));
    // take returns either a Place or the reason for refusing as text. This address already has its
    // two, though one of the three places is still free.
    const auto third = counter.take("10.0.0.1");
    ASSERT_TRUE(std::holds_alternative<std::string>(third));
    EXPECT_NE(std::get<std::string>(third).find("2 connections from one address"), std::string::npos);
    taken.push_back(std::get<Place>(counter.take("10.0.0.2")));
    // This address holds nothing itself; it is refused because 2 + 1 places are taken.
    EXPECT_TRUE(std::holds_alternative<std::string>(counter.take("10.0.0.3"))) << "3 in all";
    taken.pop_front();
    EXPECT_EQ(counter.taken(), 2);
    EXPECT_TRUE(std::holds_alternative<Place>(counter.take("10.0.0.1"))) << "a place given back is taken again";
}

TEST(ServeLimits, TheHelpSaysTheLimitsInForce)
{
    // The help is fixed text, while the limits are constants. Building each phrase from its
    // constant makes the test fail when one is changed without the other.
    const std::string help = GAUGEBENCH_SERVE_LIMITS_HELP;
    // Times are divided down to whole seconds, so a limit of 1500 ms would be looked for as "1 s";
    // the limits need to be full seconds for the help to be exact.
    for (const std::string& said :
         {std::to_string(gaugebench::kMaxConnections) + " connections in all",
          std::to_string(gaugebench::kMaxConnectionsPerAddress) + " from one address",
          std::to_string(gaugebench::kMaxViews) + " live pages",
          "in all and " + std::to_string(gaugebench::kMaxViewsPerAddress) + " from one address",
          "most " + std::to_string(gaugebench::kMaxRequestHeaderBytes) + " bytes",
          "within " + std::to_string(gaugebench::kRequestTimeoutMs / 1000) + " s",
          std::to_string(gaugebench::kInputsPerFrame) + " presses",
          "nothing for " + std::to_string(gaugebench::kStallTimeoutMs / 1000) + " s"})
        EXPECT_NE(help.find(said), std::string::npos) << said;
}

namespace {

std::vector<PixelRect> rects_of(const std::vector<gaugebench::ChangedRect>& changed)
{
    std::vector<PixelRect> out;
    for (const gaugebench::ChangedRect& c : changed)
        out.push_back(c.rect);
    return out;
}

// Returns red, green, blue and alpha of one pixel. The point must lie inside the image, since
// nothing here checks it.
std::vector<uint8_t> pixel(const gaugebench::Image& image, int x, int y)
{
    const auto at = image.rgba.begin() + (static_cast<ptrdiff_t>(y) * image.width + x) * 4;
    return {at, at + 4};
}

}  // namespace

TEST(PictureCopy, SendsOnlyThePixelsThatChanged)
{
    // A pixel is one word with alpha in the top byte, then red, green and blue: 0xFF102030 is
    // opaque with red 0x10.
    std::vector<uint32_t> picture(8 * 6, 0xFF102030u);
    gaugebench::PictureCopy copy;
    // The list of redrawn rectangles is empty, yet all of the picture is returned, because there
    // is no earlier copy to compare with.
    const auto first = copy.take(picture.data(), 8, 6, {});
    EXPECT_EQ(rects_of(first), (std::vector<PixelRect>{{0, 0, 8, 6}}));  // first: all of it
    EXPECT_EQ(first[0].changes.width, 0) << "the first picture has nothing to change";
    EXPECT_TRUE(copy.take(picture.data(), 8, 6, {{0, 0, 8, 6}}).empty());  // redrawn, nothing changed
    // The changes at (5, 2) and (3, 4) come back as one rectangle around both: columns 3 to 5 and
    // rows 2 to 4, so {3, 2, 3, 3}.
    picture[2 * 8 + 5] = 0xFF000000u;
    picture[4 * 8 + 3] = 0x80400000u;  // half covered, premultiplied
    EXPECT_EQ(rects_of(copy.take(picture.data(), 8, 6, {{0, 0, 8, 6}})), (std::vector<PixelRect>{{3, 2, 3, 3}}));
    picture[0] = 0;
    // The rectangles say where to compare, and a change outside them goes unnoticed until a later
    // one covers it. This one also reaches past the 8 by 6 picture and is accepted.
    EXPECT_TRUE(copy.take(picture.data(), 8, 6, {{1, 1, 20, 20}}).empty()) << "outside the rectangle: not taken";

    // Colours leave the copy undone from their alpha: red 0x40 at alpha 0x80 is 64 * 255 / 128 =
    // 127.5, rounded to 0x80. The pixel beside it is the untouched background, so its red is 0x10.
    const gaugebench::Image patch = copy.crop({3, 4, 2, 1});
    ASSERT_EQ(patch.width, 2);
    EXPECT_EQ(pixel(patch, 0, 0), (std::vector<uint8_t>{0x80, 0, 0, 0x80}));  // straight colour
    EXPECT_EQ(patch.rgba[4], 0x10);
    // Column 7 is the last of eight, so one column of the four remains. A crop that starts beyond
    // the picture gives an empty image.
    EXPECT_EQ(copy.crop({7, 5, 4, 4}).width, 1);  // clipped to the picture
    EXPECT_EQ(copy.crop({9, 0, 1, 1}).width, 0);

    const std::vector<uint8_t> message = gaugebench::patch_message(
        77, 1234.5, 3, 4, gaugebench::PatchKind::Changes, gaugebench::encode_patch(patch, gaugebench::PatchFormat::Png));
    uint32_t frame = 0;
    double ms = 0;
    uint16_t x = 0, y = 0;
    // The header's fields lie close together, with the 8-byte time at offset 4, so they are copied
    // out rather than read through a pointer that might not be aligned.
    std::memcpy(&frame, &message[0], 4);
    std::memcpy(&ms, &message[4], 8);
    std::memcpy(&x, &message[12], 2);
    std::memcpy(&y, &message[14], 2);
    EXPECT_EQ(frame, 77u);
    EXPECT_EQ(ms, 1234.5);
    EXPECT_EQ(x, 3);
    EXPECT_EQ(y, 4);
    // The kind follows the position as a single byte, and 1 is PatchKind::Changes.
    EXPECT_EQ(message[16], 1);
    EXPECT_EQ(std::memcmp(&message[gaugebench::kPatchHeaderBytes], "\x89PNG", 4), 0);
}

TEST(PictureCopy, AFramesChangesHoldOnlyItsChangedPixelsAndNeedOpaqueOnes)
{
    std::vector<uint32_t> picture(8 * 6, 0xFF102030u);
    gaugebench::PictureCopy copy;
    copy.take(picture.data(), 8, 6, {});
    // The pixels are (1, 1) and (3, 2), which gives the rectangle {1, 1, 3, 2}. Inside the changes
    // they are at (0, 0) and (2, 1), since that image starts at the rectangle's corner.
    picture[1 * 8 + 1] = 0xFFFF0000u;  // two opaque pixels at the corners of a 3x2 rectangle
    picture[2 * 8 + 3] = 0xFF00FF00u;
    const auto changed = copy.take(picture.data(), 8, 6, {{0, 0, 8, 6}});
    ASSERT_EQ(rects_of(changed), (std::vector<PixelRect>{{1, 1, 3, 2}}));
    const gaugebench::Image& changes = changed[0].changes;
    ASSERT_EQ(changes.width, 3);
    ASSERT_EQ(changes.height, 2);
    EXPECT_EQ(pixel(changes, 0, 0), (std::vector<uint8_t>{0xFF, 0, 0, 0xFF}));
    EXPECT_EQ(pixel(changes, 2, 1), (std::vector<uint8_t>{0, 0xFF, 0, 0xFF}));
    EXPECT_EQ(pixel(changes, 1, 0), (std::vector<uint8_t>{0, 0, 0, 0})) << "unchanged: transparent";
    EXPECT_EQ(pixel(changes, 0, 1), (std::vector<uint8_t>{0, 0, 0, 0}));
    // The two numbers after the image say where its corner lies in the picture, and the rectangle
    // is in the picture's coordinates: (3, 2) less (1, 1) is pixel (2, 1) of the changes. The
    // rectangle's excess is cut off.
    EXPECT_EQ(pixel(gaugebench::crop(changes, 1, 1, {3, 2, 5, 5}), 0, 0), (std::vector<uint8_t>{0, 0xFF, 0, 0xFF}))
        << "a part of the changes, cropped where it lies in the picture";

    picture[5 * 8 + 7] = 0x40000000u;  // a changed pixel that is not opaque: only the whole rectangle says it
    const auto translucent = copy.take(picture.data(), 8, 6, {{0, 0, 8, 6}});
    ASSERT_EQ(rects_of(translucent), (std::vector<PixelRect>{{7, 5, 1, 1}}));
    // A transparent pixel in the changes means "leave as it was", and drawing a translucent one
    // over the old would mix the two. An empty image therefore says that the rectangle must be
    // sent whole.
    EXPECT_EQ(translucent[0].changes.width, 0);
}

TEST(PatchPicture, WebPIsLosslessTransparentPixelsIncluded)
{
    gaugebench::Image picture;
    picture.width = 23;
    picture.height = 17;
    for (int i = 0; i < picture.width * picture.height; ++i) {
        const bool changed = i % 7 == 0;  // the rest: transparent, as in a frame's changes
        // The casts keep the low eight bits, so at pixel 56 the red is 280 - 256 = 24. Varied
        // colours beside fully zero pixels show whether the encoder alters either.
        const uint8_t rgba[4] = {static_cast<uint8_t>(changed ? i * 5 : 0), static_cast<uint8_t>(changed ? i : 0),
                                 static_cast<uint8_t>(changed ? 255 - i % 256 : 0), static_cast<uint8_t>(changed ? 255 : 0)};
        picture.rgba.insert(picture.rgba.end(), rgba, rgba + 4);
    }
    const std::vector<uint8_t> webp = gaugebench::encode_patch(picture, gaugebench::PatchFormat::WebP);
    ASSERT_GT(webp.size(), 12u);
    // A WebP file starts with RIFF, four bytes of size, and then WEBP at offset 8.
    EXPECT_EQ(std::memcmp(&webp[0], "RIFF", 4), 0);
    EXPECT_EQ(std::memcmp(&webp[8], "WEBP", 4), 0);
    int width = 0, height = 0;
    // The decoder allocates this buffer itself, and it has to be given back with WebPFree.
    uint8_t* decoded = WebPDecodeRGBA(webp.data(), webp.size(), &width, &height);
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(width, 23);
    EXPECT_EQ(height, 17);
    // Compares all 23 * 17 * 4 = 1564 bytes. Lossy coding, or dropping the colour under
    // transparent pixels, would show here.
    EXPECT_TRUE(std::equal(picture.rgba.begin(), picture.rgba.end(), decoded)) << "every byte as it was";
    WebPFree(decoded);
}

TEST(PatchPicture, AThumbnailAveragesWhatItCoversAndKeepsTheAspect)
{
    gaugebench::Image picture;
    picture.width = 8;
    picture.height = 4;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) {  // the left half white, the right transparent but for a red column
            const bool white = x < 4, red = x == 6;
            const uint8_t rgba[4] = {static_cast<uint8_t>(white || red ? 255 : 0), static_cast<uint8_t>(white ? 255 : 0),
                                     static_cast<uint8_t>(white ? 255 : 0), static_cast<uint8_t>(white || red ? 255 : 0)};
            picture.rgba.insert(picture.rgba.end(), rgba, rgba + 4);
        }
    // The longer side becomes 2, so each new pixel covers a block of 4 by 4 old ones and the
    // proportions give a height of 1.
    const gaugebench::Image small = gaugebench::shrink_to_fit(picture, 2);
    ASSERT_EQ(small.width, 2);
    ASSERT_EQ(small.height, 1);
    // The left block is white throughout, so averaging must return it unchanged.
    EXPECT_EQ(pixel(small, 0, 0), (std::vector<uint8_t>{255, 255, 255, 255}));
    // In the right block the red column is 4 of 16 pixels, and 255 / 4 rounds to an alpha of 64.
    // Red stays 255 because colours are weighted by their alpha; a plain average would darken it.
    EXPECT_EQ(pixel(small, 1, 0), (std::vector<uint8_t>{255, 0, 0, 64}))
        << "a quarter covered, its colour the red alone (transparent pixels carry no colour)";
    EXPECT_EQ(gaugebench::shrink_to_fit(picture, 8).rgba, picture.rgba) << "never enlarged";
    // At a width of 3 the exact height would be 4 * 3 / 8 = 1.5; it becomes 1.
    EXPECT_EQ(gaugebench::shrink_to_fit(picture, 3).width, 3);
    EXPECT_EQ(gaugebench::shrink_to_fit(picture, 3).height, 1);
}

// A client's queue, from the frame loop's publishes to what its sender takes.
TEST(ClientQueue, UpToDateGetsChangedPixelsBehindGetsTheLatestPicture)
{
    ServedPanel p;
    const gaugebench::PanelViews views = gaugebench::list_views(p.panel);
    const gaugebench::PanelBox box = views.windows[0].box;
    // The picture is the whole panel's, and the view's box need not start at its corner, so it is
    // made large enough to reach the box's far edge.
    const int width = box.x + box.width, height = box.y + box.height;
    std::vector<uint32_t> picture(static_cast<size_t>(width) * height, 0xFF102030u);
    gaugebench::FramePublisher publisher(views);
    // Published before there is a client. One that joins later still gets the full view on its
    // first take, so it never starts from changes to a picture it does not have.
    publisher.publish(picture.data(), width, height, {}, views);
    int wakes = 0;
    const auto queue = publisher.add_client("window/0", gaugebench::PatchFormat::WebP, [&] { ++wakes; });

    auto first = queue->take(publisher.picture());
    ASSERT_TRUE(first);
    EXPECT_NE(first->view_text.find("\"width\":" + std::to_string(box.width)), std::string::npos);
    ASSERT_EQ(first->patches.size(), 1u);
    // Patches of the panel's own picture are placed in the panel's coordinates, not in the view's.
    EXPECT_EQ(first->patches[0].rect, (PixelRect{box.x, box.y, box.width, box.height})) << "all of the view first";
    EXPECT_FALSE(queue->take(publisher.picture())) << "nothing more waits";

    const PixelRect all{0, 0, width, height};
    // The pixel in column box.x + 7 of row box.y + 5, inside the view so that the change concerns
    // this client.
    const size_t at = static_cast<size_t>(box.y + 5) * width + box.x + 7;
    picture[at] = 0xFFFF0000u;
    publisher.publish(picture.data(), width, height, {all}, views);
    picture[at] = 0xFF00FF00u;  // again before the client took the first change: it is behind
    publisher.publish(picture.data(), width, height, {all}, views);
    // One wake for each of the two publishes; joining the publisher caused none.
    EXPECT_EQ(wakes, 2);
    const auto behind = queue->take(publisher.picture());
    ASSERT_TRUE(behind);
    EXPECT_TRUE(behind->view_text.empty()) << "the view did not change";
    // The first change was queued with its pixels. The second came while that one still waited, so
    // it is not queued as a further change; its place is noted and cut from the latest picture
    // when the client takes. The order matters, as the page draws one over the other.
    ASSERT_EQ(behind->patches.size(), 2u);
    EXPECT_EQ(behind->patches[0].kind, gaugebench::PatchKind::Changes);
    EXPECT_EQ(pixel(behind->patches[0].image, 0, 0), (std::vector<uint8_t>{0xFF, 0, 0, 0xFF}));
    EXPECT_EQ(behind->patches[1].kind, gaugebench::PatchKind::Whole) << "then the latest picture over it";
    EXPECT_EQ(behind->patches[1].frame, behind->patches[0].frame + 1);
    // Pixel (0, 0) of the whole patch is the changed one, so it covers the part that changed and
    // not the entire view.
    EXPECT_EQ(pixel(behind->patches[1].image, 0, 0), (std::vector<uint8_t>{0, 0xFF, 0, 0xFF}));

    gaugebench::PanelView cp1251 = views.windows[0];
    cp1251.title = "\xCF\xE0\xED\xE5\xEB\xFC";  // a panel.cfg's title in its own code page
    // The title's bytes are not UTF-8 as they stand; the message must still be made rather than
    // fail on them.
    EXPECT_NE(gaugebench::view_message(cp1251).find("\"title\""), std::string::npos);

    // The publisher forgets the queue, while the shared pointer held here keeps the object itself
    // alive.
    publisher.remove_client(queue.get());
    EXPECT_EQ(publisher.clients(), 0u);
}

// A page that says its size: its view drawn at that size, shared by the
// pages of the same view at the same scale, within the limits; presses mapped back.
TEST(ClientQueue, APageThatSaysItsSizeIsSentItsViewDrawnAtThatSize)
{
    ServedPanel p;
    const gaugebench::PanelViews views = gaugebench::list_views(p.panel);
    gaugebench::PanelRenderer renderer;
    const std::vector<PixelRect> all = renderer.update(p.panel, p.bench, {});
    gaugebench::FramePublisher publisher(views);
    // One turn of the frame loop with nothing changed in the panel: publish first, then draw the
    // scaled views that pages asked for.
    auto frame = [&] {
        publisher.publish(renderer.argb(), renderer.width(), renderer.height(), {}, views);
        publisher.draw_scaled(p.panel, p.bench, false);
    };
    publisher.publish(renderer.argb(), renderer.width(), renderer.height(), all, views);
    const gaugebench::PanelBox box = gaugebench::find_view(views, "gauge/GIK_2K2")->box;  // at its bitmap's size
    auto size = [](int w, int h, int ratio_milli) {
        ClientMessage m;
        m.kind = ClientMessage::Kind::Size;
        m.x = w;
        m.y = h;
        m.pixel_ratio_milli = ratio_milli;
        return m;
    };
    // Joins and takes the first picture at once, so what a later take returns comes from the size
    // the page said.
    auto page = [&](const ClientMessage& said) {
        auto queue = publisher.add_client("gauge/GIK_2K2", gaugebench::PatchFormat::WebP, [] {});
        queue->take(publisher.picture());  // the panel's own pixels first
        publisher.set_screen(*queue, said);
        return queue;
    };
    const auto sharp = page(size(box.width, box.height, 2000));
    // The new width is told before any drawing at that size exists; the pixels follow after the
    // next frame.
    const auto first = sharp->take(publisher.picture());
    ASSERT_TRUE(first);
    EXPECT_NE(first->view_text.find("\"width\":" + std::to_string(2 * box.width)), std::string::npos) << first->view_text;
    frame();
    const auto drawn = sharp->take(publisher.picture());
    ASSERT_TRUE(drawn);
    ASSERT_EQ(drawn->patches.size(), 1u);
    // A scaled drawing has coordinates of its own that start at 0, 0, unlike patches of the
    // panel's picture.
    EXPECT_EQ(drawn->patches[0].rect, (PixelRect{0, 0, 2 * box.width, 2 * box.height})) << "all of it, once drawn";
    EXPECT_NE(drawn->patches[0].source, 0u) << "not the panel's own picture";
    gaugebench::RenderOptions twice;
    twice.scale = 2;
    // The same gauge, second in window 0, drawn by itself at twice the size as the reference.
    const gaugebench::Image want = gaugebench::render_gauge(*p.panel.windows()[0].gauges[1].gauge, twice);
    const gaugebench::Image& got = drawn->patches[0].image;
    ASSERT_EQ(got.width, want.width);
    int differing = 0;
    // Counts a difference only where the reference is fully opaque, because the gauge drawn alone
    // has nothing behind its open parts.
    for (int y = 0; y < got.height; ++y)
        for (int x = 0; x < got.width; ++x)
            differing += want.at(x, y).a == 255 && !(want.at(x, y) == got.at(x, y));
    EXPECT_EQ(differing, 0);

    EXPECT_EQ(sharp->panel_point(0, 0), std::make_pair(box.x, box.y));
    // Points are halved and rounded down: row 3 becomes 1, and the last column 2 * width - 1
    // becomes width - 1. A point one column further is outside the view and has no place on the
    // panel.
    EXPECT_EQ(sharp->panel_point(2 * box.width - 1, 3), std::make_pair(box.x + box.width - 1, box.y + 1));
    EXPECT_EQ(sharp->panel_point(2 * box.width, 0), std::nullopt);

    // Twice the room at ratio 1 is as many device pixels as the plain room at ratio 2, so both
    // pages come to the same scale and share a drawing.
    const auto same = page(size(box.width * 2, box.height * 2, 1000));
    EXPECT_EQ(same->scaled(), sharp->scaled()) << "the same scale: one drawing";
    EXPECT_EQ(page(size(box.width, box.height, 1000))->scaled(), nullptr) << "no larger than the view";
    std::vector<std::shared_ptr<gaugebench::ClientQueue>> more;
    // Each ratio asks for a scale of its own. The drawing at scale 2 already holds one place, so
    // of these kMaxScaledViews pages the last finds none left.
    for (int ratio = 3; ratio < 3 + static_cast<int>(gaugebench::kMaxScaledViews); ++ratio)
        more.push_back(page(size(box.width, box.height, ratio * 1000)));
    EXPECT_NE(more[more.size() - 2]->scaled(), nullptr);
    EXPECT_EQ(more.back()->scaled(), nullptr) << "past the limit: the panel's own pixels";
    EXPECT_FALSE(more.back()->take(publisher.picture())) << "nothing sent again: it stays on the panel's pixels";
    // Removing the page does not yet free its drawing; that happens in the next frame, which is
    // why the larger size is asked for only after it.
    publisher.remove_client(more[0].get());
    frame();  // the drawing no page uses is dropped: room for another
    publisher.set_screen(*more.back(), size(box.width, box.height, 9000));
    EXPECT_NE(more.back()->scaled(), nullptr);
}

TEST(PanelInput, AFloodingPageHasItsPressesCappedButItsButtonComesUp)
{
    const gaugetest::ScratchFolder scratch("panel_input_flood");
    // The panel has no gauge at all: the cap counts presses before it matters whether they hit
    // something.
    std::ofstream(scratch.path() / "panel.cfg") << "[Window00]\nsize_mm=50,50\n";
    std::ofstream(scratch.path() / "s.toml") << "[flight]\nsteps = [ { hold = 1 } ]\n";
    gaugebench::RunOptions options;
    options.modules_dir = std::filesystem::path(gaugetest::module_path("panel_gauges")).parent_path().string();
    options.panel_path = (scratch.path() / "panel.cfg").string();
    options.scenario_path = (scratch.path() / "s.toml").string();
    options.out_dir = (scratch.path() / "out").string();
    gaugebench::RunSetup setup(options);
    gaugebench::PanelInput input(setup);
    // The client number tells pages apart. Press and release share one, so the release arrives at
    // a page that has used up its cap.
    gaugebench::PanelPress press, release, other;
    press.client = release.client = 1;
    press.message.kind = ClientMessage::Kind::Press;
    press.view = gaugebench::list_views(*setup.panel).windows.at(0);
    release.message.kind = ClientMessage::Kind::Release;
    other.client = 2;
    int taken = 0;
    // push says whether the input was taken, and the sum counts those that were.
    for (int i = 0; i < 100; ++i)
        taken += input.push(press);
    EXPECT_EQ(taken, gaugebench::kInputsPerFrame);
    // A release dropped by the cap would leave the button held down, so one is let through for
    // each pointer. A second for the same pointer adds nothing and is refused, which keeps the
    // flood bounded.
    EXPECT_TRUE(input.push(release)) << "past the cap a release still comes";
    EXPECT_FALSE(input.push(release)) << "once";
    gaugebench::PanelPress second_finger = release;
    second_finger.message.pointer = 1;
    EXPECT_TRUE(input.push(second_finger)) << "each finger's release comes";
    EXPECT_FALSE(input.push(second_finger));
    EXPECT_TRUE(input.push(other)) << "another page has its own cap";
    // Marked with close, this is the page going away. It is taken even though this pointer's
    // release has already come.
    gaugebench::PanelPress left = release;
    left.close = true;
    EXPECT_TRUE(input.push(left)) << "a page's leaving always comes";
    std::vector<gaugebench::PanelTap> taps;
    // Taking hands over what has gathered and starts a new count for each page, as the push after
    // it shows.
    input.take(taps);
    EXPECT_EQ(taps.size(), static_cast<size_t>(gaugebench::kInputsPerFrame) + 4);  // the cap, two releases, the other page, the leaving
    EXPECT_EQ(taps.back().action, gaugebench::PanelTap::Action::Leave);
    EXPECT_TRUE(input.push(press)) << "a new frame, a new cap";

    gaugebench::PanelPress night = press;
    night.message.kind = ClientMessage::Kind::Night;
    night.message.on = true;
    // The switch is pushed like a press, but it sets the run's options instead of becoming a tap.
    // The one tap that follows is the press pushed after the first take.
    input.push(night);
    taps.clear();
    input.take(taps);
    EXPECT_EQ(taps.size(), 1u) << "the press; the night switch is no tap";
    EXPECT_TRUE(setup.options.night) << "a page's night lighting is the run's";
    EXPECT_TRUE(gaugebench::list_views(*setup.panel, true).windows[0].night);
}

TEST(PendingRects, HeldOnesDropAndTooManyBecomeOne)
{
    std::vector<PixelRect> list;
    // The last number is the most rectangles the list may hold.
    gaugebench::add_rect(list, {10, 10, 5, 5}, 3);
    gaugebench::add_rect(list, {11, 11, 2, 2}, 3);  // held by the first
    gaugebench::add_rect(list, {0, 0, 0, 4}, 3);    // empty
    EXPECT_EQ(list, (std::vector<PixelRect>{{10, 10, 5, 5}}));
    // This one spans 8 to 17 both ways and so contains the first, 10 to 14, which is dropped as it
    // no longer adds anything.
    gaugebench::add_rect(list, {8, 8, 10, 10}, 3);  // holds the first
    EXPECT_EQ(list, (std::vector<PixelRect>{{8, 8, 10, 10}}));
    gaugebench::add_rect(list, {0, 0, 1, 1}, 3);
    gaugebench::add_rect(list, {30, 0, 2, 2}, 3);
    EXPECT_EQ(list.size(), 3u);
    // The list already holds its three. The box around all four reaches 30 + 2 = 32 to the right
    // and 40 + 1 = 41 down; it covers more than was asked, but loses nothing and keeps the list
    // short.
    gaugebench::add_rect(list, {0, 40, 1, 1}, 3);  // a fourth: their bounding box
    EXPECT_EQ(list, (std::vector<PixelRect>{{0, 0, 32, 41}}));
}

}  // namespace
