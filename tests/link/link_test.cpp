// The link: its datagrams read and refused, its settings, the benches it
// admits, the key events it applies exactly once, and the module in a bench
// with a real socket on the loopback.
#include "frame/host_tokens.h"
#include "frame/key_events.h"
#include "frame/link_protocol.h"
#include "frame/records.h"
#include "link/link_lamp.h"
#include "link/link_service.h"
#include "tests/support/record_checks.h"
#include "tests/support/test_support.h"

#include <cstring>
#include <string>
#include <vector>

#if !defined(_WIN32)
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace {

using Bytes = std::vector<uint8_t>;

// The buffer starts at the largest datagram and is cut to the size the writer returns. A refused
// write returns 0, so the result is then empty and the reader answers kReadShort.
Bytes subscribe_datagram(uint32_t session, uint32_t keys_done, const std::vector<int32_t>& tokens)
{
    Bytes b(link_wire::kMaxDatagramBytes);
    b.resize(link_wire::write_subscribe(b.data(), b.size(), session, keys_done, tokens.data(),
                                        static_cast<uint32_t>(tokens.size())));
    return b;
}

// The buffer is exactly one key datagram long. Sequences have to start at 1, because the reader
// refuses 0.
Bytes key_datagram(uint32_t session, uint32_t sequence, uint32_t event, uint32_t value = 0)
{
    Bytes b(link_wire::kKeyBytes);
    b.resize(link_wire::write_key(b.data(), b.size(), session, sequence, event, value));
    return b;
}

// ---- the reader --------------------------------------------------------------

TEST(LinkWire, WrittenDatagramsReadBackFieldForField)
{
    link_wire::Message m{};
    // 1023 is the largest token the reader takes; the refusal cases further down show 1024 turned
    // away.
    const Bytes s = subscribe_datagram(7, 3, {23, 74, 1023});
    // An assertion rather than an expectation: after a failed read the fields of m would say
    // nothing, so the test stops here.
    ASSERT_EQ(link_wire::kReadOk, link_wire::read(s.data(), s.size(), &m));
    EXPECT_EQ(link_wire::kSubscribe, m.kind);
    EXPECT_EQ(7u, m.session);
    EXPECT_EQ(3u, m.keys_done);
    ASSERT_EQ(3u, m.count);
    EXPECT_EQ(1023, m.tokens[2]);

    const Bytes k = key_datagram(7, 9, key_event::kComWholeUp, 5);
    ASSERT_EQ(link_wire::kReadOk, link_wire::read(k.data(), k.size(), &m));
    EXPECT_EQ(link_wire::kKey, m.kind);
    EXPECT_EQ(9u, m.sequence);
    EXPECT_EQ(key_event::kComWholeUp, m.event);
    EXPECT_EQ(5u, m.value);

    // The second value has a negative type and bytes with the high bit set at both ends, so a lost
    // sign or a reordering of the eight bytes would show.
    link_wire::Value values[2] = {{23, 3, {1, 2, 3, 4, 5, 6, 7, 8}}, {74, -1, {0xFF, 0, 0, 0, 0, 0, 0, 0x80}}};
    Bytes f(link_wire::kMaxDatagramBytes);
    f.resize(link_wire::write_frame(f.data(), f.size(), 7, 1234, 9, 2, values, 2));
    // A frame is a fixed part plus one fixed-size record per value, so two values add exactly 2 *
    // kValueBytes.
    ASSERT_EQ(link_wire::kFrameBytes + 2 * link_wire::kValueBytes, f.size());
    ASSERT_EQ(link_wire::kReadOk, link_wire::read(f.data(), f.size(), &m));
    EXPECT_EQ(1234u, m.frame);
    EXPECT_EQ(9u, m.keys_done);
    EXPECT_EQ(2u, m.keys_refused);
    ASSERT_EQ(2u, m.count);
    EXPECT_EQ(-1, m.values[1].type);
    EXPECT_EQ(0, std::memcmp(values[1].bytes, m.values[1].bytes, 8));
    EXPECT_EQ(0, std::memcmp(values[0].bytes, m.values[0].bytes, 8));
}

// Each case starts from a datagram that reads well and spoils it in one respect, so that the
// expected result points at one check of the reader. Where two checks could object, the case also
// fixes which comes first.
TEST(LinkWire, RefusesEveryMalformedDatagram)
{
    const Bytes good_subscribe = subscribe_datagram(7, 0, {23, 74});
    const Bytes good_key = key_datagram(7, 1, key_event::kComWholeUp);
    struct Case {
        const char* what;
        Bytes bytes;
        link_wire::ReadResult expected;
    };
    // The datagram is taken by value, so the good one stays as it was for the cases that follow;
    // calls can be nested to change two bytes.
    auto changed = [](Bytes b, size_t at, uint8_t value) {
        b[at] = value;
        return b;
    };
    auto cut = [](Bytes b, size_t size) {
        b.resize(size);
        return b;
    };
    auto grown = [](Bytes b) {
        b.push_back(0);
        // Only the low byte of the length is written, which is enough while the datagram stays
        // under 256 bytes.
        b[6] = static_cast<uint8_t>(b.size());  // the length field agrees: only the kind's size is wrong
        return b;
    };
    // Offsets used here: 4 version, 5 kind, 6 length, 8 session, 12 a key's sequence, 16 a
    // subscribe's token count, 18 its reserved field, 20 its first token. Numbers are low byte
    // first: 0 at 20 and 4 at 21 make 4 * 256 = 1024, and 0x80 at 23 sets the sign. A count of 65
    // also disagrees with the length, yet kReadBadField is expected, so the limit on the count
    // must be checked before the length it implies.
    const Case cases[] = {
        {"empty", {}, link_wire::kReadShort},
        {"half a header", cut(good_key, 6), link_wire::kReadShort},
        {"not ours", changed(good_key, 0, 'X'), link_wire::kReadNotLink},
        {"version 2", changed(good_key, 4, 2), link_wire::kReadWrongVersion},
        {"version 0", changed(good_key, 4, 0), link_wire::kReadWrongVersion},
        {"kind 9", changed(good_key, 5, 9), link_wire::kReadUnknownKind},
        {"length field too long", changed(good_key, 6, 25), link_wire::kReadWrongLength},
        {"cut, length field as it was", cut(good_key, 20), link_wire::kReadWrongLength},
        {"key a byte long", grown(good_key), link_wire::kReadWrongLength},
        {"subscribe a byte long", grown(good_subscribe), link_wire::kReadWrongLength},
        {"subscribe counting a third token", changed(good_subscribe, 16, 3), link_wire::kReadWrongLength},
        {"subscribe of 65 tokens", changed(good_subscribe, 16, 65), link_wire::kReadBadField},
        {"reserved field set", changed(good_subscribe, 18, 1), link_wire::kReadBadField},
        {"token 0", changed(changed(good_subscribe, 20, 0), 21, 0), link_wire::kReadBadField},
        {"token 1024", changed(changed(good_subscribe, 20, 0), 21, 4), link_wire::kReadBadField},
        {"negative token", changed(good_subscribe, 23, 0x80), link_wire::kReadBadField},
        {"session 0", changed(good_key, 8, 0), link_wire::kReadBadField},
        {"key sequence 0", changed(good_key, 12, 0), link_wire::kReadBadField},
    };
    // The first case passes size 0 and possibly a null pointer, since an empty vector need not
    // have storage; the reader must decide on the size before it touches the bytes.
    for (const Case& c : cases) {
        link_wire::Message m{};
        EXPECT_EQ(c.expected, link_wire::read(c.bytes.data(), c.bytes.size(), &m))
            << c.what << ": " << link_wire::read_result_text(link_wire::read(c.bytes.data(), c.bytes.size(), &m));
    }
}

TEST(LinkWire, WritersRefuseWhatDoesNotFit)
{
    // One byte less than a key datagram needs: the writer must return 0 and not write a part of
    // it.
    uint8_t small[link_wire::kKeyBytes - 1];
    EXPECT_EQ(0u, link_wire::write_key(small, sizeof small, 1, 1, 1, 1));
    // The tokens are valid and the 4096 bytes are ample, so the refusal can only come from the
    // count. The last call passes the same buffer with one token fewer and succeeds.
    std::vector<int32_t> tokens(link_wire::kMaxTokens + 1, 23);
    Bytes b(4096);
    EXPECT_EQ(0u, link_wire::write_subscribe(b.data(), b.size(), 1, 0, tokens.data(), link_wire::kMaxTokens + 1));
    EXPECT_NE(0u, link_wire::write_subscribe(b.data(), b.size(), 1, 0, tokens.data(), link_wire::kMaxTokens));
}

// ---- the parameter string ----------------------------------------------------

TEST(LinkParameters, ReadsPortAndAllowList)
{
    struct Case {
        const char* text;
        bool good;
        uint16_t port;
        std::vector<uint32_t> allowed;
    };
    const Case cases[] = {
        {nullptr, true, 5760, {}},
        {"", true, 5760, {}},
        {" port=6000", true, 6000, {}},
        {"port=1", true, 1, {}},
        {"port=65535", true, 65535, {}},
        {"port=5761, allow=192.168.1.20,192.168.1.21", true, 5761, {0xC0A80114, 0xC0A80115}},
        {"allow=10.0.0.2, 10.0.0.3 port=7000", true, 7000, {0x0A000002, 0x0A000003}},
        {"allow=0.0.0.0", true, 5760, {0}},
        {"port=0", false, 0, {}},
        {"port=65536", false, 0, {}},
        {"port=57a", false, 0, {}},
        {"port=", false, 0, {}},
        {"port=0000005760", false, 0, {}},
        {"10.0.0.2", false, 0, {}},  // an address with no allow= before it
        {"allow=10.0.0", false, 0, {}},
        {"allow=10.0.0.256", false, 0, {}},
        {"allow=10.0.0.2.5", false, 0, {}},
        {"allow=10..0.2", false, 0, {}},
        {"allow=1.1.1.1,2.2.2.2,3.3.3.3,4.4.4.4,5.5.5.5,6.6.6.6,7.7.7.7,8.8.8.8,9.9.9.9", false, 0, {}},
        {"Port=5760", false, 0, {}},
        {"bind=0.0.0.0", false, 0, {}},
    };
    for (const Case& c : cases) {
        LinkSettings s{};
        const char* shown = c.text ? c.text : "(null)";
        // A wrong verdict ends the whole test, so the cases after it are not tried.
        ASSERT_EQ(c.good, link_parse_parameters(c.text, &s)) << shown;
        if (!c.good)
            continue;
        EXPECT_EQ(c.port, s.port) << shown;
        // Building a vector from the first allowed_count entries compares number, values and order
        // in one step.
        EXPECT_EQ(c.allowed, std::vector<uint32_t>(s.allowed, s.allowed + s.allowed_count)) << shown;
    }
}

TEST(LinkParameters, LoopbackAlwaysOthersOnlyWhenAllowed)
{
    LinkSettings none{}, some{};
    ASSERT_TRUE(link_parse_parameters(nullptr, &none));
    ASSERT_TRUE(link_parse_parameters("allow=192.168.1.20", &some));
    EXPECT_TRUE(link_loopback_only(none));
    EXPECT_FALSE(link_loopback_only(some));
    for (const LinkSettings* s : {&none, &some}) {
        EXPECT_TRUE(link_address_allowed(*s, kLinkLoopback));
        EXPECT_TRUE(link_address_allowed(*s, 0x7F000102));
        EXPECT_FALSE(link_address_allowed(*s, 0xC0A80115));
    }
    EXPECT_FALSE(link_address_allowed(none, 0xC0A80114));
    EXPECT_TRUE(link_address_allowed(some, 0xC0A80114));
}

TEST(LinkKeys, OnlyTheEventsOurGaugesSend)
{
    using namespace key_event;
    for (uint32_t e : {kComWholeDown, kComWholeUp, kComFractionDown, kComFractionUp, kNavWholeDown, kNavWholeUp,
                       kNavFractionDown, kNavFractionUp, kAdfStationAudio, kPressureSettingUp, kPressureSettingDown,
                       kAdfFrequencyBelow1000, kAdfFrequencyFrom1000})
        EXPECT_TRUE(link_key_event_allowed(e)) << e;
    // 0 and 0xFFFFFFFF are the two ends of the range, so a check with only one bound would let one
    // of them through.
    for (uint32_t e : {0u, 65535u, 65635u, 65644u, 65850u, 65852u, 65882u, 65885u, 66121u, 66124u, 0xFFFFFFFFu})
        EXPECT_FALSE(link_key_event_allowed(e)) << e;
}

// ---- the link's work, with a stand-in host -----------------------------------

struct Sent {
    uint32_t address;
    uint16_t port;
    link_wire::Message message;
};

// A link with a host whose variables are the token times 1.5 (type 3), and
// which keeps the key events it was sent.
class LinkServiceTest : public ::testing::Test {
protected:
    // The default sender is on the loopback, which is admitted without being in the allow list.
    static constexpr uint32_t kBench = kLinkLoopback;
    static constexpr uint16_t kBenchPort = 40000;

    void SetUp() override
    {
        // The list is static and outlives each fixture object, so without this a test would see
        // the keys of the one before it.
        keys().clear();
        ASSERT_TRUE(link_parse_parameters("allow=192.168.1.20", &state.settings));
        link_reset(&state);
    }

    // The host's trigger is a plain function with no context argument, so it cannot reach the
    // fixture object; the list it writes to has to be static.
    static std::vector<std::pair<uint32_t, uint32_t>>& keys()
    {
        static std::vector<std::pair<uint32_t, uint32_t>> k;
        return k;
    }
    static void lookup(MODULE_VAR* var)
    {
        // Each token gets a value of its own, so a value sent under the wrong token is noticed:
        // token 10 would give 15.0.
        var->var_type = 3;
        var->var_value.n = var->id * 1.5;
    }
    static uint32_t trigger(uint32_t event, uint32_t value)
    {
        keys().emplace_back(event, value);
        return 0;
    }
    static void send(void* context, uint32_t address, uint16_t port, const uint8_t* data, size_t size)
    {
        Sent s{address, port, {}};
        // A failed assertion returns from this function only. The datagram is then not recorded,
        // and the caller's check on the number sent fails as well.
        ASSERT_EQ(link_wire::kReadOk, link_wire::read(data, size, &s.message));
        static_cast<std::vector<Sent>*>(context)->push_back(s);
    }

    void receive(const Bytes& b, uint32_t address = kBench, uint16_t port = kBenchPort)
    {
        link_receive(&state, host, address, port, b.data(), b.size());
    }
    std::vector<Sent> frame()
    {
        std::vector<Sent> sent;
        // The vector is a local passed as the callback's context, so the link has to make its
        // sends before this call returns and must not keep the pointer.
        link_send_frame(&state, host, send, &sent);
        return sent;
    }

    LinkState state{};
    const LinkHost host{lookup, trigger};
};

TEST_F(LinkServiceTest, SendsEachSubscriberItsValuesAsLookupVarLeftThem)
{
    // With no subscriber nothing is sent, but the call still counts as a frame, which is why the
    // next one is expected to be number 2.
    EXPECT_TRUE(frame().empty());
    receive(subscribe_datagram(11, 0, {host_token::kComFrequency, host_token::kAltitude}));
    const std::vector<Sent> sent = frame();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(kBench, sent[0].address);
    EXPECT_EQ(kBenchPort, sent[0].port);
    const link_wire::Message& m = sent[0].message;
    EXPECT_EQ(link_wire::kFrame, m.kind);
    EXPECT_EQ(11u, m.session);
    EXPECT_EQ(2u, m.frame);
    ASSERT_EQ(2u, m.count);
    // Values come back in the order the tokens were subscribed, so altitude, asked for second, is
    // at index 1.
    EXPECT_EQ(host_token::kAltitude, m.values[1].token);
    EXPECT_EQ(3, m.values[1].type);
    double altitude = 0;
    std::memcpy(&altitude, m.values[1].bytes, 8);
    // Exact comparison is right here: both sides are the same multiplication, and the bytes are
    // carried over unchanged.
    EXPECT_EQ(host_token::kAltitude * 1.5, altitude);
}

TEST_F(LinkServiceTest, AppliesEachKeyOnceInSequenceThroughResends)
{
    receive(subscribe_datagram(11, 0, {host_token::kComFrequency}));
    using namespace key_event;
    // The link applies a key only when its sequence is one more than the last done. Here 1 is
    // applied and its resend dropped; 3 is passed over while 2 is due; 2 and then 3 are applied;
    // the late 2 is dropped. That leaves three events and keys_done at 3.
    receive(key_datagram(11, 1, kComWholeUp));
    receive(key_datagram(11, 1, kComWholeUp));      // a resend: its acknowledgement was lost
    receive(key_datagram(11, 3, kComFractionUp));   // before 2: waits for 2's resend
    receive(key_datagram(11, 2, kNavWholeDown, 4));
    receive(key_datagram(11, 3, kComFractionUp));
    receive(key_datagram(11, 2, kNavWholeDown, 4));
    // Sequence 4 would be the next one due, so nothing but the session number keeps this key out.
    receive(key_datagram(12, 4, kComWholeUp));      // another session: not this bench's
    const std::vector<std::pair<uint32_t, uint32_t>> expected = {{kComWholeUp, 0}, {kNavWholeDown, 4}, {kComFractionUp, 0}};
    EXPECT_EQ(expected, keys());
    const std::vector<Sent> sent = frame();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(3u, sent[0].message.keys_done);
    EXPECT_EQ(0u, sent[0].message.keys_refused);

    // Subscribing again (every second) keeps what was done, whatever the bench holds acknowledged.
    receive(subscribe_datagram(11, 1, {host_token::kComFrequency}));
    // The bench just reported 1 acknowledged while the link had done 3. Had the link gone back to
    // 1, this key 2 would be applied a second time.
    receive(key_datagram(11, 2, kNavWholeDown, 4));
    EXPECT_EQ(expected, keys());
}

TEST_F(LinkServiceTest, RefusesOtherEventsButCountsThemDone)
{
    // A subscription without tokens is valid, and its frames still go out, because they carry the
    // key acknowledgements.
    receive(subscribe_datagram(11, 0, {}));
    // A refused key must still move the sequence on. Otherwise key 2 would wait for 1 without end,
    // however often the bench sent it again.
    receive(key_datagram(11, 1, 65580));  // an event none of our gauges sends
    receive(key_datagram(11, 2, key_event::kPressureSettingUp));
    const std::vector<std::pair<uint32_t, uint32_t>> expected = {{key_event::kPressureSettingUp, 0}};
    EXPECT_EQ(expected, keys());
    const std::vector<Sent> sent = frame();
    ASSERT_EQ(1u, sent.size());
    // Done covers both keys, the refused one included; keys_refused tells the bench how many of
    // them had no effect.
    EXPECT_EQ(2u, sent[0].message.keys_done);
    EXPECT_EQ(1u, sent[0].message.keys_refused);
}

TEST_F(LinkServiceTest, ABenchStartedAgainGoesOnFromWhatItHoldsAcknowledged)
{
    receive(subscribe_datagram(11, 0, {}));
    receive(key_datagram(11, 1, key_event::kComWholeUp));
    // The new session starts from its own acknowledged count, 0, so its key 1 is due although key
    // 1 of session 11 was already done.
    receive(subscribe_datagram(21, 0, {}));  // a new session on the same address and port
    receive(key_datagram(21, 1, key_event::kComWholeDown));
    EXPECT_EQ(2u, keys().size());
    link_reset(&state);                      // the simulator started again
    // After the reset the link knows nothing of this bench, so the count in the subscription is
    // its starting point: key 1 is dropped as done and key 2 is applied, making three events in
    // all.
    receive(subscribe_datagram(21, 1, {}));  // the bench holds 1 acknowledged
    receive(key_datagram(21, 1, key_event::kComWholeDown));
    receive(key_datagram(21, 2, key_event::kComFractionDown));
    ASSERT_EQ(3u, keys().size());
    EXPECT_EQ(key_event::kComFractionDown, keys()[2].first);
}

TEST_F(LinkServiceTest, AdmitsOnlyAllowedAddressesSubscribedBenchesAndFourOfThem)
{
    receive(key_datagram(11, 1, key_event::kComWholeUp));  // not subscribed
    receive(subscribe_datagram(11, 0, {1}), 0xC0A80115);  // not allowed
    receive(key_datagram(11, 1, key_event::kComWholeUp), 0xC0A80115);
    EXPECT_TRUE(keys().empty());
    EXPECT_TRUE(frame().empty());
    // The header is well formed up to the length field, which claims 0xFFFF for a datagram of 12
    // bytes.
    const Bytes garbage = {'G', 'L', 'N', 'K', 1, 1, 0xFF, 0xFF, 1, 0, 0, 0};
    receive(garbage);
    EXPECT_EQ(0u, link_peer_count(state));

    receive(subscribe_datagram(11, 0, {1}), 0xC0A80114);
    // With the allowed address above, six benches ask for a place. The five here share address and
    // session and differ only in port, so the port is part of what tells benches apart.
    for (uint16_t port = 1; port <= 5; ++port)
        receive(subscribe_datagram(11, 0, {1}), kBench, port);
    EXPECT_EQ(4u, link_peer_count(state));
    EXPECT_EQ(4u, frame().size());
}

TEST_F(LinkServiceTest, ForgetsABenchSilentTooLong)
{
    receive(subscribe_datagram(11, 0, {1}));
    // No datagram arrives during the loop. The bench is still served in each of these
    // kLinkPeerSilenceFrames frames and is dropped in the one after.
    for (uint32_t i = 0; i < kLinkPeerSilenceFrames; ++i)
        ASSERT_EQ(1u, frame().size()) << i;
    EXPECT_TRUE(frame().empty());
    EXPECT_EQ(0u, link_peer_count(state));
}

// ---- the module in a bench, on the loopback ----------------------------------

TEST(LinkModule, RecordsOneGaugeWithItsLamp)
{
    gaugetest::ModuleBench mb("panel_link");
    const GAUGESLINKAGE* linkage = mb.module.linkage();
    EXPECT_EQ(linkage->ModuleID, 0x13);
    EXPECT_EQ(linkage->ModuleInit, linkage->ModuleDeinit);
    EXPECT_EQ(mb.module.import_table()->fnID, 0x0F);
    ASSERT_EQ(mb.module.gauge_names(), std::vector<std::string>{"Link"});
    const GAUGEHDR* h = mb.module.gauge_headers()[0];
    gaugetest::expect_plain_header(h, "Link", link_lamp::kSizeMm);
    const ELEMENT_HEADER* off = h->elements_list[0];
    EXPECT_EQ(ELEMENT_TYPE_STATIC_IMAGE, off->element_type);
    EXPECT_EQ(link_lamp::kOffBitmap, off->resource_id);
    EXPECT_EQ(FLAGS_PLAIN, off->image_flags);
    // The cast holds only if the element is an icon, so the type is checked before num_icons,
    // which a plain header does not have.
    const auto* lit = reinterpret_cast<const ELEMENT_ICON*>(off->next_element[0]);
    EXPECT_EQ(ELEMENT_TYPE_ICON, lit->header.element_type);
    EXPECT_EQ(link_lamp::kLitBitmaps, lit->header.resource_id);
    EXPECT_EQ(link_lamp::kLitImages, lit->num_icons);
    EXPECT_EQ(FLAGS_BRIGHT, lit->header.image_flags);
    EXPECT_EQ(nullptr, lit->header.next_element);
    // The parent rectangle is opened and closed with nothing between, so the gauge has no click
    // areas inside it.
    EXPECT_EQ(MOUSE_RECT_PARENT, h->mouse_rect[0].rect_type);
    EXPECT_EQ(MOUSE_RECT_END_PARENT, h->mouse_rect[1].rect_type);
    EXPECT_EQ(MOUSE_RECT_EOL, h->mouse_rect[2].rect_type);
}

#if !defined(_WIN32)
// A UDP socket of the test's own on the loopback.
class LoopbackSocket {
public:
    LoopbackSocket()
    {
        fd_ = socket(AF_INET, SOCK_DGRAM, 0);
        // Port 0 lets the system choose a free port; port() asks the socket afterwards which one
        // it got.
        sockaddr_in a = address(0);
        bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    }
    ~LoopbackSocket() { close(fd_); }
    uint16_t port() const
    {
        sockaddr_in a{};
        socklen_t n = sizeof a;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &n);
        return ntohs(a.sin_port);
    }
    void send_to(uint16_t port, const Bytes& b) const
    {
        sockaddr_in a = address(port);
        // Sent from the bound socket, so the link sees this socket's port as the sender and its
        // frames come back to receive().
        sendto(fd_, b.data(), b.size(), 0, reinterpret_cast<sockaddr*>(&a), sizeof a);
    }
    // The next datagram, waiting a second at most; empty when none came.
    Bytes receive() const
    {
        pollfd p{fd_, POLLIN, 0};
        // poll gives 0 when the second runs out and -1 on an error; both count as no datagram.
        if (poll(&p, 1, 1000) != 1)
            return {};
        Bytes b(2048);
        const ssize_t n = recv(fd_, b.data(), b.size(), 0);
        // recv returns -1 on failure, which as a size_t would ask for an enormous vector, so
        // anything not above 0 becomes empty.
        b.resize(n > 0 ? static_cast<size_t>(n) : 0);
        return b;
    }

private:
    static sockaddr_in address(uint16_t port)
    {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(port);
        return a;
    }
    int fd_ = -1;
};

// A port free a moment ago.
uint16_t free_port()
{
    // The socket closes when the function returns, which leaves the port for the link to bind.
    LoopbackSocket s;
    return s.port();
}

// Index 1 is the lit icon, which follows the static off image in the chain. The tests below expect
// -1 when the link is off, 0 when it waits and 1 when it sends.
int lamp_image(const gaugebench::Gauge& gauge) { return gauge.elements().at(1).icon_image; }

TEST(LinkModule, ServesABenchOnTheLoopbackAndShowsItsState)
{
    gaugetest::ModuleBench mb("panel_link");
    const uint16_t port = free_port();
    gaugebench::Gauge& link = mb.bench.add_gauge(mb.module, "Link", std::nullopt, "port=" + std::to_string(port));
    mb.bench.variables().set_bits(host_token::kComFrequency, 0x2345);
    mb.bench.run_frames(1);
    EXPECT_EQ(0, lamp_image(link)) << "waiting";

    LoopbackSocket bench;
    bench.send_to(port, subscribe_datagram(5, 0, {host_token::kComFrequency}));
    // The same key goes out twice before the frame runs, so both copies are waiting in the link's
    // socket; one event and keys_done 1 are expected.
    bench.send_to(port, key_datagram(5, 1, key_event::kComFractionUp));
    bench.send_to(port, key_datagram(5, 1, key_event::kComFractionUp));
    // A single frame must take in the subscription and the keys and also send the answer, since no
    // other frame runs before the reply is read.
    mb.bench.run_frames(1);
    EXPECT_EQ(1, lamp_image(link)) << "sending";
    const Bytes got = bench.receive();
    link_wire::Message m{};
    ASSERT_EQ(link_wire::kReadOk, link_wire::read(got.data(), got.size(), &m));
    EXPECT_EQ(1u, m.keys_done);
    ASSERT_EQ(1u, m.count);
    // The bench's own variables fill the expected value, so the test need not know how the bits
    // set above are represented in it.
    MODULE_VAR expected{};
    expected.id = host_token::kComFrequency;
    mb.bench.variables().fill(&expected);
    EXPECT_EQ(expected.var_type, m.values[0].type);
    EXPECT_EQ(0, std::memcmp(&expected.var_value, m.values[0].bytes, 8));
    ASSERT_EQ(1u, mb.bench.key_events(key_event::kComFractionUp).size());

    mb.bench.remove_gauge(link);  // the socket is closed: the port can be had again
    LoopbackSocket again;
    EXPECT_NE(0, again.port());
}

TEST(LinkModule, StaysOffOnABadParameterStringOrATakenPort)
{
    gaugetest::ModuleBench mb("panel_link");
    // The port is good and only the address is not: one bad part must turn the link off as a
    // whole, not leave it running on the rest.
    gaugebench::Gauge& bad = mb.bench.add_gauge(mb.module, "Link", std::nullopt, "port=5760 allow=nowhere");
    mb.bench.run_frames(1);
    EXPECT_EQ(-1, lamp_image(bad));
    mb.bench.remove_gauge(bad);

    // The port held by another socket (bound to the loopback as the link would be).
    int holder = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(0, bind(holder, reinterpret_cast<sockaddr*>(&a), sizeof a));
    socklen_t n = sizeof a;
    // This overwrites a with the bound address, so a.sin_port is now the port the system chose,
    // which the link is then told to use.
    getsockname(holder, reinterpret_cast<sockaddr*>(&a), &n);
    gaugebench::Gauge& taken =
        mb.bench.add_gauge(mb.module, "Link", std::nullopt, "port=" + std::to_string(ntohs(a.sin_port)));
    mb.bench.run_frames(1);
    EXPECT_EQ(-1, lamp_image(taken));
    // The holder has to stay open until the lamp has been checked; closed earlier, it would free
    // the port for the link.
    close(holder);
}
#endif

}  // namespace
