#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QProcess>
#include <QSize>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdlib>

namespace {

// Runs uishot with the arguments; its exit code.
int runUishot(const QStringList& arguments) {
    QProcess uishot;
    uishot.start(QStringLiteral(UISHOT_PATH), arguments);
    if (!uishot.waitForFinished(60000)) return -1;
    return uishot.exitStatus() == QProcess::NormalExit ? uishot.exitCode() : -1;
}

TEST(Uishot, GalleryIsWrittenAtBothScales) {
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    ASSERT_EQ(runUishot({"gallery", "--out", out.path()}), 0);
    const QImage normal(out.filePath("gallery.png"));
    ASSERT_FALSE(normal.isNull());
    EXPECT_GT(normal.width(), 600);
    EXPECT_GT(normal.height(), 400);
    EXPECT_LT(normal.width(), 4000);
    // The sheet's light background, and somewhere the zone's deep blue (the expenses buttons in the first row).
    EXPECT_EQ(normal.pixelColor(normal.width() - 2, normal.height() - 2), QColor(0xf4, 0xf7, 0xf9));
    bool blue = false;
    for (int x = 0; x < normal.width() && !blue; ++x) {
        const QColor c = normal.pixelColor(x, 40);
        blue = c.red() < 40 && c.green() > 60 && c.green() < 110 && c.blue() > 100 && c.blue() < 150;
    }
    EXPECT_TRUE(blue);

    ASSERT_EQ(runUishot({"gallery", "--out", out.path(), "--scale", "2"}), 0);
    const QImage doubled(out.filePath("gallery@2x.png"));
    EXPECT_EQ(doubled.size(), normal.size() * 2);
}

// Whether some pixel of the image's row band [top, bottom) is near the colour.
bool hasColourIn(const QImage& image, int top, int bottom, const QColor& colour) {
    for (int y = std::max(0, top); y < std::min(image.height(), bottom); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - colour.red()) < 24 && std::abs(c.green() - colour.green()) < 24 &&
                std::abs(c.blue() - colour.blue()) < 24)
                return true;
        }
    }
    return false;
}

TEST(Uishot, WWANWritesEachDialogAndTheNetworksWindow) {
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    ASSERT_EQ(runUishot({"wwan", "--out", out.path()}), 0);
    for (const char* name : {"ask-pin.png", "ask-pin-error.png", "insert-puk.png", "insert-puk-error.png",
                             "activate-pin.png", "change-pin.png", "change-pin-error.png",
                             "carrier-search-progress.png", "carrier-search-list.png", "available-networks.png",
                             "network-password.png"}) {
        const QImage image(out.filePath(name));
        ASSERT_FALSE(image.isNull()) << name;
        EXPECT_GT(image.width(), 250) << name;
        EXPECT_GT(image.height(), 80) << name;
    }
    // The error line grows the window and shows in its dark red.
    const QImage plain(out.filePath("ask-pin.png"));
    const QImage error(out.filePath("ask-pin-error.png"));
    EXPECT_GT(error.height(), plain.height());
    EXPECT_FALSE(hasColourIn(plain, 0, plain.height(), QColor(0xb0, 0x00, 0x20)));
    EXPECT_TRUE(hasColourIn(error, 0, error.height(), QColor(0xb0, 0x00, 0x20)));
    // The networks table: the selected first row in the light blue of the bands, below the intro text.
    const QImage networks(out.filePath("available-networks.png"));
    EXPECT_TRUE(hasColourIn(networks, 40, 90, QColor(181, 199, 247)));

    ASSERT_EQ(runUishot({"wwan", "--out", out.path(), "--scale", "2"}), 0);
    EXPECT_EQ(QImage(out.filePath("available-networks@2x.png")).size(), networks.size() * 2);
}

TEST(Uishot, DockIsWrittenInEachStateOfTheRoad) {
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    ASSERT_EQ(runUishot({"dock", "--out", out.path(), "--scale", "2"}), 0);
    for (const char* state : {"no-device", "pin-asked", "registered", "connecting", "connected", "roaming", "error"}) {
        const QImage shot(out.filePath(QStringLiteral("dock-%1@2x.png").arg(QLatin1String(state))));
        ASSERT_FALSE(shot.isNull()) << state;
        EXPECT_GE(shot.width(), 902 * 2) << state;
        // The title bar's deep blue at the top.
        const QColor title = shot.pixelColor(shot.width() / 2, 10);
        EXPECT_LT(title.red(), 80) << state;
        EXPECT_GT(title.blue(), 90) << state;
    }
}

TEST(Uishot, RasterizesADrawingAtAGivenPixelSize) {
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    const QString drawing = QStringLiteral(PN_SOURCE_DIR "/operators/latam/images/pn.svg");
    for (int size : {16, 256}) {
        const QString path = out.filePath(QStringLiteral("icon-%1.png").arg(size));
        ASSERT_EQ(runUishot({"rasterize", drawing, path, "--size", QString::number(size)}), 0) << size;
        const QImage icon(path);
        EXPECT_EQ(icon.size(), QSize(size, size));
        // The corner outside the rounded plate stays transparent, the middle of the plate is drawn.
        EXPECT_EQ(icon.pixelColor(0, 0).alpha(), 0) << size;
        EXPECT_EQ(icon.pixelColor(size / 2, size / 8).alpha(), 255) << size;
    }
}

// Each scene of a command is written to a file of its own: two scenes of one
// name would leave only the last on disk.
TEST(Uishot, EveryScenePictureHasAFileOfItsOwn) {
    for (const char* command :
         {"dock", "expenses", "charts", "preferences", "sms", "contacts", "services", "favourites", "prepay", "hotspots", "news"}) {
        QTemporaryDir out;
        ASSERT_TRUE(out.isValid());
        QProcess uishot;
        uishot.start(QStringLiteral(UISHOT_PATH), {command, "--out", out.path()});
        ASSERT_TRUE(uishot.waitForFinished(60000)) << command;
        ASSERT_EQ(uishot.exitCode(), 0) << command;
        const QStringList written =
            QString::fromLocal8Bit(uishot.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        ASSERT_FALSE(written.isEmpty()) << command;
        for (const QString& path : written) EXPECT_EQ(written.count(path), 1) << qPrintable(path);
    }
}

TEST(Uishot, RefusesUnknownCommandsAndScales) {
    EXPECT_EQ(runUishot({"nonsense"}), 2);
    EXPECT_EQ(runUishot({"gallery", "--scale", "3"}), 2);
    EXPECT_EQ(runUishot({"rasterize", "a.svg", "a.png", "--size", "0"}), 2);
    EXPECT_EQ(runUishot({}), 2);
}

}  // namespace
