// The shell's alerts on screen (the first-launch notice among them): the
// dock's beside it (not over its connect button), in front of it, on the
// screen, following the dock while a window manager places it; others over
// the window the user works in.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <QWindow>

#include "PultaroApp/shell/QtShellAlerts.h"
#include "wwan/ModalScript.h"

namespace {

AlertRequest firstLaunchNotice() {
    AlertRequest notice;
    notice.title = QStringLiteral("Pultaro Norvane Latam");
    notice.message = QStringLiteral("The first start's notice");
    notice.buttons = {QStringLiteral("Accept"), QStringLiteral("Cancel")};
    return notice;
}

// Beside the dock: not over it, and no further than the gap and the frames.
bool besideTheDock(const QRect& shown, const QWidget& dock) {
    const QRect frame = dock.frameGeometry();
    return !shown.intersects(frame) && shown.intersects(frame.adjusted(-16, -16, 16, 16));
}

void acceptTheNotice(QDialog& box) {
    if (auto* message = qobject_cast<QMessageBox*>(&box)) message->buttons().front()->click();
}

TEST(ShellAlerts, TheDocksAlertOpensBesideItInFrontOfItAndOnTheScreen) {
    static int argc = 1;
    static char name[] = "shell_alerts_test";
    static char* argv[] = {name, nullptr};
    if (QCoreApplication::instance() == nullptr) new QApplication(argc, argv);
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr)
        GTEST_SKIP() << "needs a widgets application of its own";

    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget dock;
    dock.resize(600, 200);
    dock.show();
    // The user works in the dock (an alert goes to the active window).
    dock.activateWindow();
    for (int turn = 0; turn < 50 && QApplication::activeWindow() != &dock; ++turn)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QtShellAlerts alerts([] { return true; });
    alerts.setParentWindow(&dock);
    const struct {
        const char* name;
        QPoint dockAt;
    } cases[] = {
        {"dock in the screen's corner, where no window manager moves it", screen.topLeft()},
        {"dock in the middle", screen.center() - QPoint(300, 100)},
        {"dock past the bottom right", screen.bottomRight() - QPoint(100, 50)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dock.move(c.dockAt);
        QRect shownAt;
        QWindow* transientParent = nullptr;
        ModalScript script;
        script.then([&](QDialog& box) {
            shownAt = box.frameGeometry();
            transientParent = box.windowHandle() ? box.windowHandle()->transientParent() : nullptr;
            acceptTheNotice(box);
        });
        EXPECT_EQ(alerts.runAlert(firstLaunchNotice()).button, 0);
        ASSERT_EQ(script.shown(), 1);
        EXPECT_EQ(transientParent, dock.windowHandle());
        EXPECT_TRUE(screen.contains(shownAt)) << shownAt.x() << "," << shownAt.y();
        EXPECT_TRUE(besideTheDock(shownAt, dock)) << shownAt.x() << "," << shownAt.y();
    }
}

// A window manager places the dock once it is mapped, after the notice was
// placed by where it stood: the notice follows it to where it settles. One
// the user moved stays where the user put it.
TEST(ShellAlerts, TheFirstLaunchNoticeFollowsTheDockToItsFinalPlace) {
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr)
        GTEST_SKIP() << "needs a widgets application of its own";
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget dock;
    dock.setGeometry(QRect(screen.topLeft(), QSize(600, 200)));
    dock.show();
    QtShellAlerts alerts([] { return true; });
    alerts.setParentWindow(&dock);

    const QPoint settled = screen.center() - QPoint(300, 100);
    QRect first, followed, userPlaced;
    const QPoint userPlace = screen.topLeft() + QPoint(5, 5);
    ModalScript script;
    script.then([&](QDialog& box) {
        first = box.frameGeometry();
        dock.move(settled);
        QCoreApplication::processEvents();
        followed = box.frameGeometry();
        box.move(userPlace);
        dock.move(settled + QPoint(40, 40));
        QCoreApplication::processEvents();
        userPlaced = box.frameGeometry();
        acceptTheNotice(box);
    });
    alerts.runAlert(firstLaunchNotice());
    ASSERT_EQ(script.shown(), 1);
    EXPECT_FALSE(first.intersects(QRect(screen.topLeft(), QSize(600, 200)))) << "beside where the dock stood";
    EXPECT_TRUE(screen.contains(followed));
    EXPECT_FALSE(followed.intersects(QRect(settled, QSize(600, 200)))) << followed.x() << "," << followed.y();
    EXPECT_TRUE(followed.intersects(QRect(settled, QSize(600, 200)).adjusted(-16, -16, 16, 16)))
        << "beside where the dock settled: " << followed.x() << "," << followed.y();
    EXPECT_EQ(userPlaced.topLeft(), userPlace) << "the user's place is kept";
}

// An alert while another window of the application is the active one (the
// news window whose update was refused) opens over that window: over the
// dock it would bring the dock up over the window the user works in.
TEST(ShellAlerts, AnAlertOpensOverTheActiveWindowNotTheDock) {
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr)
        GTEST_SKIP() << "needs a widgets application of its own";
    QWidget dock;
    dock.resize(600, 200);
    dock.show();
    QWidget news;
    news.resize(640, 460);
    news.show();
    news.activateWindow();
    for (int turn = 0; turn < 50 && QApplication::activeWindow() != &news; ++turn)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_EQ(QApplication::activeWindow(), &news) << "the platform activates no window";

    QtShellAlerts alerts([] { return true; });
    alerts.setParentWindow(&dock);
    QWindow* transientParent = nullptr;
    ModalScript script;
    script.then([&](QDialog& box) {
        transientParent = box.windowHandle() ? box.windowHandle()->transientParent() : nullptr;
        if (auto* message = qobject_cast<QMessageBox*>(&box)) message->buttons().front()->click();
    });
    alerts.runModalAlert(QStringLiteral("Download failed"), QStringLiteral("The update is refused"),
                         QStringLiteral("OK"), {});
    ASSERT_EQ(script.shown(), 1);
    EXPECT_EQ(transientParent, news.windowHandle());
}

}  // namespace
