// The dock window over fakes, offscreen and in virtual time: the connect
// button in each state and a press in each, tooltips, the technology label,
// the logo animation, an unplugged modem, the launcher order, the expenses
// button, the help texts, the keys, the tile and a few pixels.

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QMenu>
#include <QTextDocument>

#include "DockTestSupport.h"
#include "PultaroApp/connection/manager/KVNetworkManagerNotifications.h"
#include "PultaroApp/expenses/KVExpensesNotifications.h"
#include "PultaroApp/foundation/strings/PlainHtml.h"
#include "PultaroApp/foundation/strings/StringsTables.h"
#include "PultaroApp/regional/KVRegionalManagerNotifications.h"
#include "PultaroApp/services/contracts/KVService.h"
#include "PultaroApp/shell/contracts/KVDockableProxy.h"
#include "PultaroApp/shell/wwan/KVWWANControllerNotifications.h"
#include "PultaroApp/widgets/buttons/KVLevelButton.h"
#include "PultaroApp/widgets/buttons/KVRollOverButtonDevice.h"
#include "PultaroApp/widgets/buttons/KVRollOverButtonWithImages.h"
#include "PultaroApp/widgets/drawing/DrawingAdditions.h"
#include "PultaroApp/widgets/views/KVCollectionView.h"
#include "tests/logcore/LogTestSupport.h"

using namespace std::chrono_literals;
using pn::dock::ConnectLook;

namespace {

using DockWindow = DockFixture;

// Other tests fetch these widgets through outlet() by the same strings, so the spelling of a name
// is part of the contract: a widget renamed in the dock fails here under its own name, not as a
// null pointer in the middle of an unrelated test.
TEST_F(DockWindow, EveryOutletIsAWidgetOfItsName) {
    // The check inside the loop is an EXPECT, not an ASSERT, so one run reports every missing
    // name.
    for (const char* name : {"mydeviceButton",
                             "deviceInfoTabView",
                             "logoImageView",
                             "signalImageView",
                             "statusImage",
                             "statusLabel",
                             "techLabel",
                             "operatorName",
                             "connection",
                             "roamingText",
                             "newprogressIndicator",
                             "connectButton",
                             "avilableNetworksButton",
                             "expensesButton",
                             "launcherCollection",
                             "moreButton",
                             "settingsButton",
                             "helpButton",
                             "frameView",
                             "closeButton",
                             "minimizeButton",
                             "showHelpPanel",
                             "legalNote",
                             "canntConnectPanel",
                             "canntConnectAdviceText",
                             "gotoSettingsButton",
                             "smartConnectionImage"})
        EXPECT_NE(dock().outlet(QString::fromLatin1(name)), nullptr) << name;
}

// Walks one dock through idle, connecting, linked, disconnecting and idle again. At each step the
// fake's fields are set first and the key path is announced afterwards, so that the dock reads the
// new values when it reacts to the change.
TEST_F(DockWindow, ButtonFollowsTheConnectionStates) {
    // The two texts come in lower and upper case on purpose: the button must show "Connect Now"
    // and "Disconnect", so the dock itself capitalises each word. They are set before
    // registeredModem() so that the first title already uses them.
    rig.texts[QStringLiteral("buttonDock.label.conect")] = QStringLiteral("connect now");
    rig.texts[QStringLiteral("buttonDock.label.disconect")] = QStringLiteral("DISCONNECT");
    registeredModem();
    EXPECT_EQ(dock().connectLook(), ConnectLook::Connect);
    EXPECT_EQ(connectButton()->text(), QStringLiteral("Connect Now"));
    EXPECT_TRUE(connectButton()->isEnabled());

    rig.source.isConnecting = true;
    rig.source.changed(QStringLiteral("connecting"));
    EXPECT_EQ(dock().connectLook(), ConnectLook::Cancel);
    EXPECT_TRUE(connectButton()->isEnabled());
    // The progress indicator takes the place of the status label while connecting. The window has
    // not been shown, so isVisible() would be false for both; isVisibleTo() tells whether they
    // would appear once it is.
    EXPECT_TRUE(outlet("newprogressIndicator")->isVisibleTo(dock().window()));
    EXPECT_FALSE(outlet("statusLabel")->isVisibleTo(dock().window()));

    rig.source.isConnecting = false;
    linkUp();
    EXPECT_EQ(dock().connectLook(), ConnectLook::Disconnect);
    EXPECT_EQ(connectButton()->text(), QStringLiteral("Disconnect"));
    EXPECT_TRUE(connectButton()->isEnabled());
    EXPECT_TRUE(dock().isSpeedTimerRunning());
    // The fallback is the opposite of the expected value, so a key that was not written fails the
    // check; the same trick with true is used below after the link went down.
    EXPECT_TRUE(rig.defaults.boolean("KOVAIsConnected").value_or(false));

    // A disconnection is announced under the "connecting" key path too. It shares the Cancel look
    // with an attempt to connect, but the button is disabled: there is a look for this state and
    // nothing to press.
    rig.source.isDisconnecting = true;
    rig.source.changed(QStringLiteral("connecting"));
    EXPECT_EQ(dock().connectLook(), ConnectLook::Cancel);
    EXPECT_FALSE(connectButton()->isEnabled());

    rig.source.isDisconnecting = false;
    // The link is marked as down before the change is announced; the dock must then drop the
    // link's speed timer as well as the progress timer and store that it is not connected.
    rig.modem.link.linked = false;
    rig.source.changed(QStringLiteral("wwanDevice.hasActiveLink"));
    EXPECT_EQ(dock().connectLook(), ConnectLook::Connect);
    EXPECT_FALSE(dock().isSpeedTimerRunning());
    EXPECT_FALSE(dock().isProgressTimerRunning());
    EXPECT_FALSE(rig.defaults.boolean("KOVAIsConnected").value_or(true));
}

// Beside a Wi-Fi or cable link the dock follows, the button connects the
// modem: pressed, or with Command-C, it starts the direct connection a
// second later and leaves the followed link alone; Command-D does nothing.
// A press while the modem dials stops the modem's attempt, not the link.
struct BesideALinkCase {
    const char* name;
    const char* technology;
    bool byKey;
};
// GoogleTest finds this overload by its name and prints the case's name in failure messages
// instead of the raw bytes of the struct.
void PrintTo(const BesideALinkCase& c, std::ostream* out) { *out << c.name; }

class DockBesideALink : public DockFixture, public ::testing::WithParamInterface<BesideALinkCase> {};

// Follows one press from the idle look to a cancelled attempt. Two devices count their own
// disconnections, the modem's link and the followed link, so the test can tell which of them the
// dock touched.
TEST_P(DockBesideALink, TheButtonConnectsTheModem) {
    registeredModem();
    dockfakes::FakeDevice link(QStringLiteral("link0"), QString::fromLatin1(GetParam().technology));
    link.linked = true;
    // A Wi-Fi link is known to the source in two ways, as its Wi-Fi device and as the monitored
    // one; a cable link only as the monitored one.
    if (link.technology() == KVWIFITechnology) rig.source.wifi = &link;
    rig.source.monitored = &link;
    rig.source.changed(QStringLiteral("monitorizedDevice"));
    EXPECT_EQ(dock().connectLook(), ConnectLook::Connect);
    EXPECT_TRUE(connectButton()->isEnabled());
    // The status line speaks of the followed link while the button speaks of the modem, so
    // "connected" stands beside a Connect button here.
    EXPECT_EQ(text("statusLabel"), QStringLiteral("Status.connected"));
    // Qt reports the Command key of a Mac as ControlModifier. The event goes straight to the
    // window, so the test needs no keyboard focus.
    const auto command = [this](Qt::Key key) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::ControlModifier);
        QApplication::sendEvent(dock().window(), &event);
    };
    // Command-D is tried first, and a whole second passes before the check, because a connection
    // started by mistake would be recorded only after the delay.
    command(Qt::Key_D);
    advance(1000ms);
    EXPECT_TRUE(rig.source.calls.isEmpty());

    if (GetParam().byKey)
        command(Qt::Key_C);
    else
        QTest::mouseClick(connectButton(), Qt::LeftButton);
    // The button is disabled by the press itself, before the delayed call is made, so a second
    // press cannot queue another start.
    EXPECT_FALSE(connectButton()->isEnabled());
    advance(1000ms);
    EXPECT_EQ(rig.source.calls, QStringList{QStringLiteral("directConnection")});
    EXPECT_EQ(link.disconnects, 0);
    EXPECT_TRUE(rig.alerts.titles.isEmpty());

    // The press now meets a dialling modem: the application's attempt is cancelled and the modem's
    // own link is told to disconnect once, while the followed link's count stays at 0.
    rig.source.isConnecting = true;
    rig.source.changed(QStringLiteral("connecting"));
    dock().connectOrDisconnect();
    EXPECT_EQ(rig.app.cancels, 1);
    EXPECT_EQ(rig.modem.link.disconnects, 1);
    EXPECT_EQ(link.disconnects, 0);
}

// The last argument turns a case's name into the test's suffix. GoogleTest wants letters, digits
// or underscores there and no duplicates, so the technology "WI-FI" with its hyphen could not
// serve.
INSTANTIATE_TEST_SUITE_P(Table, DockBesideALink,
                         ::testing::Values(BesideALinkCase{"WifiPressed", "WI-FI", false},
                                           BesideALinkCase{"CablePressed", "LAN", false},
                                           BesideALinkCase{"WifiCommandC", "WI-FI", true},
                                           BesideALinkCase{"CableCommandC", "LAN", true}),
                         [](const auto& test) { return std::string(test.param.name); });

// Counted from the press, the connection starts at 1000 ms and the button comes back at 6000 ms.
// Both moments are bracketed to the millisecond: nothing at 999 and the call at 1000, still
// disabled at 5999 and enabled at 6000.
TEST_F(DockWindow, PressWhileIdleConnectsAfterOneSecond) {
    registeredModem();
    QTest::mouseClick(connectButton(), Qt::LeftButton);
    EXPECT_FALSE(connectButton()->isEnabled());
    EXPECT_TRUE(rig.app.usedConnectButton);
    advance(999ms);
    EXPECT_TRUE(rig.source.calls.isEmpty());
    advance(1ms);
    EXPECT_EQ(rig.source.calls, QStringList{QStringLiteral("directConnection")});
    // A start without a named profile makes the default profile the current one.
    EXPECT_EQ(rig.app.current, rig.app.defaultProfile);
    // Disabled until the refresh 5 s later, which shows the idle look again.
    advance(4999ms);
    EXPECT_FALSE(connectButton()->isEnabled());
    advance(1ms);
    EXPECT_TRUE(connectButton()->isEnabled());
}

// The delegate's side of the dock: what it sets shows on the button and the
// connection line, and the shown profile is not handed back to the delegate
// (which told it).
TEST_F(DockWindow, TheDelegatesRoadSetsTheButtonAndTheShownProfile) {
    registeredModem();
    // The calls go through the interface the delegate uses, so the test depends only on what that
    // interface offers for setting; the results are read from the dock and its widgets.
    DockConnectionRoad& road = dock();
    road.setConnectButtonEnabled(false);
    EXPECT_FALSE(connectButton()->isEnabled());
    EXPECT_FALSE(dock().isConnectButtonEnabled());
    road.setConnectButtonEnabled(true);
    EXPECT_TRUE(dock().isConnectButtonEnabled());
    road.setConnectButtonToolTip(QStringLiteral("Conectar con Movil"));
    // Tooltips are set through plainHtml(), so the widget holds the wrapped text and not the bare
    // string; comparing with the bare string would fail.
    EXPECT_EQ(connectButton()->toolTip(), pn::plainHtml(QStringLiteral("Conectar con Movil")));
    // The current profile is copied before the name is set, to show afterwards that only the
    // display changed: both the label and the candidate text read "Movil" while the application's
    // profile stays the same.
    const QString before = rig.app.current;
    road.setProfileShowName(QStringLiteral("Movil"));
    EXPECT_EQ(text("connection"), QStringLiteral("Movil"));
    EXPECT_EQ(dock().candidateConnectionText(), QStringLiteral("Movil"));
    EXPECT_EQ(rig.app.current, before);
}

// A cancel has several parts that belong together: the application's attempt is cancelled, the
// modem's link is disconnected, the source is notified and its actual profile is set. The button
// then stays disabled.
TEST_F(DockWindow, PressWhileConnectingCancelsTheAttempt) {
    registeredModem();
    dock().connectOrDisconnect();  // a pending direct connection
    rig.source.isConnecting = true;
    rig.source.changed(QStringLiteral("connecting"));
    dock().connectOrDisconnect();
    EXPECT_EQ(rig.app.cancels, 1);
    EXPECT_EQ(rig.modem.link.disconnects, 1);
    // The list is searched rather than compared as a whole, so the order of these calls, and
    // others beside them, are left open.
    EXPECT_TRUE(rig.source.calls.contains(QStringLiteral("notifyCancelStartConnection")));
    EXPECT_TRUE(rig.source.calls.contains(QStringLiteral("actualProfile=")));
    EXPECT_FALSE(connectButton()->isEnabled());
    // The pending direct connection was removed with the other delayed messages.
    advance(1000ms);
    // The first press would have started its connection within this second. Without the removal of
    // the delayed message the modem would dial right after the user cancelled.
    EXPECT_FALSE(rig.source.calls.contains(QStringLiteral("directConnection")));
}

// The same press is made twice with different answers. Answer 1 declines and must leave the link
// and the button as they were; answer 0 confirms and runs the whole disconnection.
TEST_F(DockWindow, PressWhileLinkedAsksAndDisconnectsOnlyWhenConfirmed) {
    registeredModem();
    linkUp();
    rig.alerts.answer = 1;  // cancel
    dock().connectOrDisconnect();
    EXPECT_EQ(rig.alerts.titles,
              QStringList{QStringLiteral("dock.window.disconnect.message.confirmation.title")});
    EXPECT_EQ(rig.modem.link.disconnects, 0);
    EXPECT_TRUE(connectButton()->isEnabled());

    rig.alerts.answer = 0;
    dock().connectOrDisconnect();
    EXPECT_EQ(rig.modem.link.disconnects, 1);
    // A confirmed disconnection goes through the application's cancel as well, just like the
    // cancelling of an attempt.
    EXPECT_EQ(rig.app.cancels, 1);
    EXPECT_FALSE(connectButton()->isEnabled());
    // The speed timer stops at once, although the fake link still counts as linked at this point.
    EXPECT_FALSE(dock().isSpeedTimerRunning());
}

// The connection log's lines while it lives; no other logger meanwhile.
class ConnectionLogLines {
  public:
    // The loggers are cleared before the recorder is added, so it alone receives what follows. The
    // recorder already exists here, since member initialisers run before the constructor's body.
    ConnectionLogLines() {
        logtest::resetLogging();
        LCLog::addLogger(recorder_);
    }
    // Takes the recorder out again, so that tests run later do not write into it.
    ~ConnectionLogLines() { logtest::resetLogging(); }
    // Flushes first, so that messages still on their way are included. Otherwise a check for an
    // empty list could pass merely because it came too early.
    std::vector<std::string> lines() const {
        LCLog::flushLog();
        return recorder_->messages();
    }

  private:
    std::shared_ptr<logtest::RecordingLogger> recorder_ = std::make_shared<logtest::RecordingLogger>();
};

// The declined press comes first and must leave the log empty. The exact comparison after the
// second press then shows that the single line stems from the confirmation.
TEST_F(DockWindow, OnlyAConfirmedUserDisconnectionIsLogged) {
    registeredModem();
    linkUp();
    // Created only after the modem is registered and linked, so lines written during that
    // preparation are not counted.
    ConnectionLogLines log;
    rig.alerts.answer = 1;  // cancel
    dock().connectOrDisconnect();
    EXPECT_TRUE(log.lines().empty());
    rig.alerts.answer = 0;
    dock().connectOrDisconnect();
    EXPECT_EQ(log.lines(), std::vector<std::string>{"WWAN user disconnection"});
}

// The counterpart of the confirmed disconnection: the modem's link is disconnected here too, yet
// no line may appear, since the user gave up an attempt and not a connection.
TEST_F(DockWindow, CancellingAnAttemptIsNotLoggedAsAUserDisconnection) {
    registeredModem();
    ConnectionLogLines log;
    rig.source.isConnecting = true;
    rig.source.changed(QStringLiteral("connecting"));
    dock().connectOrDisconnect();
    EXPECT_EQ(rig.modem.link.disconnects, 1);
    EXPECT_EQ(log.lines(), std::vector<std::string>{});
}

// The modem alone logs its technology: a second writer with its own label
// made the connection log flip every second while connected.
TEST_F(DockWindow, TheTechnologyIsLeftToTheModemToLog) {
    rig.defaults.set("KVLastNetworkTechnology", "HSPA+");
    // Created before the modem is registered, so that the registration, the link coming up and the
    // later changes are all covered by the check for an empty log.
    ConnectionLogLines log;
    registeredModem();
    rig.modem.technology = 60;
    linkUp();
    // Three signal changes in a row make the dock refresh its technology label repeatedly, which
    // is where a log line from the dock would show up.
    for (int tick = 0; tick < 3; ++tick) rig.source.changed(QStringLiteral("wwanDevice.signalLevel"));
    EXPECT_EQ(text("techLabel"), QStringLiteral("HSPA+"));
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(rig.defaults.string("KVLastNetworkTechnology").value_or(""), "HSPA+");
}

// No modem is registered here, so the press has no device to use. It opens the panel instead of an
// alert, and usedConnectButton stays false because no connection was asked for.
TEST_F(DockWindow, PressWithoutAUsableDeviceShowsTheCannotConnectPanel) {
    dock().connectOrDisconnect();
    EXPECT_TRUE(outlet("canntConnectPanel")->isVisible());
    EXPECT_EQ(text("canntConnectAdviceText"), QStringLiteral("window.dock.nodevice.text.advice"));
    EXPECT_FALSE(rig.app.usedConnectButton);
    // The panel's own button does two things: it closes the panel and opens the settings, which
    // the fake counts.
    QTest::mouseClick(outlet<QAbstractButton>("gotoSettingsButton"), Qt::LeftButton);
    EXPECT_FALSE(outlet("canntConnectPanel")->isVisible());
    EXPECT_EQ(rig.expenses.settings, 1);

    // A modem whose radio is off is no usable device either.
    rig.modem.radio = false;
    // The radio is switched off before plugging, so the dock sees a modem without radio from the
    // first moment.
    rig.source.plug(&rig.modem);
    dock().connectOrDisconnect();
    EXPECT_TRUE(outlet("canntConnectPanel")->isVisible());
    // The notification arrives while the panel is already open; it must stay open and not be
    // toggled away.
    rig.center.post(KVShowNoDevicePanel);
    EXPECT_TRUE(outlet("canntConnectPanel")->isVisible());
}

// The alert's text says why the start failed when the source knows, else
// what to check; never the title again.
TEST_F(DockWindow, FailedStartAlertsAndRefreshesAtOnce) {
    registeredModem();
    // A negative result from the direct connection stands for a start that failed.
    rig.source.directResult = -1;
    // Two rounds on the same dock: an empty refusal gives the general message key, a known one is
    // shown as it is. The second round also shows that the first left the button ready for another
    // press.
    for (const QString& refusal : {QString(), QStringLiteral("The network helper could not be repaired.")}) {
        // Titles and texts are cleared per round, so each comparison expects a list of exactly one
        // alert.
        rig.alerts.titles.clear();
        rig.alerts.texts.clear();
        rig.source.refusal = refusal;
        dock().connectOrDisconnect();
        advance(1000ms);
        EXPECT_EQ(rig.alerts.titles, QStringList{QStringLiteral("error.failed.connection.start.title")});
        EXPECT_EQ(
            rig.alerts.texts,
            QStringList{refusal.isEmpty() ? QStringLiteral("error.failed.connection.start.msg") : refusal});
        // Checked right after the delayed start, with no further time passing: a failure enables
        // the button at once, whereas a successful start keeps it disabled for another 5 seconds.
        EXPECT_TRUE(connectButton()->isEnabled());
        EXPECT_FALSE(dock().isProgressTimerRunning());
    }
}

// Calls the profile connection directly, without the button, so there is no delay to wait for. The
// row handed to the source must carry the technology, the name, the script, the signal and the
// access point of the profile.
TEST_F(DockWindow, NamedProfileRowOverridesTheSubProfileKeys) {
    registeredModem();
    dock().directConnectionToProfile(rig.app.defaultProfile);
    // An ASSERT, because front() on an empty list would be undefined behaviour.
    ASSERT_EQ(rig.source.rows.size(), 1);
    const QVariantMap row = rig.source.rows.front();
    EXPECT_EQ(row.value(QStringLiteral("technology")).toString(), QStringLiteral("WWAN"));
    EXPECT_EQ(row.value(QStringLiteral("name")).toString(), rig.app.defaultProfile);
    EXPECT_EQ(row.value(QStringLiteral("modemScript")).toString(), QStringLiteral("PNGPRS"));
    // The signal travels in the row as text, not as a number.
    EXPECT_EQ(row.value(QStringLiteral("signal")).toString(), QStringLiteral("4"));
    EXPECT_EQ(row.value(QStringLiteral("apn")).toString(), QStringLiteral("internet.norvane"));
}

// Only the three texts with placeholders are given; the others come back as their keys, which is
// why whole keys appear among the expected tooltips.
TEST_F(DockWindow, TooltipsOfEachState) {
    rig.texts[QStringLiteral("dock.window.button.cancel.connect.tooltip.text")] = QStringLiteral("Cancel %@");
    rig.texts[QStringLiteral("dock.window.button.connected.status.tooltip.text")] =
        QStringLiteral("%@|%@|%@|%@");
    // This text is filled in first and then placed inside the status tooltip, so its own
    // placeholder must already be replaced by then: "good %@" becomes "good HSDPA".
    rig.texts[QStringLiteral("dock.window.signal.value.good")] = QStringLiteral("good %@");
    rig.app.current = QStringLiteral("Norvane Internet");
    registeredModem();
    EXPECT_EQ(dock().buttonconnectTooltipText(), QStringLiteral("dock.window.button.connect.tooltip.text2"));
    EXPECT_EQ(dock().statusTooltipText(),
              QStringLiteral("dock.window.button.disconnected.status.tooltip.text"));
    // The key and the model string follow each other without a space, since the key stands in for
    // a text that would bring its own. Only start and end are checked, and what lies between is
    // left open.
    EXPECT_TRUE(dock().deviceTooltipText().startsWith(QStringLiteral("dock.window.device.textAveron E173")));
    EXPECT_TRUE(dock().deviceTooltipText().endsWith(QStringLiteral("dock.window.pin.activated.text")));

    rig.source.isConnecting = true;
    rig.source.changed(QStringLiteral("connecting"));
    EXPECT_EQ(dock().buttonconnectTooltipText(), QStringLiteral("Cancel Norvane Internet"));

    rig.source.isConnecting = false;
    // 1024 shows as "1.0 Mbits/s", so the source counts in Kbits and 1024 of them make one Mbit.
    rig.source.speed = 1024;
    rig.defaults.set("KOVAIsConnected3G", true);
    linkUp();
    EXPECT_EQ(dock().buttonconnectTooltipText(),
              QStringLiteral("dock.window.button.disconnect.tooltip.text"));
    // The four placeholders are filled in order with the profile, the signal text, the technology
    // label and the speed. A change of that order would show here, as the four parts all differ.
    EXPECT_EQ(dock().statusTooltipText(),
              QStringLiteral("Norvane Internet|good HSDPA|device.tech.label.hsdpa|1.0 Mbits/s"));
    // The button on screen must carry the same text that the method returns, wrapped so that it is
    // not read as markup.
    EXPECT_EQ(outlet("connectButton")->toolTip(), pn::plainHtml(dock().buttonconnectTooltipText()));
}

// A modem's model string and the operator's name are outside text: the
// device button's tooltip shows them as written, never as rich text (an
// <img src=/dev/zero> in a model string would read the device until the
// application dies).
TEST_F(DockWindow, TheModemsOwnTextsShowAsWrittenInItsTooltip) {
    const QString model = QStringLiteral("<img src=/dev/zero>");
    const QString carrier = QStringLiteral("<a href=file:///etc/passwd><b>Norvane</b></a>");
    // Model and carrier are set before the modem is registered, so the very first tooltip already
    // contains them.
    rig.modem.model = model;
    rig.modem.carrier = carrier;
    registeredModem();
    const QString tip = outlet("mydeviceButton")->toolTip();
    EXPECT_EQ(tip, pn::plainHtml(dock().deviceTooltipText()));
    // Reads the tooltip back the way a rich text widget would. Had the tags been taken as markup
    // they would be missing from the plain text; finding them letter for letter proves that they
    // were escaped.
    QTextDocument shown;
    shown.setHtml(tip);
    EXPECT_TRUE(shown.toPlainText().contains(model));
    EXPECT_TRUE(shown.toPlainText().contains(carrier));
}

// In this subzone the connect tooltip must be empty in the idle and in the linked state alike, and
// so must the device tooltip; both states are visited because they take their texts from different
// keys elsewhere.
TEST_F(DockWindow, ConnectTooltipsAreEmptyInSubzoneGb) {
    rig.regional.subZoneName = QStringLiteral("gb");
    registeredModem();
    EXPECT_EQ(dock().buttonconnectTooltipText(), QString());
    linkUp();
    EXPECT_EQ(dock().buttonconnectTooltipText(), QString());
    EXPECT_EQ(dock().deviceTooltipText(), QString());
}

// The modem reports its fast technology from the start, but the label shows UMTS until the link is
// up, so it depends on two inputs: the technology and the link. A change of either must refresh
// it.
TEST_F(DockWindow, FastTechnologyShowsUmtsUntilAWwanLinkIsUp) {
    registeredModem();
    EXPECT_EQ(text("techLabel"), QStringLiteral("device.tech.label.umts"));
    linkUp();
    EXPECT_EQ(text("techLabel"), QStringLiteral("device.tech.label.hsdpa"));
    rig.modem.technology = 60;
    // The new technology is announced through the signal level: the dock reads the technology
    // again on that change.
    rig.source.changed(QStringLiteral("wwanDevice.signalLevel"));
    EXPECT_EQ(text("techLabel"), QStringLiteral("HSPA+"));
    // The link goes down: the label follows at once, with no other change of the modem.
    rig.modem.link.linked = false;
    rig.source.changed(QStringLiteral("wwanDevice.hasActiveLink"));
    EXPECT_EQ(text("techLabel"), QStringLiteral("device.tech.label.umts"));
}

// Covers both ways in which the animation starts, an unregistered modem being plugged in and the
// turning-on notification, and both ways in which it stops, the registration and the turning-off
// notification.
TEST_F(DockWindow, LogoTurnsWhileTheModemTurnsOnAndStopsWhenRegistered) {
    // Creates the dock before the modem is plugged in, so that it sees the plugging happen and not
    // a modem that was already there.
    dock();
    // A technology of -1 is a modem that is not registered in a network yet.
    rig.modem.technology = -1;
    rig.source.plug(&rig.modem);
    EXPECT_TRUE(dock().isLogoAnimating());
    // One frame lasts 200 ms. The animation starts at frame 01, so three steps lead to 04; the 54
    // steps below make 57 in all and come back to 01.
    advance(200ms * 3);
    EXPECT_EQ(dock().nameGirandoFile(), QStringLiteral("logo-girando_04"));
    // 57 frames, then the first again.
    advance(200ms * 54);
    EXPECT_EQ(dock().nameGirandoFile(), QStringLiteral("logo-girando_01"));

    rig.modem.technology = 10;
    rig.center.post(kPNDeviceRegistered);
    EXPECT_FALSE(dock().isLogoAnimating());
    // Nothing moves while a registered modem idles.
    EXPECT_FALSE(dock().isSpeedTimerRunning());
    EXPECT_FALSE(dock().isProgressTimerRunning());

    // The notification alone starts the logo again, even though the modem still reports a
    // registered technology.
    rig.center.post(kTurningOnDevice);
    EXPECT_TRUE(dock().isLogoAnimating());
    rig.center.post(kTurningOffDevice);
    EXPECT_FALSE(dock().isLogoAnimating());
    EXPECT_EQ(dock().deviceText(), QStringLiteral("dock.window.deviceturnedoff.text"));
}

// The registration notification is not posted here. The technology goes from -1 to 20 unseen, and
// an ordinary signal change must be enough for the dock to notice and stop the logo, which would
// otherwise turn on and on.
TEST_F(DockWindow, RegistrationMissedBeforeTheDockSawTheModemStillStopsTheLogo) {
    dock();
    rig.modem.technology = -1;
    rig.source.plug(&rig.modem);
    rig.modem.technology = 20;
    rig.source.changed(QStringLiteral("wwanDevice.signalLevel"));
    EXPECT_FALSE(dock().isLogoAnimating());
}

TEST_F(DockWindow, UnpluggedModemInEachStateLeavesNoStaleFigure) {
    // Each entry leads from an idle registered modem into one state: idle, connecting, linked with
    // a speed figure, and disconnecting. The modem is then pulled out, and the window must look
    // the same whatever the state was.
    const std::function<void()> states[] = {
        [] {},
        [this] {
            rig.source.isConnecting = true;
            rig.source.changed(QStringLiteral("connecting"));
        },
        [this] {
            // Gives the status line a speed figure to show. The exact comparison with
            // "Status.disconnected" further down would fail if any of it remained.
            rig.expenses.speed = QStringLiteral(" - 12.0 Kbits/s");
            linkUp();
        },
        [this] {
            linkUp();
            rig.source.isDisconnecting = true;
            rig.source.changed(QStringLiteral("connecting"));
        },
    };
    for (const auto& enter : states) {
        // The old dock is destroyed before the source it listens to is replaced. The next call of
        // dock() in registeredModem() builds a fresh one.
        rig.dock.reset();
        rig.source = dockfakes::FakeNetworkSource();
        // The modem is shared by all rounds, so the link that an earlier round brought up has to
        // be taken down again.
        rig.modem.link.linked = false;
        registeredModem();
        enter();
        rig.modem.link.linked = false;
        // The fields are cleared before the plug is pulled, so the dock finds a consistent source
        // when it reacts to the missing modem.
        rig.source.isConnecting = rig.source.isDisconnecting = false;
        rig.source.plug(nullptr);
        EXPECT_EQ(outlet<pn::KVRollOverButtonDevice>("mydeviceButton")->title(),
                  QStringLiteral("dock.window.nodevice.text"));
        EXPECT_EQ(text("operatorName"), QString());
        EXPECT_EQ(text("techLabel"), QString());
        EXPECT_TRUE(outlet<QLabel>("signalImageView")->pixmap().isNull());
        EXPECT_EQ(text("statusLabel"), QStringLiteral("Status.disconnected"));
        EXPECT_EQ(dock().connectLook(), ConnectLook::Connect);
        EXPECT_FALSE(dock().isSpeedTimerRunning());
        EXPECT_FALSE(dock().isProgressTimerRunning());
        EXPECT_FALSE(dock().isLogoAnimating());
        EXPECT_FALSE(outlet("roamingText")->isVisibleTo(dock().window()));
        // A later tick changes nothing.
        advance(2000ms);
        // Two seconds are enough for a one-second timer that was left running to write into the
        // status line again.
        EXPECT_EQ(text("statusLabel"), QStringLiteral("Status.disconnected"));
    }
}

// The labels keep the full text and shorten only what they draw, so text() and shownText() are
// compared separately. A caller that reads text() gets the whole name.
TEST_F(DockWindow, LongNamesAreElided) {
    rig.modem.carrier = QString(80, u'W');
    rig.app.current = QStringLiteral("A profile name that is far too long for the line under the status");
    registeredModem();
    dock().changeTheCurrentProfile(rig.app.current);
    auto* operatorName = outlet<pn::dock::ElidedLabel>("operatorName");
    EXPECT_EQ(operatorName->text(), rig.modem.carrier);
    EXPECT_TRUE(operatorName->shownText().endsWith(QChar(0x2026)));
    auto* profile = outlet<pn::dock::ElidedLabel>("connection");
    // The ellipsis may stand anywhere in the profile's line, as text may follow it; the beginning
    // of the name must remain readable.
    EXPECT_TRUE(profile->shownText().contains(QChar(0x2026)));
    EXPECT_TRUE(profile->shownText().startsWith(QStringLiteral("A profile")));
    // Measured with the label's own font, so the check holds whatever font the platform supplies.
    EXPECT_LE(profile->fontMetrics().horizontalAdvance(profile->shownText()), profile->width());
    // This name changes while the dock is already running, so it needs an announced change to
    // reach the device button, unlike the carrier above.
    rig.modem.link.setName(QString(60, u'M'));
    rig.source.changed(QStringLiteral("wwanDevice.signalLevel"));
    auto* device = outlet<pn::KVRollOverButtonDevice>("mydeviceButton");
    EXPECT_LT(pn::KVRollOverButtonDevice::shownTitle(device->title()).size(), 60);
}

// Builds its own dock to pass in a counting callback, then posts the same notifications to it and
// looks at what accumulates.
TEST_F(DockWindow, ObserversAreRegisteredOnceAndHelpTextsDoNotGrow) {
    int shown = 0;
    rig.make();
    // The first dock is dropped before another is built over the same notification center, so a
    // post is answered by one dock only.
    rig.dock.reset();
    pn::dock::DockServices services{rig.scheduler,        rig.center, rig.defaults,
                                    rig.regional,         rig.app,    rig.expenses,
                                    rig.alerts,           rig.tile,   [](const QString& k) { return k; },
                                    [&shown] { ++shown; }, {}};
    rig.dock = std::make_unique<pn::dock::KVDockWindowController>(std::move(services));
    // The stored flag asks for the user's details to be brought to the front. The next traffic
    // notification calls the callback once and writes "NO", so later notifications do not bring
    // them up again.
    rig.defaults.set("DeboPonerFrenteUserDetails", "yes");
    rig.center.post(kNotificationTrafficAlertChanged);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(rig.defaults.string("DeboPonerFrenteUserDetails").value_or(""), "NO");

    rig.center.post(KVRegionalConfigurationAvailableNotification);
    // The regional notification is posted again after this copy is taken. The text must be rebuilt
    // and not appended to: a second round that added to it would hold the names twice.
    const QString about = dock().aboutHelp();
    rig.center.post(KVRegionalConfigurationAvailableNotification);
    EXPECT_EQ(dock().aboutHelp(), about);
    EXPECT_EQ(about, QStringLiteral("dock.window.about.textPultaro Norvane Latam"));
}

// Goes through the help texts without and with a modem, and at last without any contact data from
// the regional configuration.
TEST_F(DockWindow, HelpPanelTexts) {
    dock().regionalInfoAvailable();
    EXPECT_EQ(dock().helpText(), QStringLiteral("dock.window.help.text dock.window.help.text2"));
    EXPECT_TRUE(text("legalNote").contains(QStringLiteral("https://www.norvane.com.ar/ayuda")));
    dock().showHelp();
    EXPECT_TRUE(outlet("showHelpPanel")->isVisible());
    EXPECT_TRUE(text("thehelpText").contains(QStringLiteral("dock.window.devicenotinserted.text")));
    registeredModem();
    // The panel's text is put together when it is shown, so a modem plugged in since then appears
    // only after showHelp() is called again, even with the panel still open.
    dock().showHelp();
    EXPECT_TRUE(text("thehelpText").contains(QStringLiteral("Model: Averon E173")));
    dock().closeHelp();
    EXPECT_FALSE(outlet("showHelpPanel")->isVisible());

    // With neither a phone number nor an address there is no help text to offer, which
    // showtheHelpText() reports as false.
    rig.regional.phone.clear();
    rig.regional.url.clear();
    dock().regionalInfoAvailable();
    EXPECT_FALSE(dock().showtheHelpText());
}

// The expenses window's chart draws the stored title as it is: the dock
// stores the text in the user's language, not its key.
TEST_F(DockWindow, TheChartsTitleAndCaptionFollowTheSubzone) {
    rig.texts[QStringLiteral("graph.history.title")] = QStringLiteral("Traffic of the last six months");
    rig.texts[QStringLiteral("history.graph.title.uk")] = QStringLiteral("Usage of the last six months");
    struct Case {
        const char* subzone;
        const char* title;
        bool billingText;
    };
    const Case cases[] = {
        {"ar", "Traffic of the last six months", false},
        {"gb", "Usage of the last six months", true},
    };
    // One dock serves both subzones, so the values stored for "gb" must replace those left by
    // "ar".
    for (const Case& c : cases) {
        rig.regional.subZoneName = QString::fromLatin1(c.subzone);
        dock().regionalInfoAvailable();
        EXPECT_EQ(rig.defaults.string("KVPNHistoryTitle").value_or(""), c.title) << c.subzone;
        // Compares an optional with a bool: an absent value is unequal even to false, so the "ar"
        // case also proves that the setting was written.
        EXPECT_EQ(rig.defaults.boolean("KVPNHistoryNeedsBillingText"), c.billingText) << c.subzone;
    }
}

// The settings and help buttons could easily be swapped. Each click is therefore checked twice,
// for what it must do and for what it must leave alone.
TEST_F(DockWindow, CaptionButtonsDoWhatTheirPicturesSay) {
    int preferences = 0;
    rig.make();
    rig.dock.reset();
    // The dock is built by hand because the callback that opens the preferences is the thing being
    // counted.
    rig.dock = std::make_unique<pn::dock::KVDockWindowController>(pn::dock::DockServices{
        rig.scheduler, rig.center, rig.defaults, rig.regional, rig.app, rig.expenses, rig.alerts, rig.tile,
        [](const QString& k) { return k; }, [&preferences] { ++preferences; }, {}});
    QTest::mouseClick(outlet<QAbstractButton>("settingsButton"), Qt::LeftButton);
    EXPECT_EQ(preferences, 1);
    EXPECT_FALSE(outlet("showHelpPanel")->isVisible());
    QTest::mouseClick(outlet<QAbstractButton>("helpButton"), Qt::LeftButton);
    EXPECT_TRUE(outlet("showHelpPanel")->isVisible());
    EXPECT_EQ(preferences, 1);
}

// The usage alert and the optimisation alert each write the button's title. The test shows when
// each of them applies: normally, while the application quits, and with the radio off.
TEST_F(DockWindow, ExpensesButtonLevelAndTexts) {
    registeredModem();
    rig.expenses.total = 500;
    rig.center.post(kNotificationTrafficAlertChanged);
    auto* button = outlet<pn::KVLevelButtonImages>("expensesButton");
    // The level is checked in the dock and in the button, as the dock computes it and has to pass
    // it on.
    EXPECT_EQ(dock().levelIndicator(), 5);
    EXPECT_EQ(button->value(), 5);
    EXPECT_EQ(button->title(), QStringLiteral("Used: 500 MB"));
    EXPECT_FALSE(button->hiddenLevelIndicator());
    rig.center.post(OptimizationTrafficAlertChanged);
    EXPECT_EQ(button->title(), QStringLiteral("Online: 500 MB"));

    // While the application quits nothing changes.
    rig.app.terminating = true;
    // The total is raised before the post, so a level that stays at 5 shows that the post was
    // ignored and not that there was nothing new.
    rig.expenses.total = 900;
    rig.center.post(kNotificationTrafficAlertChanged);
    EXPECT_EQ(dock().levelIndicator(), 5);

    // Radio off: the optimisation alert changes nothing.
    rig.app.terminating = false;
    rig.modem.radio = false;
    rig.center.post(OptimizationTrafficAlertChanged);
    EXPECT_EQ(button->title(), QStringLiteral("Online: 500 MB"));
    // The ordinary alert still applies with the radio off, but it falls back to a simple text
    // without a figure.
    rig.center.post(kNotificationTrafficAlertChanged);
    EXPECT_EQ(button->title(), QStringLiteral("expenses.dock.simple.text.es"));
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(rig.expenses.shown, 1);
}

// Checks that each shortcut acts only in the state where the button would do the same: Command-C
// in the idle state, Command-D while linked. In the other state they stay silent, so the keys
// cannot bypass the button.
TEST_F(DockWindow, CommandKeysInZoneLatam) {
    registeredModem();
    const auto press = [this](Qt::Key key) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::ControlModifier);
        QApplication::sendEvent(dock().window(), &event);
    };
    press(Qt::Key_D);  // idle: nothing
    advance(1000ms);
    EXPECT_TRUE(rig.source.calls.isEmpty());
    press(Qt::Key_C);
    // The button is disabled during the delay: a second Command-C does nothing.
    press(Qt::Key_C);
    advance(1000ms);
    EXPECT_EQ(rig.source.calls, QStringList{QStringLiteral("directConnection")});
    // Lets the refresh run that enables the button again, so the next Command-C is refused because
    // of the link and not because the button is still disabled.
    advance(5000ms);
    linkUp();
    press(Qt::Key_C);  // linked: nothing
    EXPECT_TRUE(rig.alerts.titles.isEmpty());
    // The answer declines, so the alert counts the question while the link stays up.
    rig.alerts.answer = 1;
    press(Qt::Key_D);
    EXPECT_EQ(rig.alerts.titles.size(), 1);
    press(Qt::Key_Q);
    EXPECT_EQ(rig.app.terminations, 1);
}

TEST_F(DockWindow, ShowingTheWindowBringsAMinimisedDockBack) {
    // Shown once before, so that there is a visible window to minimise.
    dock().showWindow();
    dock().window()->showMinimized();
    // An ASSERT, because without a window that is really minimised the checks below would pass
    // without proving anything.
    ASSERT_TRUE(dock().window()->isMinimized());
    dock().showWindow();
    EXPECT_FALSE(dock().window()->isMinimized());
    EXPECT_TRUE(dock().window()->isVisible());
}

TEST_F(DockWindow, ClosingTheWindowQuits) {
    dock().showWindow();
    // close() returns false because the window refuses to close by itself; it asks the application
    // to terminate and leaves the end to it.
    EXPECT_FALSE(dock().window()->close());
    EXPECT_EQ(rig.app.terminations, 1);
    EXPECT_GE(dock().window()->width(), 902);
}

// A launcher item whose badge, hiding and installation a test can set at will. Setting a field
// does nothing by itself: the test then calls changed(), the handler the dock registered, and the
// dock reads the item again.
class BadgedItem final : public KVDockable {
  public:
    explicit BadgedItem(QString uid) : uid_(std::move(uid)) {}
    QString uid() const override { return uid_; }
    void run() override { ++runs; }
    QString badge() const override { return count; }
    bool hidden() const override { return isHidden; }
    bool installed() const override { return isInstalled; }
    // Keeps one handler, so a later registration replaces the earlier one. Until the dock has
    // registered, changed is empty and calling it throws.
    void observeChanges(std::function<void()> handler) override { changed = std::move(handler); }

    QString count;
    bool isHidden = false;
    bool isInstalled = true;
    int runs = 0;
    std::function<void()> changed;

  private:
    QString uid_;
};

class DockLauncher : public DockFixture {
  protected:
    // The item is shared with the dock, so the caller can go on changing it and reading its run
    // count after it was added.
    std::shared_ptr<BadgedItem> add(const char* uid) {
        auto item = std::make_shared<BadgedItem>(QString::fromLatin1(uid));
        dock().addDockable(item);
        return item;
    }
    // Gives the order as the launcher shows it. It can differ from dockOrder(), the stored order,
    // which may also hold uids that are not shown.
    QStringList shownUids() {
        QStringList uids;
        for (const auto& item : dock().sortedDockables()) uids << item->uid();
        return uids;
    }
};

TEST_F(DockLauncher, ProposedOrderUnlessTheUserHasOne) {
    for (const char* uid : {"a", "b", "c", "d"}) add(uid);
    // The proposal leaves "a" out. It is shown behind the ordered items, and only the three
    // proposed uids are stored.
    dock().setDefaultDockOrder({QStringLiteral("d"), QStringLiteral("c"), QStringLiteral("b")});
    EXPECT_EQ(shownUids(), (QStringList{"d", "c", "b", "a"}));
    EXPECT_EQ(rig.defaults.array("defaultdockOrder")->size(), 3u);

    // The new dock finds the order stored by the first one in the shared defaults. The different
    // proposal made below must not overwrite it, or the user's arrangement would be lost at the
    // next start.
    rig.dock.reset();
    for (const char* uid : {"a", "b", "c", "d"}) add(uid);
    dock().setDefaultDockOrder(
        {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")});
    EXPECT_EQ(shownUids(), (QStringList{"d", "c", "b", "a"}));  // the stored order wins
}

TEST_F(DockLauncher, MovesByOffset) {
    for (const char* uid : {"a", "b", "c", "d"}) add(uid);
    dock().setDefaultDockOrder({"a", "b", "c", "d"});
    // A move beyond either end is refused as a whole: it returns false and leaves the order
    // untouched.
    EXPECT_FALSE(dock().moveDockablesByOffset({"a"}, -1));
    EXPECT_FALSE(dock().moveDockablesByOffset({"d"}, 1));
    EXPECT_EQ(dock().dockOrder(), (QStringList{"a", "b", "c", "d"}));
    // Items that move together keep their order among themselves. Here "c" passes over the pair: a
    // b c d becomes c a b d. The next call swaps "d" with its neighbour "b", giving c a d b.
    EXPECT_TRUE(dock().moveDockablesByOffset({"a", "b"}, 1));
    EXPECT_EQ(dock().dockOrder(), (QStringList{"c", "a", "b", "d"}));
    EXPECT_TRUE(dock().moveDockablesByOffset({"d"}, -1));
    EXPECT_EQ(shownUids(), (QStringList{"c", "a", "d", "b"}));
}

TEST_F(DockLauncher, StaleUidsStayAfterAnOffsetMoveAndGoWithAnIndexMove) {
    auto a = add("a");
    add("b");
    auto c = add("c");
    c->isInstalled = false;
    // The order holds a uid without an item, "gone", and an item that is not installed, "c". Only
    // "a" and "b" are shown.
    dock().setDefaultDockOrder({"gone", "a", "c", "b"});
    // The offset counts shown items only: "b" steps over "a", although "c" and "gone" lie between
    // them in the stored order. The uids that are not shown are kept behind the shown ones, giving
    // b a gone c.
    EXPECT_TRUE(dock().moveDockablesByOffset({"b"}, -1));
    EXPECT_EQ(dock().dockOrder(), (QStringList{"b", "a", "gone", "c"}));
    // A move to an index writes the order anew from the shown items, so "gone" and "c" drop out
    // and a, b remains.
    dock().moveDockables({"a"}, 0);
    EXPECT_EQ(dock().dockOrder(), (QStringList{"a", "b"}));
}

TEST_F(DockLauncher, FirstPlaceRemoveAndUnorderedItems) {
    for (const char* uid : {"a", "b"}) add(uid);
    dock().setDefaultDockOrder({"a", "b"});
    add("new");  // not in the order: after all ordered items
    EXPECT_EQ(shownUids(), (QStringList{"a", "b", "new"}));
    // An item added to the first place enters the stored order too, at its front, unlike "new",
    // which was only appended to the shown ones.
    dock().addDockableFirstPlace(std::make_shared<BadgedItem>(QStringLiteral("prepay")));
    EXPECT_EQ(dock().dockOrder().front(), QStringLiteral("prepay"));
    EXPECT_EQ(shownUids().front(), QStringLiteral("prepay"));
    // A second item with an existing uid is added first, so that the removal has to leave none of
    // that uid behind.
    add("b");
    dock().removeServiceOfDockable(QStringLiteral("b"));
    EXPECT_FALSE(shownUids().contains(QStringLiteral("b")));
    // Services are looked up by the key of their name, which contains the uid, and not by the uid
    // itself.
    EXPECT_TRUE(dock().existsDockableService(QStringLiteral("service.new.name")));
}

TEST_F(DockLauncher, OverflowShowsTheMoreButtonAndMenuItems) {
    for (const char* uid : {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"}) add(uid);
    dock().showWindow();
    auto* grid = outlet<pn::KVCollectionView>("launcherCollection");
    // The number of slots comes from the grid, since it depends on the size of the window, and the
    // expectations are derived from it.
    const int m = grid->maxVisibleServices();
    ASSERT_LT(m, 10);
    EXPECT_TRUE(outlet("moreButton")->isVisible());
    // When not everything fits, the last slot is given up, so m - 1 items are shown. With m = 6
    // these are a to e, the last index is 4, and five items overflow, beginning with "f".
    EXPECT_EQ(dock().lastIndex(), m - 2);
    const auto overflow = dock().overflowItems();
    EXPECT_EQ(int(overflow.size()), 10 - (m - 1));
    EXPECT_EQ(overflow.front()->uid(), QString(QChar(u'a' + m - 1)));
    // A window wide enough for all ten items takes the button away again.
    dock().window()->resize(2000, dock().window()->height());
    EXPECT_FALSE(outlet("moreButton")->isVisible());
}

// The launcher's "more" item runs the overflow menu with its own button as
// the sender: the menu opens under the pressed item, lists the items that do
// not fit, and an entry runs its item; the overflow button opens it under itself.
TEST_F(DockLauncher, TheMoreItemOpensTheOverflowMenuUnderItself) {
    dock().addDockable(std::make_shared<KVDockableProxy>(QStringLiteral("kova.more"), ImageRef{QStringLiteral("icon-more")},
                                                         [this] { dock().showServiceMenu(); }));
    std::vector<std::shared_ptr<BadgedItem>> items;
    for (const char* uid : {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"}) items.push_back(add(uid));
    dock().showWindow();
    const int m = outlet<pn::KVCollectionView>("launcherCollection")->maxVisibleServices();
    ASSERT_GT(m, 2);
    // There are eleven items with "kova.more", so with fewer than eleven slots some do not fit;
    // more than two slots keep "kova.more" itself and at least one other item on show.
    ASSERT_LT(m, 11);
    // Takes the menu over from its parent widget. Anything but exactly one menu gives null, so a
    // menu left over from an earlier press fails the test as well; the caller has to delete one
    // menu before opening the next.
    const auto openedMenu = [this]() -> std::unique_ptr<QMenu> {
        auto menus = dock().window()->findChildren<QMenu*>(QStringLiteral("serviceMenu"));
        if (menus.size() != 1) return nullptr;
        return std::unique_ptr<QMenu>(menus.front());
    };

    // The launcher names each button after its item's uid with this prefix, which is how the tests
    // find it.
    auto* more = dock().window()->findChild<QAbstractButton*>(QStringLiteral("dockButton_kova.more"));
    ASSERT_NE(more, nullptr);
    ASSERT_TRUE(more->isVisible());
    QTest::mouseClick(more, Qt::LeftButton);
    auto menu = openedMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->parentWidget(), more);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(menu->pos(), pn::popUpMenuPosition(more, false));
    // The shown items are "kova.more", "a", ... : from the last slot on they do not fit.
    QStringList titles;
    for (const QAction* action : menu->actions()) titles << action->text();
    QStringList expected;
    // Index 0 is "kova.more", so index i belongs to letter i - 1. With m = 6 the loop runs from 5
    // to 10 and lists e to j.
    for (int i = m - 1; i <= 10; ++i) expected << QStringLiteral("service.%1.name").arg(QChar(u'a' + i - 1));
    EXPECT_EQ(titles, expected);
    menu->actions().front()->trigger();
    // The first entry of the menu runs the first item that did not fit: items lacks "kova.more",
    // so its index is m - 2, which is "e" with m = 6.
    EXPECT_EQ(items[size_t(m - 2)]->runs, 1);
    // The menu is deleted here so that the next opening finds a single one again.
    menu.reset();

    QWidget* overflowButton = outlet("moreButton");
    ASSERT_TRUE(overflowButton->isVisible());
    QTest::mouseClick(overflowButton, Qt::LeftButton);
    menu = openedMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->parentWidget(), overflowButton);
    EXPECT_EQ(menu->actions().size(), expected.size());
    menu.reset();

    // Everything fits: nothing more to list, and no menu is left behind.
    dock().window()->resize(2000, dock().window()->height());
    // The button is looked up again, as the resize may have laid out the launcher with new
    // buttons.
    more = dock().window()->findChild<QAbstractButton*>(QStringLiteral("dockButton_kova.more"));
    ASSERT_NE(more, nullptr);
    QTest::mouseClick(more, Qt::LeftButton);
    // The search goes through all descendants, so it would also find a menu whose parent is a
    // button and not the window.
    EXPECT_TRUE(dock().window()->findChildren<QMenu*>(QStringLiteral("serviceMenu")).isEmpty());
}

// The regional documents put the "more" item last, among the items that do
// not fit: its menu leaves it out, and holding only it there is no menu.
TEST_F(DockLauncher, TheOverflowMenuNeverListsTheMoreItemItself) {
    // Ten items come first and "kova.more" last, the opposite of the test before, so that it falls
    // among those that do not fit.
    for (const char* uid : {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"}) add(uid);
    dock().addDockable(std::make_shared<KVDockableProxy>(QStringLiteral("kova.more"), ImageRef{QStringLiteral("icon-more")},
                                                         [this] { dock().showServiceMenu(); }));
    dock().showWindow();
    const int m = outlet<pn::KVCollectionView>("launcherCollection")->maxVisibleServices();
    ASSERT_LT(m, 10);
    QStringList overflow;
    for (const auto& item : dock().overflowItems()) overflow << item->uid();
    EXPECT_FALSE(overflow.contains(QStringLiteral("kova.more")));
    // Eleven items less the m - 1 shown ones do not fit, and "kova.more" is taken off that number.
    // With m = 6 this leaves five, f to j.
    EXPECT_EQ(overflow.size(), 10 - (m - 1));
    EXPECT_EQ(overflow.back(), QStringLiteral("j"));
}

// The launcher's own items (as the regional document lists them) show the
// zone's texts and pictures, never their ids; the help item opens the panel.
TEST_F(DockLauncher, BuiltInItemsShowTheirNamesAndPictures) {
    // Set before the dock is first used. It reads the real string tables and gives an empty text
    // for an unknown key, so a missing entry shows as a wrong title and not as its key.
    rig.localize = [](const QString& key) {
        return pn::StringsTables::shared().lookup(QStringLiteral("Localizable"), key).value_or(QString());
    };
    const struct {
        const char* id;
        ImageRef picture;
        const char* title;
    } cases[] = {
        {"help", {QStringLiteral("help-normal"), true}, "Help"},
        {"settings", {QStringLiteral("settings-normal"), false}, "Settings"},
        {"kova.more", {QStringLiteral("icon-more"), true}, "More"},
        {"addressbook", {QStringLiteral("contacts-normal")}, "Contacts"},
    };
    for (const auto& c : cases) {
        const QString id = QString::fromLatin1(c.id);
        const bool help = id == QLatin1String("help");
        // The proxies all get the same action, but only the one for the help item does anything.
        dock().addDockable(std::make_shared<KVDockableProxy>(id, c.picture, [this, help] {
            if (help) dock().showHelp();
        }));
    }
    for (const auto& c : cases) {
        // Names the item in any failure message, as the checks in the loop are the same for all
        // four.
        SCOPED_TRACE(c.id);
        auto* button = dock().window()->findChild<pn::KVRollOverButtonWithImages*>(
            QStringLiteral("dockButton_") + QString::fromLatin1(c.id));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), QString::fromLatin1(c.title));
        EXPECT_FALSE(button->originalImage().isNull());
    }
    // Shown only now, since the click below needs a visible button while the titles and pictures
    // do not.
    dock().showWindow();
    QTest::mouseClick(dock().window()->findChild<QAbstractButton*>(QStringLiteral("dockButton_help")),
                      Qt::LeftButton);
    EXPECT_TRUE(outlet("showHelpPanel")->isVisible());
}

TEST_F(DockLauncher, ButtonsFollowBadgesAndHiddenItems) {
    auto sms = add("sms");
    add("web");
    sms->count = QStringLiteral("3");
    // The badge is set before the handler is called; the dock reads it during that call.
    sms->changed();
    auto* button =
        dock().window()->findChild<pn::KVRollOverButtonWithImages*>(QStringLiteral("dockButton_sms"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->badge(), QStringLiteral("3"));
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(sms->runs, 1);
    sms->isHidden = true;
    sms->changed();
    // A hidden item loses its button altogether: the search finds none at all, not just an
    // invisible one.
    EXPECT_EQ(dock().window()->findChild<QWidget*>(QStringLiteral("dockButton_sms")), nullptr);
}

TEST_F(DockWindow, TileFollowsTheUnreadCountAndTheConnection) {
    class SmsService final : public KVService {
      public:
        QString uid() const override { return QStringLiteral("sms"); }
        void run() override {}
        QString badge() const override { return QStringLiteral("3"); }
    };
    rig.regional.subZoneName.clear();
    // The badge is read as soon as the service is handed over, so the tile shows the count without
    // waiting for a change.
    dock().observeBadgeOf(std::make_shared<SmsService>());
    EXPECT_EQ(rig.tile.image, QStringLiteral("icon_noconect_sms.icns"));
    EXPECT_EQ(rig.tile.badge, QStringLiteral("3"));
    registeredModem();
    linkUp();
    // The link changes the picture while the unread count stays part of it: the name still ends in
    // "sms".
    EXPECT_EQ(rig.tile.image, QStringLiteral("conect_sms.icns"));
}

// Pixels: the title bar's gradient, the connect button's colour per look and
// the status light.
TEST_F(DockWindow, PixelsOfTheWindow) {
    registeredModem();
    dock().showWindow();
    // Paints the window with its children into an image that starts out transparent, so nothing
    // depends on a real screen.
    const auto shot = [this] {
        QImage image(dock().window()->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        dock().window()->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    };
    const QRect button = outlet("connectButton")->geometry();
    // A spot near the left end of the button at half its height, so the look's colour is measured
    // there and not the title in the middle.
    const QPoint buttonSpot(button.left() + 12, button.center().y());
    QImage idle = shot();
    const QColor title = idle.pixelColor(300, 6);
    // The colours are compared channel by channel and with limits rather than exactly, which
    // leaves room for gradients and small differences in rendering.
    EXPECT_LT(title.red(), 80);
    EXPECT_GT(title.blue(), 90);
    const QColor connect = idle.pixelColor(buttonSpot);
    EXPECT_GT(connect.blue(), connect.red());  // the blue connect look
    linkUp();
    QImage linked = shot();
    const QColor disconnect = linked.pixelColor(buttonSpot);
    EXPECT_GT(disconnect.red(), disconnect.blue());  // the red disconnect look
    const QRect light = outlet("statusImage")->geometry();
    const QColor led = linked.pixelColor(light.center());
    EXPECT_GT(led.green(), led.red());  // green while connected
}

// The window keeps its title bar and side boxes between paints: another
// title colour, zone or width shows at once, and a repaint of a part alone
// shows the same pixels there as a whole paint.
TEST_F(DockWindow, TheKeptBackgroundFollowsTheTitleColourTheZoneAndTheWidth) {
    registeredModem();
    dock().showWindow();
    auto* window = dock().window();
    // Without flags render() paints the window alone and leaves its children out. The offset is
    // the part's own corner, because render() moves the region's corner to that offset; so a part
    // lands where it lies in the window. An empty region means the whole window.
    const auto background = [window](QRegion part = {}) {
        QImage image(window->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        window->render(&image, part.boundingRect().topLeft(), part, {});
        return image;
    };
    const QImage first = background();
    const QRect part(100, 40, 30, 30);
    const QImage partly = background(QRegion(part));
    EXPECT_EQ(partly.pixelColor(part.center()), first.pixelColor(part.center()));
    // Five pixels outside the part the image must still be transparent; otherwise a partial paint
    // would have drawn more than it was asked for.
    EXPECT_EQ(partly.pixelColor(part.topLeft() - QPoint(5, 5)).alpha(), 0) << "outside the part";

    // Both ends of the gradient get the same colour, which makes it flat, so this pixel can be
    // compared exactly.
    window->setTitleBoxColors(QColor(200, 0, 0), QColor(200, 0, 0));
    EXPECT_EQ(background().pixelColor(300, 6), QColor(200, 0, 0));

    const QPoint leftBox(200, window->contentRect().center().y());
    window->setZone(QStringLiteral("other"));
    EXPECT_NE(background().pixelColor(leftBox), first.pixelColor(leftBox)) << "the other zone's side boxes";
    // Going back to the first zone must bring back the first pixel, so the kept picture may not be
    // mixed up between zones.
    window->setZone(QStringLiteral("latam"));
    EXPECT_EQ(background().pixelColor(leftBox), first.pixelColor(leftBox));

    window->resize(window->width() + 40, window->height());
    const QImage wider = background();
    // Both points lie 20 pixels from their image's right edge. If the box kept its old width, the
    // point in the wider window would fall beside it.
    EXPECT_EQ(wider.pixelColor(wider.width() - 20, window->contentRect().center().y()),
              first.pixelColor(first.width() - 20, window->contentRect().center().y()))
        << "the right box reaches the new edge";
}

// Counts the paints of a widget that reach into an area of it.
class PaintCounter final : public QObject {
  public:
    // Watches through an event filter, so the widget needs no subclass. The area is given in the
    // coordinates of the watched widget.
    PaintCounter(QWidget* watched, QRect area) : area_(area) { watched->installEventFilter(this); }
    int paints = 0;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Only paints that touch the area count, so the window may repaint elsewhere without
        // disturbing the result. The event is then passed on, and the widget paints as usual.
        if (event->type() == QEvent::Paint && static_cast<QPaintEvent*>(event)->region().intersects(area_)) ++paints;
        return QObject::eventFilter(watched, event);
    }

  private:
    QRect area_;
};

// While connecting, each tick of the progress bar repaints the bar alone: it
// paints what lies under it (the window's side box, seen in its rounded
// corners) itself, so the window beneath is not painted again at every tick.
TEST_F(DockWindow, TheProgressBarsTicksRepaintTheBarAlone) {
    registeredModem();
    dock().showWindow();
    rig.source.isConnecting = true;
    rig.source.changed(QStringLiteral("connecting"));
    QWidget* bar = outlet("newprogressIndicator");
    ASSERT_TRUE(bar->isVisible());
    // Lets the paints caused by showing the window and the bar finish before the counters are
    // installed; they would be counted otherwise.
    QCoreApplication::processEvents();

    // The same bar is given twice in different coordinates: its geometry lies in those of the
    // window, its rect in its own.
    PaintCounter windowPaints(dock().window(), bar->geometry());
    PaintCounter barPaints(bar, bar->rect());
    for (int tick = 0; tick < 3; ++tick) {
        // Time here is virtual and moves only the timers. The repaints they ask for wait in Qt's
        // event queue, so the queue is emptied after each step, which also keeps paints of several
        // ticks from merging into one.
        advance(1200ms);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    EXPECT_GE(barPaints.paints, 3);
    EXPECT_EQ(windowPaints.paints, 0) << "the window painted again under the bar";

    // The bar's corner shows the side box just as the window paints it.
    QImage whole(dock().window()->size(), QImage::Format_ARGB32_Premultiplied);
    whole.fill(Qt::transparent);
    dock().window()->render(&whole, QPoint(), QRegion(), QWidget::DrawChildren);
    QImage background(dock().window()->size(), QImage::Format_ARGB32_Premultiplied);
    background.fill(Qt::transparent);
    // Painted without children, this is what lies beneath the bar; the corner pixels must match
    // the picture painted with children.
    dock().window()->render(&background, QPoint(), QRegion(), {});
    for (const QPoint corner : {bar->geometry().topLeft() + QPoint(1, 1), bar->geometry().bottomRight() - QPoint(1, 1)})
        EXPECT_EQ(whole.pixelColor(corner), background.pixelColor(corner)) << corner.x() << "," << corner.y();
    // Measured 12 pixels from the left end, where the fill has arrived after the ticks above.
    const QColor fill = whole.pixelColor(bar->geometry().left() + 12, bar->geometry().center().y());
    EXPECT_GT(fill.blue(), fill.red()) << "the bar's blue fill";
}

}  // namespace

namespace {

// The PIN is the WWAN controller's question: the dock only says that the
// modem waits for it.
TEST_F(DockWindow, AModemWaitingForItsPinIsShownWithoutAQuestionOfItsOwn) {
    // The dock exists before the modem is plugged in, so a question would be put up in reaction to
    // the plugging.
    dock();
    rig.modem.pin = 10;
    rig.modem.radio = false;
    rig.modem.technology = -1;
    rig.source.plug(&rig.modem);
    EXPECT_EQ(text("operatorName"), QStringLiteral("dock.window.pin.required.text"));
    // The dock has no outlet for a PIN sheet at all, and the loop below makes sure that no dialog
    // was opened as a window of its own.
    EXPECT_EQ(outlet("pinSheet"), nullptr);
    for (QWidget* shown : QApplication::topLevelWidgets())
        EXPECT_FALSE(shown->isVisible() && qobject_cast<QDialog*>(shown)) << shown->objectName().toStdString();
}

}  // namespace

#include "PultaroApp/shell/dock/DockPlatformParts.h"

namespace {

// Uses the real tile on plain widgets instead of the fake. QIcon's cacheKey() tells whether the
// icon was replaced: the same key means the same icon, a redrawn one has another key.
TEST_F(DockWindow, WindowIconTileShowsTheTilePicture) {
    QWidget window;
    pn::dock::WindowIconTile tile(&window);
    tile.showTile(QStringLiteral("icon_noconect_sms.icns"), QStringLiteral("3"));
    EXPECT_FALSE(window.windowIcon().isNull());
    // The same tile again leaves the icon as it is; another badge draws it anew.
    const qint64 drawn = window.windowIcon().cacheKey();
    tile.showTile(QStringLiteral("icon_noconect_sms.icns"), QStringLiteral("3"));
    EXPECT_EQ(window.windowIcon().cacheKey(), drawn);
    tile.showTile(QStringLiteral("icon_noconect_sms.icns"), QStringLiteral("4"));
    EXPECT_NE(window.windowIcon().cacheKey(), drawn);
    // Back to a tile shown before: the icon drawn then (a connect and its
    // disconnect go back and forth between the same few).
    tile.showTile(QStringLiteral("icon_noconect_sms.icns"), QStringLiteral("3"));
    EXPECT_EQ(window.windowIcon().cacheKey(), drawn);
    QWidget other;
    pn::dock::WindowIconTile missing(&other);
    missing.showTile(QStringLiteral("no-such-picture.icns"), QString());
    // A widget without an icon of its own reports the application's icon, so both results mean
    // that the unknown picture set nothing.
    EXPECT_TRUE(other.windowIcon().isNull() ||
                other.windowIcon().cacheKey() == QApplication::windowIcon().cacheKey());
}

}  // namespace

namespace {

// A service that uses one string as uid and as name and counts its runs, so a test can tell which
// menu entry reached it.
class GuardisService final : public KVService {
  public:
    explicit GuardisService(QString name) : name_(std::move(name)) {}
    QString uid() const override { return name_; }
    QString name() const override { return name_; }
    void run() override { ++runs; }
    int runs = 0;

  private:
    QString name_;
};

// The plain names of the two services. A name with ".download" behind it stands for the
// application before it is installed.
const QString kBackup = QStringLiteral("service.guardisBackupService.name");
const QString kSecurity = QStringLiteral("service.guardisSecurityService.name");
// The files by which the dock recognises an installed application. The tests put them into the
// fake's list of existing files.
const QString kBackupFile = QStringLiteral("/Library/StartupItems/GuardisWatcher");
const QString kSecurityFile = QStringLiteral("/usr/local/guardis/bin/launchapp");

class GuardisMenu : public DockFixture {
  protected:
    void SetUp() override {
        // The base fixture is set up first, as the calls of dock() below rely on it.
        DockFixture::SetUp();
        // The backup application known by its download name, as before it is installed.
        backup = std::make_shared<GuardisService>(kBackup + QStringLiteral(".download"));
        // Registered under its plain name, unlike the backup service, so the titles must be worked
        // out from the installation and not copied from the name given.
        security = std::make_shared<GuardisService>(kSecurity);
        dock().addGuardisService(backup);
        dock().addGuardisService(security);
    }
    // Opens the menu and hands it over; the caller deletes it.
    std::unique_ptr<QMenu> open(QWidget* sender) {
        // Null is returned unless there is exactly one menu, so a menu from an earlier call has to
        // be gone before the next is opened.
        dock().showGuardisMenu(sender);
        auto menus = dock().window()->findChildren<QMenu*>(QStringLiteral("guardisMenu"));
        if (menus.size() != 1) return nullptr;
        return std::unique_ptr<QMenu>(menus.front());
    }
    static QStringList titles(const QMenu& menu) {
        QStringList list;
        for (const QAction* action : menu.actions()) list << action->text();
        return list;
    }
    std::shared_ptr<GuardisService> backup;
    std::shared_ptr<GuardisService> security;
};

// Goes through the four combinations of the two files. The dock stays the same throughout, so the
// files must be looked at on each opening and not once at the start.
TEST_F(GuardisMenu, TitlesAreThePlainNamesOfInstalledApplicationsElseTheirDownloadNames) {
    const QString download = QStringLiteral(".download");
    const struct {
        QStringList files;
        QStringList titles;
    } cases[] = {
        {{}, {kBackup + download, kSecurity + download}},
        {{kBackupFile}, {kBackup, kSecurity + download}},
        {{kSecurityFile}, {kBackup + download, kSecurity}},
        {{kBackupFile, kSecurityFile}, {kBackup, kSecurity}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.files.join(QLatin1Char(' ')).toStdString());
        rig.existingFiles = c.files;
        // The question is asked with the plain name, though the backup service was registered with
        // its download name.
        EXPECT_EQ(dock().existService(kBackup), c.files.contains(kBackupFile));
        EXPECT_EQ(dock().existService(kSecurity), c.files.contains(kSecurityFile));
        // The menu is deleted at the end of each round, before the next one opens.
        const auto menu = open(outlet("connectButton"));
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->title(), QStringLiteral("title"));
        EXPECT_EQ(titles(*menu), c.titles);
    }
}

// The sender is remembered between openings: without one the menu belongs to the window at first,
// and later to the last widget that was named.
TEST_F(GuardisMenu, AnEntryRunsItsServiceAndTheMenuOpensUnderTheLastSender) {
    auto menu = open(nullptr);  // no view yet: under the window
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->parentWidget(), dock().window());
    menu.reset();

    QWidget* sender = outlet("connectButton");
    menu = open(sender);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->parentWidget(), sender);
    // The entries stand in the order in which the services were added, so 1 is the security
    // service and 0 the backup. Both counters are checked, to catch an entry that runs the wrong
    // one.
    menu->actions().at(1)->trigger();
    EXPECT_EQ(security->runs, 1);
    EXPECT_EQ(backup->runs, 0);
    menu.reset();

    menu = open(nullptr);  // the remembered sender
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->parentWidget(), sender);
    menu->actions().at(0)->trigger();
    EXPECT_EQ(backup->runs, 1);
}

}  // namespace
