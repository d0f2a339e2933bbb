// The delegate's start-up, quitting, registrations and tray menu.

#include <gtest/gtest.h>

#include "ShellTestSupport.h"
#include "logcore/LCLog.h"
#include "platform/workspace/RecordingWorkspace.h"
#include "tests/logcore/LogTestSupport.h"

namespace {

using Calls = std::vector<std::string>;

// Exercises the application delegate, for the most part through a DelegateFixture with fakes for
// the network, dock and alerts. A typical test sets stored flags, link state and queued answers
// first, then calls the delegate or posts a notification, and finally checks return values, flags
// and the calls written to the shared recorder. The state has to be in place before the event,
// since the delegate decides at that moment. Where a test compares two starts it builds a fresh
// fixture, so nothing carries over.
TEST(DelegateStartUp, ForgetsRememberedAnswersAndConnectedStateAtLoad) {
    DelegateFixture f;
    for (const char* key : {kPNChangeActiveConnectionDontAskKey, kKOVAIsConnected3G, kKOVAIsConnected,
                            kPNDirectConnectDontAskKey, kPNConnectToServiceDontAskKey})
        f.set(key, true);
    // Loading has to wipe all five keys set above; stale connected flags would otherwise make the
    // tray menu offer to disconnect a link that is gone.
    f.delegate.awakeFromNib();
    for (const char* key : {kPNChangeActiveConnectionDontAskKey, kKOVAIsConnected3G, kKOVAIsConnected,
                            kPNDirectConnectDontAskKey, kPNConnectToServiceDontAskKey})
        EXPECT_FALSE(f.flag(key)) << key;
}

TEST(DelegateStartUp, DecliningTheFirstLaunchNoticeQuits) {
    DelegateFixture f;
    f.regional.firstLaunchWarning = true;
    // Button 1 declines the notice; the launch then reports false and asks the application to
    // quit.
    f.alerts.answers.push_back({1, false});
    EXPECT_FALSE(f.delegate.applicationDidFinishLaunching());
    EXPECT_TRUE(f.delegate.shouldterminateApp());
    EXPECT_EQ(f.recorder.callsStartingWith("app.quit").size(), 1u);

    DelegateFixture skipped;
    skipped.regional.firstLaunchWarning = true;
    skipped.set(kSkipFirstTimeMessage, true);
    EXPECT_TRUE(skipped.delegate.applicationDidFinishLaunching());
    EXPECT_TRUE(skipped.alerts.asked.empty());
}

TEST(DelegateStartUp, SeedsTheRoamingWarningFromThePolicyUntilTheUserChooses) {
    DelegateFixture f;
    // No choice is stored yet, so the region's policy is written into the flag during launch.
    f.regional.roamingPolicy = true;
    f.delegate.applicationDidFinishLaunching();
    EXPECT_TRUE(f.flag(kPNWarnBeforeRoaming));

    DelegateFixture chosen;
    chosen.set(kPNWarnBeforeRoaming, false);
    chosen.delegate.applicationDidFinishLaunching();
    EXPECT_FALSE(chosen.flag(kPNWarnBeforeRoaming));
}

// One way of quitting: the links up beforehand, the user's answer, and what must follow. calls and
// connectionLog are complete and ordered, so an extra or swapped entry fails the case.
struct QuitCase {
    const char* name;
    bool wwanLink;
    bool wifiLink;
    int answer;  // button the user picks when asked
    bool asked;
    bool quits;
    Calls calls;
    Calls connectionLog;
};

// The connection log's lines (level 32) while it lives; no other logger meanwhile.
class ConnectionEvents final : public LCAbstractLogger {
  public:
    ConnectionEvents() = default;
    void logMessage(const LCLogMessage& message) override {
        std::lock_guard lock(mutex_);
        // Tests for equality, not a threshold: lines of other levels are dropped.
        if (message.logLevel == 32) lines_.push_back(message.logMsg);
    }
    std::string loggerName() const override { return "connection events"; }
    Calls lines() const {
        // Flushes before taking the lock: logMessage needs the same mutex, so waiting for pending
        // messages while holding it could deadlock.
        LCLog::flushLog();
        std::lock_guard lock(mutex_);
        return lines_;
    }

  private:
    // Mutable so that the const lines() can lock it; guards lines_ should messages arrive on
    // another thread.
    mutable std::mutex mutex_;
    Calls lines_;
};

class DelegateQuit : public ::testing::TestWithParam<QuitCase> {};

TEST_P(DelegateQuit, AsksOnlyWhileAModemLinkIsUp) {
    const QuitCase& c = GetParam();
    DelegateFixture f;
    f.network.wwanLink = c.wwanLink;
    f.network.wifiLink = c.wifiLink;
    f.set(kKOVAIsConnected, true);
    // Queued in every case, even where no question is expected; the alert count below shows
    // whether it was used.
    f.alerts.answers.push_back({c.answer, false});
    logtest::resetLogging();
    auto log = std::make_shared<ConnectionEvents>();
    LCLog::addLogger(log);
    EXPECT_EQ(f.delegate.applicationShouldTerminate(), c.quits);
    EXPECT_EQ(f.alerts.asked.size(), c.asked ? 1u : 0u);
    EXPECT_EQ(f.recorder.calls(), c.calls);
    // Quitting ends the modem's link as the dock's disconnect does, in the same words.
    EXPECT_EQ(log->lines(), c.connectionLog);
    logtest::resetLogging();
    // A cancelled quit leaves the application running as before.
    EXPECT_EQ(f.delegate.shouldterminateApp(), c.quits);
    // Quitting clears the connected flag even with no link up, as in NothingUp; a cancelled quit
    // must leave it set.
    EXPECT_EQ(f.flag(kKOVAIsConnected), !c.quits);
}

// The modem link brings the question, while Wi-Fi alone is just posted as disconnected with no
// call to the network. WwanAccepted pins the order: link dropped, actual profile set, speed timer
// cleared, notification posted last.
INSTANTIATE_TEST_SUITE_P(
    Cases, DelegateQuit,
    ::testing::Values(
        QuitCase{"WwanAccepted", true, false, 0, true, true,
                 {"network.disconnectWWAN", "network.setActualProfile ", "dock.clearTimerSpeed",
                  "posted.disconnected WWAN"},
                 {"WWAN user disconnection"}},
        QuitCase{"WwanCancelled", true, false, 1, true, false, {}, {}},
        QuitCase{"WifiOnly", false, true, 0, false, true, {"posted.disconnected WI-FI"}, {}},
        QuitCase{"NothingUp", false, false, 0, false, true, {}, {}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(DelegateRegistration, ConnectsByItselfOnceOnly) {
    DelegateFixture f;
    f.set(kConnectAtLaunch, true);
    f.center.post(kPNDeviceRegistered);
    // The second registration must do nothing: the launch connection is already marked as
    // performed.
    f.center.post(kPNDeviceRegistered);
    EXPECT_EQ(f.recorder.callsStartingWith("dock.connectOrDisconnect").size(), 1u);
    EXPECT_TRUE(f.delegate.connectionAtLaunchPerformed());
}

TEST(DelegateRegistration, DoesNotConnectWithoutTheSettingOrWithALinkUp) {
    DelegateFixture off;
    off.center.post(kPNDeviceRegistered);
    EXPECT_TRUE(off.recorder.callsStartingWith("dock.connectOrDisconnect").empty());

    DelegateFixture up;
    up.set(kConnectAtLaunch, true);
    up.network.wwanLink = true;
    up.center.post(kPNDeviceRegistered);
    EXPECT_TRUE(up.recorder.callsStartingWith("dock.connectOrDisconnect").empty());
    EXPECT_TRUE(up.dock.buttonEnabled);  // nothing started: the button stays usable
}

TEST(DelegateRegistration, LogsTheIccWithItsPairsSwapped) {
    // Each of the leading pairs is turned round: 01 becomes 10, 23 becomes 32.
    EXPECT_EQ(PNPultaroNorvane::iccForLog(QStringLiteral("0123456789012345678F")),
              QStringLiteral("103254769810325476F"));
    // One character short of the twenty above: the answer is an empty string, not a partial swap.
    EXPECT_EQ(PNPultaroNorvane::iccForLog(QStringLiteral("0123456789012345678")), QString());
}

TEST(DelegateTrayMenu, OffersConnectOrDisconnectByTheConnectedState) {
    // Joining the keys checks presence and order in one comparison.
    auto titles = [](const DelegateFixture& f) {
        QStringList list;
        for (const TrayMenuEntry& entry : f.delegate.trayMenuEntries()) list << entry.titleKey;
        return list.join(',');
    };
    DelegateFixture f;
    EXPECT_EQ(titles(f), "dock.menu.show.dock,button.label.conect,dock.menu.label.available.network");
    f.set(kKOVAIsConnected, true);
    f.set(kKOVAIsConnected3G, true);
    EXPECT_EQ(titles(f), "dock.menu.show.dock,button.label.disconect,dock.menu.label.available.network");
    // The general flag is still set from above: connected, but not by the modem, so neither
    // connecting nor disconnecting is offered.
    f.set(kKOVAIsConnected3G, false);
    EXPECT_EQ(titles(f), "dock.menu.show.dock,dock.menu.label.available.network");
}

TEST(DelegateTrayMenu, ADeclinedDisconnectLeavesTheButtonUsable) {
    DelegateFixture f;
    f.network.wwanLink = true;
    f.alerts.answers.push_back({1, false});
    EXPECT_FALSE(f.delegate.doConnectionOrDisconnection());
    EXPECT_TRUE(f.recorder.callsStartingWith("network.disconnectWWAN").empty());
    EXPECT_TRUE(f.dock.buttonEnabled);
}

TEST(DelegateTrayMenu, AConnectThatStartsNothingLeavesTheButtonUsable) {
    DelegateFixture started;
    started.delegate.doConnectionOrDisconnection();
    EXPECT_EQ(started.recorder.callsStartingWith("dock.connectOrDisconnect").size(), 1u);
    EXPECT_FALSE(started.dock.buttonEnabled);  // the dock's road has it now

    DelegateFixture declined;
    declined.network.roaming = true;
    declined.set(kPNWarnBeforeRoaming, true);
    // Answer 0 from the panel is a cancel: the roaming warning stops the attempt before the dock
    // hears of it.
    declined.panel.next = {0, false};
    declined.delegate.doConnectionOrDisconnection();
    EXPECT_TRUE(declined.recorder.callsStartingWith("dock.connectOrDisconnect").empty());
    EXPECT_TRUE(declined.dock.buttonEnabled);

    DelegateFixture deferred;
    // An attempt is already running, so the request is kept in diferedService and this call starts
    // nothing.
    deferred.network.connecting = true;
    deferred.delegate.doConnectionOrDisconnection();
    EXPECT_NE(deferred.delegate.diferedService(), nullptr);
    EXPECT_TRUE(deferred.dock.buttonEnabled);
}

// The launcher's collapsed state is the user's: read at load, kept at each toggle.
TEST(DelegateLauncher, CollapsesAndExpandsAndRemembersIt) {
    DelegateFixture f;
    // The launcher has to be connected before awakeFromNib, because loading already sets its
    // button from the stored state.
    PNPultaroNorvane::Outlets outlets = f.outlets();
    outlets.launcher = &f.launcher;
    f.delegate.setOutlets(outlets);
    f.delegate.awakeFromNib();
    EXPECT_EQ(f.recorder.callsStartingWith("launcher"),
              Calls{"launcher.button button.label.contract tooltip.contract.button"});
    EXPECT_FALSE(f.delegate.collapsed());

    f.delegate.toggleLauncherSize();
    EXPECT_TRUE(f.delegate.collapsed());
    EXPECT_TRUE(f.flag(kLauncherIsCollapsed));
    f.delegate.toggleLauncherSize();
    EXPECT_FALSE(f.delegate.collapsed());
    EXPECT_FALSE(f.flag(kLauncherIsCollapsed));
    // The recorder is not cleared in between, so the list is cumulative: one call at load, then a
    // height and a button call for each toggle, 1 + 2 + 2 = 5. Height 235 is collapsed, 586
    // expanded.
    EXPECT_EQ(f.recorder.callsStartingWith("launcher"),
              (Calls{"launcher.button button.label.contract tooltip.contract.button", "launcher.height 235",
                     "launcher.button button.label.expand tooltip.expand.button", "launcher.height 586",
                     "launcher.button button.label.contract tooltip.contract.button"}));

    // Collapsed at the last run: collapsed at once at the next load.
    DelegateFixture next;
    next.set(kLauncherIsCollapsed, true);
    outlets = next.outlets();
    outlets.launcher = &next.launcher;
    next.delegate.setOutlets(outlets);
    next.delegate.awakeFromNib();
    EXPECT_TRUE(next.delegate.collapsed());
    EXPECT_TRUE(next.flag(kLauncherIsCollapsed));
    EXPECT_EQ(next.recorder.callsStartingWith("launcher"),
              (Calls{"launcher.height 235", "launcher.button button.label.expand tooltip.expand.button"}));
}

// A hotspot's redirect page opens in the browser, only when it is a web page.
TEST(DelegateErrors, AHotspotRedirectOpensItsPage) {
    struct Case {
        const char* domain;
        int code;
        const char* redirect;
        bool opened;
    };
    // Both the domain and the address decide: codes 20 and 30 open an http or https address with a
    // host, while a file address, a missing host, an empty redirect or the same code from another
    // domain opens nothing.
    const Case cases[] = {{"KVNimbusErrorDomain", 20, "https://login.example.com/?a=1", true},
                          {"KVNimbusErrorDomain", 20, "http://login.example.com/", true},
                          {"KVNimbusErrorDomain", 20, "file:///etc/passwd", false},
                          {"KVNimbusErrorDomain", 20, "https:/no-host", false},
                          {"KVNimbusErrorDomain", 20, "", false},
                          {"KVNimbusErrorDomain", 30, "https://register.example.com/terms", true},
                          {"KVNimbusErrorDomain", 30, "", false},
                          {"KOVAErrorDomain", 20, "https://login.example.com/", false}};
    for (const Case& c : cases) {
        DelegateFixture f;
        platform::RecordingWorkspace workspace;
        // Built from the fixture's parts but with a recording workspace, so opened addresses are
        // collected rather than handed to a browser.
        PNPultaroNorvane delegate{{f.defaults, f.center, f.scheduler, f.alerts, f.warnings, {}, &workspace}};
        const Error error{c.domain, c.code, {{QStringLiteral("redirect"), QString::fromLatin1(c.redirect)}}};
        EXPECT_EQ(delegate.willPresentError(error), error) << "the error is shown unchanged";
        EXPECT_EQ(workspace.openedUrls().size(), c.opened ? 1 : 0) << c.domain << " " << c.code << " " << c.redirect;
        if (c.opened) {
            EXPECT_EQ(workspace.openedUrls()[0].toString(), QString::fromLatin1(c.redirect));
        }
    }
}

}  // namespace
