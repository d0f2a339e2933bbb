// The QMI type against an in-process driver that plays the driver's 24
// methods, and the system-PPP type over a helper tool that a test plays.

#include <unistd.h>

#include <atomic>
#include <cstring>
#include <functional>

#include "Sorvik/AtChannel.h"
#include "Sorvik/HelperPppLink.h"
#include "Sorvik/QmiCalls.h"
#include "Sorvik/QmiLink.h"
#include "SorvikTestSupport.h"
#include "sysconfig/VantrelRequest.h"

namespace sorvik {
// The test passes a factory that makes links and later passes null to take it away. The parameter
// type has to match the library's definition, since the linker resolves the name by it.
void setSystemPppLinkFactoryForTesting(std::function<std::unique_ptr<HelperPppLink>()> factory);
}

namespace {

using namespace sorvik_testing;

// The driver's methods with the sizes the library's calls fix: a call of
// another shape is refused as the driver would refuse it.
class FakeQmiDevice final : public sorvik::QmiDevice {
  public:
    // The sizes one method accepts, in bytes. Zero demands that the caller passes nothing, while
    // kAny accepts different sizes but still not zero.
    struct Shape {
        std::size_t in;   // 0: nothing; SIZE_MAX: any
        std::size_t out;  // 0: nothing; SIZE_MAX: any
    };
    static constexpr std::size_t kAny = SIZE_MAX;

    // Plays one driver call: it records the method, checks the sizes against the table, clears the
    // output, then lets the switch fill in what the tests look at. The method is recorded before
    // the checks, so a refused call shows up in calls as well. The return value tells only whether
    // the call was carried out; a refused connection is reported in the output instead.
    int call(std::uint32_t method, const void* in, std::size_t inSize, void* out, std::size_t* outSize) override {
        static const std::map<std::uint32_t, Shape> shapes{
            {9, {kAny, 0}},    {10, {0, kAny}},   {11, {0, 0}},      {12, {0, 28}},     {13, {4, 4}},
            {14, {0, 0}},      {15, {0, 40}},     {16, {800, 2}},    {17, {0, 0}},      {18, {0, 1}},
            {19, {0, 16}},     {20, {1, 24}},     {21, {0, 0}},      {22, {1168, 2}},   {23, {1168, 4}},
            {24, {2, 4}},      {25, {2, kAny}},   {26, {2, 1164}},   {27, {1, 1164}},   {28, {4, 860}},
            {29, {0, 12}},     {30, {0, 12}},     {31, {0, kAny}},   {32, {0, 1}},
        };
        std::lock_guard lock(mutex);
        calls.push_back(method);
        auto shape = shapes.find(method);
        if (shape == shapes.end()) return 1;
        // A missing size pointer counts as no room, so it suits only the methods that return
        // nothing.
        const std::size_t room = outSize != nullptr ? *outSize : 0;
        // The first half compares "nothing expected" with "nothing given", the second the exact
        // size. Method 13 takes 4 bytes: 0 fails the first half and 3 the second. Method 9 takes
        // any size, yet 0 bytes still fail the first half.
        if ((shape->second.in == 0) != (inSize == 0) || (shape->second.in != kAny && shape->second.in != inSize))
            return 1;
        // Output room may be larger than the method needs but not smaller: method 18 writes 1 byte
        // and accepts room for 4, while method 12 refuses room for 27.
        if ((shape->second.out == 0) != (room == 0) || (shape->second.out != kAny && room < shape->second.out))
            return 1;
        // The whole room is cleared, not just the method's own size, so a field the switch leaves
        // alone reads as zero rather than as the caller's old bytes.
        if (out != nullptr) std::memset(out, 0, room);
        switch (method) {
            // The size check has fixed the input at 800 bytes, which the copy into request relies
            // on. A refusal leaves the state at 0 and puts 1 in the 16-bit result, yet the call
            // itself still returns 0, so the library has to look at both.
            case 16:
                std::memcpy(&request, in, sizeof request);
                connectionState = refuseConnect ? 0 : 2;
                *static_cast<std::uint16_t*>(out) = refuseConnect ? 1 : 0;
                break;
            case 17: connectionState = 0; break;
            // The answer is a count byte followed by entries of 258 bytes, which puts "A" at
            // offset 1 and "B" at offset 259, 517 bytes in all. With less room the count still
            // says 2 but no entry is written.
            case 25: {
                // Two profiles, "A" and "B", whatever was asked.
                auto* list = static_cast<unsigned char*>(out);
                list[0] = 2;
                if (room >= 1 + 2 * 258) {
                    list[1] = 'A';
                    list[1 + 258] = 'B';
                }
                *outSize = std::min<std::size_t>(room, 1 + 2 * 258);
                // Returns here because the size is already set; the common end would replace it
                // with the full room.
                return 0;
            }
            // Three different values, so that a caller which reorders them can be told from one
            // that passes them through.
            case 29: {
                const std::uint32_t values[3] = {10, 20, 30};
                std::memcpy(out, values, sizeof values);
                break;
            }
            case 18: *static_cast<std::uint8_t*>(out) = connectionState; break;
            // The copied length includes the terminating zero: "lo" gives 3 bytes. A name longer
            // than the room is cut and then has no terminator.
            case 31: {
                const std::size_t length = std::min(room, interfaceName.size() + 1);
                std::memcpy(out, interfaceName.c_str(), length);
                *outSize = length;
                return 0;
            }
            default: break;
        }
        // A method of fixed size reports that size even when the caller offered more room; one of
        // any size reports the room as filled.
        if (outSize != nullptr) *outSize = shape->second.out == kAny ? room : shape->second.out;
        return 0;
    }

    // Held for the whole of call(), because the library connects on a thread of its own. A test
    // that holds it to look at the recorded data must let go before it expects another driver call
    // to finish.
    std::mutex mutex;
    std::vector<std::uint32_t> calls;
    sorvik::QmiConnectRequest request{};
    std::uint8_t connectionState = 0;
    bool refuseConnect = false;
    std::string interfaceName = "lo";
};

// Clearing attached makes the driver look unplugged to the next caller that asks for the device.
// The device object itself lives on, so a caller that already holds it can still use it.
class FakeQmiDriver final : public sorvik::QmiDriver {
  public:
    std::shared_ptr<sorvik::QmiDevice> attachedDevice() override {
        return attached ? device : nullptr;
    }
    std::shared_ptr<FakeQmiDevice> device = std::make_shared<FakeQmiDevice>();
    std::atomic<bool> attached{true};
};

class SorvikQmiType : public LibraryFixture {
  protected:
    // The fake driver is in place before a test calls Con_Init, which already talks to the device.
    void SetUp() override {
        LibraryFixture::SetUp();
        sorvik::setQmiDriverForTesting(driver);
        PortMonit_OpenPortMonitor();
        sorvik::setDevicePlatform(0);
    }
    // The base fixture is taken down while the fake driver is still installed; only after that is
    // the driver withdrawn, so the shutdown can still reach the device.
    void TearDown() override {
        LibraryFixture::TearDown();
        NDISQMIUnregister();
        sorvik::setQmiDriverForTesting(nullptr);
    }
    // Runs one tick and reads the state after it. The start value 99 makes it plain in a failure
    // message when the query left the state untouched.
    unsigned stateAfterTick() {
        tick();
        unsigned state = 99;
        Con_GetConnectionState(&state);
        return state;
    }
    std::shared_ptr<FakeQmiDriver> driver = std::make_shared<FakeQmiDriver>();
};

TEST_F(SorvikQmiType, ConnectsThroughTheDriverAndFollowsItsInterface) {
    ASSERT_EQ(Con_Init(CON_NDIS_OBJECT), CON_OK);
    ASSERT_EQ(g_pNDISConnectObj->type, CON_TYPE_NDIS_QMI);
    // The comparison is of the whole list, so an additional call during Con_Init fails the test
    // just as a missing or reordered one does.
    EXPECT_EQ(driver->device->calls, (std::vector<std::uint32_t>{15, 13, 31})) << "versions, events, interface";
    ASSERT_EQ(Con_SetCurrentConnectType(CON_NDIS_OBJECT), CON_OK);
    ConnectProfile profile{};
    std::strcpy(profile.apn, "internet.example");
    std::strcpy(profile.userName, "web");
    std::strcpy(profile.password, "pass");
    profile.authType = 1;
    Con_SetConnectProfile(&profile);

    ASSERT_EQ(Con_Connect(), CON_OK);
    // The connection is made on another thread, so the number of ticks until it shows is not
    // fixed; each round of the wait runs one more.
    ASSERT_TRUE(eventually([&] { return stateAfterTick() == CON_STATE_CONNECTED; }));
    {
        // The request was written by the connecting thread, hence the lock. The block ends before
        // the tick below, because a driver call made while this thread holds the mutex would wait
        // for it.
        std::lock_guard lock(driver->device->mutex);
        const sorvik::QmiConnectRequest& sent = driver->device->request;
        EXPECT_EQ(sent.mask, 128u);
        EXPECT_EQ(sent.authPreference, 2) << "authentication type + 1";
        EXPECT_STREQ(sent.apn, "internet.example");
        EXPECT_STREQ(sent.user, "web");
        EXPECT_STREQ(sent.password, "pass");
        EXPECT_EQ(sent.timeoutMs, 30000u);
    }
    tick();  // the call may have ended between ticks: the next one follows the interface
    ConnectionBaseInfo info{};
    Con_GetConnectionBaseInfo(&info);
    // The fake names "lo" as its interface, so the address found there is the loopback one.
    EXPECT_STREQ(info.ipAddress, "127.0.0.1");

    ASSERT_EQ(Con_Disconnect(), CON_OK);
    ASSERT_TRUE(eventually([&] { return stateAfterTick() == CON_STATE_IDLE; }));
    tick();
    // Once the connection is idle no timer loop may be left running, or it would go on working for
    // a connection that has ended.
    EXPECT_EQ(sorvik::runningTimerLoop(), nullptr);
    EXPECT_TRUE(eventually([&] {
        std::lock_guard lock(driver->device->mutex);
        return driver->device->connectionState == 0;
    })) << "the driver was told to disconnect";
}

TEST_F(SorvikQmiType, ADriverThatGoesAwayEndsTheConnection) {
    ASSERT_EQ(Con_Init(CON_NDIS_OBJECT), CON_OK);
    Con_SetCurrentConnectType(CON_NDIS_OBJECT);
    ASSERT_EQ(Con_Connect(), CON_OK);
    ASSERT_TRUE(eventually([&] { return stateAfterTick() == CON_STATE_CONNECTED; }));
    // Detaching is noticed by the tick itself, so a single tick must be enough here, without a
    // wait.
    driver->attached = false;
    EXPECT_EQ(stateAfterTick(), CON_STATE_IDLE);
    EXPECT_EQ(sorvik::runningTimerLoop(), nullptr);
}

TEST_F(SorvikQmiType, ARefusedCallEndsIdle) {
    driver->device->refuseConnect = true;
    ASSERT_EQ(Con_Init(CON_NDIS_OBJECT), CON_OK);
    Con_SetCurrentConnectType(CON_NDIS_OBJECT);
    ASSERT_EQ(Con_Connect(), CON_OK) << "the call is made on its own thread";
    ASSERT_TRUE(eventually([&] { return stateAfterTick() == CON_STATE_IDLE; }));
    int error = 0;
    Con_GetConnectErrorCode(&error);
    // This is the 1 that the fake put in the result of method 16; it reaches the caller unchanged,
    // although Con_Connect itself had reported success.
    EXPECT_EQ(error, 1);
}

TEST_F(SorvikQmiType, WithoutAnAttachedDriverNothingConnects) {
    sorvik::setQmiDriverForTesting(nullptr);
    // Initialising succeeds even with no driver; the lack of one shows up only when a connection
    // is asked for.
    ASSERT_EQ(Con_Init(CON_NDIS_OBJECT), CON_OK);
    Con_SetCurrentConnectType(CON_NDIS_OBJECT);
    EXPECT_EQ(Con_Connect(), CON_NO_OBJECT);
    int error = 0;
    Con_GetConnectErrorCode(&error);
    EXPECT_EQ(error, ENODEV);
}

// The checks tell two kinds of error apart: 6 for a missing device and 4 for arguments that don't
// belong together. Neither is the 1 the fake returns for a wrong shape, so the code shows who
// refused the call.
TEST(SorvikQmiCalls, CallsAreCheckedBeforeTheDriverSeesThem) {
    FakeQmiDevice device;
    std::uint8_t state = 0;
    std::size_t none = 0;
    EXPECT_EQ(dc_ioctl(nullptr, 18, nullptr, 0, &state, &none), 6);
    EXPECT_EQ(dc_ioctl(&device, 18, nullptr, 0, &state, &none), 4) << "an output without room";
    EXPECT_EQ(dc_ioctl(&device, 18, nullptr, 0, &state, nullptr), 4);
    std::uint16_t result = 0;
    const unsigned char parameters[24] = {};
    EXPECT_EQ(qmi_connect(&device, 128, nullptr, "a", "u", "p", 1, &result), 4) << "a mask without parameters";
    EXPECT_EQ(qmi_connect(&device, 0, parameters, "a", "u", "p", 1, &result), 4) << "parameters without a mask";
    EXPECT_EQ(qmi_connect(&device, 128, parameters, "a", "u", "p", 1, nullptr), 4);
    // A mask with parameters is accepted, and the state read next proves that the call reached the
    // fake, which then moves to 2.
    EXPECT_EQ(qmi_connect(&device, 128, parameters, "a", "u", "p", 1, &result), 0);
    EXPECT_EQ(qmi_get_conn_state(&device, &state), 0);
    EXPECT_EQ(state, 2);
    device.refuseConnect = true;
    // The driver call returned 0 here, so the 1 can only be the result field, which the function
    // passes on as its own return value.
    EXPECT_EQ(qmi_connect(&device, 128, parameters, "a", "u", "p", 1, &result), 1) << "a non-zero call result";
}

// Every call of the family reaches its method with the structures the
// driver expects (the fake refuses any other shape).
TEST(SorvikQmiCalls, EachCallReachesItsMethodInTheDriversShape) {
    FakeQmiDevice device;
    // As large as the biggest fixed output in the fake's table, the 1164 bytes of methods 26 and
    // 27, so the rows can share it.
    unsigned char buffer[1164] = {};
    std::uint8_t byte = 0;
    std::uint16_t id = 0;
    std::uint32_t status = 0;
    std::size_t size = sizeof buffer;
    struct Row {
        std::uint32_t method;
        std::function<int()> call;
    };
    // The lambdas hold references to the locals above and run one after another, so each row may
    // overwrite what the last one left. Methods 14, 25 and 29 have no row: they are reached
    // through the unregister, profile list and duration calls further down.
    const Row rows[] = {
        {9, [&] { return dc_cdc_encapsulated_send(&device, buffer, 12); }},
        {10, [&] { return dc_cdc_encapsulated_get(&device, buffer, &size); }},
        {11, [&] { return dc_cdc_encapsulated_wait(&device); }},
        {12, [&] { return qmi_event_wait(&device, buffer); }},
        {13, [&] { return qmi_event_register(&device, 48, &status); }},
        {15, [&] { return qmi_get_svc_versions(&device, buffer); }},
        {16, [&] { return qmi_connect(&device, 128, buffer, "a", "u", "p", 1, &id); }},
        {17, [&] { return qmi_disconnect(&device); }},
        {18, [&] { return qmi_get_conn_state(&device, &byte); }},
        {19, [&] { return qmi_get_conn_rate(&device, buffer); }},
        {20, [&] { return qmi_get_conn_stats(&device, 1, buffer); }},
        {21, [&] { return qmi_go_dormant(&device); }},
        {22, [&] { return qmi_profile_create(&device, buffer, 0, 1, &id); }},
        {23, [&] { return qmi_profile_modify(&device, buffer, 3, 0); }},
        {24, [&] { return qmi_profile_delete(&device, 3); }},
        {26, [&] { return qmi_profile_get(&device, 3, buffer); }},
        {27, [&] { return qmi_profile_get_default(&device, 0, buffer); }},
        {28, [&] { return qmi_get_runtime_settings(&device, 0xFF, buffer); }},
        {30, [&] { return qmi_get_conn_data_bearer(&device, buffer); }},
        {31, [&] { return qmi_get_network_interface_name(&device, reinterpret_cast<char*>(buffer), 64); }},
        {32, [&] { return qmi_get_webui_conn_state(&device, &byte); }},
    };
    for (const Row& row : rows) {
        device.calls.clear();
        EXPECT_EQ(row.call(), 0) << "method " << row.method;
        // The list is emptied before each row, so this also proves that the function makes exactly
        // one driver call.
        EXPECT_EQ(device.calls, (std::vector<std::uint32_t>{row.method})) << "method " << row.method;
    }
    device.calls.clear();
    EXPECT_EQ(qmi_event_unregister(&device), 0);
    // Unregistering takes two driver calls in this order, first the one that registering uses and
    // then the one of its own.
    EXPECT_EQ(device.calls, (std::vector<std::uint32_t>{13, 14}));

    std::uint32_t first = 0, second = 0, third = 0;
    EXPECT_EQ(qmi_get_conn_duration(&device, &first, &second, &third), 0);
    EXPECT_EQ(first, 20u) << "the driver's second value comes first";
    EXPECT_EQ(second, 10u);
    EXPECT_EQ(third, 30u);

    // Room for three entries while the driver has two, so the count must be the driver's. The
    // count byte is stripped on the way: "A" is at offset 1 in the driver's answer and at 0 here.
    unsigned char entries[3 * 258] = {};
    std::uint8_t count = 0;
    EXPECT_EQ(qmi_profile_get_list(&device, 0, 3, entries, &count), 0);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(entries[0], 'A');
    EXPECT_EQ(entries[258], 'B');
    // The buffer holds a single entry while the driver reports two, so copying by the driver's
    // count would write 258 bytes past its end.
    unsigned char one[258] = {};
    EXPECT_EQ(qmi_profile_get_list(&device, 0, 1, one, &count), 0);
    EXPECT_EQ(count, 1) << "never more entries than asked for";
}

// Drives the connection object directly instead of through the Con_ functions. The link is a real
// HelperPppLink; only the function that carries its requests to the helper is replaced, by one
// that records them and answers with startResult.
class SorvikSystemPppType : public LibraryFixture {
  protected:
    void SetUp() override {
        LibraryFixture::SetUp();
        root = std::make_unique<ServiceRoot>("ttySORVIK5");
        // Installed before the object is created and initialised, so that the object gets its link
        // from here. The lambdas hold the fixture's address, so TearDown has to remove the factory
        // before the fixture goes.
        sorvik::setSystemPppLinkFactoryForTesting([this] {
            return std::make_unique<sorvik::HelperPppLink>(
                [this](const plist::Dictionary& request, plist::Dictionary& response) {
                    std::lock_guard lock(mutex);
                    requests.push_back(request);
                    // Only a start gets a process and an interface in its answer; a stop gets the
                    // bare result.
                    if (request.at("cmd").asString() && *request.at("cmd").asString() == "startPPP") {
                        // The test's own process stands in for the daemon: it is certain to be
                        // running, and "lo" is an interface with an address, so the connection can
                        // be seen as up.
                        response["pid"] = plist::Value(static_cast<std::int64_t>(::getpid()));
                        response["interface"] = plist::Value("lo");
                    }
                    return startResult;
                });
        });
        object = newConnectObjCommon();
        object->type = CON_TYPE_SYSTEM_PPP;
        object->init(object);
    }
    void TearDown() override {
        // The timer works on the object, so it has to stop before the object is freed.
        ConnectTimerStop(object);
        object->free(object);
        sorvik::setSystemPppLinkFactoryForTesting(nullptr);
        LibraryFixture::TearDown();
        root.reset();
    }
    void syncObjectTimer() { syncTimer(); }
    std::unique_ptr<ServiceRoot> root;
    ConnectObj* object = nullptr;
    std::mutex mutex;
    std::vector<plist::Dictionary> requests;
    std::int32_t startResult = 0;
};

TEST_F(SorvikSystemPppType, StartsTheServicesDaemonThroughTheHelper) {
    addModemPort("/dev/ttySORVIK5");
    // These functions return 1 for success and 0 for failure.
    ASSERT_EQ(ConnectionFunction_Connect(object, CON_TYPE_SYSTEM_PPP), 1);
    // The connected state comes from the object's timer, so the test waits for it before looking.
    syncObjectTimer();
    EXPECT_EQ(object->state, CON_STATE_CONNECTED) << "the daemon runs and its interface has an address";
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(*requests[0].at("serviceID").asString(), "9");
    tick();
    EXPECT_EQ(ConnectionFunction_Disconnect(object, CON_TYPE_SYSTEM_PPP), 1);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(*requests[1].at("cmd").asString(), "stopPPP");
    // Disconnecting sends the stop request at once, but the test looks for the idle state only
    // after a further tick.
    tick();
    EXPECT_EQ(object->state, CON_STATE_IDLE);
}

TEST_F(SorvikSystemPppType, AHelperThatRefusesLeavesItIdle) {
    addModemPort("/dev/ttySORVIK5");
    startResult = 5362;
    EXPECT_EQ(ConnectionFunction_Connect(object, CON_TYPE_SYSTEM_PPP), 0);
    EXPECT_EQ(object->state, CON_STATE_IDLE);
    // The helper's code is kept as it came, while the connect call reports no more than 0.
    EXPECT_EQ(object->lastError, 5362);
}

}  // namespace
