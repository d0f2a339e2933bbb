// Windows the dock opens, placed when they first show: beside the dock and
// wholly on the screen (the offscreen platform's small one), stepped past
// the dock's windows showing there, the user's place kept later; other
// windows' sheets, the dock and frameless windows left alone.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QScreen>

#include "PultaroApp/shell/OpenedWindowPlacement.h"

namespace {

TEST(OpenedWindowPlacement, AWindowOfTheDockOpensBesideItWhollyOnTheScreen) {
    static int argc = 1;
    static char name[] = "opened_window_placement_test";
    static char* argv[] = {name, nullptr};
    if (QCoreApplication::instance() == nullptr) new QApplication(argc, argv);
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr)
        GTEST_SKIP() << "needs a widgets application of its own";
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();

    QWidget dock;
    dock.setGeometry(area.x(), area.y(), 300, 200);
    dock.show();
    pn::OpenedWindowPlacement placement([&dock]() -> QWidget* { return &dock; });
    qApp->installEventFilter(&placement);

    // As tall as the SMS window: it would lose its bottom where it was.
    QWidget mailbox;
    mailbox.setGeometry(area.x() + 2, area.bottom() - 100, 420, 500);
    mailbox.show();
    EXPECT_TRUE(area.contains(mailbox.frameGeometry())) << mailbox.x() << "," << mailbox.y();
    EXPECT_FALSE(mailbox.frameGeometry().intersects(dock.frameGeometry())) << "beside the dock, not over it";
    EXPECT_EQ(mailbox.y(), dock.y()) << "level with the dock";

    // Larger than the screen: cut to it.
    QWidget huge;
    huge.resize(area.width() + 300, area.height() + 300);
    huge.show();
    EXPECT_TRUE(area.contains(huge.frameGeometry()));

    // Where the user puts it is kept at the next showing, on the screen.
    mailbox.hide();
    mailbox.move(area.x() + 40, area.y() + 30);
    mailbox.show();
    EXPECT_EQ(mailbox.pos(), QPoint(area.x() + 40, area.y() + 30));

    // Another window's sheet, and frameless windows, are not the rule's.
    QDialog sheet(&mailbox);
    EXPECT_FALSE(placement.placesWindow(sheet));
    QWidget toast(nullptr, Qt::Tool | Qt::FramelessWindowHint);
    EXPECT_FALSE(placement.placesWindow(toast));
    EXPECT_FALSE(placement.placesWindow(dock));
    QWidget helpPanel(nullptr, Qt::Tool);
    EXPECT_TRUE(placement.placesWindow(helpPanel));
    QDialog dockAlert(&dock);
    EXPECT_TRUE(placement.placesWindow(dockAlert));
    qApp->removeEventFilter(&placement);
}

// Without a window manager the dock's windows all opened at one place: each
// now steps past the ones showing there, and one too wide for the room beside
// the dock is cut to it rather than opened over the dock.
TEST(OpenedWindowPlacement, TheDocksWindowsStepPastEachOtherAndAreCutToTheRoomBesideIt) {
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr)
        GTEST_SKIP() << "needs a widgets application of its own";
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget dock;
    dock.setGeometry(area.x(), area.y(), 300, 200);
    dock.show();
    pn::OpenedWindowPlacement placement([&dock]() -> QWidget* { return &dock; });
    qApp->installEventFilter(&placement);

    QWidget sms, contacts, expenses;
    for (QWidget* window : {&sms, &contacts, &expenses}) window->resize(320, 300);
    sms.show();
    contacts.show();
    EXPECT_EQ(contacts.pos(), sms.pos() + QPoint(24, 24)) << "stepped past the SMS window";
    sms.hide();
    expenses.show();
    EXPECT_EQ(expenses.pos(), sms.pos()) << "the place is free again once the SMS window is closed";

    // Wider than the room right of the dock, and no room elsewhere: cut to the room.
    contacts.hide();
    expenses.hide();
    QWidget wide;
    wide.setMinimumSize(200, 100);
    wide.resize(area.width() - 250, area.height());
    wide.show();
    EXPECT_FALSE(wide.frameGeometry().intersects(dock.frameGeometry()));
    EXPECT_TRUE(area.contains(wide.frameGeometry()));
    const QRect dockFrame = dock.frameGeometry();
    EXPECT_EQ(wide.frameGeometry().x(), dockFrame.x() + dockFrame.width() + 8) << "right of the dock";
    EXPECT_EQ(wide.frameGeometry().right(), area.right()) << "as wide as the room there";
    qApp->removeEventFilter(&placement);
}

}  // namespace
