#include <gtest/gtest.h>

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QTemporaryDir>

#include "platform/apptile/SystemTrayAppTile.h"

namespace {

void ensureApplication() {
    static int argc = 1;
    static char name[] = "apptile_test";
    static char* argv[] = {name, nullptr};
    if (!qApp) new QApplication(argc, argv);
}

QString writeIcon(const QTemporaryDir& folder, const QString& name, Qt::GlobalColor colour) {
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(colour);
    const QString path = folder.filePath(name);
    image.save(path);
    return path;
}

// Without a tray (the offscreen platform) the tile is the application's
// window icon. The dock shows its tile on every change of state: the same
// file is not loaded and set again.
TEST(SystemTrayAppTile, AnIconFileIsSetOnceUntilAnotherComes) {
    ensureApplication();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString connected = writeIcon(folder, QStringLiteral("connected.png"), Qt::green);
    const QString disconnected = writeIcon(folder, QStringLiteral("disconnected.png"), Qt::gray);
    platform::SystemTrayAppTile tile;
    tile.start();
    ASSERT_FALSE(tile.hasMenu());
    tile.setIconFile(connected);
    const qint64 shown = QApplication::windowIcon().cacheKey();
    EXPECT_FALSE(QApplication::windowIcon().isNull());
    tile.setIconFile(connected);
    EXPECT_EQ(QApplication::windowIcon().cacheKey(), shown);
    tile.setIconFile(disconnected);
    EXPECT_NE(QApplication::windowIcon().cacheKey(), shown);
}

}  // namespace
