// The service road, the connected and disconnected handling and the
// reconnection timers, in virtual time.

#include <gtest/gtest.h>

#include "ShellTestSupport.h"

namespace {

using Calls = std::vector<std::string>;
using std::chrono::milliseconds;

// Follows a service from the request to open it until it runs: at once, after dialling a profile,
// after a question, or after a wait. RecordingService writes its run() to the same CallRecorder as
// the fixture's network and dock, so one list shows the order of events. Tests play a connection
// or a drop by setting the fake network's state and then calling postConnected or
// postDisconnected, so the handlers find the new state. Timers fire as the scheduler is advanced
// by hand. ReconnectFixture begins with a link that was up and is now gone.
class RecordingService final : public ShellService {
  public:
    // index is the position of the service's own profile, so 1 is the second, Casa 100%s in the
    // fixture. It has no effect when useDefault is set: rows with index 1 and the default
    // connection dial Movil.
    RecordingService(CallRecorder& recorder, QString name, bool needsLink, bool useDefault, int index)
        : recorder_(recorder), name_(std::move(name)), requires_(needsLink), useDefault_(useDefault), index_(index) {}
    QString name() const override { return name_; }
    // The same for every instance; tests tell services apart by name.
    QString serviceIdentifier() const override { return QStringLiteral("svc"); }
    bool requiresConnection() const override { return requires_; }
    bool useDefaultConnection() const override { return useDefault_; }
    int selectedConnectionIndex() const override { return index_; }
    void setSelectedConnectionIndex(int index) override { index_ = index; }
    void run() override { recorder_.record("service.run " + name_); }

  private:
    // Borrowed from the fixture, which must outlive any run().
    CallRecorder& recorder_;
    QString name_;
    bool requires_, useDefault_;
    int index_;
};

// One situation and its full outcome: calls is the whole recorded list in order, and
// panelQuestions counts the panels shown.
struct RoadCase {
    const char* name;
    bool requiresConnection;
    bool useDefaultConnection;
    bool connected;  // a WWAN link made by the application is up
    int panelQuestions;
    Calls calls;
};

class ServiceRoad : public ::testing::TestWithParam<RoadCase> {};

TEST_P(ServiceRoad, RunsConnectsOrAsksAsTheConnectionRequires) {
    const RoadCase& c = GetParam();
    DelegateFixture f;
    f.network.wwanLink = c.connected;
    // A link made by the application shows in two places, the network's state and this stored
    // flag, so both follow c.connected.
    f.set(kKOVAIsConnected, c.connected);
    f.delegate.setCurrentProfileName(QStringLiteral("Movil"));
    // A service with a profile of its own uses the second one.
    auto service = std::make_shared<RecordingService>(f.recorder, QStringLiteral("Portal"), c.requiresConnection,
                                                      c.useDefaultConnection, 1);
    f.delegate.activateService(service);
    EXPECT_EQ(f.recorder.calls(), c.calls);
    EXPECT_EQ(int(f.panel.shown.size()), c.panelQuestions);
}

// In the last row one disconnect is all that is recorded at first: the new profile is dialled
// later by a timer, which the reconnection tests follow.
INSTANTIATE_TEST_SUITE_P(
    Table, ServiceRoad,
    ::testing::Values(
        RoadCase{"NoConnectionNeeded", false, false, false, 0, {"service.run Portal"}},
        RoadCase{"NoConnectionNeededConnected", false, true, true, 0, {"service.run Portal"}},
        // The default profile alone: never the dock's road down the list of profiles.
        RoadCase{"DefaultNotConnected", true, true, false, 0,
                 {"dock.setProfileShowName Movil", "network.connectToProfile Movil"}},
        RoadCase{"DefaultConnected", true, true, true, 0, {"service.run Portal"}},
        // Its own profile: confirmed first, then connected with that profile.
        RoadCase{"OwnProfileNotConnected", true, false, false, 1,
                 {"dock.setProfileShowName Casa 100%s", "network.connectToProfile Casa 100%s"}},
        // Connected with another profile: the change is confirmed, the link dropped.
        RoadCase{"OwnProfileConnected", true, false, true, 1, {"network.disconnectWWAN"}}),
    [](const auto& test) { return std::string(test.param.name); });

// A launch request connects with its one profile; when that cannot start the
// user is told, and no other profile is tried. The dock's own button is what
// goes down the list.
TEST(ServiceRoadFailure, ALaunchRequestTriesItsProfileOnlyAndSaysWhenItFails) {
    for (const bool useDefault : {true, false}) {
        SCOPED_TRACE(useDefault ? "the default profile" : "its own profile");
        DelegateFixture f;
        // A negative answer makes the fake network report that the attempt did not start.
        f.network.connectAnswer = -1;
        auto service = std::make_shared<RecordingService>(f.recorder, QStringLiteral("Recargas"), true, useDefault, 1);
        f.delegate.activateService(service);
        EXPECT_EQ(f.recorder.callsStartingWith("network.connectToProfile"),
                  Calls{useDefault ? "network.connectToProfile Movil" : "network.connectToProfile Casa 100%s"});
        EXPECT_TRUE(f.recorder.callsStartingWith("dock.connectOrDisconnect").empty());
        EXPECT_TRUE(f.recorder.callsStartingWith("service.run").empty());
        ASSERT_EQ(f.alerts.asked.size(), 1u);
        EXPECT_EQ(f.alerts.asked[0].message, QStringLiteral("error.failed.connection.start.msg"));
    }

    // The dock button's path hands the whole job to the dock, so the fake dock records it and the
    // delegate dials no profile directly.
    DelegateFixture dock;
    dock.delegate.doConnectionOrDisconnection();
    EXPECT_EQ(dock.recorder.callsStartingWith("dock.connectOrDisconnect").size(), 1u);
    EXPECT_TRUE(dock.recorder.callsStartingWith("network.connectToProfile").empty());
}

TEST(ServiceRoadTexts, NamesAreInsertedOnceNeverReadAsAFormat) {
    DelegateFixture f;
    // Here %2$@ takes the service's name, %1$@ the profile's and %%1$@ the application's. Filling
    // them one after another could expand the marks inside names already inserted.
    f.texts.insert(QStringLiteral("dialog.activate.service.message"),
                   QStringLiteral("To open %2$@, %%1$@ connects with %1$@."));
    // Both names carry text that looks like a placeholder, %2$@ in the profile and %1$@ in the
    // service, and must come out unchanged.
    f.profiles.names = QStringList{QStringLiteral("Movil"), QStringLiteral("Casa %2$@ 100%")};
    auto service = std::make_shared<RecordingService>(f.recorder, QStringLiteral("50%@ off %1$@"), true, false, 1);
    f.delegate.activateService(service);
    ASSERT_EQ(f.panel.shown.size(), 1u);
    EXPECT_EQ(f.panel.shown[0].message,
              QStringLiteral("To open 50%@ off %1$@, Pultaro Norvane connects with Casa %2$@ 100%."));
}

// With the modem's radio off, a service may use the link that is up: the
// offer names it as the dock does, a cable by the zone's strings key.
TEST(ServiceRoadTexts, TheOfferNamesTheLinkThatIsUp) {
    struct Row {
        const char* zone;
        bool wifi;
        const char* named;
    };
    const Row rows[] = {
        {"latam", false, "dock.window.lan.text"},
        {"kyrauk", false, "dock.window.lan.text.kyrauk"},
        {"kyrauk", true, "Home"},
    };
    for (const Row& row : rows) {
        DelegateFixture f;
        f.regional.zoneName = QString::fromLatin1(row.zone);
        f.network.radioOn = false;
        (row.wifi ? f.network.wifiLink : f.network.lanLink) = true;
        f.texts.insert(QStringLiteral("dock.window.use.actual.connection.to.service"),
                       QStringLiteral("Use %@?"));
        f.delegate.activateService(
            std::make_shared<RecordingService>(f.recorder, QStringLiteral("Portal"), true, false, 0));
        ASSERT_EQ(f.alerts.asked.size(), 1u) << row.zone;
        // In the kyrauk zone the cable has its own key, while the Wi-Fi row there still shows the
        // network's name.
        EXPECT_EQ(f.alerts.asked[0].informativeText, QStringLiteral("Use %1?").arg(QLatin1String(row.named)))
            << row.zone;
    }
}

TEST(ServiceRoadQuestions, ADeclinedQuestionStartsNothing) {
    DelegateFixture f;
    // 0 is the cancel button; the false returned below tells the caller that nothing was started.
    f.panel.next = {0, false};
    auto service = std::make_shared<RecordingService>(f.recorder, QStringLiteral("Portal"), true, false, 1);
    EXPECT_FALSE(f.delegate.activateService(service));
    EXPECT_TRUE(f.recorder.calls().empty());
}

TEST(ServiceRoadQuestions, RoamingWarnsUntilTheUserTicksTheBox) {
    DelegateFixture f;
    f.network.roaming = true;
    f.set(kPNWarnBeforeRoaming, true);
    // Answer 1 goes ahead and the ticked box turns the stored warning flag off, so the second
    // activation connects with no panel at all.
    f.panel.next = {1, true};
    auto service = std::make_shared<RecordingService>(f.recorder, QStringLiteral("Portal"), true, false, 1);
    f.delegate.activateService(service);
    ASSERT_EQ(f.panel.shown.size(), 1u);
    EXPECT_FALSE(f.flag(kPNWarnBeforeRoaming));
    f.delegate.activateService(service);
    EXPECT_EQ(f.panel.shown.size(), 1u);  // not asked again
    EXPECT_EQ(f.recorder.callsStartingWith("network.connectToProfile").size(), 2u);
}

TEST(ServiceRoadDeferral, AServiceDuringAnAttemptWaitsForTheConnectionAndTheLastOneWins) {
    DelegateFixture f;
    f.network.connecting = true;
    auto first = std::make_shared<RecordingService>(f.recorder, QStringLiteral("First"), true, true, -1);
    auto second = std::make_shared<RecordingService>(f.recorder, QStringLiteral("Second"), true, true, -1);
    f.delegate.activateService(first);
    // One waiting service is kept, so the second request replaces the first, which does not run.
    f.delegate.activateService(second);
    EXPECT_TRUE(f.recorder.calls().empty());
    // The state a finished attempt leaves behind, set before the notification that makes the
    // delegate run the waiting service.
    f.network.connecting = false;
    f.network.wwanLink = true;
    f.postConnected(QStringLiteral("WWAN"));
    EXPECT_EQ(f.recorder.callsStartingWith("service.run"), Calls{"service.run Second"});
    EXPECT_TRUE(f.flag(kKOVAIsConnected3G));
    EXPECT_TRUE(f.flag(kKOVAIsConnected));
}

TEST(ServiceRoadConnected, RefreshesTheDockNowAndAfter3_6_10And30Seconds) {
    DelegateFixture f;
    f.postConnected(QStringLiteral("WWAN"));
    std::vector<int> refreshedAt;
    // Steps one virtual second at a time and notes each second in which the count of refreshes
    // grew. Second 0 is entered without comparing, as postConnected has already run when the loop
    // begins; going on to 31 covers the second after the last refresh.
    for (int second = 0; second <= 31; ++second) {
        const auto before = f.recorder.callsStartingWith("dock.updateConnectionAwareWidgets").size();
        if (second > 0) f.scheduler.advance(milliseconds(1000));
        if (f.recorder.callsStartingWith("dock.updateConnectionAwareWidgets").size() > before || second == 0)
            refreshedAt.push_back(second);
    }
    EXPECT_EQ(refreshedAt, (std::vector<int>{0, 3, 6, 10, 30}));
}

// The profile the confirmation and the dock name is the one that was dialled,
// not the first of the order that the system's service would otherwise give.
TEST(ServiceRoadConnected, TheDialledProfileNamesTheConnection) {
    DelegateFixture f;
    f.delegate.changeCurrentProfile(QStringLiteral("Casa 100%s"));  // chosen in the networks window
    f.network.dialledProfile = QStringLiteral("Casa 100%s");
    f.network.wwanLink = true;
    f.postConnected(QStringLiteral("WWAN"));
    EXPECT_EQ(f.delegate.currentProfileName(), QStringLiteral("Casa 100%s"));
    EXPECT_EQ(f.recorder.callsStartingWith("dock.setProfileShowName"), Calls{"dock.setProfileShowName Casa 100%s"});

    // A link the application did not dial still takes the system's profile.
    DelegateFixture other;
    // dialledProfile is left unset here, which is what marks the link as not dialled by the
    // application.
    other.network.wwanLink = true;
    other.postConnected(QStringLiteral("WWAN"));
    EXPECT_EQ(other.delegate.currentProfileName(), QStringLiteral("Movil"));
}

// Connected, so that the delegate holds the built-in service to reconnect.
struct ReconnectFixture : DelegateFixture {
    // The order matters: the setting, profile and link are in place before postConnected, and the
    // link then goes down without a notification, which each test posts itself. Clearing the
    // recorder last makes connects() count just what the test causes.
    ReconnectFixture() {
        set(kAutoReconect, true);
        delegate.setCurrentProfileName(QStringLiteral("Movil"));
        network.wwanLink = true;
        postConnected(QStringLiteral("WWAN"));
        network.wwanLink = false;
        recorder.clear();
    }
    std::size_t connects() const { return recorder.callsStartingWith("network.connectToProfile").size(); }
};

TEST(Reconnection, AnUnexpectedDropReconnectsAfter15Seconds) {
    ReconnectFixture f;
    f.postDisconnected(QStringLiteral("WWAN"));
    // 14999 ms is still inside the 15000 ms wait; the next millisecond fires the timer and dials
    // the profile that was in use.
    f.scheduler.advance(milliseconds(14999));
    EXPECT_EQ(f.connects(), 0u);
    f.scheduler.advance(milliseconds(1));
    EXPECT_EQ(f.recorder.callsStartingWith("network.connectToProfile"), Calls{"network.connectToProfile Movil"});
}

// Three independent reasons to stay down: the network says the drop was expected, the setting is
// off, or the lost link was Wi-Fi.
TEST(Reconnection, NoneAfterAnExpectedDropOrWithoutTheSettingOrForWifi) {
    ReconnectFixture expected;
    expected.network.expected = true;
    expected.postDisconnected(QStringLiteral("WWAN"));
    ReconnectFixture off;
    off.set(kAutoReconect, false);
    off.postDisconnected(QStringLiteral("WWAN"));
    ReconnectFixture wifi;
    wifi.postDisconnected(QStringLiteral("WI-FI"));
    for (ReconnectFixture* f : {&expected, &off, &wifi}) {
        // Four times the 15 second wait, so a merely late reconnection would show too.
        f->scheduler.advance(milliseconds(60000));
        EXPECT_EQ(f->connects(), 0u);
        EXPECT_EQ(f->delegate.currentService(), nullptr);
    }
}

TEST(Reconnection, CancellingForgetsThePendingReconnection) {
    ReconnectFixture f;
    f.postDisconnected(QStringLiteral("WWAN"));
    // The drop has already started the wait; cancelling must forget the service before the time is
    // up.
    f.delegate.cancelConnection();
    f.scheduler.advance(milliseconds(60000));
    EXPECT_EQ(f.connects(), 0u);
}

TEST(Reconnection, ABuiltInServiceIsDroppedWhenALinkIsAlreadyBack) {
    ReconnectFixture f;
    f.postDisconnected(QStringLiteral("WWAN"));
    // Another link appears during the wait. When the 15000 ms are over the delegate finds it and
    // drops the service instead of dialling.
    f.network.wifiLink = true;
    f.scheduler.advance(milliseconds(15000));
    EXPECT_EQ(f.connects(), 0u);
    EXPECT_EQ(f.delegate.serviceToReconnect(), nullptr);
}

TEST(Reconnection, AChangeOfConnectionForAServiceReconnectsAfter8Seconds) {
    ReconnectFixture f;
    f.network.wwanLink = true;
    f.set(kKOVAIsConnected, true);
    auto service = std::make_shared<RecordingService>(f.recorder, QStringLiteral("Portal"), true, false, 1);
    EXPECT_TRUE(f.delegate.activateService(service));
    EXPECT_TRUE(f.delegate.changingConnectionForService());
    f.network.wwanLink = false;
    // An expected drop normally reconnects nothing. Here a change of connection is under way for
    // the service, so a shorter wait of 8000 ms runs and then the service's own profile, index 1,
    // is dialled.
    f.network.expected = true;
    f.set(kKOVAIsConnected, false);
    f.postDisconnected(QStringLiteral("WWAN"));
    f.scheduler.advance(milliseconds(7999));
    EXPECT_EQ(f.connects(), 0u);
    f.scheduler.advance(milliseconds(1));
    EXPECT_EQ(f.recorder.callsStartingWith("network.connectToProfile"),
              Calls{"network.connectToProfile Casa 100%s"});
}

TEST(ConnectionErrors, UserCancelShowsNothingAndAMissingPortOffersTheDevicesSettings) {
    DelegateFixture cancelled;
    cancelled.delegate.handleConnectionError(Error{QStringLiteral("NSCocoaErrorDomain"), 3072, {}});
    EXPECT_TRUE(cancelled.alerts.asked.empty());

    DelegateFixture noPort;
    // Button 1 accepts the offer and leads to the devices page of the preferences.
    noPort.alerts.answers.push_back({1, false});
    noPort.delegate.handleConnectionError(Error{Error::kPultaroErrorDomain, 50, {}});
    ASSERT_EQ(noPort.alerts.asked.size(), 1u);
    EXPECT_EQ(noPort.alerts.asked[0].title, QStringLiteral("error.missing.bsdport.title"));
    EXPECT_EQ(noPort.recorder.callsStartingWith("preferences.devices").size(), 1u);

    DelegateFixture none;
    // A failure that comes without an error value still gets a general message.
    none.delegate.handleConnectionError(std::nullopt);
    ASSERT_EQ(none.alerts.asked.size(), 1u);
    EXPECT_EQ(none.alerts.asked[0].message, QStringLiteral("error.failed.connection.start.msg"));
}

TEST(WarningPanel, ARememberedAnswerIsGivenWithoutThePanelAndCancelIsNeverStored) {
    DelegateFixture f;
    // Answer 0 is cancel: even with the box ticked nothing is stored, and rememberedAnswer gives
    // 0.
    f.panel.next = {0, true};
    EXPECT_EQ(f.warnings.showWarning("m", kPNChangeActiveConnectionDontAskKey, {}, {}, {}, 0, {}), 0);
    EXPECT_EQ(f.warnings.rememberedAnswer(kPNChangeActiveConnectionDontAskKey), 0);
    f.panel.next = {1, true};
    EXPECT_EQ(f.warnings.showWarning("m", kPNChangeActiveConnectionDontAskKey, {}, {}, {}, 0, {}), 1);
    // Served from the stored 1: three calls so far, but two panels.
    EXPECT_EQ(f.warnings.showWarning("m", kPNChangeActiveConnectionDontAskKey, {}, {}, {}, 0, {}), 1);
    EXPECT_EQ(f.panel.shown.size(), 2u);
}

TEST(WarningPanel, EveryQuestionOffersAUsableDontAskBoxThatRemembersTheAnswer) {
    DelegateFixture f;
    f.panel.next = {1, true};
    // The ticked box stores the 1, so the second call below has to return it while the panel count
    // stays at one.
    EXPECT_EQ(f.warnings.showWarning("m", kPNConnectToServiceDontAskKey, {}, {}, {}, 1, {}), 1);
    ASSERT_EQ(f.panel.shown.size(), 1u);
    EXPECT_TRUE(f.panel.shown[0].dontAskEnabled);
    EXPECT_EQ(f.warnings.showWarning("m", kPNConnectToServiceDontAskKey, {}, {}, {}, 1, {}), 1);
    EXPECT_EQ(f.panel.shown.size(), 1u);
}

}  // namespace
