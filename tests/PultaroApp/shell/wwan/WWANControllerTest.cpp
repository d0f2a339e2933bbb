// The WWAN controller against a fake modem: the unlock road for each state
// of the SIM, the device menu and the technology mode, operator selection,
// switching off, sleep and wake, and the maintenance cycle.

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QScreen>
#include <memory>
#include <utility>

#include "FakeModem.h"
#include "ModalScript.h"
#include "PultaroApp/connection/session/KVDataSessionNotifications.h"
#include "PultaroApp/shell/wwan/KVWWANController.h"
#include "PultaroApp/shell/wwan/TechnologyModes.h"
#include "WWANTestSupport.h"
#include "platform/defaults/Defaults.h"
#include "platform/notifications/NotificationCenter.h"
#include "platform/scheduler/FakeScheduler.h"

namespace {

using namespace std::chrono_literals;

// Keeps everything the controller depends on as members that a test sets up first. The controller
// itself is built by the first call of controller(), and a test that needs other services or a
// fresh state resets or replaces it. Results are read from three records: the calls of the fake
// modem, the alerts shown and the names of the posted notifications.
class WWANControllerTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { ensureWWANTestApplication(); }
    void SetUp() override {
        // An empty name and no sender make this observer receive all notifications. It is added
        // before any controller exists, so what one posts while it is built is recorded too.
        center.addObserver(nullptr, {}, {}, [this](const platform::Notification& n) { posted << n.name; });
    }

    // Built on first use so that a test can set the zone, the stored defaults and the modem
    // beforehand. Later calls return the same controller until controller_ is reset.
    KVWWANController& controller() {
        if (!controller_) {
            // The lambda reads the member each time it is called. Assigning another modem, or
            // null, therefore changes the current modem of a controller that already exists.
            KVWWANControllerServices services{scheduler, defaults, center, alerts, zone, [this] { return modem; },
                                              [] { return QStringLiteral("Norvane Internet"); }, nullptr};
            controller_ = std::make_unique<KVWWANController>(std::move(services));
        }
        return *controller_;
    }
    QMenu* technologyMenu() { return controller().menuItemWithTag(pn::kTagTechnologyMenu)->menu(); }
    QStringList technologyTitles() {
        QStringList titles;
        for (QAction* item : technologyMenu()->actions()) titles << item->text();
        return titles;
    }
    QList<int> tickedTags() {
        QList<int> tags;
        // Looks at the whole menu and not at one item, so a second tick left behind makes the
        // comparison fail.
        for (QAction* item : technologyMenu()->actions())
            if (item->isChecked()) tags << item->data().toInt();
        return tags;
    }

    platform::FakeScheduler scheduler;
    platform::Defaults defaults = platform::Defaults::inMemory();
    platform::NotificationCenter center{scheduler};
    RecordingUserAlerts alerts;
    pn::WWANZoneSettings zone;
    std::shared_ptr<FakeModem> modem = std::make_shared<FakeModem>();
    // Declared after the scheduler, defaults, center, alerts and zone it is built from, so it is
    // destroyed before them.
    std::unique_ptr<KVWWANController> controller_;
    QStringList posted;
};

// One step a dialog is answered with: "pin CODE", "puk CODE NEWPIN" or "cancel".
ModalScript::Step answer(const QString& step) {
    // The step is copied into the lambda, because a script runs it long after the caller's string
    // may be gone.
    return [step](QDialog& d) {
        const QStringList words = step.split(' ');
        if (words[0] == QLatin1String("pin")) {
            ModalScript::type(d, "_pinField", words[1]);
        } else if (words[0] == QLatin1String("puk")) {
            ModalScript::type(d, "_pukField", words[1]);
            ModalScript::type(d, "_newpinField", words[2]);
            // The new PIN is typed in both fields, so the dialog's comparison of the two passes.
            ModalScript::type(d, "_renewpinField", words[2]);
        } else {
            d.reject();
            // A cancel must not reach the accept button below, as the dialog is already closed by
            // then.
            return;
        }
        ModalScript::press(d, "_acceptButton");
    };
}

TEST_F(WWANControllerTest, UnlockRoadForEachStateOfTheSim) {
    const int pin = KVWWANDevice::kPinStatusSimPin;
    const int puk = KVWWANDevice::kPinStatusSimPuk;
    const int ready = KVWWANDevice::kPinStatusReady;
    const int failure = KVWWANDevice::kPinStatusSimFailure;
    struct Case {
        const char* name;
        int state;
        // What the modem reports when its state is read again after the first time, one value per
        // reading.
        std::vector<int> rereads;
        QStringList answers;
        bool unlocked;
        int waits;         // 2 s pauses before the answer
        const char* alert;  // title key of the alert shown, or empty
    };
    // In the row with the PUK cancelled, "pin 1" is too short and costs no try, so three more
    // wrong PINs are needed to use the SIM up. The last rows depend on the rereads: a failure
    // again gives the alert at once, while 0 means no answer yet and leads to a pause. With {0,
    // pin} one pause is enough, and with four zeros the readings fall at 0, 2, 4 and 6 s, hence
    // three waits before the alert.
    const Case cases[] = {
        {"ready", ready, {}, {}, true, 0, ""},
        {"right PIN", pin, {}, {"pin 1234"}, true, 0, ""},
        {"PIN cancelled", pin, {}, {"cancel"}, false, 0, ""},
        {"wrong PIN twice then right", pin, {}, {"pin 1111", "pin 2222", "pin 1234"}, true, 0, ""},
        {"PIN used up then PUK", pin, {}, {"pin 1111", "pin 2222", "pin 3333", "puk 12345678 4321"}, true, 0, ""},
        {"PIN used up then PUK cancelled", pin, {}, {"pin 1", "pin 11111", "pin 2222", "pin 3333", "cancel"}, false,
         0, "dialog.alert.puk.cancel.title"},
        {"PUK", puk, {}, {"puk 12345678 4321"}, true, 0, ""},
        {"SIM that still fails", failure, {failure}, {}, false, 0, "error.sim.failure.title"},
        {"SIM that recovers", failure, {0, pin}, {"pin 1234"}, true, 1, ""},
        {"SIM that never answers", failure, {0, 0, 0, 0}, {}, false, 3, "error.sim.failure.title"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        modem = std::make_shared<FakeModem>();
        modem->state = c.state;
        modem->rereads.assign(c.rereads.begin(), c.rereads.end());
        // The alerts and notifications belong to the fixture and the same controller serves all
        // rows, so what the previous row left has to go.
        alerts.alerts.clear();
        posted.clear();
        ModalScript script;
        for (const QString& step : c.answers) script.then(answer(step));

        // An optional keeps "not answered yet" apart from "answered with no", and the pauses below
        // depend on that difference.
        std::optional<bool> unlocked;
        controller().unlockDevice(modem, [&](bool result) { unlocked = result; });
        for (int wait = 0; wait < c.waits; ++wait) {
            // Checked before each pause, so an answer that comes too early fails as surely as one
            // that does not come.
            EXPECT_FALSE(unlocked.has_value()) << "before wait " << wait;
            scheduler.advance(KVWWANController::kSlowSimPause);
        }
        // Ends the test if the callback has not run, since the next line reads the value.
        ASSERT_TRUE(unlocked.has_value());
        EXPECT_EQ(*unlocked, c.unlocked);
        // Unused answers would mean that an expected dialog did not appear, even if the outcome
        // happens to be right.
        EXPECT_TRUE(script.finished());
        EXPECT_EQ(posted.contains(kPNPinReady), c.unlocked);
        if (c.alert[0] != '\0') {
            ASSERT_EQ(alerts.alerts.size(), 1);
            EXPECT_TRUE(alerts.alerts[0].startsWith(text(c.alert))) << alerts.alerts[0].toStdString();
        } else {
            EXPECT_TRUE(alerts.alerts.isEmpty()) << alerts.alerts.join('\n').toStdString();
        }
    }
}

// Where no one can see a dialog (no display), the PIN and PUK questions are
// taken as closed at once instead of waiting for ever: the modem stays
// locked and is switched off; the PUK's cancel alert still goes to the alerts.
TEST_F(WWANControllerTest, WithoutADisplayTheCodeDialogsAreTakenAsClosed) {
    for (const int state : {KVWWANDevice::kPinStatusSimPin, KVWWANDevice::kPinStatusSimPuk}) {
        SCOPED_TRACE(state);
        // Removes the controller of the previous round before its modem is replaced. The new one
        // is built below with a display check that says no.
        controller_.reset();
        modem = std::make_shared<FakeModem>();
        modem->state = state;
        alerts.alerts.clear();
        KVWWANControllerServices services{scheduler, defaults, center, alerts, zone, [this] { return modem; },
                                          {}, nullptr, [] { return false; }};
        controller_ = std::make_unique<KVWWANController>(std::move(services));
        ModalScript script;  // a dialog shown would be counted (and cancelled)
        // True although the SIM stays locked: the modem is accepted, and only its unlocking has
        // failed.
        EXPECT_TRUE(controller().initializeModem(modem));
        EXPECT_EQ(script.shown(), 0);
        EXPECT_TRUE(modem->calls.contains(QStringLiteral("turnOffDevice")));
        EXPECT_FALSE(posted.contains(kPNPinReady));
        EXPECT_EQ(alerts.alerts.size(), state == KVWWANDevice::kPinStatusSimPuk ? 1 : 0);
    }
}

// While unlocking is held (the first-launch notice is up) a modem taken into
// use asks nothing; the release asks for the PIN of the modem still in use,
// and of none that went or was replaced meanwhile.
TEST_F(WWANControllerTest, AHeldUnlockAsksForThePinOnlyOnTheRelease) {
    const struct {
        const char* name;
        bool replacedMeanwhile;
    } cases[] = {{"the same modem", false}, {"another modem meanwhile", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new controller for each case, so neither the hold nor the menu state of the first case
        // carries over.
        controller_.reset();
        posted.clear();
        modem = std::make_shared<FakeModem>();
        modem->state = KVWWANDevice::kPinStatusSimPin;
        // Keeps the first modem within reach after the member is pointed at another, so its calls
        // can still be checked.
        const auto held = modem;
        {
            // The block ends this script before the next one is made, so two scripts do not
            // compete for the same dialog.
            ModalScript script;
            script.then(answer("pin 1234"));
            controller().holdUnlock();
            ASSERT_TRUE(controller().initializeModem(held));
            EXPECT_EQ(script.shown(), 0);
            // Holding the unlock delays the PIN question, not the maintenance cycle.
            EXPECT_TRUE(controller().isMaintenanceRunning());
            // The controller looks up the current modem through the member, so from here on the
            // held one counts as replaced.
            if (c.replacedMeanwhile) modem = std::make_shared<FakeModem>();

            controller().releaseUnlock();
            EXPECT_EQ(script.shown(), c.replacedMeanwhile ? 0 : 1);
            EXPECT_EQ(posted.contains(kPNPinReady), !c.replacedMeanwhile);
            // The network information is fetched after unlocking. Its absence shows that the
            // replaced modem was left alone altogether.
            EXPECT_EQ(held->calls.contains("updateNetworkinfo"), !c.replacedMeanwhile);
        }
        // Released: the next modem is asked at once.
        modem = std::make_shared<FakeModem>();
        modem->state = KVWWANDevice::kPinStatusSimPin;
        ModalScript next;
        next.then(answer("pin 1234"));
        ASSERT_TRUE(controller().initializeModem(modem));
        EXPECT_EQ(next.shown(), 1);
    }
}

// The PIN dialog opens beside the window it is modal to (the dock), wherever
// that is, and on the screen even when the dock reaches past its edge. After
// a wrong PIN it showed again over the dock's connect button (without a
// window manager): it stays beside the dock.
TEST_F(WWANControllerTest, ThePinDialogOpensBesideTheDockAndStaysThereAfterAWrongPin) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget dock;
    dock.resize(600, 200);
    dock.show();
    // The dock is passed as the window the dialogs belong to. The display check is forced to yes,
    // so the dialogs come up on whatever platform the test runs.
    KVWWANControllerServices services{scheduler, defaults, center, alerts, zone, [this] { return modem; },
                                      {}, &dock, [] { return true; }};
    controller_ = std::make_unique<KVWWANController>(std::move(services));
    // The second place subtracts half of the 600 by 200 dock from the center, which centers it. In
    // the last, the dock starts 100 to the left of and 50 above the bottom right corner, so most
    // of it lies off the screen and the dialog cannot simply go to its right or below.
    const struct {
        const char* name;
        QPoint dockAt;
    } cases[] = {
        {"dock in the screen's corner, where no window manager moves it", screen.topLeft()},
        {"dock in the middle", screen.center() - QPoint(300, 100)},
        {"dock moved since", screen.topLeft() + QPoint(40, 60)},
        {"dock past the bottom right", screen.bottomRight() - QPoint(100, 50)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dock.move(c.dockAt);
        modem = std::make_shared<FakeModem>();
        modem->state = KVWWANDevice::kPinStatusSimPin;
        std::vector<QRect> shownAt;
        ModalScript script;
        // The wrong PIN comes first to force a second showing, whose place is the one at risk.
        for (const char* step : {"pin 9999", "pin 1234"}) {
            script.then([&shownAt, step](QDialog& dialog) {
                // Where it ends once on the screen, its frame known.
                QCoreApplication::processEvents();
                // The place is recorded before the answer, because answering closes the dialog.
                // The frame is included, as a title bar over the dock would cover it as well.
                shownAt.push_back(dialog.frameGeometry());
                answer(QString::fromLatin1(step))(dialog);
            });
        }
        std::optional<bool> unlocked;
        controller().unlockDevice(modem, [&](bool result) { unlocked = result; });
        ASSERT_EQ(unlocked, std::optional<bool>(true));
        // Two places are needed for the loop to prove anything about the showing after the wrong
        // PIN.
        ASSERT_EQ(shownAt.size(), 2u) << "shown again after the wrong PIN";
        // Both showings have to meet both conditions: wholly on the screen, and without touching
        // the dock.
        for (const QRect& shown : shownAt) {
            EXPECT_TRUE(screen.contains(shown)) << shown.x() << "," << shown.y();
            EXPECT_FALSE(shown.intersects(dock.frameGeometry())) << "beside the dock: " << shown.x() << ","
                                                                 << shown.y();
        }
    }
}

// At start the PIN question may come before a window manager has placed the
// dock: the dialog follows the dock to its final place.
TEST_F(WWANControllerTest, ThePinDialogFollowsTheDockToItsFinalPlace) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget dock;
    // The corner stands for the place of a window that no window manager has moved yet.
    dock.setGeometry(QRect(screen.topLeft(), QSize(600, 200)));
    dock.show();
    KVWWANControllerServices services{scheduler, defaults, center, alerts, zone, [this] { return modem; },
                                      {}, &dock, [] { return true; }};
    controller_ = std::make_unique<KVWWANController>(std::move(services));
    modem->state = KVWWANDevice::kPinStatusSimPin;
    // Where the dock will end up, worked out beforehand so that the dialog is measured against the
    // target and not against what the dock reports.
    const QRect settled(screen.center() - QPoint(300, 100), QSize(600, 200));
    QRect followed;
    ModalScript script;
    script.then([&](QDialog& dialog) {
        // The dock moves while the dialog is open, and the events that follow give the dialog the
        // chance to move along before its place is read.
        dock.move(settled.topLeft());
        QCoreApplication::processEvents();
        followed = dialog.frameGeometry();
        answer("pin 1234")(dialog);
    });
    std::optional<bool> unlocked;
    controller().unlockDevice(modem, [&](bool result) { unlocked = result; });
    ASSERT_EQ(unlocked, std::optional<bool>(true));
    EXPECT_FALSE(followed.intersects(settled)) << followed.x() << "," << followed.y();
    // The rectangle is widened by 16 pixels on each side. Missing the dock itself but meeting the
    // widened one puts the dialog next to the dock, with a gap of no more than that.
    EXPECT_TRUE(followed.intersects(settled.adjusted(-16, -16, 16, 16)))
        << "beside where the dock settled: " << followed.x() << "," << followed.y();
}

TEST_F(WWANControllerTest, AModemThatStaysLockedIsSwitchedOffAndStillMaintained) {
    modem->state = KVWWANDevice::kPinStatusSimPin;
    ModalScript script;
    script.then(answer("cancel"));
    EXPECT_TRUE(controller().initializeModem(modem));
    EXPECT_TRUE(modem->calls.contains("turnOffDevice"));
    // Network information is asked of unlocked modems; this one was cancelled and switched off.
    EXPECT_FALSE(modem->calls.contains("updateNetworkinfo"));
    EXPECT_TRUE(controller().isMaintenanceRunning());
    scheduler.advance(KVWWANController::kMaintenanceInterval);
    // One update came with the initialization and one with the interval that has just passed.
    EXPECT_EQ(modem->calls.count("updateDevice"), 2);
}

TEST_F(WWANControllerTest, TheFirstUpdateRunsAtOnceThenEveryInterval) {
    // The network manager asks before it takes the modem: no current modem yet.
    const auto proposed = std::exchange(modem, nullptr);
    // The modem is handed in directly while the lookup of the current modem still gives null, so
    // the first update must not depend on that lookup.
    ASSERT_TRUE(controller().initializeModem(proposed));
    EXPECT_EQ(proposed->calls.count("updateDevice"), 1);
    EXPECT_LT(proposed->calls.indexOf("updateNetworkinfo"), proposed->calls.indexOf("updateDevice"));

    // Has to be in place before the clock moves, since the periodic update works on the current
    // modem.
    modem = proposed;  // taken by the network manager
    // One millisecond short of the interval nothing may happen, and the next one completes it.
    // Together they pin the exact moment of the update.
    scheduler.advance(KVWWANController::kMaintenanceInterval - 1ms);
    EXPECT_EQ(proposed->calls.count("updateDevice"), 1);
    scheduler.advance(1ms);
    EXPECT_EQ(proposed->calls.count("updateDevice"), 2);
}

TEST_F(WWANControllerTest, AControlPortThatWillNotOpenRefusesTheModem) {
    modem->controlOpens = false;
    EXPECT_FALSE(controller().initializeModem(modem));
    // The list is compared as a whole, so after the failed opening no other call may reach the
    // modem, not even one to switch it off.
    EXPECT_EQ(modem->calls, QStringList{"activateDeviceControl"});
    EXPECT_FALSE(controller().isMaintenanceRunning());
}

TEST_F(WWANControllerTest, AnUnlockedModemGetsTheRegionalTechnologyAndContract) {
    // The zone is filled before controller() is called for the first time, so that the controller
    // is built with these values.
    zone.defaultNetworkTechnology = QStringLiteral("gsm_first");
    zone.isDAX = true;
    zone.prepayMethod = QStringLiteral("match-imsi:21401");
    zone.defaultDeviceDomain = 2;
    ASSERT_TRUE(controller().initializeModem(modem));
    EXPECT_TRUE(modem->calls.contains("technologyMode 4"));
    EXPECT_TRUE(modem->calls.contains("setDomainMode 2"));
    EXPECT_TRUE(modem->calls.contains("updateContractInfo 3 match-imsi:21401"));
    // The regional mode is stored like one chosen by hand, so it will be the stored choice at the
    // next start.
    EXPECT_EQ(defaults.integer(KVWWANController::kLastTechnologyModeKey), 4);
    // Tags and modes are not the same numbers. Mode 4 belongs to the item with tag 6, just as mode
    // 1 belongs to tag 3 in the test of the failed change.
    EXPECT_EQ(tickedTags(), QList<int>{6});
    EXPECT_EQ(technologyMenu()->actions().at(4)->text(), text("window.dock.device.menu.select.gprs.preferred"));
    EXPECT_TRUE(modem->calls.contains("restartNetworkRegistrationStatus"));
}

TEST_F(WWANControllerTest, AStoredTechnologyModeWinsOverTheRegionalOne) {
    zone.defaultNetworkTechnology = QStringLiteral("gsm_first");
    // The region alone would give mode 4, as in the test before, so mode 1 can come from the
    // stored value only.
    defaults.set(KVWWANController::kLastTechnologyModeKey, plist::Value(std::int64_t{1}));
    ASSERT_TRUE(controller().initializeModem(modem));
    EXPECT_TRUE(modem->calls.contains("technologyMode 1"));
}

TEST_F(WWANControllerTest, TheTechnologyMenuListsLteOnlyWhereTheModemSupportsIt) {
    // The menu also has to exist without a modem, and then has the same five entries as for one
    // without LTE.
    EXPECT_EQ(technologyMenu()->actions().size(), 5);  // built without a modem
    controller().createDeviceMenuForDevice(modem.get());
    EXPECT_EQ(technologyMenu()->actions().size(), 5);
    modem->supportsLte = true;
    zone.isDE = true;
    // Drops the controller made under the old settings, so that the new one builds its menu with
    // the changed zone.
    controller_.reset();
    controller().createDeviceMenuForDevice(modem.get());
    const QStringList titles = technologyTitles();
    // Two LTE entries join the five others. The exact size is asserted first because the checks
    // below read entries by index.
    ASSERT_EQ(titles.size(), 7);
    EXPECT_EQ(titles[1], text("window.dock.device.menu.select.lte.only.rovidu"));
    EXPECT_EQ(titles[2], text("window.dock.device.menu.select.lte.preferred.rovidu"));
}

TEST_F(WWANControllerTest, AFailedModeChangeIsNeitherTickedNorStored) {
    controller().createDeviceMenuForDevice(modem.get());
    QAction* umtsOnly = controller().menuItemWithTag(3);
    umtsOnly->trigger();
    EXPECT_EQ(tickedTags(), QList<int>{3});
    EXPECT_EQ(defaults.integer(KVWWANController::kLastTechnologyModeKey), 1);
    // The registration is not read at once but after this delay, so the call appears only when the
    // clock has moved.
    scheduler.advance(KVWWANController::kRegistrationUpdateDelay);
    EXPECT_TRUE(modem->calls.contains("updateNetworkRegistrationStatusInitialized 2"));

    // Makes the modem refuse the next mode change. The calls are cleared as well, or the
    // registration update of the first, successful change would still be found below.
    modem->modeAnswer = -1;
    modem->calls.clear();
    controller().menuItemWithTag(5)->trigger();
    EXPECT_EQ(tickedTags(), QList<int>{3});
    EXPECT_EQ(defaults.integer(KVWWANController::kLastTechnologyModeKey), 1);
    scheduler.advance(KVWWANController::kRegistrationUpdateDelay);
    // The list is joined so that the name is found with any argument behind it. contains() on the
    // list itself would need the whole entry to match.
    EXPECT_FALSE(modem->calls.join(' ').contains("updateNetworkRegistrationStatusInitialized"));
}

TEST_F(WWANControllerTest, PreferencesIndexesMapOntoModes) {
    // From index 2 on the mode is the index less two: 2 gives 0, 3 gives 1 and 6 gives 4. Index 0
    // also means mode 0, while 1 and 7 lead to no mode change at all.
    const std::pair<int, std::optional<int>> cases[] = {{0, 0}, {1, std::nullopt}, {2, 0}, {3, 1},
                                                        {6, 4}, {7, std::nullopt}};
    for (const auto& [index, mode] : cases) {
        modem->calls.clear();
        controller().changeTechnologySelectionModeAutoOrManual(index);
        // value(0) gives an empty string when no such call was made, which is what a row without a
        // mode expects, so one comparison serves both kinds.
        EXPECT_EQ(modem->calls.filter("technologyMode").value(0),
                  mode ? QStringLiteral("technologyMode %1").arg(*mode) : QString())
            << index;
    }
}

TEST_F(WWANControllerTest, MenuItemsFollowTheModemsState) {
    controller().createDeviceMenuForDevice(modem.get());
    // Looks the item up and validates it anew on each call, so every check sees the modem's state
    // at that moment.
    auto enabled = [this](int tag) { return controller().validateMenuItem(controller().menuItemWithTag(tag)); };
    EXPECT_TRUE(enabled(pn::kTagChangePin));
    EXPECT_TRUE(enabled(3));
    EXPECT_FALSE(enabled(pn::kTagTurnOn));
    EXPECT_TRUE(enabled(pn::kTagTurnOff));
    modem->link = true;
    // While the link is up, neither the PIN nor the technology mode may be changed.
    EXPECT_FALSE(enabled(pn::kTagChangePin));
    EXPECT_FALSE(enabled(3));
    modem->connectionStatus = 3;  // disconnecting
    EXPECT_FALSE(enabled(pn::kTagTurnOff));
    // Link and connection status go back to idle first, so the checks that follow depend on the
    // radio alone.
    modem->link = false;
    modem->connectionStatus = 0;
    modem->radio = false;
    EXPECT_TRUE(enabled(pn::kTagTurnOn));
    EXPECT_FALSE(enabled(pn::kTagCarrierManual));
    modem = nullptr;
    // Without a modem there is nothing to turn on, although a modem with its radio off was offered
    // just this item.
    EXPECT_FALSE(enabled(pn::kTagTurnOn));
}

TEST_F(WWANControllerTest, TurningOffWhileConnectedAsksFirst) {
    modem->link = true;
    // The recorded alert is answered with no, and the modem has to stay on.
    alerts.answer = false;
    controller().turnOff();
    EXPECT_FALSE(modem->calls.contains("turnOffDevice"));
    ASSERT_EQ(alerts.alerts.size(), 1);
    // The question names the connection that would be cut, using the name supplied by the
    // fixture's service function.
    EXPECT_TRUE(alerts.alerts[0].contains("Norvane Internet"));
    alerts.answer = true;
    controller().turnOff();
    EXPECT_TRUE(modem->calls.contains("turnOffDevice"));
}

TEST_F(WWANControllerTest, TurningOnAsksForThePin) {
    modem->state = KVWWANDevice::kPinStatusSimPin;
    ModalScript script;
    script.then(answer("pin 1234"));
    controller().turnOn();
    EXPECT_TRUE(posted.contains(kTurningOnDevice));
    EXPECT_EQ(modem->state, KVWWANDevice::kPinStatusReady);
    // A modem that stays locked is switched off again, so this confirms that the unlock inside
    // turnOn() succeeded.
    EXPECT_FALSE(modem->calls.contains("turnOffDevice"));
}

TEST_F(WWANControllerTest, SleepAndWake) {
    controller().receiveSleepNote();
    // Compared as a list because the order counts: the connection is ended before the modem goes
    // to sleep.
    EXPECT_EQ(modem->calls, (QStringList{"disconnect", "hibernate"}));
    controller().receiveWakeNote();
    EXPECT_EQ(modem->calls.last(), QStringLiteral("wake"));
    // Nothing was connected before the sleep, so nobody may be told of a lost connection.
    EXPECT_FALSE(posted.contains(PNNetworkControllerDisconnectedNotification));

    modem->link = true;
    modem->calls.clear();
    controller().receiveSleepNote();
    controller().receiveWakeNote();
    // The second wake call comes only when there was a link at the time of sleeping, and the
    // notification below goes with it.
    EXPECT_EQ(modem->calls, (QStringList{"disconnect", "hibernate", "wake", "wake2"}));
    EXPECT_TRUE(posted.contains(PNNetworkControllerDisconnectedNotification));
}

TEST_F(WWANControllerTest, TheCarrierTickMovesOnlyWhenAManualChoiceWasMade) {
    controller().createDeviceMenuForDevice(modem.get());
    controller().changeTechnologySelectionModeOperator(text("window.dock.device.menu.manual"));
    EXPECT_TRUE(controller().menuItemWithTag(pn::kTagCarrierManual)->isChecked());
    controller().changeTechnologySelectionModeAuto(controller().menuItemWithTag(pn::kTagCarrierAutomatic));
    EXPECT_TRUE(controller().menuItemWithTag(pn::kTagCarrierAutomatic)->isChecked());
    EXPECT_TRUE(modem->calls.contains("carrier automatic"));

    ModalScript script;
    script.then([](QDialog& d) { d.reject(); });  // the carrier dialog, cancelled while it scans
    // Qt ticks a checkable action before its handler runs. After the cancelled dialog the
    // controller therefore has to put the tick back on the automatic item, and merely leaving the
    // menu alone would not do.
    controller().menuItemWithTag(pn::kTagCarrierManual)->trigger();
    EXPECT_FALSE(controller().menuItemWithTag(pn::kTagCarrierManual)->isChecked());
    EXPECT_TRUE(controller().menuItemWithTag(pn::kTagCarrierAutomatic)->isChecked());
}

}  // namespace
