// The modem's dial-up connection without a modem: the helper tool is a
// recording stand-in, the connection a scripted one on virtual time, and the
// network configuration a store in a scratch folder holding the data port's
// dial-up service. What reaches the tool, the one callback of each attempt
// and when it comes, the error a start refused as busy shows, the disconnect variants, a modem pulled mid-connect,
// and the password kept out of the log.

#include <gtest/gtest.h>

#include <QString>
#include <QVariantMap>
#include <cerrno>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "PultaroApp/connection/devices/KVDeviceConnectionDelegate.h"
#include "PultaroApp/connection/helper/HelperToolError.h"
#include "PultaroApp/connection/helper/HelperToolRun.h"
#include "PultaroApp/connection/manager/KVNetworkManagerModem.h"
#include "PultaroApp/modem/port/KVModemPort.h"
#include "PultaroApp/modem/device/KVWWANDevice.h"
#include "PultaroApp/regional/profiles/KVSubProfilev2.h"
#include "platform/defaults/Defaults.h"
#include "platform/netconnection/ScriptedNetConnection.h"
#include "platform/netprefs/NetPrefsStatus.h"
#include "platform/notifications/NotificationCenter.h"
#include "platform/scheduler/FakeScheduler.h"
#include "support/TempFolder.h"
#include "tests/logcore/LogTestSupport.h"
#include "vantrel/VantrelTestSupport.h"

namespace {

using Status = platform::NetConnectionStatus;
using Step = platform::ScriptedNetConnection::Step;
using platform::Duration;

// The port's name links three places: the dial-up service in the store, the data port given to the
// device, and the bsdPort entry the tool must receive. The service is looked up by it, so they
// have to agree.
const QString kPort = QStringLiteral("ttyUSB7");
// The stored and the typed password differ, so a test can tell which one reached the tool, and the
// log can be searched for each.
const QString kPassword = QStringLiteral("s3cret-Pa55");
const QString kTypedPassword = QStringLiteral("typed-Pa55");

// The device with its data port slot open to the test.
class PortableDevice final : public KVWWANDevice {
  public:
    using KVWWANDevice::KVWWANDevice;
    // The port is filed under its own role, and detach must use the same role to take it out
    // again. Detaching stands for pulling the modem.
    void attach(std::shared_ptr<KVDevicePort> port) { addPort(port, port->role()); }
    void detach(const std::shared_ptr<KVDevicePort>& port) { removePort(port, port->role()); }
    using KVWWANDevice::disconnectAndTurnOff;
};

// The outcome callbacks meet in record(), so outcomes keeps their order across several attempts
// until a test clears it. The device gets a pointer to this object with each request, so it has to
// stay alive while an attempt runs.
class RecordingDelegate final : public KVDeviceConnectionDelegate {
  public:
    void deviceConnectionFailedToProfile(const QVariantMap& request, const std::optional<Error>& error) override {
        record("failed", request, error);
    }
    void deviceSmartConnectionFailed_NextProfile(const QVariantMap& request,
                                                 const std::optional<Error>& error) override {
        record("next", request, error);
    }
    void deviceConnectionSucceedToProfile(const QVariantMap& request) override {
        record("succeeded", request, std::nullopt);
    }
    // Returns what the test put into password; no value stands for a user who gave none. The
    // request is kept to check what the delegate gets to see.
    std::optional<QString> passwordForProfile(const QVariantMap& request) override {
        ++passwordAsked;
        askedWith = request;
        return password;
    }
    void incrementaPasswordCount() override {}

    std::vector<std::string> outcomes;
    QVariantMap lastRequest;
    // Stays true once a callback has carried an error, unlike lastError, which each callback
    // replaces.
    bool errorGiven = false;
    std::optional<Error> lastError;
    int passwordAsked = 0;
    QVariantMap askedWith;
    std::optional<QString> password;
    // Called at the end of a callback, with the other fields already filled in, so a test can act
    // from inside it, for example by starting the next attempt.
    std::function<void()> onOutcome;

  private:
    void record(const char* outcome, const QVariantMap& request, const std::optional<Error>& error) {
        outcomes.emplace_back(outcome);
        lastRequest = request;
        errorGiven = errorGiven || error.has_value();
        lastError = error;
        if (onOutcome) onOutcome();
    }
};

// A connection request as the network manager hands it to the modem.
QVariantMap profileRequest(const std::function<void(KVSubProfileFields&)>& change = {}) {
    KVSubProfileFields f;
    f.apn = QStringLiteral("internet.operator.example");
    f.login = QStringLiteral("web");
    f.password = kPassword;
    f.useDNS = true;
    f.primaryDNS = QStringLiteral("10.0.0.1");
    // The change is made before the fields go through the sub-profile, so altered values take the
    // same stored form as the normal ones. The password comes out encoded, and the device has to
    // decode it for the tool.
    if (change) change(f);
    KVSubProfilev2 sub;
    sub.setFields(f);
    QVariantMap request = sub.asDictionary();
    request.insert(QStringLiteral("modemScript"), QStringLiteral("PNGPRS"));
    request.insert(QStringLiteral("originalModemScript"),
                   QStringLiteral(PN_SOURCE_DIR "/operators/latam/modem-scripts/PNGPRS"));
    request.insert(QStringLiteral("technology"), QStringLiteral("WWAN"));
    // Present so that tests can check its removal: neither the tool nor the delegate may see this
    // entry.
    request.insert(QStringLiteral("device"), QStringLiteral("the modem"));
    request.insert(QStringLiteral("name"), QStringLiteral("Operator internet"));
    return request;
}

// A missing entry and one that is not a string both give "(none)", which keeps them apart from an
// empty string.
std::string textAt(const plist::Dictionary& request, const char* key) {
    const auto found = request.find(key);
    return found != request.end() && found->second.isString() ? *found->second.asString() : "(none)";
}

class WWANDeviceConnection : public ::testing::Test {
  protected:
    // Also called again by table tests: each case starts afresh.
    void SetUp() override {
        toolRequests.clear();
        toolStatus = 0;
        connectionsMadeFor.clear();
        // Assigned in place, so the delegate keeps its address while its records and its onOutcome
        // hook start afresh. The scheduler is not renewed: virtual time runs on from case to case,
        // which is why tests count in steps and not in absolute times.
        delegate = RecordingDelegate{};
        logtest::resetLogging();
        log = std::make_shared<logtest::RecordingLogger>();
        LCLog::addLogger(log);
        // Gives the port its dial-up service, number 9, in the scratch store. Writing the store
        // again for another port name is how tests take the service away.
        vantrel_testing::writeStore(prefs.path(), kPort.toStdString());
        // Unless a test scripts it otherwise, a start is still connecting after 500 ms and
        // connected after 1000 ms, and a stop has taken effect after 100 ms.
        connection = std::make_shared<platform::ScriptedNetConnection>(scheduler);
        KVWWANDeviceServices services{scheduler, defaults, center, nullptr, {}, nullptr};
        // The status is read when the tool is called, so a test can set toolStatus after the
        // device was made. The request is kept even if the call is to fail.
        services.runHelperTool = [this](const plist::Dictionary& request) {
            toolRequests.push_back(request);
            return toolStatus;
        };
        // The same scripted connection is handed out for whatever service is asked for, so tests
        // can script it before the device knows of it. The service asked for is recorded instead.
        services.makeConnection = [this](const QString& serviceID) {
            connectionsMadeFor.push_back(serviceID);
            return connection;
        };
        services.networkPrefsRoot = QString::fromStdString(prefs.path());
        device = std::make_unique<PortableDevice>(nullptr, plist::Dictionary{}, services);
        dataPort = std::make_shared<KVModemPort>(QStringLiteral("/dev/") + kPort, kPort, KVDataPortRole,
                                                 QStringLiteral("IOSerialBSDClient"), scheduler, defaults);
        // Without this port the device has nothing to dial through and refuses a request with -1.
        device->attach(dataPort);
    }
    void TearDown() override {
        // The device goes here and not at the next SetUp, so that in table tests the old one is
        // gone before its delegate and connection are replaced.
        device.reset();
        logtest::resetLogging();
    }

    // Answers 1 for an accepted request, whose outcome comes later through the delegate, and -1
    // for a refused one, which gets no callback. With iterate a failure is reported as "next",
    // without it as "failed".
    std::int32_t connect(bool iterate = false, QVariantMap request = profileRequest()) {
        return device->connectToProfile(std::move(request), &delegate, iterate);
    }
    // Moves virtual time on; the outcomes seen by then.
    std::vector<std::string> after(Duration step) {
        // The step is counted from the present moment. Outcomes add up over calls, so comparing
        // with a list of one also proves that there was no second callback.
        scheduler.advance(step);
        return delegate.outcomes;
    }
    std::size_t logged(const std::string& part) {
        // Flushed first, so that lines still on their way to the logger are counted too.
        LCLog::flushLog();
        return log->countContaining(part);
    }

    TempFolder prefs;
    // Has to stand before the notification center, which takes it on construction, and before the
    // port, the connection and the device, which use it until they are destroyed.
    platform::FakeScheduler scheduler;
    platform::Defaults defaults = platform::Defaults::inMemory();
    platform::NotificationCenter center{scheduler};
    std::shared_ptr<logtest::RecordingLogger> log;
    std::vector<plist::Dictionary> toolRequests;
    // 0 lets an attempt go on; another value ends it before the start and becomes the code of the
    // device's start refusal.
    std::int32_t toolStatus = 0;
    std::vector<QString> connectionsMadeFor;
    std::shared_ptr<platform::ScriptedNetConnection> connection;
    std::shared_ptr<KVModemPort> dataPort;
    std::unique_ptr<PortableDevice> device;
    RecordingDelegate delegate;
};

using Outcomes = std::vector<std::string>;

// ---- Preparing the request ----

TEST_F(WWANDeviceConnection, TheToolGetsTheProfileForTheDataPortWithThePasswordInClear) {
    ASSERT_EQ(connect(), 1);
    EXPECT_EQ(delegate.passwordAsked, 0) << "a profile that does not ask never asks";
    // A disconnection counts as expected from the request until the link is up. It turns false on
    // success, so that a later drop can be told from one that was asked for.
    EXPECT_TRUE(device->expectedDisconnection());
    ASSERT_EQ(toolRequests.size(), 1u);
    const plist::Dictionary& sent = toolRequests.front();
    EXPECT_FALSE(sent.contains("device"));
    // The request made by the test has no bsdPort and no forcePrimary: the device adds both, the
    // first from its data port.
    EXPECT_EQ(textAt(sent, "bsdPort"), kPort.toStdString());
    ASSERT_TRUE(sent.contains("forcePrimary"));
    EXPECT_EQ(sent.at("forcePrimary").asBoolean(), std::optional<bool>(true));
    EXPECT_EQ(textAt(sent, "password"), kPassword.toStdString()) << "decoded from its stored form";
    EXPECT_EQ(textAt(sent, "longAPN"), "internet.operator.example");
    EXPECT_EQ(connectionsMadeFor, std::vector<QString>{QStringLiteral("9")}) << "the port's service";

    EXPECT_TRUE(delegate.outcomes.empty()) << "the outcome never comes before the answer";
    EXPECT_EQ(after(Duration(1000)), Outcomes{"succeeded"});
    EXPECT_FALSE(delegate.errorGiven);
    EXPECT_FALSE(delegate.lastRequest.contains(QStringLiteral("device")));
    EXPECT_EQ(delegate.lastRequest.value(QStringLiteral("bsdPort")).toString(), kPort);
    EXPECT_TRUE(delegate.lastRequest.value(QStringLiteral("forcePrimary")).toBool());
    EXPECT_TRUE(device->hasActiveLink());
    EXPECT_FALSE(device->expectedDisconnection());
    // The start passes no options of its own; the dial-up settings travel through the service that
    // the tool configures.
    EXPECT_EQ(connection->lastUserOptions(), plist::Dictionary{});
}

TEST_F(WWANDeviceConnection, AProfileThatAsksForThePasswordGetsItFromTheDelegate) {
    // The profile keeps its stored password as well, so finding the typed one at the tool proves
    // that the delegate's answer replaces it.
    auto asking = profileRequest([](KVSubProfileFields& f) { f.askPassword = true; });

    delegate.password = std::nullopt;
    EXPECT_EQ(connect(false, asking), -1) << "no password given";
    EXPECT_EQ(delegate.passwordAsked, 1);
    EXPECT_FALSE(delegate.askedWith.contains(QStringLiteral("device")));
    EXPECT_TRUE(toolRequests.empty()) << "nothing configured";
    EXPECT_EQ(connection->startCount(), 0u);
    // A full minute passes to show that a refused request leaves no timer behind that would call
    // the delegate late.
    EXPECT_EQ(after(Duration(60000)), Outcomes{});

    delegate.password = kTypedPassword;
    ASSERT_EQ(connect(false, asking), 1);
    ASSERT_EQ(toolRequests.size(), 1u);
    EXPECT_EQ(textAt(toolRequests.front(), "password"), kTypedPassword.toStdString());
    EXPECT_EQ(after(Duration(1000)), Outcomes{"succeeded"});
    EXPECT_EQ(delegate.lastRequest.value(QStringLiteral("password")).toString(), kTypedPassword);
}

// The refusal says why when the helper tool is the reason, for the user.
TEST_F(WWANDeviceConnection, WhatFailsBeforeTheStartAnswersMinusOneWithoutACallback) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        QVariantMap request;
        // Tells how far the request got. The data port and the texts of the profile are checked
        // before the tool runs; the port's service is looked up after it, so a missing one still
        // counts as a tool run.
        bool toolRun;
        // An empty text means that the case expects no particular line, and the check is skipped.
        const char* logLine;
        std::optional<std::int32_t> refusal;  // the code of startRefusal()
    };
    // The lambdas reach the device and the port through the fixture when they run, so they act on
    // the fresh ones that the loop makes for each case. The two bad texts would change what is
    // dialled: the quote would close the access point name and let ABORT in as a chat step, and
    // the line break would put noauth on a line of its own.
    const Case cases[] = {
        {"no data port", [&] { device->detach(dataPort); }, profileRequest(), false, "", std::nullopt},
        {"the tool fails", [&] { toolStatus = 13; }, profileRequest(), true,
         "Failed to configure the service", 13},
        {"the tool saved but did not apply", [&] { toolStatus = pn::kHelperToolSavedNotApplied; },
         profileRequest(), true, "Failed to configure the service", pn::kHelperToolSavedNotApplied},
        {"the tool can neither run nor be repaired", [&] { toolStatus = pn::kHelperToolRepairFailed; },
         profileRequest(), true, "Failed to configure the service", pn::kHelperToolRepairFailed},
        {"no service for the port", [&] { vantrel_testing::writeStore(prefs.path(), "ttyOther"); },
         profileRequest(), true, "Failed to create network connection ref", std::nullopt},
        {"an access point name with a chat step",
         {},
         profileRequest([](KVSubProfileFields& f) { f.apn = QStringLiteral("apn\" ABORT \"OK"); }),
         false,
         "\"longAPN\" can't be used",
         std::nullopt},
        {"a login with a line break",
         {},
         profileRequest([](KVSubProfileFields& f) { f.login = QStringLiteral("web\nnoauth"); }),
         false,
         "\"login\" can't be used",
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        if (c.arrange) c.arrange();
        EXPECT_EQ(connect(true, c.request), -1);
        EXPECT_EQ(toolRequests.size(), c.toolRun ? 1u : 0u);
        EXPECT_EQ(connection->startCount(), 0u);
        EXPECT_EQ(after(Duration(60000)), Outcomes{});
        if (*c.logLine) {
            EXPECT_EQ(logged(c.logLine), 1u);
        }
        // Only a failing tool leaves a refusal. The missing service has none although the tool
        // ran, because the tool itself answered 0.
        EXPECT_EQ(device->startRefusal() ? std::optional(device->startRefusal()->code) : std::nullopt,
                  c.refusal);
    }
    // The next attempt that gets past the tool forgets the refusal.
    toolStatus = pn::kHelperToolRepairFailed;
    // Still on the last case's device, whose request was refused for its login, so no attempt is
    // in the way. The refusal has to be there first for its clearing to mean anything.
    EXPECT_EQ(connect(), -1);
    ASSERT_TRUE(device->startRefusal());
    toolStatus = 0;
    EXPECT_EQ(connect(), 1);
    EXPECT_FALSE(device->startRefusal());
}

// ---- Watching the start ----

TEST_F(WWANDeviceConnection, EachAttemptEndsWithOneCallbackAtItsMoment) {
    struct Case {
        const char* name;
        std::function<void(platform::ScriptedNetConnection&)> script;
        // Counted from the request, like decidedBy, and mostly 1 ms before it, which pins the
        // outcome to its exact moment. A negative value skips the check, for an outcome that is
        // due at once.
        Duration quietUntil;  // no outcome yet at this moment
        Duration decidedBy;   // the outcome by then
        bool succeeds;
    };
    // A step's delay counts from the step before it: connecting after 20000 and connected 20000
    // later decides at 40000. There are two limits: connecting must be seen within 30 s of the
    // start, and an attempt that got that far may run until kConnectAttemptLimit. That is why 75 s
    // of connecting can still succeed.
    const Case cases[] = {
        {"connecting, then disconnected soon after",
         [](auto& c) { c.setStartSteps({{Duration(0), Status::Connecting}, {Duration(200), Status::Disconnected}}); },
         Duration(199), Duration(200), false},
        {"connecting for longer than 30 s, then connected",
         [](auto& c) { c.setStartSteps({{Duration(0), Status::Connecting}, {Duration(75000), Status::Connected}}); },
         Duration(74999), Duration(75000), true},
        {"connecting only after 20 s, then connected",
         [](auto& c) {
             c.setStartSteps({{Duration(20000), Status::Connecting}, {Duration(20000), Status::Connected}});
         },
         Duration(39999), Duration(40000), true},
        {"never seen connecting", [](auto& c) { c.setStartSteps({}); }, Duration(29999), Duration(30000), false},
        {"the start refused", [](auto& c) { c.setStartResult(false); }, Duration(-1), Duration(0), false},
        {"connecting without end", [](auto& c) { c.setStartSteps({{Duration(0), Status::Connecting}}); },
         KVWWANDevice::kConnectAttemptLimit - Duration(1), KVWWANDevice::kConnectAttemptLimit, false},
        {"connecting, then disconnecting without end",
         [](auto& c) {
             c.setStartSteps({{Duration(0), Status::Connecting}, {Duration(100), Status::Disconnecting}});
             c.setStopSteps({});
         },
         KVWWANDevice::kConnectAttemptLimit - Duration(1), KVWWANDevice::kConnectAttemptLimit, false},
    };
    // Iterating changes only which failure callback is used, not when it comes, so the same
    // moments are checked for both.
    for (const bool iterate : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (iterate ? " (iterating)" : " (single)"));
            TearDown();
            SetUp();
            c.script(*connection);
            // The start comes after this answer, so even a start that is refused answers 1 here
            // and fails through the callback.
            ASSERT_EQ(connect(iterate), 1);
            if (c.quietUntil >= Duration(0)) {
                EXPECT_EQ(after(c.quietUntil), Outcomes{});
            }
            const std::string failure = iterate ? "next" : "failed";
            // Only the rest of the time is moved on: 200 - 199 = 1 ms in the first case. For the
            // refused start it is 0 - 0 = 0, which just runs what is already due.
            EXPECT_EQ(after(c.decidedBy - std::max(c.quietUntil, Duration(0))),
                      Outcomes{c.succeeds ? "succeeded" : failure});
            // Another full limit passes, so a timer left over from the attempt would show up as a
            // second outcome.
            EXPECT_EQ(after(KVWWANDevice::kConnectAttemptLimit), Outcomes{c.succeeds ? "succeeded" : failure})
                << "one callback only";
            EXPECT_FALSE(delegate.errorGiven);
            if (c.succeeds) continue;
            EXPECT_NE(connection->status(), Status::Connected);
            // The flag has to be down by now, because a request made while an attempt runs is
            // refused with -1.
            EXPECT_FALSE(device->isConnectionAttemptRunning());

            // The next attempt goes through.
            connection->setStartResult(true);
            // The cases leave their mark on the start result, the start steps or the stop steps,
            // so the three are set back for the retry.
            connection->setStartSteps({{Duration(0), Status::Connecting}, {Duration(1000), Status::Connected}});
            connection->setStopSteps({{Duration(0), Status::Disconnected}});
            // Needed for the case that hangs in disconnecting: its stop never finishes, and the
            // retry has to begin from a connection that is down.
            connection->changeStatus(Status::Disconnected);
            delegate.outcomes.clear();
            ASSERT_EQ(connect(iterate), 1);
            EXPECT_EQ(after(Duration(1000)), Outcomes{"succeeded"});
        }
    }
}

// The helper busy with another run (the network configuration or a PPP
// daemon's start or stop) is the one refusal with its own error: the
// helper's busy texts. Any other refusal leaves the general text to the
// delegate.
TEST_F(WWANDeviceConnection, AStartRefusedAsBusyEndsWithTheHelpersBusyError) {
    struct Case {
        const char* name;
        // The reason the connection gives for the refused start. Only the busy status turns into
        // an error for the delegate; EPERM and 0 both arrive without one.
        std::int32_t status;
        bool busyError;
    };
    const Case cases[] = {
        {"busy", netprefs::kPrefsBusy, true},
        {"refused otherwise", EPERM, false},
        {"refused without a status", 0, false},
    };
    for (const bool iterate : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (iterate ? " (iterating)" : " (single)"));
            TearDown();
            SetUp();
            connection->setStartResult(false);
            connection->setFailureStatus(c.status);
            ASSERT_EQ(connect(iterate), 1);
            // No time has to pass: the refusal is known as soon as the waiting start runs.
            EXPECT_EQ(after(Duration(0)), Outcomes{iterate ? "next" : "failed"});
            if (!c.busyError) {
                EXPECT_FALSE(delegate.lastError.has_value());
                continue;
            }
            ASSERT_TRUE(delegate.lastError.has_value());
            // The expected texts come from the same function that words the helper's errors, so
            // the test holds when the wording changes.
            const std::optional<Error> busy = pn::helperToolError(netprefs::kPrefsBusy);
            EXPECT_EQ(delegate.lastError->code, netprefs::kPrefsBusy);
            EXPECT_EQ(delegate.lastError->localizedDescription(), busy->localizedDescription());
            EXPECT_EQ(delegate.lastError->localizedRecoverySuggestion(), busy->localizedRecoverySuggestion());
        }
    }
}

TEST_F(WWANDeviceConnection, ASecondRequestWhileOneRunsIsRefused) {
    ASSERT_EQ(connect(), 1);
    // The running attempt is noticed before the tool is called, so the first attempt keeps its
    // service and its single callback.
    EXPECT_EQ(connect(), -1);
    EXPECT_EQ(toolRequests.size(), 1u) << "the service is not rewritten under the running attempt";
    EXPECT_EQ(after(Duration(1000)), Outcomes{"succeeded"});
}

TEST_F(WWANDeviceConnection, TheDelegateMayStartTheNextAttemptFromItsCallback) {
    connection->setStartSteps({{Duration(0), Status::Connecting}, {Duration(100), Status::Disconnected}});
    std::int32_t next = 0;
    delegate.onOutcome = [&] {
        // The second attempt's outcome comes through here too. By then the list holds two entries,
        // and returning keeps a third attempt from being started.
        if (delegate.outcomes.size() > 1) return;
        connection->setStartSteps({{Duration(0), Status::Connecting}, {Duration(100), Status::Connected}});
        // This succeeds only if the device has closed the first attempt before it calls the
        // delegate; otherwise the request would be refused as a second one.
        next = connect(true);
    };
    ASSERT_EQ(connect(true), 1);
    // The first attempt fails at 100 ms and the second starts inside that callback, so it connects
    // 100 ms later.
    EXPECT_EQ(after(Duration(100)), Outcomes{"next"});
    EXPECT_EQ(next, 1);
    EXPECT_EQ(after(Duration(100)), (Outcomes{"next", "succeeded"}));
}

TEST_F(WWANDeviceConnection, AStartRefusedOverALinkAlreadyUpLeavesTheLinkAlone) {
    ASSERT_EQ(connect(), 1);
    ASSERT_EQ(after(Duration(1000)), Outcomes{"succeeded"});
    // The tool runs and the request is accepted although the link is up; it is the connection that
    // then refuses the start.
    ASSERT_EQ(connect(true), 1);
    EXPECT_EQ(after(Duration(0)), (Outcomes{"succeeded", "next"}));
    // A failed attempt normally stops its connection. Doing so here would cut the link that an
    // earlier attempt brought up and that still carries traffic.
    EXPECT_EQ(connection->stopCount(), 0u);
    EXPECT_TRUE(device->hasActiveLink());
}

// ---- Disconnecting ----

TEST_F(WWANDeviceConnection, DisconnectStopsOnlyALinkThatIsUp) {
    EXPECT_TRUE(device->disconnect()) << "no connection yet";
    ASSERT_EQ(connect(), 1);
    scheduler.advance(Duration(500));
    ASSERT_EQ(connection->status(), Status::Connecting);
    EXPECT_TRUE(device->disconnect());
    EXPECT_EQ(connection->stopCount(), 0u) << "not connected: nothing stopped";
    // disconnect() does not cancel a dial in progress: it answers true, and the attempt goes on to
    // succeed. Cancelling is the work of disconnectStop(), tested below.
    EXPECT_EQ(after(Duration(500)), Outcomes{"succeeded"});

    EXPECT_TRUE(device->disconnect());
    EXPECT_EQ(connection->stopCount(), 1u);
    EXPECT_TRUE(device->expectedDisconnection());
    scheduler.advance(Duration(100));
    // The status reads 0 when disconnected and 2 when connected.
    EXPECT_EQ(device->lastConnectionStatus(), 0);
    EXPECT_FALSE(device->hasActiveLink());

    ASSERT_EQ(connect(), 1);
    scheduler.advance(Duration(1000));
    connection->setStopResult(false);
    // The stop was refused, so the link may still be up; the caller learns it from the false and
    // the log gets a line.
    EXPECT_FALSE(device->disconnect()) << "a failed stop is a failure";
    EXPECT_TRUE(logged("could not be stopped") >= 1u);
}

TEST_F(WWANDeviceConnection, DisconnectStopEndsAnAttemptWithItsFailureCallback) {
    // Before the start: the connection is never started.
    ASSERT_EQ(connect(true), 1);
    // No time has passed since the request, so the start is still waiting. The failure callback
    // comes inside this call, as there is no disconnection to wait for.
    device->disconnectStop();
    EXPECT_EQ(delegate.outcomes, Outcomes{"next"});
    EXPECT_EQ(after(Duration(60000)), Outcomes{"next"});
    // After a minute the waiting start has still not run, so it was dropped along with the
    // attempt.
    EXPECT_EQ(connection->startCount(), 0u);

    // While connecting: stopped, and the failure follows its disconnection.
    delegate.outcomes.clear();
    // Connecting without end, so that only the stop can finish the attempt. The script also holds
    // for the attempt made through the network manager's view.
    connection->setStartSteps({{Duration(0), Status::Connecting}});
    ASSERT_EQ(connect(false), 1);
    scheduler.advance(Duration(2000));
    device->disconnectStop();
    EXPECT_TRUE(device->expectedDisconnection());
    EXPECT_EQ(connection->stopCount(), 1u);
    EXPECT_EQ(after(Duration(100)), Outcomes{"failed"});
    EXPECT_EQ(connection->status(), Status::Disconnected);

    // Through the network manager's view of the modem.
    delegate.outcomes.clear();
    // The device belongs to the fixture's unique_ptr. The empty deleter lets the view share it
    // without deleting it a second time.
    std::shared_ptr<KVWWANDevice> shared(device.get(), [](KVWWANDevice*) {});
    ASSERT_EQ(connect(true), 1);
    scheduler.advance(Duration(10));
    modemViewOf(shared)->disconnectStop();
    EXPECT_EQ(after(Duration(100)), Outcomes{"next"});
}

TEST_F(WWANDeviceConnection, DisconnectAndTurnOffWaitsForTheLinkWithinItsBound) {
    struct Case {
        const char* name;
        bool connected;
        std::vector<Step> stopSteps;
        bool stopResult;
        // Counted from the call. 0 means that the handler runs inside it, which the loop checks by
        // moving no time on.
        Duration answeredAt;
        bool answer;
    };
    // Only a link that is up is waited for. One that goes to Invalid never reads disconnected, so
    // the wait ends with false at kTurnOffDisconnectLimit, while a stop that fails answers false
    // at once.
    const Case cases[] = {
        {"not connected", false, {}, true, Duration(0), true},
        {"the link goes", true, {{Duration(0), Status::Disconnecting}, {Duration(2500), Status::Disconnected}}, true,
         Duration(2500), true},
        {"the link never reads disconnected", true, {{Duration(0), Status::Invalid}}, true,
         KVWWANDevice::kTurnOffDisconnectLimit, false},
        {"the stop fails", true, {}, false, Duration(0), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        if (c.connected) {
            ASSERT_EQ(connect(), 1);
            scheduler.advance(Duration(1000));
            ASSERT_TRUE(device->hasActiveLink());
        }
        connection->setStopSteps(c.stopSteps);
        connection->setStopResult(c.stopResult);
        std::optional<bool> answer;
        device->disconnectAndTurnOff([&](bool result) { answer = result; });
        // Set in each case, also when there was nothing to stop or the stop failed.
        EXPECT_TRUE(device->expectedDisconnection());
        if (c.answeredAt > Duration(0)) {
            // Stops 1 ms short of the answer, so neither an early nor a late one passes.
            scheduler.advance(c.answeredAt - Duration(1));
            EXPECT_FALSE(answer);
            scheduler.advance(Duration(1));
        }
        EXPECT_EQ(answer, std::optional<bool>(c.answer));
        // While the link is up, its data session ticks on; nothing else waits.
        EXPECT_EQ(scheduler.pendingCount(), device->hasActiveLink() ? 1u : 0u) << "nothing left waiting";
    }
}

// ---- A link left up by an earlier run ----

// The modem takes up what a killed run left on its port's service: a link
// that is up makes it read connected, with no attempt and nothing dialled; a
// port without a left link, or without a service, keeps no connection.
TEST_F(WWANDeviceConnection, TakesUpALinkLeftUpOnItsServiceAndNothingElse) {
    struct Case {
        const char* name;
        bool leftLinkUp;
        bool portHasService;
        bool takenUp;
        // The services a connection is made for. One is made even when no link was left, since
        // that is how the device finds out; without a service there is nothing to ask.
        std::vector<QString> madeFor;
    };
    const Case cases[] = {
        {"left up", true, true, true, {QStringLiteral("9")}},
        {"none left", false, true, false, {QStringLiteral("9")}},
        {"a port never dialled", true, false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        if (!c.portHasService) vantrel_testing::writeStore(prefs.path(), "ttyUSB0");
        connection->setLeftLinkUp(c.leftLinkUp);
        // Set beforehand so that taking up a link visibly turns it false, while the other cases
        // leave it as it was.
        device->setExpectedDisconnection(true);
        EXPECT_EQ(device->adoptLeftLink(), c.takenUp);
        EXPECT_EQ(connectionsMadeFor, c.madeFor);
        EXPECT_EQ(device->hasActiveLink(), c.takenUp);
        // -1 is what the status reads while no connection has been taken up, apart from 0 for one
        // that went down.
        EXPECT_EQ(device->lastConnectionStatus(), c.takenUp ? 2 : -1);
        // The connection made to look for a link is dropped again if it finds none.
        EXPECT_EQ(device->getConnectionRef() != nullptr, c.takenUp);
        EXPECT_EQ(device->expectedDisconnection(), !c.takenUp) << "a drop of a taken-up link is unexpected";
        EXPECT_TRUE(toolRequests.empty());
        EXPECT_EQ(connection->startCount(), 0u);
        EXPECT_FALSE(device->adoptLeftLink()) << "once";
        TearDown();
    }
}

// ---- A modem pulled mid-connect ----

TEST_F(WWANDeviceConnection, AModemPulledWhileConnectingEndsTheAttemptAtOnce) {
    connection->setStartSteps({{Duration(0), Status::Connecting}});
    ASSERT_EQ(connect(true), 1);
    scheduler.advance(Duration(3000));
    // Taking the port away ends the attempt inside this call; the outcome is checked before any
    // time is moved on.
    device->detach(dataPort);
    EXPECT_EQ(delegate.outcomes, Outcomes{"next"});
    EXPECT_EQ(connection->stopCount(), 1u) << "nothing left running";
    // The timer for the attempt's limit would have run by now, so the pulled modem leaves no
    // second callback behind.
    EXPECT_EQ(after(KVWWANDevice::kConnectAttemptLimit), Outcomes{"next"});
    EXPECT_EQ(connection->status(), Status::Disconnected);

    // Plugged in again, it connects.
    device->attach(dataPort);
    // The earlier script never got beyond connecting, so the new attempt needs one that reaches
    // the link.
    connection->setStartSteps({{Duration(0), Status::Connecting}, {Duration(1000), Status::Connected}});
    delegate.outcomes.clear();
    ASSERT_EQ(connect(true), 1);
    EXPECT_EQ(after(Duration(1000)), Outcomes{"succeeded"});
}

// ---- Secrets ----

TEST_F(WWANDeviceConnection, ThePasswordNeverReachesTheLog) {
    ASSERT_EQ(connect(), 1);
    scheduler.advance(Duration(1000));
    delegate.password = kTypedPassword;
    // The first link has to go before the second request, because a start over a link that is up
    // is refused and would end in a failure.
    ASSERT_TRUE(device->disconnect());
    scheduler.advance(Duration(100));
    // The first attempt used the stored password and this one uses the typed one, so both ways
    // into the tool request are covered.
    ASSERT_EQ(connect(false, profileRequest([](KVSubProfileFields& f) { f.askPassword = true; })), 1);
    scheduler.advance(Duration(1000));
    ASSERT_EQ(delegate.outcomes, (Outcomes{"succeeded", "succeeded"}));

    LCLog::flushLog();
    EXPECT_EQ(log->countContaining("Executing tool"), 2u);
    // One masked line for each tool run shows that the requests were logged at all. Without it,
    // the two zero counts below would also hold for an empty log.
    EXPECT_EQ(log->countContaining("password = ****"), 2u);
    EXPECT_EQ(log->countContaining(kPassword.toStdString()), 0u);
    EXPECT_EQ(log->countContaining(kTypedPassword.toStdString()), 0u);
}

}  // namespace
