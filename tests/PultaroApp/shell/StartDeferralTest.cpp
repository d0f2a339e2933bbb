// What the start leaves for after the dock's first paint: the work queued
// until the window has painted, and the preferences window that the regional
// manager fills before it exists.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPaintEvent>
#include <QStringList>
#include <QWidget>

#include "PultaroApp/preferences/KVPreferencesWindowController.h"
#include "PultaroApp/preferences/contracts/KVPreferencesViewController.h"
#include "PultaroApp/shell/AfterFirstPaint.h"
#include "PultaroApp/shell/DeferredPreferencesWindow.h"
#include "platform/notifications/NotificationCenter.h"
#include "platform/scheduler/FakeScheduler.h"

namespace {

// False when another suite of the program made a non-widgets application.
bool widgetsApplication() {
    // QApplication keeps references to argc and argv, so they are static and outlive this call.
    // The application itself is never deleted and serves the later tests of the program too.
    static int argc = 1;
    static char name[] = "start_deferral_test";
    static char* argv[] = {name, nullptr};
    if (QCoreApplication::instance() == nullptr) new QApplication(argc, argv);
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

// Sends the paint event straight to the widget, so a test decides when the first paint happens
// without showing the window. sendEvent delivers it before returning, event filters included.
void paint(QWidget& window) {
    QPaintEvent event(window.rect());
    QCoreApplication::sendEvent(&window, &event);
}

TEST(AfterFirstPaint, WorkWaitsForTheWindowsFirstPaintThenRunsInOrder) {
    if (!widgetsApplication()) GTEST_SKIP() << "needs a widgets application of its own";
    platform::FakeScheduler scheduler;
    QWidget window;
    QWidget other;
    AfterFirstPaint after(scheduler);
    QStringList ran;
    after.watch(&window);
    after.queue([&] { ran << "preferences"; });
    after.queue([&] { ran << "update check"; });
    // Neither a turn of the scheduler nor the paint of a window that is not watched may release
    // the work. Virtual time stands still here, so the two-second limit does not come into play.
    scheduler.runPending();
    paint(other);
    scheduler.runPending();
    EXPECT_TRUE(ran.isEmpty()) << "before the window painted";

    // The paint only hands the queued work to the scheduler; running it inside the paint event
    // would delay the window's appearance.
    paint(window);
    EXPECT_TRUE(ran.isEmpty()) << "the paint itself is not held up";
    scheduler.runPending();
    EXPECT_EQ(ran, QStringList({"preferences", "update check"}));
    EXPECT_TRUE(after.released());

    // Later work runs on the next turn.
    after.queue([&] { ran << "tray"; });
    // Even after the release a piece is not run from within queue(): the count stays at 2 until
    // the scheduler turns.
    EXPECT_EQ(ran.size(), 2);
    scheduler.runPending();
    EXPECT_EQ(ran.last(), "tray");
    // A second paint, and a wait well past the two-second limit, are the two events that could
    // release the work again; the count must stay at 3.
    paint(window);
    scheduler.advance(platform::Duration{5000});
    EXPECT_EQ(ran.size(), 3) << "each piece runs once";
}

// One piece a turn: what arrives while a piece runs (a modem's answer, a
// window's event) is taken before the next piece.
TEST(AfterFirstPaint, WhatArrivesDuringAPieceIsTakenBeforeTheNext) {
    if (!widgetsApplication()) GTEST_SKIP() << "needs a widgets application of its own";
    platform::FakeScheduler scheduler;
    QWidget window;
    AfterFirstPaint after(scheduler);
    QStringList ran;
    after.watch(&window);
    // The first two pieces each schedule something while they run. Were the three pieces run in
    // one go, the order would be sign-on, preferences, tray, modem answer, toast.
    after.queue([&] {
        ran << "sign-on";
        scheduler.soon([&] { ran << "modem answer"; });
    });
    after.queue([&] {
        ran << "preferences";
        scheduler.soon([&] { ran << "toast"; });
    });
    after.queue([&] { ran << "tray"; });
    paint(window);
    // One call is enough, since runPending also takes what is scheduled while it runs.
    scheduler.runPending();
    EXPECT_EQ(ran, QStringList({"sign-on", "modem answer", "preferences", "toast", "tray"}));
}

// A platform that never exposes the window holds the work back two seconds at most.
TEST(AfterFirstPaint, AWindowNeverPaintedReleasesTheWorkAfterTwoSeconds) {
    if (!widgetsApplication()) GTEST_SKIP() << "needs a widgets application of its own";
    platform::FakeScheduler scheduler;
    QWidget window;
    QStringList ran;
    {
        // This waiter is destroyed with its work still queued and its time limit running. The
        // advance to 2000 ms below would run "gone" if the destructor left anything behind in the
        // scheduler.
        AfterFirstPaint gone(scheduler);
        gone.watch(&window);
        gone.queue([&] { ran << "gone"; });
    }
    AfterFirstPaint after(scheduler);
    after.watch(&window);
    after.queue([&] { ran << "preferences"; });
    // The limit is checked from both sides: nothing at 1999 ms, everything at 2000 ms. The window
    // is neither shown nor painted in this test.
    scheduler.advance(platform::Duration{1999});
    EXPECT_TRUE(ran.isEmpty());
    scheduler.advance(platform::Duration{1});
    EXPECT_EQ(ran, QStringList({"preferences"})) << "a waiter that went runs nothing";
    EXPECT_TRUE(after.released());
}

// One class stands in for each kind of pane: the services pane needs the second base, the others
// use only the first.
class Pane final : public KVPreferencesViewController, public ServicesPreferencePane {
  public:
    explicit Pane(const QString& id) : KVPreferencesViewController(id, id, id, QIcon()) {}
    void setShowUserDetail(bool show) override { showUserDetail = show; }
    // Empty until the setter is called, which keeps "never told" apart from "told false".
    std::optional<bool> showUserDetail;

  protected:
    QWidget* makeView() override { return new QWidget; }
};

// The panes as the application's factory makes them, noting each making.
class Panes final : public PreferencePaneFactory {
  public:
    explicit Panes(QStringList& made) : made_(made) {}
    std::shared_ptr<PreferencePane> generalPane() override { return asPane(make("general")); }
    std::shared_ptr<PreferencePane> dockPane() override { return nullptr; }  // not in this build
    std::shared_ptr<PreferencePane> devicesPane(const QString& subzone) override { return asPane(make("devices-" + subzone)); }
    std::shared_ptr<PreferencePane> networkProfilesPane() override { return asPane(make("profiles")); }
    // Besides returning the pane, keeps it in services, so a test can look at the same object the
    // window was given.
    std::shared_ptr<ServicesPreferencePane> servicesPane() override {
        services = make("services");
        return services;
    }
    std::shared_ptr<PreferencePane> alertsPane() override { return asPane(make("alerts")); }
    std::shared_ptr<Pane> services;

  private:
    // Goes to PreferencePane by way of KVPreferencesViewController, naming the base to use,
    // because the services base is also handed to the window as a pane.
    static std::shared_ptr<PreferencePane> asPane(std::shared_ptr<Pane> pane) {
        return std::static_pointer_cast<KVPreferencesViewController>(std::move(pane));
    }
    std::shared_ptr<Pane> make(const QString& id) {
        made_ << id;
        return std::make_shared<Pane>(id);
    }
    QStringList& made_;
};

// The test framework builds the members before it calls SetUp, so they may exist before the
// QApplication does. Nothing in their construction may make a widget; the window and the panes are
// made later, through the closure and the factory.
struct DeferredPreferencesFixture : ::testing::Test {
    void SetUp() override {
        if (!widgetsApplication()) GTEST_SKIP() << "needs a widgets application of its own";
    }
    platform::FakeScheduler scheduler;
    platform::NotificationCenter center{scheduler};
    QStringList made;
    // The unique_ptr given to preferences below owns this object; the raw pointer is only for
    // looking into it and must not be deleted. It has to be declared before preferences, whose
    // initializer uses it.
    Panes* panes = new Panes(made);
    DeferredPreferencesWindow preferences{
        [this] {
            made << "window";
            return std::make_unique<KVPreferencesWindowController>(
                KVPreferencesWindowController::Services{scheduler, center, {}, QStringLiteral("Preferences")});
        },
        std::unique_ptr<PreferencePaneFactory>(panes), center};

    // As the regional manager fills the window at launch.
    void fillAsTheLaunchDoes() {
        // The deferred window plays both parts, factory and window, so the caller fills it as it
        // would the real pair and need not know that nothing has been made yet.
        PreferencePaneFactory& factory = preferences;
        PreferencesWindow& window = preferences;
        window.addPanelController(factory.generalPane());
        // The real factory gives null for this pane. That is only found out when the window is
        // made, and the pane is then left out of the list.
        window.addPanelController(factory.dockPane());
        window.addPanelController(factory.devicesPane(QStringLiteral("mx")));
        std::shared_ptr<ServicesPreferencePane> services = factory.servicesPane();
        // Set to false before the pane is added and to true after, so the test can see that the
        // later value is the one the real pane ends up with.
        services->setShowUserDetail(false);
        window.addPanelController(services);
        window.addPanelController(factory.alertsPane());
        services->setShowUserDetail(true);
        window.setTitle(QStringLiteral("Pultaro"));
    }
};

TEST_F(DeferredPreferencesFixture, TheLaunchFillsItWithoutMakingThemThenTheyAreMadeInItsOrder) {
    fillAsTheLaunchDoes();
    EXPECT_TRUE(made.isEmpty());
    EXPECT_FALSE(preferences.isMade());
    EXPECT_TRUE(preferences.hasPanes()) << "the dock offers its settings item on this";

    // Asking for the window is what makes it: first the window itself, then the panes in the order
    // they were added, not the order in which the factory declares them.
    KVPreferencesWindowController& window = preferences.window();
    EXPECT_EQ(made, QStringList({"window", "general", "devices-mx", "services", "alerts"}));
    EXPECT_EQ(window.paneIdentifiers(), QStringList({"general", "devices-mx", "services", "alerts"}));
    EXPECT_EQ(window.window()->windowTitle(), QStringLiteral("Pultaro - Preferences"));
    ASSERT_TRUE(panes->services);
    EXPECT_EQ(panes->services->showUserDetail, true) << "the last word the launch gave";
    // A second request must return the same object, and the unchanged count of 5 below shows that
    // no pane was made again either.
    EXPECT_EQ(&preferences.window(), &window) << "made once";
    EXPECT_EQ(made.size(), 5);
}

TEST_F(DeferredPreferencesFixture, ShowingOrSelectingMakesItFirst) {
    fillAsTheLaunchDoes();
    // Called without asking for window() first, so the selection itself has to make the window and
    // its panes before it can choose one.
    preferences.selectPreferencesWithIdentifier(QStringLiteral("alerts"));
    ASSERT_TRUE(preferences.isMade());
    EXPECT_EQ(preferences.window().selectedToolbarIdentifier(), QStringLiteral("alerts"));

    // The window's own request to show itself reaches it once, made or not.
    DeferredPreferencesWindow fresh{[this] {
                                        return std::make_unique<KVPreferencesWindowController>(
                                            KVPreferencesWindowController::Services{scheduler, center});
                                    },
                                    std::make_unique<Panes>(made), center};
    fresh.addPanelController(fresh.generalPane());
    center.post(kShowWindowTrasFailCheck);
    EXPECT_TRUE(fresh.isMade());
}

}  // namespace
