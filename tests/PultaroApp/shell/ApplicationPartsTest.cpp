// The application's smaller parts: the single instance's hand-over, the
// value transformers and the logind backend.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include "PultaroApp/shell/ApplicationTile.h"
#include "PultaroApp/shell/PNPultaroNorvane.h"
#include "PultaroApp/shell/SingleInstance.h"
#include "PultaroApp/shell/ValueTransformers.h"
#include "platform/apptile/RecordingAppTile.h"
#include "platform/notifications/NotificationCenter.h"
#include "platform/scheduler/FakeScheduler.h"

namespace {

using std::chrono::milliseconds;

TEST(ValueTransformers, SizeTextsAndTheSimFaultFlag) {
    const auto key = [](const QString& k) { return k + QStringLiteral(" %@"); };
    pn::registerApplicationValueTransformers(key);
    const auto kb = pn::valueTransformerForName(QStringLiteral("prettyKBytes"));
    const auto mb = pn::valueTransformerForName(QStringLiteral("prettyMBytes"));
    const auto sim = pn::valueTransformerForName(QStringLiteral("isSimFault"));
    ASSERT_TRUE(kb && mb && sim);
    const QLocale locale;
    EXPECT_EQ(kb(512).toString(), "formatter.prettysize.kb " + locale.toString(512.0, 'f', 2));
    EXPECT_EQ(kb(2048).toString(), "formatter.prettysize.mb " + locale.toString(2.0, 'f', 2));
    EXPECT_EQ(kb(3145728).toString(), "formatter.prettysize.gb " + locale.toString(3.0, 'f', 2));
    EXPECT_EQ(mb(2048).toString(), "formatter.prettysize.mb " + locale.toString(2048.0, 'f', 2));
    EXPECT_EQ(sim(-1), QVariant(true));
    EXPECT_EQ(sim(0), QVariant(false));
    EXPECT_FALSE(sim(QVariant()).isValid());
    EXPECT_EQ(pn::valueTransformerForName(QStringLiteral("prettyMBytesRoaming"))(2048), mb(2048));
}

// The hand-over between two instances, in one process: the first listens,
// the second finds it and sends its documents.
TEST(SingleInstanceHandOver, ASecondInstanceForwardsItsDocumentsAbsolute) {
    static int argc = 1;
    static char name[] = "single_instance_test";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
    QTemporaryDir folder;
    const QString socketName = folder.filePath(QStringLiteral("pultaro-test"));
    SingleInstance first(socketName);
    ASSERT_TRUE(first.listen());
    QStringList received;
    bool told = false;
    QObject::connect(&first, &SingleInstance::documentsReceived, [&](const QStringList& paths) {
        received = paths;
        told = true;
    });

    SingleInstance second(socketName);
    ASSERT_FALSE(second.listen());
    // The sender blocks until written; the first instance reads on its event loop.
    ASSERT_TRUE(second.forwardToRunning({folder.filePath("a.xml"), QStringLiteral("/tmp/b.xml")}));
    QElapsedTimer waited;
    waited.start();
    while (!told && waited.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_TRUE(told);
    EXPECT_EQ(received, (QStringList{folder.filePath("a.xml"), QStringLiteral("/tmp/b.xml")}));
}

TEST(SingleInstanceHandOver, AStaleSocketIsTakenOver) {
    static int argc = 1;
    static char name[] = "single_instance_test";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
    QTemporaryDir folder;
    const QString socketName = folder.filePath(QStringLiteral("pultaro-stale"));
    QFile stale(socketName);
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));  // a leftover file where the socket goes
    stale.close();
    SingleInstance instance(socketName);
    EXPECT_TRUE(instance.listen());
}

// The tray shows the dock's tile picture where the images folder has it,
// else the plain picture of the same state.
TEST(ApplicationTile, TrayPictureOfEachTilePicture) {
    const QStringList shipped{"icon_conect.svg", "icon_noconect.svg", "conect_sms.svg", "icon_noconect_sms.svg"};
    const auto exists = [&shipped](const QString& file) { return shipped.contains(file); };
    const std::pair<const char*, const char*> cases[] = {
        {"icon_conect.icns", "icon_conect.svg"},
        {"icon_noconect.icns", "icon_noconect.svg"},
        {"conect_sms.icns", "conect_sms.svg"},
        {"icon_noconect_sms.icns", "icon_noconect_sms.svg"},
        {"kyrauk_icon_con_sisms.icns", "conect_sms.svg"},
        {"kyrauk_icon_dis_sisms.icns", "icon_noconect_sms.svg"},
        {"kyrauk_icon_con_nosms.icns", "icon_conect.svg"},
        {"kyrauk_icon_dis_nosms.icns", "icon_noconect.svg"},
        {"kyra_icon.icns", "icon_noconect.svg"},
        {"pndisabled.icns", "icon_noconect.svg"},
        {"", "icon_noconect.svg"},
    };
    for (const auto& [tile, tray] : cases) EXPECT_EQ(trayIconForTileImage(tile, exists), tray) << tile;
}

TEST(ApplicationTile, ShowsTheDockTileOnTheWindowAndInTheTrayWithItsBadge) {
    struct WindowIcon final : pn::dock::DockTile {
        void showTile(const QString& image, const QString& badge) override { shown << image + " " + badge; }
        QStringList shown;
    } window;
    platform::RecordingAppTile tray;
    ApplicationTile tile(window, tray, [](const QString& file) {
        return file == QLatin1String("conect_sms.svg") || file == QLatin1String("icon_noconect.svg")
                   ? QStringLiteral("/images/") + file
                   : QString();
    });
    tile.showTile(QStringLiteral("conect_sms.icns"), QStringLiteral("3"));
    EXPECT_EQ(window.shown, QStringList{"conect_sms.icns 3"});
    EXPECT_EQ(tray.iconFile, QStringLiteral("/images/conect_sms.svg"));
    EXPECT_EQ(tray.badge, QStringLiteral("3"));
    // The last message read: no badge.
    tile.showTile(QStringLiteral("icon_noconect.icns"), QString());
    EXPECT_EQ(tray.iconFile, QStringLiteral("/images/icon_noconect.svg"));
    EXPECT_EQ(tray.badge, QString());
    // A picture the images folder lacks leaves the tray's picture as it was.
    tile.showTile(QStringLiteral("icon_conect.icns"), QString());
    EXPECT_EQ(tray.iconFile, QStringLiteral("/images/icon_noconect.svg"));
}

}  // namespace
