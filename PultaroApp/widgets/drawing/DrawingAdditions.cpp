/*
 * Builds outline paths, paints an inner shadow, picks fonts, and places menus and windows. The
 * path builders only return geometry, so the caller chooses how to fill or stroke it. The window
 * helpers do nothing for a null window, and placeOver builds on keepOnScreen to correct the
 * position it has centred.
 */
#include "PultaroApp/widgets/drawing/DrawingAdditions.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

#include <QAbstractButton>
#include <QFontDatabase>
#include <QFontInfo>
#include <QMenu>
#include <QWidget>
#include <QtMath>
#include <algorithm>
#include <cmath>

namespace pn {

QPainterPath roundedRectPath(const QRectF& rect, qreal radius, unsigned corners) {
    QPainterPath path;
    // The negated tests also turn away a NaN size.
    if (!(rect.width() > 0) || !(rect.height() > 0)) return path;
    // A 100 by 10 rectangle with radius 8 gets 5, and a radius that isn't finite counts as 0.
    const qreal r = std::clamp(std::isfinite(radius) ? radius : 0.0, 0.0, std::min(rect.width(), rect.height()) / 2);
    const qreal x = rect.x(), y = rect.y(), w = rect.width(), h = rect.height();
    const auto radiusAt = [&](unsigned bit) { return (corners & bit) ? r : 0.0; };
    const qreal tl = radiusAt(TopLeft), tr = radiusAt(TopRight), br = radiusAt(BottomRight), bl = radiusAt(BottomLeft);
    // Clockwise on screen; Qt's arc angles count counter-clockwise from 3 o'clock.
    path.moveTo(x + tl, y);
    path.lineTo(x + w - tr, y);
    if (tr > 0) path.arcTo(QRectF(x + w - 2 * tr, y, 2 * tr, 2 * tr), 90, -90);
    path.lineTo(x + w, y + h - br);
    if (br > 0) path.arcTo(QRectF(x + w - 2 * br, y + h - 2 * br, 2 * br, 2 * br), 0, -90);
    path.lineTo(x + bl, y + h);
    if (bl > 0) path.arcTo(QRectF(x, y + h - 2 * bl, 2 * bl, 2 * bl), 270, -90);
    path.lineTo(x, y + tl);
    if (tl > 0) path.arcTo(QRectF(x, y, 2 * tl, 2 * tl), 180, -90);
    path.closeSubpath();
    return path;
}

QPainterPath platePath(const QRectF& rect) {
    QPainterPath path;
    if (!(rect.height() > 0) || !(rect.width() >= 0)) return path;
    const qreal r = rect.height() / 2;
    // Runs counter-clockwise: the left half circle downwards, the bottom edge that arcTo adds to
    // reach the next arc, the right half circle upwards, and the top edge from closeSubpath.
    path.moveTo(rect.x() + r, rect.y());
    path.arcTo(QRectF(rect.x(), rect.y(), 2 * r, 2 * r), 90, 180);
    path.arcTo(QRectF(rect.right() - 2 * r, rect.y(), 2 * r, 2 * r), 270, 180);
    path.closeSubpath();
    return path;
}

QPainterPath buttonPath(const QRectF& rect) { return roundedRectPath(rect, 4.3); }

void fillWithInnerShadow(QPainter& painter, const QPainterPath& path, const QColor& colour, qreal blurRadius,
                         QPointF offset) {
    if (path.isEmpty()) return;
    painter.save();
    // Set before translate, so an offset shifts the strokes while the clip stays on the path. The
    // clip also cuts off whatever part of a stroke falls outside.
    painter.setClipPath(path, Qt::IntersectClip);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    // Strokes of the outline, widest and faintest first: a soft band inside the edge.
    const int steps = std::clamp(qCeil(std::max(blurRadius, 0.0) * 2) + 1, 1, 12);
    // A blur of 3 gives 7 strokes, from 6.5 wide down to about 1.4, each with 1.6 / 7 of the
    // colour's alpha. They overlap, so the shade deepens towards the edge.
    QColor layer = colour;
    layer.setAlphaF(colour.alphaF() / steps * 1.6);
    painter.translate(offset);
    for (int i = steps; i >= 1; --i) {
        painter.setPen(QPen(layer, 2.0 * i * std::max(blurRadius, 0.5) / steps + 0.5));
        painter.drawPath(path);
    }
    painter.restore();
}

QFont systemFontOfSize(qreal size, bool bold) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    // QFont needs a pixel size above 0, hence the floor of 1: 0.2 becomes 1, 12.5 becomes 13, and
    // NaN or infinity falls back to 13.
    font.setPixelSize(std::max(1, qRound(std::isfinite(size) ? size : 13)));
    font.setBold(bold);
    return font;
}

QFont createSecureFont(const QString& family, qreal size, bool bold) {
    // Checked first because QFont quietly substitutes another font for a missing family.
    if (!family.isEmpty() && QFontDatabase::hasFamily(family)) {
        QFont font(family);
        font.setPixelSize(std::max(1, qRound(std::isfinite(size) ? size : 13)));
        font.setBold(bold);
        return font;
    }
    return systemFontOfSize(size, bold);
}

void setTextColor(QAbstractButton* button, const QColor& colour) {
    if (!button) return;
    QPalette palette = button->palette();
    // Without a colour group, setColor writes the active, inactive and disabled groups alike, so a
    // disabled title gets this colour too.
    palette.setColor(QPalette::ButtonText, colour);
    palette.setColor(QPalette::WindowText, colour);
    button->setPalette(palette);
    button->update();
}

QPoint popUpMenuPosition(const QWidget* view, bool pullsDown) {
    if (!view) return {};
    return view->mapToGlobal(QPoint(0, pullsDown ? view->height() : 0));
}

void popUpMenu(QMenu* menu, QWidget* view, bool pullsDown) {
    if (!menu || !view) return;
    menu->popup(popUpMenuPosition(view, pullsDown));
}

void centerRelativeTo(QWidget* window, const QWidget* other) {
    if (!window) return;
    QPoint origin(391, 232);
    if (other) {
        const QRect frame = other->frameGeometry();
        if (frame.x() >= 30 && frame.y() >= 30) {
            // A 400 by 300 window over an 800 by 600 frame at (100, 100) goes to (300, 250).
            origin = QPoint(frame.x() + frame.width() / 2 - window->width() / 2,
                            frame.y() + frame.height() / 2 - window->height() / 2);
        }
    }
    window->move(origin);
}

void keepOnScreen(QWidget* window) {
    if (!window) return;
    QScreen* screen = QGuiApplication::screenAt(window->geometry().center());
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    // QRect::right() is the last column inside, hence the + 1 below. On an area 1920 wide starting
    // at 0, a 400-wide frame at 1700 moves to 1520.
    const QRect area = screen->availableGeometry();
    const QRect frame = window->frameGeometry();
    // A window larger than the area keeps its top left corner visible.
    const int x = std::max(area.left(), std::min(frame.x(), area.right() + 1 - frame.width()));
    const int y = std::max(area.top(), std::min(frame.y(), area.bottom() + 1 - frame.height()));
    window->move(window->pos() + QPoint(x - frame.x(), y - frame.y()));
}

void placeOver(QWidget* window, const QWidget* over) {
    if (!window) return;
    if (over && over->isVisible()) {
        const QRect frame = window->frameGeometry();
        window->move(window->pos() + over->frameGeometry().center() - frame.center());
    }
    // Runs last, since centring over a window near the edge can push this one off the screen.
    keepOnScreen(window);
}

void showInFront(QWidget* window) {
    if (!window) return;
    // Clears only the minimised bit, so a maximised window comes back maximised.
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}

}  // namespace pn
