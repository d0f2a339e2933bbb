/*
 * Passes standard icons through to the base style, except for the two toolbar extension icons,
 * which it answers with an icon engine that draws them as vector paths. The colour and direction
 * are settled when the icon is asked for and stored in the engine. From then on the engine paints
 * at whatever size is requested, directly or through a pixmap.
 */
#include "PultaroApp/widgets/theme/ApplicationStyle.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStyleOption>
#include <QWidget>

namespace pn {

namespace {

// Two chevrons pointing the way the hidden items lie: to the right (left in
// a right-to-left layout) for a horizontal toolbar, down for a vertical one.
class OverflowArrowsEngine final : public QIconEngine {
  public:
    enum class Towards { Right, Left, Down };
    OverflowArrowsEngine(Towards towards, QColor colour) : towards_(towards), colour_(colour) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        const qreal side = std::min(rect.width(), rect.height());
        if (side <= 0) return;
        QPainterPath arrows;
        // In a unit square, pointing right.
        for (const qreal x : {0.2, 0.5}) {
            arrows.moveTo(x, 0.25);
            arrows.lineTo(x + 0.25, 0.5);
            arrows.lineTo(x, 0.75);
        }
        QTransform place;
        // Centres the square: in a 40 by 20 rectangle the side is 20 and the arrows start 10 to
        // the right.
        place.translate(rect.x() + (rect.width() - side) / 2, rect.y() + (rect.height() - side) / 2);
        place.scale(side, side);
        // The transform call written last acts first on a point. Left turns (x, y) into (1 - x,
        // y); down turns it into (1 - y, x), so the tip (0.45, 0.5) lands on (0.5, 0.45).
        if (towards_ == Towards::Left) place.translate(1, 0).scale(-1, 1);
        if (towards_ == Towards::Down) place.translate(1, 0).rotate(90);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        QColor colour = colour_;
        if (mode == QIcon::Disabled) colour.setAlphaF(colour.alphaF() * 0.4);
        painter->setPen(QPen(colour, std::max(1.0, side / 8), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter->setBrush(Qt::NoBrush);
        // The path is mapped rather than the painter scaled, so the pen width is not multiplied by
        // side.
        painter->drawPath(place.map(arrows));
        painter->restore();
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        if (size.isEmpty()) return {};
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels, so it is cleared first.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        paint(&painter, image.rect(), mode, state);
        // Painting must end before the image is handed over.
        painter.end();
        return QPixmap::fromImage(std::move(image));
    }

    QIconEngine* clone() const override { return new OverflowArrowsEngine(towards_, colour_); }

  private:
    Towards towards_;
    QColor colour_;
};

}  // namespace

ApplicationStyle::ApplicationStyle(const QString& baseStyleName) : QProxyStyle(baseStyleName) {}

QIcon ApplicationStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption* option,
                                     const QWidget* widget) const {
    if (standardIcon != SP_ToolBarHorizontalExtensionButton && standardIcon != SP_ToolBarVerticalExtensionButton)
        return QProxyStyle::standardIcon(standardIcon, option, widget);
    // The widget's palette wins, then the option's, then the application's; the direction follows
    // the same order.
    const QPalette palette = widget ? widget->palette() : option ? option->palette : QApplication::palette();
    const Qt::LayoutDirection direction =
        widget ? widget->layoutDirection() : option ? option->direction : QApplication::layoutDirection();
    using Towards = OverflowArrowsEngine::Towards;
    const Towards towards = standardIcon == SP_ToolBarVerticalExtensionButton ? Towards::Down
                            : direction == Qt::RightToLeft                     ? Towards::Left
                                                                                : Towards::Right;
    // QIcon takes ownership of the engine.
    return QIcon(new OverflowArrowsEngine(towards, palette.color(QPalette::ButtonText)));
}

}  // namespace pn
