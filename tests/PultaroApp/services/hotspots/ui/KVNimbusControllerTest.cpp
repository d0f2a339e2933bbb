/*
 * Checks what the Nimbus login window shows and what it hands its client as networks, modems and
 * login states change. A bench holds the services the window works with, records its toasts and
 * alerts, and is created before the window in each test so that it outlives it. Delayed work runs
 * on a fake scheduler, so a test has to run or advance it before looking at the result. One test
 * goes further and carries a whole login through a gateway on the loopback interface.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QNetworkAccessManager>

#include "PultaroApp/services/hotspots/nimbus/NimbusTestBench.h"
#include "PultaroApp/services/hotspots/ui/KVNimbusController.h"
#include "PultaroApp/shell/contracts/ToastRequests.h"
#include "PultaroApp/shell/contracts/UserAlerts.h"
#include "platform/defaults/Defaults.h"
#include "platform/notifications/NotificationCenter.h"
#include "platform/scheduler/FakeScheduler.h"

namespace pn::hotspots {
namespace {

// Returns at once where a real modal alert would block the test, and joins title, message and
// button so that one comparison covers all three.
class RecordingAlerts final : public UserAlerts {
  public:
    bool runModalAlert(const QString& title, const QString& message, const QString& button,
                       const QString&) override {
        shown << title + " | " + message + " | " + button;
        return true;
    }
    void presentErrorAndTerminate(const Error&) override {}
    QStringList shown;
};

// The window with its texts as their keys; its client's requests go to a
// closed loopback port, so none reaches a network.
struct WindowBench {
    // Subscribes before any window exists, so a toast posted while a window is being built is
    // caught too.
    WindowBench() {
        center.addObserver(&toastReceiver, kPNVislNotification, {},
                           [this](const platform::Notification& note) { toasts << note.userInfo; });
    }
    // The IMSI and MAC are given as functions that read the bench when called. A test can
    // therefore change them after the window is made and see the new value used, and the bench
    // must live as long as the window.
    KVNimbusController::Services services() {
        NimbusSettings settings;
        settings.landingPage = QUrl(QStringLiteral("http://127.0.0.1:9/"));
        return {{network, scheduler, defaults, center, settings, nullptr},
                alerts,
                [](const QString& key) { return key; },
                [this] { return imsi; },
                [this] { return mac; }};
    }
    // Declared ahead of the notification center, which is built from it: members are initialized
    // in the order of declaration.
    platform::FakeScheduler scheduler;
    platform::NotificationCenter center{scheduler};
    platform::Defaults defaults = platform::Defaults::inMemory();
    QNetworkAccessManager network;
    RecordingAlerts alerts;
    QObject toastReceiver;
    QList<QVariantMap> toasts;
    // Resetting either optional stands for a value that cannot be read, such as the IMSI when
    // there is no modem.
    std::optional<QString> imsi = QStringLiteral("234150123456789");
    std::optional<QString> mac = QStringLiteral("00:11:22:aa:bb:cc");
};

class NimbusWindow : public ::testing::Test {
  protected:
    // QApplication keeps references to argc and argv, so they are static. The application is made
    // once, if the process has none yet, and is left alive for later suites.
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "nimbus_window_test";
        static char* argv[] = {name, nullptr};
        if (QCoreApplication::instance() == nullptr) new QApplication(argc, argv);
    }
    // An application without widgets may already exist in this process. A second one cannot be
    // made beside it, and creating a widget without a QApplication aborts, so the tests are
    // skipped.
    void SetUp() override {
        if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr)
            GTEST_SKIP() << "needs a widgets application of its own";
    }
};

TEST_F(NimbusWindow, TheWindowFollowsTheClientsStates) {
    const struct {
        int state;
        const char* status;  // nullptr: the status line stays hidden
        bool buttonEnabled;
        int toasts;
        int alerts;
    } cases[] = {
        {kNimbusNotSeen, "the.nimbus.not.detected.status", true, 0, 0},
        {kNimbusLoginSent, nullptr, false, 0, 0},
        {kNimbusLoggedIn, "the.nimbus.logged.in.status", false, 1, 0},
        {kNimbusRegistering, nullptr, false, 0, 0},
        {kNimbusFailed, "the.nimbus.failure.status", true, 0, 0},
        {kNimbusPartnersPartner, "the.nimbus.partner.detected.status", true, 0, 1},
    };
    // Each state gets a new bench and window, so the toast and alert counts start from zero.
    for (const auto& c : cases) {
        WindowBench bench;
        KVNimbusController window(bench.services());
        // Switched off first, so that finding the button enabled afterwards proves that the state
        // enabled it.
        window.loginButton()->setEnabled(false);
        // Emitting the client's own signal puts the window in any state without a login taking
        // place.
        emit window.client().stateChanged(c.state);
        bench.scheduler.runPending();
        // The window is never shown, so isVisible would be false in each case; isHidden tells
        // whether the label itself was hidden.
        EXPECT_EQ(window.statusLabel()->isHidden(), c.status == nullptr) << c.state;
        if (c.status) {
            EXPECT_EQ(window.statusLabel()->text(), QString::fromLatin1(c.status)) << c.state;
        }
        EXPECT_EQ(window.loginButton()->isEnabled(), c.buttonEnabled) << c.state;
        // These two counts are asserted because the checks below index the first toast and the
        // first alert.
        ASSERT_EQ(bench.toasts.size(), c.toasts) << c.state;
        ASSERT_EQ(bench.alerts.shown.size(), c.alerts) << c.state;
        if (c.toasts) {
            EXPECT_EQ(bench.toasts[0].value(kToastIdKey), QStringLiteral("PNHarbourzone"));
            EXPECT_EQ(bench.toasts[0].value(kToastTitleKey),
                      QStringLiteral("harbourzone.sucessful.login.title"));
            EXPECT_EQ(bench.toasts[0].value(kToastMessageKey),
                      QStringLiteral("harbourzone.sucessful.login.msg"));
            EXPECT_EQ(bench.toasts[0].value(kToastImageKey), QStringLiteral("mobility"));
        }
        if (c.alerts) {
            EXPECT_EQ(bench.alerts.shown[0],
                      QStringLiteral("the.nimbus.partner.detected.title | "
                                     "the.nimbus.partner.detected.msg | button.label.accept"));
        }
    }
}

// The window fills its fields when it is built, and seeing the partner's network is enough to
// start the login without a press of the button.
TEST_F(NimbusWindow, DetectingThePartnerNetworkLogsInWithTheSelectedModemsImsi) {
    WindowBench bench;
    KVNimbusController window(bench.services());
    EXPECT_TRUE(window.statusLabel()->isHidden());
    EXPECT_EQ(window.imsiField()->text(), QStringLiteral("234150123456789"));
    EXPECT_EQ(window.macField()->text(), QStringLiteral("00:11:22:aa:bb:cc"));

    window.client().wifiNetworkChanged(true, QStringLiteral("Harbourzone"));
    EXPECT_EQ(window.statusLabel()->text(), QStringLiteral("the.nimbus.detected.status"));
    EXPECT_FALSE(window.loginButton()->isEnabled());
    EXPECT_EQ(window.client().deviceImsi(), QStringLiteral("234150123456789"));
    // The field shows the MAC as it was read, while the client holds it without colons and in
    // capitals: "00:11:22:aa:bb:cc" becomes "001122AABBCC".
    EXPECT_EQ(window.client().wifiMac(), QStringLiteral("001122AABBCC"));
    // The IMSI used is also stored, under the key that a login without a modem reads later.
    EXPECT_EQ(bench.defaults.string(kHarbourzoneLastDeviceImsiKey.toStdString()), "234150123456789");
}

// A gateway that puts its block only in the landing page's redirect and
// decides the login over two polls: the window follows it to the end and
// says so.
TEST_F(NimbusWindow, ALoginThroughTheGatewayEndsShowingTheLoggedInState) {
    WindowBench bench;
    pn::testing::LoopbackWisprGateway gateway;
    // The MAC is registered in the client's form, without colons and in capitals, not as the
    // window shows it.
    gateway.registerPair(QStringLiteral("234150123456789"), QStringLiteral("001122AABBCC"));
    gateway.setLanding(pn::testing::LoopbackWisprGateway::Landing::BlockInRedirect);
    gateway.setLogin(pn::testing::LoopbackWisprGateway::Login::Pending);
    gateway.setPollsPending(1);
    // The gateway's settings replace the closed port before the window is built, since the
    // services are moved into it.
    KVNimbusController::Services services = bench.services();
    services.client.settings = loopbackGatewaySettings(gateway);
    KVNimbusController window(std::move(services));
    window.client().wifiNetworkChanged(true, QStringLiteral("Harbourzone"));
    // The replies arrive through Qt's event loop but the client's planned work sits on the fake
    // scheduler, so each turn has to run both. A failed login also ends the wait, and the state
    // check below then reports it.
    ASSERT_TRUE(pn::testing::pumpEventsUntil([&] {
        bench.scheduler.runPending();
        return !bench.toasts.isEmpty() || window.client().state() == kNimbusFailed;
    }));
    EXPECT_EQ(window.client().state(), kNimbusLoggedIn);
    EXPECT_EQ(window.statusLabel()->text(), QStringLiteral("the.nimbus.logged.in.status"));
    EXPECT_FALSE(window.statusLabel()->isHidden());
    EXPECT_FALSE(window.loginButton()->isEnabled());
    EXPECT_EQ(bench.toasts.size(), 1);
}

TEST_F(NimbusWindow, WithoutAModemTheStoredImsiIsUsedAndWithoutAnyNothingIsSent) {
    WindowBench bench;
    // Cleared before the window is built, because the fields take their text, or the "not
    // available" label, at that point.
    bench.imsi.reset();
    bench.mac.reset();
    KVNimbusController window(bench.services());
    EXPECT_EQ(window.imsiField()->text(), QStringLiteral("not.available.label"));
    EXPECT_EQ(window.macField()->text(), QStringLiteral("not.available.label"));
    // With no modem and no stored IMSI the login stops early: the client gets no IMSI and the
    // button stays enabled for another try.
    window.login();
    EXPECT_TRUE(window.loginButton()->isEnabled());
    EXPECT_TRUE(window.client().deviceImsi().isEmpty());

    // Now an IMSI is stored, and the next login uses it and shows it in the field. The MAC is
    // still missing, which does not stop the login.
    bench.defaults.set(kHarbourzoneLastDeviceImsiKey.toStdString(), std::string("234159999999999"));
    window.login();
    EXPECT_EQ(window.imsiField()->text(), QStringLiteral("234159999999999"));
    EXPECT_EQ(window.client().deviceImsi(), QStringLiteral("234159999999999"));
    EXPECT_FALSE(window.loginButton()->isEnabled());
}

TEST_F(NimbusWindow, EachChangeOfTheSelectedModemLogsInFiveSecondsLater) {
    WindowBench bench;
    KVNimbusController window(bench.services());
    // Planned at 0 ms and due at 5000 ms. The second change comes at 2000 ms and is due at 7000
    // ms; it neither replaces nor delays the first.
    window.selectedDeviceChanged(true);
    bench.scheduler.advance(platform::Duration(2000));
    bench.imsi = QStringLiteral("234150000000002");
    window.selectedDeviceChanged(true);
    window.selectedDeviceChanged(false);  // no modem: nothing planned
    // The clock is now at 2000 + 2999 = 4999 ms, one short of the first login.
    bench.scheduler.advance(platform::Duration(2999));
    EXPECT_TRUE(window.client().deviceImsi().isEmpty());
    EXPECT_TRUE(window.loginButton()->isEnabled());
    // At 5000 ms the first login runs and takes the IMSI ending in 2, set after it was planned:
    // the modem is read when the login runs. The change to no modem did not cancel it.
    bench.scheduler.advance(platform::Duration(1));
    EXPECT_EQ(window.client().deviceImsi(), QStringLiteral("234150000000002"));
    // The second change logs in again on its own.
    bench.imsi = QStringLiteral("234150000000003");
    // Reaches 7000 ms, when the login planned by the second change is due.
    bench.scheduler.advance(platform::Duration(2000));
    EXPECT_EQ(window.client().deviceImsi(), QStringLiteral("234150000000003"));
}

}  // namespace
}  // namespace pn::hotspots
