#include <gtest/gtest.h>

#include <QApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolBar>
#include <QWidget>

#include "PultaroApp/preferences/contracts/KVPreferencesViewController.h"
#include "PultaroApp/preferences/KVPreferencesWindowController.h"
#include "PultaroApp/preferences/PreferencePaneRoles.h"
#include "PultaroApp/shell/contracts/ToastRequests.h"
#include "PultaroApp/widgets/drawing/WindowPlacement.h"
#include "platform/notifications/NotificationCenter.h"
#include "platform/scheduler/FakeScheduler.h"

using namespace std::chrono_literals;

namespace {

// Qt widgets need a QApplication, and QApplication keeps referring to argc and argv for its whole
// life. That is why all three are static: locals would be gone once this function returns. The
// application is never deleted, and a second call finds qApp set and does nothing.
void ensurePreferencesApplication() {
    static int argc = 1;
    static char name[] = "preferences_test";
    static char* argv[] = {name, nullptr};
    if (!qApp) new QApplication(argc, argv);
}

// A pane whose view has a size chosen by the test, so the expected window size can be worked out
// from it. The identifier also fills the two text arguments after it.
class SizedPane : public KVPreferencesViewController {
  public:
    SizedPane(const QString& id, QSize size) : KVPreferencesViewController(id, id, id, QIcon()), size_(size) {}

  protected:
    // A bare QWidget has no layout or size hint to go by, so the explicit resize is what gives the
    // pane its measure.
    QWidget* makeView() override {
        auto* view = new QWidget;
        view->resize(size_);
        return view;
    }

  private:
    QSize size_;
};

// The General pane's part: shows the user's details and may refuse to close.
class FakeGeneralPane final : public SizedPane, public UserDetailsPane {
  public:
    explicit FakeGeneralPane(QSize size) : SizedPane(kPNPrefMain, size) {}
    // Keeps the flag of each call in order, so a test can check both how often it was asked and
    // with what value.
    void selectUserDetails(bool bringToFront) override { detailsShown.push_back(bringToFront); }
    // Counts before answering, so refused closes are counted as well. Returning false is what
    // makes the controller keep its window open.
    bool saveMPNyMBN() override {
        ++saveAsked;
        return keepsNumbers;
    }
    std::vector<bool> detailsShown;
    int saveAsked = 0;
    bool keepsNumbers = true;
};

// Reached through two base classes: the window treats it as a pane, and a request for a service
// arrives at selectService, which notes the identifier.
class FakeServicesPane final : public SizedPane, public ServiceSelectingPane {
  public:
    FakeServicesPane() : SizedPane(kServicesPreferencesPanelId, {500, 300}) {}
    void selectService(const QString& uid) override { selected.append(uid); }
    QStringList selected;
};

// Made afresh for each test, so hidden items, titles and recorded calls do not carry over. The
// members general and services give a test its own handle on the two panes it inspects after
// adding them.
class PreferencesWindowTest : public ::testing::Test {
  protected:
    // Runs before the first fixture object is constructed, and so before the controller member,
    // which deals in widgets.
    static void SetUpTestSuite() { ensurePreferencesApplication(); }

    // The six panes in their order: General tall, Dock short.
    void addAllPanes() {
        // The order added here fixes the indexes used below: General is 0 and the alerts pane is
        // 5. So all.mid(0, 5) means everything but the alerts pane.
        window.addPanelController(general);
        window.addPanelController(std::make_shared<SizedPane>(kDockPreferencesPanelId, QSize(500, 200)));
        window.addPanelController(std::make_shared<SizedPane>(kDevicePreferencesPanelId, QSize(520, 350)));
        window.addPanelController(std::make_shared<SizedPane>(kPreferencesProfilesId, QSize(600, 420)));
        window.addPanelController(services);
        window.addPanelController(std::make_shared<SizedPane>(kPNAlerts, QSize(560, 380)));
    }
    int toolbarHeight() {
        // The hint is what the toolbar asks for with its present items, so the value can change
        // when an item is hidden or shown.
        return window.window()->findChild<QToolBar*>(QStringLiteral("pnpreferencestoolbar"))->sizeHint().height();
    }
    int toolbarWidth() {
        return window.window()->findChild<QToolBar*>(QStringLiteral("pnpreferencestoolbar"))->sizeHint().width();
    }
    // The pane's size under the toolbar, never narrower than the toolbar.
    QSize windowSizeFor(int width, int height) { return {std::max(width, toolbarWidth()), height + toolbarHeight()}; }

    // Declaration order matters: the notification center is built from the scheduler and the
    // window from both, and destruction runs the other way round.
    platform::FakeScheduler scheduler;
    platform::NotificationCenter notifications{scheduler};
    // The empty third service means there is no dock to keep clear of; the dock test below passes
    // a function there. The last string is the part of the window title after the dash.
    KVPreferencesWindowController window{{scheduler, notifications, {}, QStringLiteral("Preferences")}};
    std::shared_ptr<FakeGeneralPane> general = std::make_shared<FakeGeneralPane>(QSize(540, 480));
    std::shared_ptr<FakeServicesPane> services = std::make_shared<FakeServicesPane>();
};

TEST_F(PreferencesWindowTest, BuildsOnePagePerPaneAndStartsOnTheFirst) {
    addAllPanes();
    window.setTitle(QStringLiteral("Pultaro Norvane"));
    EXPECT_EQ(window.window()->windowTitle(), "Pultaro Norvane - Preferences");
    // A second title replaces the first instead of adding to it.
    window.setTitle(QStringLiteral("Pultaro"));
    EXPECT_EQ(window.window()->windowTitle(), "Pultaro - Preferences");
    // Toolbar items and panes must agree in order as well as in content, since both are ordered
    // lists.
    EXPECT_EQ(window.toolbarItemIdentifiers(), window.paneIdentifiers());
    EXPECT_EQ(window.selectedToolbarIdentifier(), kPNPrefMain);
    EXPECT_EQ(window.selectedTabIdentifier(), kPNPrefMain);
    EXPECT_EQ(window.window()->size(), windowSizeFor(540, 480));
    // The alerts pane is not on show here, yet its frame already has its own size, starting at the
    // origin.
    EXPECT_EQ(window.pane(kPNAlerts)->viewFrame(), QRectF(0, 0, 560, 380));
}

TEST_F(PreferencesWindowTest, TheAlertsItemIsHiddenOnceAndComesBackInItsPlace) {
    addAllPanes();
    const QStringList all = window.paneIdentifiers();
    window.addToolbarItemWithId(kPNAlerts);
    EXPECT_EQ(window.toolbarItemIdentifiers(), all) << "adding while all are shown adds nothing";
    window.removeToolbarItemWithId(kPNAlerts);
    // The repeated removal is deliberate: hiding an item that is already hidden must not take away
    // another one.
    window.removeToolbarItemWithId(kPNAlerts);
    EXPECT_EQ(window.toolbarItemIdentifiers(), all.mid(0, 5));
    // With the alerts item hidden, a request to hide Dock is ignored, so the count stays at five
    // instead of falling to four.
    window.removeToolbarItemWithId(kDockPreferencesPanelId);
    EXPECT_EQ(window.toolbarItemIdentifiers().size(), 5) << "only one item is ever hidden";
    window.addToolbarItemWithId(kPNAlerts);
    EXPECT_EQ(window.toolbarItemIdentifiers(), all);
    EXPECT_EQ(window.toolbarItemIdentifiers().indexOf(kPNAlerts), 5);
    window.removeToolbarItemWithId(QStringLiteral("no.such.pane"));
    EXPECT_EQ(window.toolbarItemIdentifiers(), all);
}

// At launch the alerts item is hidden before the window is first built; the
// window then opens without it, on the first pane, and can show it again.
TEST_F(PreferencesWindowTest, AnItemHiddenBeforeTheWindowIsBuiltStaysHidden) {
    addAllPanes();
    const QStringList all = window.paneIdentifiers();
    window.removeToolbarItemWithId(kPNAlerts);
    // Proves that adding panes, listing them and hiding an item do not build the window. If it
    // were already built, the rest would test the ordinary case instead.
    ASSERT_FALSE(window.isWindowLoaded());
    window.showWindow();
    EXPECT_EQ(window.toolbarItemIdentifiers(), all.mid(0, 5));
    EXPECT_EQ(window.selectedTabIdentifier(), kPNPrefMain);
    EXPECT_EQ(window.paneIdentifiers(), all) << "its page stays";
    window.addToolbarItemWithId(kPNAlerts);
    EXPECT_EQ(window.toolbarItemIdentifiers(), all);
    window.window()->close();
}

TEST_F(PreferencesWindowTest, HidingThePaneOnShowGoesBackToGeneral) {
    addAllPanes();
    window.selectPreferencesWithIdentifier(kPNAlerts);
    ASSERT_EQ(window.selectedTabIdentifier(), kPNAlerts);
    ASSERT_EQ(window.window()->size(), windowSizeFor(560, 380));
    const QSize generalSize = windowSizeFor(540, 480);  // sized while all items are still shown
    // The item removed belongs to the page on show, so both the toolbar selection and the page
    // have to move; leaving either behind would select something the user cannot see.
    window.removeToolbarItemWithId(kPNAlerts);
    EXPECT_EQ(window.selectedToolbarIdentifier(), kPNPrefMain);
    EXPECT_EQ(window.selectedTabIdentifier(), kPNPrefMain);
    EXPECT_EQ(window.window()->size(), generalSize);
}

TEST_F(PreferencesWindowTest, SwitchingPanesKeepsTheTopLeftCorner) {
    addAllPanes();
    window.window()->move(200, 150);
    // Read back instead of assuming (200, 150): move() places the outer frame while geometry()
    // leaves the frame out, and the platform may adjust the position.
    const QPoint corner = window.window()->geometry().topLeft();
    // The pane heights run 200, 420, 480, 380 after a start at 480, so the window both shrinks and
    // grows, and the corner must hold in each direction.
    for (const QString& id : {kDockPreferencesPanelId, kPreferencesProfilesId, kPNPrefMain, kPNAlerts}) {
        window.toolbarPressed(id);
        EXPECT_EQ(window.window()->geometry().topLeft(), corner) << id.toStdString();
        // Height alone is compared, because the width may come from the toolbar when the pane is
        // narrower.
        EXPECT_EQ(window.window()->height(), window.pane(id)->viewFrame().height() + toolbarHeight());
        EXPECT_EQ(window.selectedTabIdentifier(), id);
    }
}

// On a 1280x720 screen the Services pane made the window 721 pixels tall, its
// bottom off the screen: the window is cut to the screen and the pane scrolls.
TEST_F(PreferencesWindowTest, APaneTallerThanTheScreenScrollsInAWindowOnTheScreen) {
    const QRect usable = QGuiApplication::primaryScreen()->availableGeometry();
    // One pixel more than the usable height, so the pane cannot fit even before the toolbar is
    // added.
    const QSize tall(500, usable.height() + 1);
    window.addPanelController(general);
    window.addPanelController(std::make_shared<SizedPane>(kServicesPreferencesPanelId, tall));
    window.showWindow();
    // Starting below the top edge leaves the window room to move up, and the offset of 20 shows
    // whether it also shifts sideways.
    window.window()->move(usable.x() + 20, usable.y() + 172);

    window.toolbarPressed(kServicesPreferencesPanelId);
    // The outer frame is compared, so a title bar or border hanging off the screen would fail too.
    EXPECT_TRUE(usable.contains(window.window()->frameGeometry()))
        << window.window()->y() << " " << window.window()->height();
    const auto* scroller = window.window()->findChild<QScrollArea*>(QStringLiteral("preferencesPageScroller"));
    ASSERT_NE(scroller, nullptr);
    // A scroll bar's maximum is above zero just when the content is taller than the visible part.
    EXPECT_GT(scroller->verticalScrollBar()->maximum(), 0) << "the rest of the pane is scrolled to";
    const QWidget* view = window.pane(kServicesPreferencesPanelId)->view();
    EXPECT_EQ(view->height(), tall.height()) << "the pane keeps its height";
    EXPECT_GE(view->width(), tall.width()) << "and its width, beside the scroll bar";
    EXPECT_EQ(window.window()->x(), usable.x() + 20) << "moved up only";

    // A pane that fits: the window is its size again, nothing scrolls.
    window.toolbarPressed(kPNPrefMain);
    // Cutting the window for a tall pane must not stick: the next pane gets its full size, and the
    // same scroll area has nothing left to scroll.
    EXPECT_EQ(window.window()->size(), windowSizeFor(540, 480));
    EXPECT_EQ(scroller->verticalScrollBar()->maximum(), 0);
    window.window()->close();
}

// Without a window manager the dock stays at the screen's corner and the
// preferences open below it. A pane too tall for the room there moved the
// window up over the dock's connect button: it scrolls in the room below.
TEST_F(PreferencesWindowTest, APaneTooTallForTheRoomBelowTheDockScrollsThereClearOfTheDock) {
    const QRect usable = QGuiApplication::primaryScreen()->availableGeometry();
    // Frameless, so the dock's geometry is also its outer frame and can be compared directly with
    // the preferences window's frame.
    QWidget dock(nullptr, Qt::Window | Qt::FramelessWindowHint);
    // Leaves 100 pixels free at the right, too narrow for a 500 pixel pane, so the window cannot
    // dodge the dock sideways.
    dock.setGeometry(usable.x(), usable.y(), usable.width() - 100, 164);
    dock.show();
    // A controller of its own, because the fixture's has no dock. It is declared after the dock
    // and so destroyed first, which matters as the function refers to the local dock.
    KVPreferencesWindowController beside{
        {scheduler, notifications, [&dock]() -> QWidget* { return &dock; }, QStringLiteral("Preferences")}};
    // On an 800 pixel screen this is 636, while the room below the dock and its gap is 800 - 164 -
    // 8 = 628, before the toolbar takes its share. So the pane has to scroll.
    const QSize tall(500, usable.height() - 164);
    beside.addPanelController(std::make_shared<SizedPane>(kPNPrefMain, QSize(540, 300)));
    beside.addPanelController(std::make_shared<SizedPane>(kServicesPreferencesPanelId, tall));
    beside.showWindow();
    pn::placeNear(beside.window(), &dock);  // where the dock's windows open
    QCoreApplication::processEvents();
    // QRect::bottom() is the last row inside the rectangle, so one more is the first row below it,
    // then comes the gap of 8. A dock from 0, 164 high, has its bottom at 163 and puts the window
    // at 172.
    ASSERT_EQ(beside.window()->frameGeometry().y(), dock.geometry().bottom() + 1 + 8) << "below the dock";

    beside.toolbarPressed(kServicesPreferencesPanelId);
    const QRect frame = beside.window()->frameGeometry();
    EXPECT_FALSE(frame.intersects(dock.geometry())) << frame.y() << " " << frame.height();
    EXPECT_TRUE(usable.contains(frame));
    const auto* scroller = beside.window()->findChild<QScrollArea*>(QStringLiteral("preferencesPageScroller"));
    EXPECT_GT(scroller->verticalScrollBar()->maximum(), 0) << "the rest of the pane is scrolled to";
    EXPECT_GE(beside.pane(kServicesPreferencesPanelId)->view()->width(), tall.width()) << "beside the scroll bar";
    beside.window()->close();
}

TEST_F(PreferencesWindowTest, SelectingATabAlwaysEndsOnGeneral) {
    addAllPanes();
    // First, middle and last index of the six panes, then one below and one above the range; none
    // may select another page or fail.
    for (const int index : {0, 3, 5, -1, 9}) {
        // Each round starts away from General, so ending there is a real change and not a
        // leftover.
        window.selectPreferencesWithIdentifier(kPNAlerts);
        general->detailsShown.clear();
        window.selectTab(index, index == 0);
        EXPECT_EQ(window.selectedTabIdentifier(), kPNPrefMain) << index;
        EXPECT_EQ(window.selectedToolbarIdentifier(), kPNPrefMain) << index;
        // Index 0 passes true and expects one recorded true; the other indexes expect no call to
        // the General pane at all.
        EXPECT_EQ(general->detailsShown, index == 0 ? std::vector<bool>{true} : std::vector<bool>{}) << index;
    }
}

TEST_F(PreferencesWindowTest, ClosingWhileGeneralKeepsNoNumbersKeepsTheWindowOnGeneral) {
    addAllPanes();
    general->keepsNumbers = false;
    window.showWindow();
    // Two rounds show that a refusal is asked for anew each time, and that a first refusal does
    // not let the second close through.
    for (int round = 0; round < 2; ++round) {
        window.selectPreferencesWithIdentifier(kPNAlerts);
        window.window()->close();
        EXPECT_TRUE(window.window()->isVisible()) << "the window does not close over a number not kept, " << round;
        EXPECT_EQ(window.selectedTabIdentifier(), kPNPrefMain);
    }
    general->keepsNumbers = true;
    window.window()->close();
    // Runs work scheduled within the next two seconds, so a delayed reopening would show up in the
    // check below.
    scheduler.advance(2s);
    EXPECT_FALSE(window.window()->isVisible());
    // Two refused closes and one accepted: each close asks exactly once.
    EXPECT_EQ(general->saveAsked, 3);
}

TEST_F(PreferencesWindowTest, ServicesAndDevicesAreReachedByIdentifier) {
    addAllPanes();
    window.selectService(QStringLiteral("sms"));
    EXPECT_EQ(services->selected, QStringList{"sms"});
    window.showDevicesTab();
    EXPECT_EQ(window.selectedTabIdentifier(), kDevicePreferencesPanelId);
    notifications.post(kShowWindowTrasFailCheck);
    EXPECT_TRUE(window.window()->isVisible());
}

// This build has only the alerts pane: the window shows it and every
// request for a missing pane leaves it as it is.
TEST_F(PreferencesWindowTest, WorksWithTheAlertsPaneAlone) {
    window.addPanelController(std::make_shared<SizedPane>(kPNAlerts, QSize(560, 380)));
    // A null pane is ignored, so the alerts pane stays the sole one.
    window.addPanelController(nullptr);
    window.showWindow();
    EXPECT_EQ(window.selectedTabIdentifier(), kPNAlerts);
    for (const QString& id : {kPNPrefMain, kDevicePreferencesPanelId, QStringLiteral("bogus")}) {
        window.selectPreferencesWithIdentifier(id);
        EXPECT_EQ(window.selectedTabIdentifier(), kPNAlerts);
        EXPECT_EQ(window.selectedToolbarIdentifier(), kPNAlerts);
    }
    // These three calls aim at General, Devices and Services, none of which was added; each must
    // leave the page alone.
    window.selectTab(0, true);
    window.showDevicesTab();
    window.selectService(QStringLiteral("sms"));
    EXPECT_EQ(window.selectedTabIdentifier(), kPNAlerts);
    // Even the last item can be hidden, and without a General pane there is nothing to fall back
    // to. The toolbar goes empty and the item can still return.
    window.removeToolbarItemWithId(kPNAlerts);
    EXPECT_TRUE(window.toolbarItemIdentifiers().isEmpty());
    window.addToolbarItemWithId(kPNAlerts);
    EXPECT_EQ(window.toolbarItemIdentifiers(), QStringList{kPNAlerts});
    window.window()->close();
    scheduler.advance(1s);
    EXPECT_FALSE(window.window()->isVisible()) << "nothing asks to reopen";
}

// A region without alerts gives this build no pane at all: every way in
// (the launcher, the expenses window, the device settings) finds the window
// closed, and a toast says why instead of an empty window.
TEST_F(PreferencesWindowTest, WithoutPanesTheWindowStaysClosedAndTheUserIsTold) {
    std::vector<QVariantMap> toasts;
    // Registered before the controller is used, so no toast is missed; the details are copied out
    // because the notification is just lent to the callback.
    notifications.addObserver(nullptr, kPNVislNotification, {},
                              [&](const platform::Notification& n) { toasts.push_back(n.userInfo); });
    // The extra service looks up texts. Returning the key inside the text lets the check below
    // tell which key was asked for.
    KVPreferencesWindowController empty{{scheduler, notifications, {}, QStringLiteral("Preferences"),
                                         [](const QString& key) { return "text of " + key; }}};
    empty.setTitle(QStringLiteral("Pultaro"));
    EXPECT_FALSE(empty.hasPanes());
    empty.selectTab(0, false);
    empty.showWindow();
    // Work queued by the two requests above runs first, so a late opening or a second toast would
    // be caught.
    scheduler.runPending();
    EXPECT_FALSE(empty.window()->isVisible());
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0].value(pn::kToastMessageKey), "text of preferences.window.nothing.to.show");
    // The toast carries the plain title, without the dash and the window's name.
    EXPECT_EQ(toasts[0].value(pn::kToastTitleKey), "Pultaro");

    // Having no panes is not remembered: once one is added, the next request opens the window.
    empty.addPanelController(std::make_shared<SizedPane>(kPNAlerts, QSize(560, 380)));
    empty.showWindow();
    EXPECT_TRUE(empty.window()->isVisible());
    empty.window()->close();
}

}  // namespace
