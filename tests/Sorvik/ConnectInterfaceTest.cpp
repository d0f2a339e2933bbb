// The client interface: results over the library's states and objects, the
// RAS type over a scripted controller, and the connection timer in virtual
// time.

#include <cerrno>
#include <cstring>

#include "Sorvik/AtChannel.h"
#include "SorvikTestSupport.h"

namespace {

using namespace sorvik_testing;

// Drives the public Con_ calls and checks their results, the state they leave and the counters
// they report. A scripted controller supplies the link status and byte counts, and each timer tick
// reads them and moves the current object's state. Most tests therefore set an answer first, tick,
// and then look. A RAS connection needs a modem port, a service for that port, and an object that
// was both made and chosen as current. The connection timer is shared, so only one connection can
// run at a time.
const std::string kModemPort = "/dev/ttySORVIK2";

class SorvikConnectInterface : public LibraryFixture {
  protected:
    void SetUp() override {
        LibraryFixture::SetUp();
        // The service is named after the last part of kModemPort; with another name the connect
        // would fail with ENOENT.
        root = std::make_unique<ServiceRoot>("ttySORVIK2");
    }
    void TearDown() override {
        LibraryFixture::TearDown();
        root.reset();
    }

    // Making an object does not make it current, so both steps are needed. Expectations are used
    // because a fatal assertion cannot stand in a function that returns a value.
    ConnectObj* makeRasCurrent() {
        EXPECT_EQ(Con_Init(CON_RAS_OBJECT), CON_OK);
        EXPECT_EQ(Con_SetCurrentConnectType(CON_RAS_OBJECT), CON_OK);
        return g_pConnectObj;
    }

    // The RAS object connecting through the scripted controller.
    void connectRas(const ConnectProfile& profile = ConnectProfile{}) {
        addModemPort(kModemPort);
        makeRasCurrent();
        ASSERT_EQ(Con_SetConnectProfile(&profile), CON_OK);
        // Scripted before the connect because the timer's first tick comes at once and already
        // asks for the status. Status 1 keeps the object connecting.
        controller->answer(1);
        ASSERT_EQ(Con_Connect(), CON_OK);
        syncTimer();
    }

    static RxTxCount count() {
        RxTxCount value{};
        EXPECT_EQ(Con_GetRxTxCount(&value), CON_OK);
        return value;
    }
    static RxTxRate rate() {
        RxTxRate value{};
        EXPECT_EQ(Con_GetRxTxRate(&value), CON_OK);
        return value;
    }
    static unsigned state() {
        // 99 is no state, so a call that answers OK without writing the value is noticed.
        unsigned value = 99;
        EXPECT_EQ(Con_GetConnectionState(&value), CON_OK);
        return value;
    }

    std::unique_ptr<ServiceRoot> root;
};

TEST_F(SorvikConnectInterface, ObjectsAreMadeAndChosenByFlagsAndType) {
    // No flag asks for no object, which is reported as CON_NO_OBJECT and not as success.
    EXPECT_EQ(Con_Init(0), CON_NO_OBJECT);
    EXPECT_EQ(g_pRasConnectObj, nullptr);
    EXPECT_EQ(g_pNDISConnectObj, nullptr);

    EXPECT_EQ(Con_SetCurrentConnectType(CON_RAS_OBJECT), CON_NO_OBJECT);
    int type = 0;
    EXPECT_EQ(Con_GetCurrentConnectType(&type), CON_NO_OBJECT);
    EXPECT_EQ(Con_GetCurrentConnectType(nullptr), CON_NULL_ARGUMENT);
    EXPECT_EQ(Con_SetDefaultConnectObj(), nullptr);

    EXPECT_EQ(Con_Init(CON_RAS_OBJECT), CON_OK);
    ConnectObj* ras = g_pRasConnectObj;
    EXPECT_EQ(Con_Init(CON_RAS_OBJECT), CON_OK);
    EXPECT_EQ(g_pRasConnectObj, ras) << "a second init keeps the object";
    EXPECT_EQ(g_pConnectObj, nullptr) << "init chooses no current object";
    EXPECT_EQ(Con_SetDefaultConnectObj(), ras);
    EXPECT_EQ(Con_GetCurrentConnectType(&type), CON_OK);
    EXPECT_EQ(type, CON_RAS_OBJECT);
    EXPECT_EQ(Con_SetCurrentConnectType(CON_NDIS_OBJECT), CON_NO_OBJECT) << "no NDIS object";
    // A failed choice does not keep the earlier one: the RAS object still exists but is no longer
    // current.
    EXPECT_EQ(g_pConnectObj, nullptr);
}

TEST_F(SorvikConnectInterface, AnNdisObjectNeedsAKnownPlatform) {
    PortMonit_OpenPortMonitor();
    const auto before = clock.elapsed();
    EXPECT_EQ(Con_Init(CON_NDIS_OBJECT), CON_NO_OBJECT);
    // One 500 ms wait for each check, 5 x 500 = 2500, unlike open_dc_at_port, which does not wait
    // after its last try.
    EXPECT_EQ(clock.elapsed() - before, std::chrono::milliseconds(2500)) << "five checks 0.5 s apart";
    EXPECT_EQ(g_pNDISConnectObj, nullptr);

    // Sets the platform directly, in place of an answer from a modem.
    sorvik::setDevicePlatform(1);
    EXPECT_EQ(Con_Init(CON_NDIS_OBJECT), CON_OK);
    ASSERT_NE(g_pNDISConnectObj, nullptr);
    EXPECT_EQ(g_pNDISConnectObj->type, CON_TYPE_NDIS_AT);
    // An existing object is kept by a second init, so it must go before the other platform can
    // give another type.
    Con_Uninit(CON_NDIS_OBJECT);

    sorvik::setDevicePlatform(0);
    EXPECT_EQ(Con_Init(CON_NDIS_OBJECT), CON_OK);
    EXPECT_EQ(g_pNDISConnectObj->type, CON_TYPE_NDIS_QMI);
}

TEST_F(SorvikConnectInterface, WithoutACurrentObjectEveryCallAnswersOneAndNullArgumentsFour) {
    ConnectProfile profile{};
    unsigned stateValue = 0;
    ConnectionBaseInfo info{};
    RxTxCount counts{};
    RxTxRate rates{};
    int error = 0;
    struct Row {
        const char* call;
        int withNull;
        int withoutObject;
    };
    // The calls run while the table is being built, so all the results exist before the loop
    // compares them.
    const Row rows[] = {
        {"SetConnectProfile", Con_SetConnectProfile(nullptr), Con_SetConnectProfile(&profile)},
        {"GetConnectProfile", Con_GetConnectProfile(nullptr), Con_GetConnectProfile(&profile)},
        {"GetConnectionState", Con_GetConnectionState(nullptr), Con_GetConnectionState(&stateValue)},
        {"GetConnectionBaseInfo", Con_GetConnectionBaseInfo(nullptr), Con_GetConnectionBaseInfo(&info)},
        {"GetRxTxCount", Con_GetRxTxCount(nullptr), Con_GetRxTxCount(&counts)},
        {"GetRxTxRate", Con_GetRxTxRate(nullptr), Con_GetRxTxRate(&rates)},
        {"GetConnectErrorCode", Con_GetConnectErrorCode(nullptr), Con_GetConnectErrorCode(&error)},
        {"RegConnectionStateCallback", Con_RegConnectionStateCallback(nullptr),
         Con_RegConnectionStateCallback([](int, void*) {})},
    };
    for (const Row& row : rows) {
        // The null check comes before the object check: with both missing, the answer is 4 and not
        // 1. The plain numbers pin the values a client compiled earlier relies on.
        EXPECT_EQ(row.withNull, 4) << row.call;
        EXPECT_EQ(row.withoutObject, 1) << row.call;
    }
    EXPECT_EQ(Con_Connect(), CON_NO_OBJECT);
    EXPECT_EQ(Con_Disconnect(), CON_NO_OBJECT);
}

// Connect and disconnect in each state of the current object: what they
// answer and whether the controller was asked.
TEST_F(SorvikConnectInterface, ConnectAndDisconnectAnswerByState) {
    addModemPort(kModemPort);
    ConnectObj* object = makeRasCurrent();
    struct Row {
        int state;
        int connect;
        bool connectCalled;
        int disconnect;
        bool disconnectCalled;
    };
    // Connecting again while connecting or connected is OK but asks the controller nothing. A
    // disconnect is refused while connecting, and is accepted without effect when one is already
    // under way.
    const Row rows[] = {
        {CON_STATE_CONNECTING, CON_OK, false, CON_NO_OBJECT, false},
        {CON_STATE_CONNECTED, CON_OK, false, CON_OK, true},
        {CON_STATE_DISCONNECTING, CON_NO_OBJECT, false, CON_OK, false},
    };
    for (const Row& row : rows) {
        controller->calls.clear();
        object->state = row.state;
        EXPECT_EQ(Con_Connect(), row.connect) << row.state;
        EXPECT_EQ(controller->calls.empty(), !row.connectCalled) << row.state;
        // Set again so that the disconnect starts from the row's state, whatever the connect did
        // to it.
        object->state = row.state;
        EXPECT_EQ(Con_Disconnect(), row.disconnect) << row.state;
        // Only the connected row moves on, to disconnecting; the other two keep their state.
        EXPECT_EQ(object->state, row.disconnectCalled ? CON_STATE_DISCONNECTING : row.state);
    }
    object->state = CON_STATE_IDLE;
    EXPECT_EQ(Con_Disconnect(), CON_OK) << "idle: nothing to end";
    controller->connectResult = 5;
    EXPECT_EQ(Con_Connect(), CON_NO_OBJECT);
    int error = 0;
    EXPECT_EQ(Con_GetConnectErrorCode(&error), CON_OK);
    EXPECT_EQ(error, 5) << "the controller's result is the last error";
    EXPECT_EQ(object->state, CON_STATE_IDLE);
    controller->connectResult = 0;
    controller->answer(1);
    EXPECT_EQ(Con_Connect(), CON_OK);
    EXPECT_EQ(Con_GetConnectErrorCode(&error), CON_OK);
    // A successful connect clears the 5 left by the failed one.
    EXPECT_EQ(error, 0);
    EXPECT_EQ(object->state, CON_STATE_CONNECTING);
}

TEST_F(SorvikConnectInterface, RasConnectSetsTheControllersOptionsFromTheProfile) {
    ConnectProfile profile{};
    std::strcpy(profile.pppOptionText, "option three");
    std::strcpy(profile.dialNumber, "*99#");
    std::strcpy(profile.apn, "internet");
    profile.authType = 1;
    connectRas(profile);
    // The profile's authType 1 becomes 3 for the controller, and the option holds the number's
    // four raw bytes in host order, not its text.
    const std::uint32_t auth = 3;
    const std::vector<std::pair<std::uint32_t, std::string>> expected{
        {1, kModemPort},
        {5, "*99#"},
        {6, std::string(reinterpret_cast<const char*>(&auth), 4)},
        {3, "option three"}};
    // Order counts in this comparison. The profile's access point name is not among the options.
    EXPECT_EQ(controller->options, expected);
    EXPECT_EQ(controller->calls.at(1), "connect 9") << "the service on the modem port";
}

TEST_F(SorvikConnectInterface, RasConnectWithoutModemPortOrServiceStaysIdle) {
    makeRasCurrent();
    PortMonit_OpenPortMonitor();
    EXPECT_EQ(Con_Connect(), CON_NO_OBJECT);
    int error = 0;
    Con_GetConnectErrorCode(&error);
    // Two different failures are told apart: no modem port gives ENODEV, while a port without a
    // matching service gives ENOENT below.
    EXPECT_EQ(error, ENODEV);

    addModemPort("/dev/ttyNOSERVICE");
    EXPECT_EQ(Con_Connect(), CON_NO_OBJECT);
    Con_GetConnectErrorCode(&error);
    EXPECT_EQ(error, ENOENT);
    EXPECT_EQ(state(), 0u);
    // Both failures are found before the controller is called at all.
    EXPECT_TRUE(controller->calls.empty());
}

TEST_F(SorvikConnectInterface, ValuesThatWouldBreakTheApnCommandAreRefused) {
    addModemPort(kModemPort);
    makeRasCurrent();
    // The same kinds of characters that the AT command builder refuses: a quote, the line breaks
    // and a control character.
    for (const char* apn : {"inter\"net", "inter\rnet", "inter\nnet", "inter\x1Anet"}) {
        ConnectProfile profile{};
        std::strcpy(profile.apn, apn);
        Con_SetConnectProfile(&profile);
        EXPECT_EQ(Con_Connect(), CON_NO_OBJECT);
        int error = 0;
        Con_GetConnectErrorCode(&error);
        EXPECT_EQ(error, EINVAL);
    }
    // rfind at position 0 tests for a prefix. Other controller calls are allowed; only a connect
    // must not have happened.
    for (const std::string& call : controller->calls) EXPECT_EQ(call.rfind("connect", 0), std::string::npos);
}

TEST_F(SorvikConnectInterface, FiveConnectedTicksMakeOneSecondAndTheRates) {
    connectRas();
    EXPECT_EQ(state(), 1u) << "the first tick comes at once";
    // This is the first of the five connected ticks, and the four in the loop below complete the
    // second.
    controller->answer(8, 1000, 100);
    tick();
    EXPECT_EQ(state(), 2u);
    const std::uint32_t received[] = {3000, 6000, 8000, 11000};
    const std::uint32_t sent[] = {300, 400, 900, 1100};
    for (int i = 0; i < 4; ++i) {
        // Read before each tick, so the duration has to stay 0 until the fifth tick is done.
        EXPECT_EQ(count().durationMs, 0u);
        controller->answer(8, received[i], sent[i]);
        tick();
    }
    const RxTxCount counted = count();
    EXPECT_EQ(counted.bytesSent, 1100u) << "sent comes first in RxTxCount";
    // The controller reports running totals, so the result is the last answer, 11000, and not the
    // sum of the five.
    EXPECT_EQ(counted.bytesReceived, 11000u);
    EXPECT_EQ(counted.durationMs, 1000u);
    const RxTxRate rated = rate();
    EXPECT_EQ(rated.receivedPerSecond, 11000u) << "received comes first in RxTxRate";
    EXPECT_EQ(rated.sentPerSecond, 1100u);

    controller->answer(8, 20000, 1500);
    // The same totals are read on all five ticks. The rate is the growth over the whole second:
    // 20000 - 11000 = 9000 received and 1500 - 1100 = 400 sent.
    tick(5);
    EXPECT_EQ(count().durationMs, 2000u);
    EXPECT_EQ(rate().receivedPerSecond, 9000u);
    EXPECT_EQ(rate().sentPerSecond, 400u);
}

TEST_F(SorvikConnectInterface, ControllerCountersThatWrapKeepCounting) {
    connectRas();
    // The controller counts in 32 bits and the library in 64. From 0xFFFFFF00 to 0x100 the
    // difference modulo 2^32 is 0x200, so the received total becomes 0x100000100. The sent bytes
    // grow by 0x20 in the same way.
    controller->answer(8, 0xFFFFFF00u, 0xFFFFFFF0u);
    tick();
    controller->answer(8, 0x100u, 0x10u);
    tick();
    EXPECT_EQ(count().bytesReceived, 0x100000100ull);
    EXPECT_EQ(count().bytesSent, 0x100000010ull);
}

TEST_F(SorvikConnectInterface, LinkStatusesMapToStates) {
    connectRas();
    struct Row {
        std::uint32_t status;
        unsigned state;
    };
    // The order of the rows matters: 2, 4 and 7 mean connecting only because the link has not been
    // up yet. Once 8 has been seen, 5, 6 and 11 keep the connected state, and 9 and 10 start the
    // ending.
    const Row rows[] = {{2, 1}, {4, 1}, {7, 1}, {8, 2}, {5, 2}, {6, 2}, {11, 2}, {8, 2}, {9, 3}, {10, 3}};
    for (const Row& row : rows) {
        controller->answer(row.status, 500, 50);
        tick();
        EXPECT_EQ(state(), row.state) << "link status " << row.status;
    }
    EXPECT_EQ(count().bytesReceived, 0u) << "ending resets the counters";
    controller->answer(0);
    tick();
    EXPECT_EQ(state(), 0u);
    EXPECT_EQ(sorvik::runningTimerLoop(), nullptr) << "idle stops the timer";
}

// The helper's daemon reads "on the way" once its link has lost its address:
// after the link was up that is the drop going down, never a new connect.
TEST_F(SorvikConnectInterface, ALinkThatDropsReportsDisconnectingUntilIdle) {
    connectRas();
    for (std::uint32_t status : {1u, 2u, 4u, 7u}) {
        // From the second pass on this starts in the disconnecting state, so it also shows that
        // status 8 leads back to connected.
        controller->answer(8, 500, 50);
        tick();
        ASSERT_EQ(state(), 2u);
        controller->answer(status);
        tick();
        EXPECT_EQ(state(), 3u) << "link status " << status << " after the link was up";
        EXPECT_EQ(count().bytesReceived, 0u) << "going down resets the counters";
        // A second such status must not turn the drop into connecting; only 0 or a new 8 leaves
        // this state here.
        controller->answer(1);
        tick();
        EXPECT_EQ(state(), 3u) << "still going down";
    }
    controller->answer(0);
    tick();
    EXPECT_EQ(state(), 0u);
}

TEST_F(SorvikConnectInterface, AFailedStatusCallEndsTheConnection) {
    connectRas();
    controller->answer(8, 10, 10);
    tick();
    // The status call itself fails here, so there is no link status to map, and the object goes
    // straight to idle without passing through disconnecting.
    controller->statusResult = -1;
    tick();
    EXPECT_EQ(state(), 0u);
    EXPECT_EQ(count().bytesReceived, 0u);
}

TEST_F(SorvikConnectInterface, TheStateCallbackHearsEveryTick) {
    // Static because a lambda used as a plain function pointer can capture nothing. It is cleared
    // since it would outlive a repeated run of the test.
    static std::vector<int> heard;
    heard.clear();
    connectRas();
    EXPECT_EQ(Con_RegConnectionStateCallback([](int value, void*) { heard.push_back(value); }), CON_OK);
    controller->answer(8);
    tick(2);
    // The same state twice shows that the callback runs on each tick and not just on a change. The
    // tick made by connectRas came before the registration and is not in the list.
    EXPECT_EQ(heard, (std::vector<int>{2, 2}));
}

TEST_F(SorvikConnectInterface, ASecondConnectionIsRefusedWhileTheFirstRuns) {
    connectRas();
    ConnectObj* ras = g_pRasConnectObj;
    sorvik::setDevicePlatform(1);
    ASSERT_EQ(Con_Init(CON_NDIS_OBJECT), CON_OK);
    ASSERT_EQ(Con_SetCurrentConnectType(CON_NDIS_OBJECT), CON_OK);
    EXPECT_EQ(Con_Connect(), CON_NO_OBJECT);
    // The timer itself also refuses a second owner, so the rule holds below Con_Connect too.
    EXPECT_EQ(ConnectTimerRun(g_pNDISConnectObj, [](ConnectObj*) {}), EBUSY);
    EXPECT_EQ(ras->timer.load() != nullptr, true) << "the first connection's timer runs on";
    controller->answer(8, 42);
    tick();
    // The tick still serves the RAS object although the NDIS one is now current: the timer stays
    // with the object that started it.
    EXPECT_EQ(ras->state, CON_STATE_CONNECTED);
}

TEST_F(SorvikConnectInterface, UninitStopsTheTimerAndForgetsEveryObject) {
    connectRas();
    controller->answer(8, 42);
    tick();
    // Called while connected and without a disconnect before it, so the timer must stop before the
    // object is freed.
    EXPECT_EQ(Con_Uninit(CON_RAS_OBJECT), CON_OK);
    EXPECT_EQ(sorvik::runningTimerLoop(), nullptr);
    EXPECT_EQ(g_pRasConnectObj, nullptr);
    EXPECT_EQ(g_pConnectObj, nullptr);
    unsigned value = 0;
    EXPECT_EQ(Con_GetConnectionState(&value), CON_NO_OBJECT);
    tick(3);  // nothing ticks a freed object
}

TEST_F(SorvikConnectInterface, TheTableRefusesBadIndexesAndNullObjects) {
    makeRasCurrent();
    // Valid indexes run from 0 to 3. The calls below try the first one past the end, a negative
    // one and a null object, and each answers 0.
    EXPECT_EQ(ConnectionFunction_CheckValid(g_pConnectObj, 3), 1);
    EXPECT_EQ(ConnectionFunction_CheckValid(g_pConnectObj, 4), 0);
    EXPECT_EQ(ConnectionFunction_CheckValid(nullptr, 0), 0);
    EXPECT_EQ(ConnectionFunction_Init(g_pConnectObj, 4), 0);
    EXPECT_EQ(ConnectionFunction_Connect(g_pConnectObj, -1), 0);
    EXPECT_EQ(ConnectionFunction_Uninit(nullptr, 1), 0);
}

TEST_F(SorvikConnectInterface, ProfilesGoToTheCurrentObjectOrToBoth) {
    ASSERT_EQ(Con_Init(CON_RAS_OBJECT), CON_OK);
    ConnectProfile profile{};
    std::strcpy(profile.apn, "first");
    EXPECT_EQ(Con_SetConnectProfile(&profile), CON_OK) << "no current object: every object takes it";
    EXPECT_STREQ(g_pRasConnectObj->profile.apn, "first");
    Con_SetCurrentConnectType(CON_RAS_OBJECT);
    std::strcpy(profile.apn, "second");
    // An odd value must come back unchanged: storing a profile does not check or correct it.
    profile.authType = -7;
    EXPECT_EQ(Con_SetConnectProfile(&profile), CON_OK);
    ConnectProfile copy{};
    EXPECT_EQ(Con_GetConnectProfile(&copy), CON_OK);
    // Compares the whole record byte for byte, the reserved part included.
    EXPECT_EQ(std::memcmp(&copy, &profile, sizeof profile), 0);
}

}  // namespace
