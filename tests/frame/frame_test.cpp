// The module frame on its own: a miniature module of two gauges defined in
// this test program, the standard routines, and the element-chain helpers.
#include "frame/records.h"
#include "tests/support/test_support.h"

#include <cmath>
#include <limits>
#include <vector>

namespace {

// One service call as a recorder saw it. The argument is wide enough for either a resource handle
// or a phase number, and is 0 for query and kill, which take none.
struct Call {
    const char* service;
    ELEMENT_HEADER* element;
    uintptr_t argument;
};
// At file scope because the recorders are plain functions with no context pointer; SetUp empties
// it so that no test sees another's calls.
std::vector<Call> calls;

void GAUGE_CALL record_query(ELEMENT_HEADER* e) { calls.push_back({"query", e, 0}); }
void GAUGE_CALL record_install(ELEMENT_HEADER* e, RESOURCE_HANDLE h) { calls.push_back({"install", e, reinterpret_cast<uintptr_t>(h)}); }
void GAUGE_CALL record_generate(ELEMENT_HEADER* e, uint32_t phase) { calls.push_back({"generate", e, phase}); }
void GAUGE_CALL record_kill(ELEMENT_HEADER* e) { calls.push_back({"kill", e, 0}); }

// Declared ahead because the references form a circle: each element points to its gauge header,
// and each header to its element list.
extern GAUGEHDR first_header;
extern GAUGEHDR second_header;

// The chain is written deepest element first, since each element takes the address of the list
// below it. Read from the top it runs background, second, third, at depths 0, 1 and 2; a null ends
// each list.
ELEMENT_ICON third = icon({3, {0, 0}, {0, 0}, FLAGS_LUMINOUS}, {0, 1, nullptr}, &first_header, nullptr);
ELEMENT_HEADER* third_list[] = {&third.header, nullptr};
ELEMENT_ICON second = icon({2, {0, 0}, {0, 0}, FLAGS_PLAIN | IMAGE_USE_BRIGHT}, {0, 1, nullptr}, &first_header, third_list);
ELEMENT_HEADER* second_list[] = {&second.header, nullptr};
ELEMENT_STATIC_IMAGE background = static_image({1, {0, 0}, {0, 0}, FLAGS_PLAIN}, &first_header, second_list);
ELEMENT_HEADER* background_list[] = {&background.header, nullptr};

// The second gauge gets a background of its own so that a routine acting on the wrong gauge would
// be seen in the recorded element.
ELEMENT_STATIC_IMAGE other_background = static_image({9, {0, 0}, {0, 0}, FLAGS_PLAIN}, &second_header, nullptr);
ELEMENT_HEADER* other_list[] = {&other_background.header, nullptr};
MOUSERECT no_rects[] = {mouse_parent(), mouse_end_parent(), mouse_end_of_list()};

GAUGEHDR first_header = gauge_header(GAUGE_HEADER_VERSION_700, "First", background_list, 50, no_rects, empty_gauge_callback);
GAUGEHDR second_header = gauge_header(GAUGE_HEADER_VERSION_700, "Second", other_list, 50, no_rects, empty_gauge_callback);

}  // namespace

extern "C" {
// Outside the unnamed namespace, so that other translation units can link to it by its C name. The
// table pointer starts null and SetUp fills it in.
GAUGESIMPORT ImportTable = {GAUGE_IMPORT_PANELS_ID, nullptr, 0, nullptr};
}
// The order of the headers matters: the standard routines work on the first gauge listed,
// whichever header they are called through. The null after the two headers ends the list.
GaugesLinkageWithTable<2> test_linkage = {{GAUGE_MODULE_ID, module_init, module_deinit, 0, 0, 0},
                                          {&first_header, &second_header, nullptr}};
GAUGESLINKAGE* const module_linkage = &test_linkage.linkage;

namespace {

// Puts the four recorders in place of the host's element services, so a test can call the gauge
// routines without a host and then read what reached the services.
class FrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        calls.clear();
        services = PANELS{};
        services.element_list_query = record_query;
        services.element_list_install = record_install;
        services.element_list_generate = record_generate;
        services.element_list_kill = record_kill;
        // The service table is a member of the fixture, and each test gets a new fixture object,
        // so the pointer has to be set again before any routine runs.
        ImportTable.PANELSentry = &services;
    }
    PANELS services{};
};

TEST_F(FrameTest, ElementAtDepthWalksTheChainAndStopsAtItsEnd)
{
    EXPECT_EQ(element_at_depth(&background.header, 0), &background.header);
    EXPECT_EQ(element_at_depth(&background.header, 1), &second.header);
    EXPECT_EQ(element_at_depth(&background.header, 2), &third.header);
    EXPECT_EQ(element_at_depth(&background.header, 3), nullptr);
    // A depth far past the end must give null as soon as the chain runs out; it is also too large
    // for a signed 32-bit integer.
    EXPECT_EQ(element_at_depth(&background.header, 4000000000u), nullptr);
    // With no element to start from the answer is null even at depth 0, where the start itself
    // would otherwise be returned.
    EXPECT_EQ(element_at_depth(nullptr, 0), nullptr);
    EXPECT_EQ(element_at_depth(nullptr, 5), nullptr);
}

TEST_F(FrameTest, HideBitSetTwiceClearedOnceIsClearAndOtherBitsStay)
{
    // The elements are globals whose flags outlast a test. This one leaves them as it found them,
    // and the test after it relies on that when it compares with the initial flags.
    const uint32_t before = second.header.image_flags;
    EXPECT_EQ(set_image_flags_at_depth(&background.header, 1, IMAGE_HIDDEN), &second.header);
    // Setting the bit again must change nothing: a toggle would already have cleared it, and a
    // counter would need two clears.
    set_image_flags_at_depth(&background.header, 1, IMAGE_HIDDEN);
    EXPECT_EQ(second.header.image_flags, before | IMAGE_HIDDEN);
    EXPECT_EQ(clear_image_flags_at_depth(&background.header, 1, IMAGE_HIDDEN), &second.header);
    EXPECT_EQ(second.header.image_flags, before);
    EXPECT_EQ(background.header.image_flags, FLAGS_PLAIN);
    EXPECT_EQ(third.header.image_flags, FLAGS_LUMINOUS);
}

TEST_F(FrameTest, FlagOperationsBeyondTheChainChangeNothing)
{
    // The chain has three elements, so depth 3 is the first one past its end. The null result
    // tells the caller that no flag was touched.
    EXPECT_EQ(set_image_flags_at_depth(&background.header, 3, IMAGE_HIDDEN), nullptr);
    EXPECT_EQ(clear_image_flags_at_depth(&background.header, 7, FLAGS_PLAIN), nullptr);
    EXPECT_EQ(set_image_flags_at_depth(nullptr, 0, IMAGE_HIDDEN), nullptr);
    EXPECT_EQ(background.header.image_flags, FLAGS_PLAIN);
    EXPECT_EQ(second.header.image_flags, FLAGS_BRIGHT);
    EXPECT_EQ(third.header.image_flags, FLAGS_LUMINOUS);
}

TEST_F(FrameTest, RoutinesActOnTheFirstGaugesBackgroundWhicheverHeaderIsUsed)
{
    // The handle is only carried through to the recorder and compared as an address, so any
    // distinct pointer will do.
    int handle_target = 0;
    second_header.install_routine(&handle_target);
    second_header.query_routine();
    second_header.generate_routine(7);
    first_header.kill_routine();
    // Stops the test on a wrong count, because the checks below index into the list: 0 is install,
    // 1 query, 2 generate and 3 kill.
    ASSERT_EQ(calls.size(), 4u);
    for (const Call& c : calls)
        EXPECT_EQ(c.element, &background.header) << c.service;
    EXPECT_STREQ(calls[0].service, "install");
    EXPECT_EQ(calls[0].argument, reinterpret_cast<uintptr_t>(&handle_target));
    EXPECT_EQ(calls[2].argument, 7u);
}

// In C++ converting a double to an integer type that cannot hold its truncated value is undefined,
// so the function has to settle on one answer for those cases, NaN included: INT32_MIN.
TEST(HostValueConversion, TruncatesTowardZeroAndGivesOneAnswerOutsideTheRange)
{
    struct Case {
        double value;
        int32_t expected;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // The truncated value decides what is in range: 2147483647.9 still gives 2147483647, while
    // 2147483648.0 is out. INT32_MIN is also the true result for -2147483648.9, so a caller cannot
    // tell from it alone that the input was out of range.
    const Case cases[] = {
        {12.9, 12},           {-12.9, -12},        {0.0, 0},
        {-0.7, 0},            {2147483647.9, 2147483647}, {-2147483648.9, INT32_MIN},
        {2147483648.0, INT32_MIN}, {-2147483649.0, INT32_MIN}, {1e300, INT32_MIN},
        {-1e300, INT32_MIN},  {inf, INT32_MIN},    {-inf, INT32_MIN},
        {std::nan(""), INT32_MIN},
    };
    for (const Case& c : cases)
        EXPECT_EQ(truncate_to_int32(c.value), c.expected) << c.value;
}

}  // namespace
