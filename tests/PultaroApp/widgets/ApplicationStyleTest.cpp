// The application's style: the toolbar's overflow arrows drawn here, so
// that a toolbar (the preferences window makes one at every start) loads no
// image-format plugin of Qt's.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QMainWindow>
#include <QPixmap>
#include <QToolBar>

#include "PultaroApp/widgets/theme/ApplicationStyle.h"

namespace {

bool imageFormatPluginMapped() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/imageformats/");
}

QApplication& application() {
    static int argc = 1;
    static char name[] = "widgets_style_test";
    static char* argv[] = {name, nullptr};
    static QApplication* const app = [] {
        auto* made = new QApplication(argc, argv);
        QApplication::setStyle(new pn::ApplicationStyle(QApplication::style()->name()));
        return made;
    }();
    return *app;
}

TEST(ApplicationStyle, AToolbarLoadsNoImageFormatPlugin) {
    application();
    ASSERT_FALSE(imageFormatPluginMapped());
    QMainWindow window;
    auto* toolbar = new QToolBar(&window);
    toolbar->addAction(QStringLiteral("General"));
    window.addToolBar(toolbar);
    window.resize(40, 200);
    window.show();
    QCoreApplication::processEvents();
    EXPECT_FALSE(imageFormatPluginMapped());
}

// Each arrow points where the hidden items lie, in the palette's button text colour.
TEST(ApplicationStyle, TheOverflowArrowsPointTheWayOfTheHiddenItems) {
    application();
    QWidget leftToRight;
    QWidget rightToLeft;
    rightToLeft.setLayoutDirection(Qt::RightToLeft);
    const struct {
        QStyle::StandardPixmap kind;
        const QWidget* widget;
        QPointF apex, open;  // in a unit square: where the arrows point, and the far side
    } cases[] = {
        {QStyle::SP_ToolBarHorizontalExtensionButton, &leftToRight, {0.72, 0.5}, {0.28, 0.5}},
        {QStyle::SP_ToolBarHorizontalExtensionButton, &rightToLeft, {0.28, 0.5}, {0.72, 0.5}},
        {QStyle::SP_ToolBarVerticalExtensionButton, &leftToRight, {0.5, 0.72}, {0.5, 0.28}},
    };
    constexpr int kSide = 32;
    for (const auto& c : cases) {
        const QIcon icon = QApplication::style()->standardIcon(c.kind, nullptr, c.widget);
        const QImage image = icon.pixmap(QSize(kSide, kSide)).toImage();
        ASSERT_EQ(image.size(), QSize(kSide, kSide));
        const QColor apex = image.pixelColor((c.apex * kSide).toPoint());
        EXPECT_GT(apex.alpha(), 200) << c.kind << " " << c.widget->layoutDirection();
        EXPECT_EQ(apex.rgb(), c.widget->palette().color(QPalette::ButtonText).rgb());
        EXPECT_EQ(image.pixelColor((c.open * kSide).toPoint()).alpha(), 0) << c.kind << " " << c.widget->layoutDirection();
    }
}

}  // namespace
