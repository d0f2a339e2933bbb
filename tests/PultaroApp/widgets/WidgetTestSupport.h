/*
 * Sets up and tears down the global state widget tests depend on, and turns widgets and pictures
 * into images whose pixels can be checked. The fixture installs a shared theme and scheduler
 * before each test and takes both away afterwards, so nothing global points into a finished
 * fixture. A test typically writes pictures, renders at some scale, reads a pixel and matches its
 * colour with a tolerance.
 */
#pragma once
// What the widget kit's tests share: an application object, a theme over a
// temporary resources folder with pictures the test writes, renders of
// widgets and pixel comparisons.

#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QWidget>
#include <memory>

#include "PultaroApp/widgets/WidgetScheduler.h"
#include "PultaroApp/widgets/theme/KVThemeManager.h"
#include "platform/scheduler/FakeScheduler.h"

inline void ensureApplication() {
    // QApplication keeps references to argc and argv, so they are static to outlive this call.
    static int argc = 1;
    static char name[] = "widgets_test";
    static char* argv[] = {name, nullptr};
    if (!qApp) new QApplication(argc, argv);
}

// A theme of the zone over a temporary images folder; also the widget
// scheduler in virtual time.
class ThemeFixture : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { ensureApplication(); }
    void SetUp() override {
        ASSERT_TRUE(resources.isValid());
        // Neither QImage::save nor QFile creates missing folders, so writePicture needs this one
        // first.
        QDir(resources.path()).mkpath(QStringLiteral("images"));
        useTheme(QStringLiteral("latam"));
        pn::setWidgetScheduler(&scheduler);
    }
    void TearDown() override {
        // The scheduler is a member of the fixture and dies with it, so the global pointer is
        // cleared first.
        pn::setWidgetScheduler(nullptr);
        pn::KVThemeManager::installShared(nullptr);
    }
    void useTheme(const QString& zone, const QString& subZone = {}) {
        pn::ThemeSettings settings;
        settings.zone = zone;
        settings.subZone = subZone;
        settings.resourcesDirectory = resources.path();
        // The lambdas read the members when called, so a test can flip connected or germanZone
        // after the theme is installed.
        settings.isConnected = [this] { return connected; };
        settings.isDE = [this] { return germanZone; };
        pn::KVThemeManager::installShared(std::make_unique<pn::KVThemeManager>(settings));
    }
    // A picture file: a rectangle of one colour (SVG), or a PNG of it.
    void writePicture(const QString& fileName, const QColor& colour, int width = 20, int height = 20) {
        const QString path = resources.path() + QStringLiteral("/images/") + fileName;
        if (fileName.endsWith(QLatin1String(".png"))) {
            QImage image(width, height, QImage::Format_ARGB32);
            image.fill(colour);
            // A failed ASSERT here returns from this helper only; the calling test runs on.
            ASSERT_TRUE(image.save(path));
            return;
        }
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Each arg() replaces every occurrence of the lowest marker, so width and height fill both
        // elements. name() gives #rrggbb, so an SVG drops the colour's alpha while a PNG keeps it.
        file.write(QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%2\">"
                                  "<rect width=\"%1\" height=\"%2\" fill=\"%3\"/></svg>")
                       .arg(width)
                       .arg(height)
                       .arg(colour.name())
                       .toUtf8());
    }

    QTemporaryDir resources;
    platform::FakeScheduler scheduler;
    bool connected = false;
    bool germanZone = false;
};

inline QImage renderWidget(QWidget& widget, qreal scale = 1.0) {
    // The size is in device pixels, rounded: 25x25 at scale 1.5 gives 38x38.
    QImage image((QSizeF(widget.size()) * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(scale);
    // Without DrawWindowBackground, areas the widget doesn't paint itself stay transparent.
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

inline QImage renderImage(const pn::KVImage& picture, qreal scale = 1.0) {
    return picture.render(scale).convertToFormat(QImage::Format_ARGB32);
}

// Colours equal within a few steps per channel (antialiasing, rounding).
MATCHER_P2(NearColor, expected, tolerance, "") {
    const QColor actual(arg);
    const bool near = std::abs(actual.red() - expected.red()) <= tolerance &&
                      std::abs(actual.green() - expected.green()) <= tolerance &&
                      std::abs(actual.blue() - expected.blue()) <= tolerance &&
                      std::abs(actual.alpha() - expected.alpha()) <= tolerance;
    if (!near) *result_listener << "is " << actual.name(QColor::HexArgb).toStdString();
    return near;
}

// Coordinates are device pixels: logical (5, 5) at scale 2 is read at (10, 10).
inline QColor pixel(const QImage& image, int x, int y) { return image.pixelColor(x, y); }
