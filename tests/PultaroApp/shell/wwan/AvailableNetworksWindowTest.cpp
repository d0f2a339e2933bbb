// The available-networks window: its row rules (duplicates, the Wi-Fi rows
// kept from the last scan, the connect button, the prompt's text) and, over a
// fake network manager, refreshing, connecting and disconnecting per row,
// the password prompt and the end of its timer and observer.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <memory>

#include "ModalScript.h"
#include "PultaroApp/connection/session/KVDataSession.h"
#include "PultaroApp/foundation/strings/PlainHtml.h"
#include "PultaroApp/shell/wwan/AvailableNetworksSource.h"
#include "PultaroApp/shell/wwan/AvailableNetworksWindow.h"
#include "PultaroApp/widgets/views/KVTableView.h"
#include "WWANTestSupport.h"
#include "platform/defaults/Defaults.h"
#include "platform/notifications/NotificationCenter.h"
#include "platform/scheduler/FakeScheduler.h"

namespace {

// Tests the row rules on hand-built maps, and whole windows over a fake source whose answers,
// links and results the test sets. The source holds a window's request until the test answers it,
// so the state in between can be looked at, or the window released first. Time moves when a test
// advances the fake scheduler, which drives the refresh timer and the delayed reconnection. A
// modal dialog blocks its caller, so its script is queued before the call that opens it.
QVariantMap row(const QString& name, const QString& technology, bool connected = false, const QString& alias = {},
                int security = 0) {
    QVariantMap r{{pn::kRowName, name}, {pn::kRowTechnology, technology}, {pn::kRowIsConnected, connected},
                  {pn::kRowSecurityType, security}, {pn::kRowTooltip, name + " tip"}};
    // An empty alias leaves the key out altogether, so the row is one without an alias, not one
    // with a blank alias.
    if (!alias.isEmpty()) r.insert(pn::kRowAlias, alias);
    return r;
}
QVariantMap wwan(const QString& name, bool connected = false) { return row(name, "WWAN", connected); }
QVariantMap wifi(const QString& name, const QString& alias, bool connected = false) {
    return row(name, "WI-FI", connected, alias);
}
QStringList names(const QVariantList& rows) {
    QStringList found;
    for (const QVariant& r : rows) found << r.toMap().value(pn::kRowName).toString();
    return found;
}

// Rows are told apart by alias, not name: home-2 shares the alias Home with home-1 and the earlier
// one stays. The row "bare" has no alias and is dropped. The LAN row has none either but stays, so
// the alias rule applies to Wi-Fi rows and not to the others.
TEST(AvailableNetworksRows, DuplicateWiFiRowsShowOnceAndRowsWithoutAliasNotAtAll) {
    const QVariantList rows{wwan("Norvane"), wifi("home-1", "Home"), wifi("home-2", "Home"), wifi("bare", ""),
                            row("eth0", "LAN"), wifi("cafe", "Cafe")};
    EXPECT_EQ(names(pn::removeDuplicateWifisFrom(rows)), (QStringList{"Norvane", "home-1", "eth0", "cafe"}));
}

TEST(AvailableNetworksRows, WiFiRowsOfTheLastScanStayForOneMissOnly) {
    // The cache carries state from call to call, so the order of the calls below is part of the
    // test. The flag tells whether Wi-Fi is powered.
    pn::WiFiRowCache cache;
    EXPECT_EQ(names(cache.listFor({wwan("A"), wifi("home", "Home")}, true)), (QStringList{"A", "home"}));
    // One scan that saw no Wi-Fi: the fresh WWAN rows and the cached Wi-Fi rows.
    EXPECT_EQ(names(cache.listFor({wwan("B")}, true)), (QStringList{"B", "home"}));
    // A second one: the networks are out of range.
    EXPECT_EQ(names(cache.listFor({wwan("B")}, true)), (QStringList{"B"}));
    // Once dropped, the cached row stays away on further misses.
    EXPECT_EQ(names(cache.listFor({wwan("B")}, true)), (QStringList{"B"}));

    // A scan that sees Wi-Fi again fills the cache anew, which gives the next step something to
    // hide.
    EXPECT_EQ(names(cache.listFor({wifi("cafe", "Cafe")}, true)), (QStringList{"cafe"}));
    // Wi-Fi switched off: nothing cached shows.
    EXPECT_EQ(names(cache.listFor({}, false)), QStringList{});
    // Switching off also emptied the cache: cafe has not used up its one allowed miss with Wi-Fi
    // on, yet it does not return when Wi-Fi is back.
    EXPECT_EQ(names(cache.listFor({}, true)), QStringList{});
}

TEST(AvailableNetworksRows, ConnectButtonAndPasswordText) {
    ensureWWANTestApplication();
    struct Case {
        QVariantMap row;
        const char* title;
        bool enabled;
    };
    // A connected row gets the disconnect title whatever its technology, but the button is enabled
    // just for WWAN; connected Wi-Fi and LAN rows show it greyed out.
    const Case cases[] = {
        {wwan("A"), "button.label.conect", true},
        {wwan("A", true), "button.label.disconect", true},
        {wifi("w", "W", true), "button.label.disconect", false},
        {row("eth0", "LAN", true), "button.label.disconect", false},
    };
    for (const Case& c : cases) {
        const auto state = pn::connectButtonStateFor(c.row);
        EXPECT_EQ(state.titleKey, QString::fromLatin1(c.title));
        EXPECT_EQ(state.enabled, c.enabled);
    }
    // Types 1 to 3 put their security name in brackets after the network's name. An unknown type
    // such as 9 leaves the brackets out and does not fail.
    const std::pair<int, const char*> security[] = {{1, "'net' (WEP):"}, {2, "'net' (WPA_PSK):"},
                                                    {3, "'net' (WPA2_PSK):"}, {9, "'net':"}};
    for (const auto& [type, expected] : security) {
        const QString promptText = pn::networkPasswordText(row("net", "WI-FI", false, "net", type));
        EXPECT_TRUE(promptText.contains(QString::fromLatin1(expected))) << promptText.toStdString();
    }
    // Type 0, an open network, takes its bracketed word from the translated strings, so the
    // expected text is looked up too and not written out.
    EXPECT_TRUE(pn::networkPasswordText(row("net", "WI-FI", false, "net", 0))
                    .contains("'net' (" + text("window.edit.wifi.profile.security.open") + "):"));
    EXPECT_TRUE(pn::networkPasswordText(wwan("Norvane")).contains("'Norvane'"));
}

// Stands in for the network manager. Requests are counted and the latest one is held; connects and
// disconnects are written to one list in the order they come, so a test can check their sequence
// as well as their number. The links and powers are plain flags: a disconnect is recorded but does
// not clear wwanLink.
class FakeNetworksSource final : public AvailableNetworksSource {
  public:
    // Holding the shared pointer keeps the controller alive until the answer, even when the window
    // that made the request has been released.
    void requestNetworks(std::shared_ptr<KVAvailableNetworksWindowController> window) override {
        ++requests;
        pending = std::move(window);
    }
    // The manager's two answers.
    void answer(const QVariantList& display, const QVariantList& dial) {
        // The request is taken out of the slot before it is delivered, so a new request made
        // during the answer would not be wiped afterwards. A request must be pending: without one
        // the calls below go through a null pointer.
        auto window = std::move(pending);
        pending.reset();
        window->availableNetworkSearchFinishedWithResult(display);
        window->availableNetworkSearchFinishedWithResultForTool(dial);
    }
    int connectToProfile(const QVariantMap& r) override {
        calls << "connect " + r.value(pn::kRowName).toString();
        return connectAnswer;
    }
    bool isWiFiPowered() const override { return wifiPowered; }
    bool wifiHasActiveLink() const override { return wifiLink; }
    bool wwanHasActiveLink() const override { return wwanLink; }
    bool wwanIsRoaming() const override { return roaming; }
    void disconnectTechnology(const QString& technology) override { calls << "disconnect " + technology; }
    QString appNameTabLabel() const override { return QStringLiteral("Pultaro"); }

    int requests = 0;
    std::shared_ptr<KVAvailableNetworksWindowController> pending;
    QStringList calls;
    // The tests use 1 for a started connection, 0 for a cancelled one and -1 for a failure; of
    // these, -1 brings up the failure alert.
    int connectAnswer = 1;
    bool wifiPowered = true;
    bool wifiLink = false;
    bool wwanLink = false;
    bool roaming = false;
};

// Holds the services that a window works over, so a test can set the source before an action and
// read alerts, defaults and recorded calls after it. Several tests release the window early; the
// scheduler and source live on in the fixture, which lets delayed work and late answers still run.
class AvailableNetworksWindowTest : public ::testing::Test {
  protected:
    // Runs once before the first test of the suite, since widgets cannot be built without an
    // application.
    static void SetUpTestSuite() { ensureWWANTestApplication(); }

    std::unique_ptr<AvailableNetworksWindow> makeWindow() {
        AvailableNetworksServices services{source, scheduler, center, defaults, alerts, {}, {}, {}, {}, {}, nullptr};
        services.currentProfileName = [] { return QStringLiteral("Norvane Internet"); };
        services.changeTheCurrentProfile = [this](const QString& name) { profileChanges << name; };
        // Answers as a user who ticks "don't ask again" each time; roamingAnswer decides
        // separately whether to go on.
        services.roamingAdvice = [this](const QString&, const QString&, bool* dontAsk) {
            ++roamingAdvices;
            *dontAsk = true;
            return roamingAnswer;
        };
        return std::make_unique<AvailableNetworksWindow>(std::move(services));
    }
    // Shows the rows as after a search, and selects the named one.
    void showAndSelect(AvailableNetworksWindow& window, const QVariantList& rows, const QString& name) {
        // The request has to be made before the answer, as the source needs a pending window, and
        // the rows have to arrive before one is selected. The same rows serve as display and dial
        // list. A name not among them selects row -1.
        window.window()->show();
        window.reloadNetworks();
        source->answer(rows, rows);
        window.selectRow(static_cast<int>(names(window.availableNetworksComplete()).indexOf(name)));
    }

    platform::FakeScheduler scheduler;
    // Built from the scheduler, so it must stay declared after it: members are initialised in
    // declaration order and destroyed in reverse.
    platform::NotificationCenter center{scheduler};
    platform::Defaults defaults = platform::Defaults::inMemory();
    RecordingUserAlerts alerts;
    std::shared_ptr<FakeNetworksSource> source = std::make_shared<FakeNetworksSource>();
    QStringList profileChanges;
    int roamingAdvices = 0;
    bool roamingAnswer = true;
};

TEST_F(AvailableNetworksWindowTest, ASearchFillsTheTableAndAConnectedWiFiRowCannotBeDisconnectedHere) {
    auto window = makeWindow();
    showAndSelect(*window, {wwan("Norvane"), wifi("home", "Home", true), wifi("home2", "Home")}, "home");
    EXPECT_FALSE(window->isSearching());
    // Three rows went in, but home2 repeats the alias Home, which leaves Norvane and home.
    EXPECT_EQ(window->table()->model()->rowCount(), 2);
    EXPECT_EQ(window->connectButton()->text(), text("button.label.disconect"));
    EXPECT_FALSE(window->connectButton()->isEnabled());
    // Norvane is first and not connected, so the same button has to change its title and become
    // enabled again.
    window->selectRow(0);
    EXPECT_EQ(window->connectButton()->text(), text("button.label.conect"));
    EXPECT_TRUE(window->connectButton()->isEnabled());
    // Both columns show the row's tip as written, escaped once.
    for (int column : {0, 1})
        EXPECT_EQ(window->table()->model()->index(0, column).data(Qt::ToolTipRole).toString().toStdString(),
                  pn::plainHtml(QStringLiteral("Norvane tip")).toStdString())
            << "column " << column;
}

// Centred on a dock at the screen's top edge, the window would open partly
// above the screen where no window manager moves it back.
TEST_F(AvailableNetworksWindowTest, OpensOnTheScreenOverADockAtItsEdge) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // QRect's bottomRight is the last pixel inside, so a 200 by 30 dock starts 199 and 29 before
    // it. On a screen of 800 by 600 at the origin, 799 - 199 = 600, and the dock covers 600 to
    // 799, flush with the edge.
    for (const QPoint corner : {screen.topLeft(), screen.bottomRight() - QPoint(199, 29)}) {
        QWidget dock;
        dock.setGeometry(QRect(corner, QSize(200, 30)));
        AvailableNetworksServices services{source, scheduler, center, defaults, alerts, {}, {}, {}, {}, {}, &dock};
        AvailableNetworksWindow window(std::move(services));
        QRect shown;
        ModalScript script;
        // The frame is read while the dialog is up, and the reject lets runModal return.
        script.then([&shown](QDialog& dialog) {
            shown = dialog.frameGeometry();
            dialog.reject();
        });
        window.runModal();
        // Tells a dialog that never opened from one that opened in the wrong place.
        ASSERT_EQ(script.shown(), 1);
        EXPECT_TRUE(screen.contains(shown)) << shown.x() << "," << shown.y() << " " << shown.width() << "x"
                                            << shown.height();
    }
}

TEST_F(AvailableNetworksWindowTest, AnEmptyAnswerLeavesNothingToConnect) {
    auto window = makeWindow();
    source->wifiPowered = false;
    // With no rows the name is not found, so -1 is selected and the button has nothing to act on.
    showAndSelect(*window, {}, "none");
    EXPECT_FALSE(window->isAvailableNetworks());
    EXPECT_FALSE(window->connectButton()->isEnabled());
}

TEST_F(AvailableNetworksWindowTest, ConnectingAProfileChangesTheDocksProfileAndAFailureSaysSo) {
    auto window = makeWindow();
    showAndSelect(*window, {wwan("Norvane"), wwan("Other")}, "Other");
    window->connectSelected();
    EXPECT_EQ(source->calls, QStringList{"connect Other"});
    EXPECT_EQ(profileChanges, QStringList{"Other"});

    source->connectAnswer = -1;
    // A second search before the retry brings the rows back as a user would see them, with Other
    // selected again.
    showAndSelect(*window, {wwan("Norvane"), wwan("Other")}, "Other");
    window->connectSelected();
    // The alerts are not cleared between the two attempts, so a count of one also shows that the
    // successful connection raised none.
    ASSERT_EQ(alerts.alerts.size(), 1);
    EXPECT_EQ(alerts.alerts[0], text("dialog.alert.connection.attempt.failed.title") + " | " +
                                    text("dialog.alert.connection.attempt.failed"));
}

// Goes through the three results of the delayed connection. Each pass confirms the switch, sees
// the old link told to go down, and then lets the reconnect delay run out with the window already
// released.
TEST_F(AvailableNetworksWindowTest, ReconnectingOverAWWANLinkAsksDisconnectsAndConnectsLater) {
    source->wwanLink = true;
    for (const int answer : {1, 0, -1}) {
        SCOPED_TRACE(answer);
        // The recordings live in the fixture and outlast a pass, so they are emptied for the
        // counts below to belong to one answer.
        source->calls.clear();
        profileChanges.clear();
        alerts.alerts.clear();
        source->connectAnswer = answer;
        auto window = makeWindow();
        showAndSelect(*window, {wwan("Norvane", true), wwan("Other")}, "Other");
        window->connectSelected();
        ASSERT_EQ(alerts.alerts.size(), 1);
        EXPECT_TRUE(alerts.alerts[0].contains("Norvane Internet") && alerts.alerts[0].contains("Other"));
        // Just the disconnect has happened so far: the connect waits on the scheduler for the
        // reconnect delay.
        EXPECT_EQ(source->calls, QStringList{"disconnect WWAN"});
        window.reset();  // the window is released; the reconnection still follows
        scheduler.advance(AvailableNetworksWindow::kReconnectDelay);
        EXPECT_EQ(source->calls, (QStringList{"disconnect WWAN", "connect Other"}));
        // Only a started connection changes the dock's profile; a cancel leaves it.
        EXPECT_EQ(profileChanges, answer == 1 ? QStringList{"Other"} : QStringList{});
        // The first alert is the confirmation. A failure adds a second one although no window is
        // left to show it from; a cancel adds nothing.
        EXPECT_EQ(alerts.alerts.size(), answer == -1 ? 2 : 1);
    }
}

TEST_F(AvailableNetworksWindowTest, DeclinedConfirmationConnectsNothing) {
    source->wwanLink = true;
    alerts.answer = false;
    auto window = makeWindow();
    showAndSelect(*window, {wwan("Norvane", true), wwan("Other")}, "Other");
    window->connectSelected();
    // Running past the delay shows that declining scheduled no reconnection, not merely that none
    // has happened yet.
    scheduler.advance(AvailableNetworksWindow::kReconnectDelay);
    EXPECT_TRUE(source->calls.isEmpty());
}

TEST_F(AvailableNetworksWindowTest, DisconnectActsOnTheDeviceOfTheChosenRow) {
    source->wwanLink = true;
    auto window = makeWindow();
    // Two connected rows of different technologies, with the LAN row first, so acting on the first
    // connected row instead of the selected one would show in the call.
    showAndSelect(*window, {row("eth0", "LAN", true), wwan("Norvane", true)}, "Norvane");
    window->connectSelected();
    EXPECT_EQ(source->calls, QStringList{"disconnect WWAN"});
}

TEST_F(AvailableNetworksWindowTest, RoamingAdviceDeclinedConnectsNothingAndItsBoxClearsTheWarning) {
    // The stored flag switches the warning on; together with a roaming source it makes the connect
    // ask first.
    defaults.set(AvailableNetworksWindow::kConnectRoamingKey, plist::Value(true));
    source->roaming = true;
    roamingAnswer = false;
    auto window = makeWindow();
    showAndSelect(*window, {wwan("Norvane")}, "Norvane");
    window->connectSelected();
    EXPECT_EQ(roamingAdvices, 1);
    EXPECT_TRUE(source->calls.isEmpty());
    // The tick in the box is kept even though the user said no to connecting.
    EXPECT_EQ(defaults.boolean(AvailableNetworksWindow::kConnectRoamingKey), false);
}

// The prompt has a hidden and a clear field, and the result is the one edited last. In Qt setText
// does not emit textEdited, which reports typing by the user, so the script emits it by hand for
// the field meant as typed.
TEST_F(AvailableNetworksWindowTest, ThePasswordPromptReturnsWhatWasTypedLast) {
    auto window = makeWindow();
    QDialog* prompt = window->askPasswordWindow();
    ASSERT_NE(prompt, nullptr);
    ModalScript script;
    script.then([](QDialog& d) {
        auto* secure = d.findChild<QLineEdit*>("newPasswordField");
        auto* plain = d.findChild<QLineEdit*>("clearPasswordField");
        // Set without textEdited, so "abcd" does not count as typed and must not win over
        // "secret".
        plain->setText("abcd");
        secure->setText("secret");
        emit secure->textEdited(secure->text());
        ModalScript::press(d, "acceptPasswordRequest");
    });
    // networkPassword runs the prompt and returns once the queued script has pressed a button.
    EXPECT_EQ(window->networkPassword(), QStringLiteral("secret"));

    // Typed in the secure field, shown, then shortened in the plain one.
    script.then([](QDialog& d) {
        auto* secure = d.findChild<QLineEdit*>("newPasswordField");
        auto* plain = d.findChild<QLineEdit*>("clearPasswordField");
        secure->setText("secret");
        emit secure->textEdited(secure->text());
        // Showing the password copies what is in the secure field to the plain one, so the user
        // goes on editing the same text.
        d.findChild<QCheckBox*>("showPasswordButton")->setChecked(true);
        EXPECT_EQ(plain->text(), QStringLiteral("secret"));
        plain->setText("secr");
        emit plain->textEdited(plain->text());
        ModalScript::press(d, "acceptPasswordRequest");
    });
    EXPECT_EQ(window->networkPassword(), QStringLiteral("secr"));

    script.then([](QDialog& d) { ModalScript::press(d, "cancelPasswordRequest"); });
    // Cancelling gives no value, which a caller can tell from an empty password.
    EXPECT_EQ(window->networkPassword(), std::nullopt);
}

TEST_F(AvailableNetworksWindowTest, RefreshesWhileOpenAndStopsWhenClosed) {
    auto window = makeWindow();
    ModalScript script;
    script.then([&](QDialog& d) {
        // Opening the window makes the first request by itself, before the timer has run.
        EXPECT_EQ(source->requests, 1);
        source->answer({wwan("Norvane")}, {wwan("Norvane")});
        // The first request is answered before time moves, so nothing is under way when the
        // interval ends and the timer can make the second.
        scheduler.advance(AvailableNetworksWindow::kRefreshInterval);
        EXPECT_EQ(source->requests, 2);
        // A request under way blocks another.
        center.post(PNUpdateAvailableNetworksNotification);
        EXPECT_EQ(source->requests, 2);
        // With the answer in, the same notification that was ignored a moment ago gets through as
        // the third request.
        source->answer({wwan("Norvane")}, {wwan("Norvane")});
        center.post(PNUpdateAvailableNetworksNotification);
        EXPECT_EQ(source->requests, 3);
        source->answer({wwan("Norvane")}, {wwan("Norvane")});
        ModalScript::press(d, "_cancelButton");
    });
    window->runModal();
    EXPECT_FALSE(window->isRefreshTimerRunning());
    // Three whole intervals and a notification after closing must leave the count at 3; a timer or
    // observer still in place would raise it.
    scheduler.advance(AvailableNetworksWindow::kRefreshInterval * 3);
    center.post(PNUpdateAvailableNetworksNotification);
    EXPECT_EQ(source->requests, 3);
}

TEST_F(AvailableNetworksWindowTest, AnAnswerAfterTheWindowWentIsDropped) {
    auto window = makeWindow();
    window->window()->show();
    window->reloadNetworks();
    // The source still holds the controller, so the late answer arrives at a live object whose
    // window is gone.
    window.reset();
    source->answer({wwan("Norvane")}, {wwan("Norvane")});  // must not reach the released window
    SUCCEED();
}

}  // namespace

// Every row band keeps its frame on all four sides at both pixel densities:
// the last device pixel of a band, right and bottom, is the frame's colour
// and the one inside it the centre's.
TEST_F(AvailableNetworksWindowTest, RowBandsKeepTheirRightAndBottomFrameAtEveryScale) {
    auto window = makeWindow();
    // Row 0 is selected and row 1 is not, which gives the two colour schemes compared below.
    showAndSelect(*window, {wwan("Norvane Internet", true), wwan("Norvane Empresas")}, "Norvane Internet");
    QTableView* table = window->table();
    QWidget* viewport = table->viewport();
    for (const qreal scale : {1.0, 2.0}) {
        // The image is sized in device pixels: a viewport 300 wide needs 600 at scale 2. The pixel
        // ratio set next lets the painting keep logical coordinates, while pixelColor reads device
        // pixels.
        QImage drawn((QSizeF(viewport->size()) * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
        drawn.setDevicePixelRatio(scale);
        // A pixel that the painting misses stays black and does not pass for a white centre.
        drawn.fill(Qt::black);
        viewport->render(&drawn);
        struct Band {
            int row;
            QColor frame;
            QColor centre;
        };
        // The selected band has a navy frame around light blue; the other has a light blue frame
        // around white. Light blue is a centre in one and a frame in the other, so the position of
        // each pixel matters.
        for (const Band& band : {Band{0, pn::KVTableView::navy(), pn::KVTableView::lightBlue()},
                                 Band{1, pn::KVTableView::lightBlue(), QColor(Qt::white)}}) {
            SCOPED_TRACE(testing::Message() << "scale " << scale << ", row " << band.row);
            const QRectF outer = pn::KVTableView::outerBand(QRect(
                0, table->rowViewportPosition(band.row), viewport->width(), table->rowHeight(band.row)));
            // A QRectF's right edge lies just past its last pixel, hence the 1 taken off after
            // scaling. A band ending at 100 ends at 200 at scale 2, and its last device pixel is
            // 199.
            const int right = int(outer.right() * scale) - 1;  // the band's last device pixel
            const int bottom = int(outer.bottom() * scale) - 1;
            const int middleY = int(outer.center().y() * scale);
            const int middleX = int(outer.center().x() * scale);
            EXPECT_EQ(drawn.pixelColor(right, middleY), band.frame);
            // Sideways the centre is sampled 3 logical pixels in from the last one, so 3 device
            // pixels at scale 1 and 6 at scale 2.
            EXPECT_EQ(drawn.pixelColor(right - 3 * int(scale), middleY), band.centre);
            EXPECT_EQ(drawn.pixelColor(middleX, bottom), band.frame);
            // One device pixel above the last is already the centre's at both scales, so the
            // bottom frame must stay a single device pixel thick and not grow with the density.
            EXPECT_EQ(drawn.pixelColor(middleX, bottom - 1), band.centre);
            // Left and top need nothing taken off, because there the scaled edge is itself the
            // band's first pixel.
            EXPECT_EQ(drawn.pixelColor(int(outer.left() * scale), middleY), band.frame);
            EXPECT_EQ(drawn.pixelColor(middleX, int(outer.top() * scale)), band.frame);
        }
    }
}
