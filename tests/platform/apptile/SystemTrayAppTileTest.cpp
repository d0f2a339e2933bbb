#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QTemporaryDir>

#include "platform/apptile/SystemTrayAppTile.h"
#include "platform/apptile/TileIcon.h"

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

// The Qt plugins of pictures this process has mapped, one line each.
std::string picturePlugins() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly)) return {};
    std::string found;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const qsizetype at = line.indexOf('/');
        if (at >= 0 && (line.contains("/imageformats/") || line.contains("/iconengines/")) &&
            found.find(line.mid(at).toStdString()) == std::string::npos)
            found += line.mid(at).toStdString() + "\n";
    }
    return found;
}

// A drawing becomes the tile at any size the tray or the window manager asks
// for, drawn here (centred at its own proportions); a PNG is read as PNG. The
// tile is made at every start: neither loads a plugin of Qt's to ask it.
// (First in this program: the other case writes its pictures through Qt.)
TEST(SystemTrayAppTile, TheTilesPicturesAreMadeWithoutQtsPicturePlugins) {
    ensureApplication();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString drawing = folder.filePath(QStringLiteral("tile.svg"));
    {
        QFile file(drawing);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Twice as wide as high: a red left half and a blue right half.
        file.write(R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="20">)"
                   R"(<rect x="0" y="0" width="20" height="20" fill="#ff0000"/>)"
                   R"(<rect x="20" y="0" width="20" height="20" fill="#0000ff"/></svg>)");
    }
    const bool mappedBefore = !picturePlugins().empty();
    platform::SystemTrayAppTile tile;
    tile.start();
    ASSERT_FALSE(tile.hasMenu()) << "the window icon stands for the tile";

    tile.setIconFile(drawing);
    const QIcon icon = QApplication::windowIcon();
    ASSERT_FALSE(icon.isNull());
    for (const int side : {16, 22, 48, 256}) {
        const QImage image = icon.pixmap(QSize(side, side)).toImage();
        ASSERT_EQ(image.size(), QSize(side, side)) << side;
        EXPECT_EQ(image.pixelColor(side / 4, side / 2), QColor(Qt::red)) << side;
        EXPECT_EQ(image.pixelColor(side * 3 / 4, side / 2), QColor(Qt::blue)) << side;
        EXPECT_EQ(image.pixelColor(side / 2, 1).alpha(), 0) << side << ": the band above the drawing";
        EXPECT_EQ(image.pixelColor(side / 2, side - 2).alpha(), 0) << side << ": the band below it";
    }

    // Written as bytes: Qt's writer, too, asks every plugin first.
    const QString picture = folder.filePath(QStringLiteral("tile.png"));
    {
        QFile file(picture);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        static constexpr char kGreenSquare[] =  // 4 x 4 pixels of 00ff00
            "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x04\x00\x00\x00\x04"
            "\x08\x02\x00\x00\x00\x26\x93\x09\x29\x00\x00\x00\x0f\x49\x44\x41\x54\x78\xda\x63\x60\xf8\xcf\x80"
            "\x40\xc4\x71\x00\x9e\xa3\x0f\xf1\xdc\xcc\xd8\x4f\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82";
        file.write(kGreenSquare, sizeof kGreenSquare - 1);
    }
    tile.setIconFile(picture);
    EXPECT_EQ(QApplication::windowIcon().pixmap(QSize(4, 4)).toImage().pixelColor(2, 2), QColor(Qt::green));
    if (!mappedBefore) {
        EXPECT_EQ(picturePlugins(), "");
    }

    EXPECT_TRUE(platform::tileIconFromFile(folder.filePath(QStringLiteral("missing.svg"))).isNull());
    EXPECT_TRUE(platform::tileIconFromFile(folder.filePath(QStringLiteral("missing.png"))).isNull());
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
