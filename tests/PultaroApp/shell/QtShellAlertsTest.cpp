// The shell's alerts on screen (the first-launch notice among them): over
// the dock window they belong to, in front of it, and on the screen.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <QWindow>

#include "PultaroApp/shell/QtShellAlerts.h"
#include "wwan/ModalScript.h"

namespace {

TEST(ShellAlerts, AnAlertOpensOverTheDockInFrontOfItAndOnTheScreen) {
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
        bool centred;
    } cases[] = {
        {"dock in the middle", screen.center() - QPoint(300, 100), true},
        {"dock past the bottom right", screen.bottomRight() - QPoint(100, 50), false},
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
            if (auto* message = qobject_cast<QMessageBox*>(&box)) message->buttons().front()->click();
        });
        AlertRequest notice;
        notice.title = QStringLiteral("Pultaro Norvane Latam");
        notice.message = QStringLiteral("The first start's notice");
        notice.buttons = {QStringLiteral("Accept"), QStringLiteral("Cancel")};
        alerts.runAlert(notice);
        ASSERT_EQ(script.shown(), 1);
        EXPECT_EQ(transientParent, dock.windowHandle());
        EXPECT_TRUE(screen.contains(shownAt)) << shownAt.x() << "," << shownAt.y();
        if (c.centred) {
            // Within the width of the frames, which come with the showing.
            EXPECT_LE((shownAt.center() - dock.frameGeometry().center()).manhattanLength(), 8)
                << shownAt.x() << "," << shownAt.y();
        }
    }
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
