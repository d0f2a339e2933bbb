#include "PultaroApp/widgets/drawing/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <array>

namespace pn {

namespace {

constexpr int kGap = 8;  // between the opener and the window
// A window manager's title bar and borders, before the window has them.
constexpr int kFrameAllowance = 40;

// The start moved into [low, high - length], the low end winning when the length does not fit.
int slideInto(int start, int length, int low, int high) { return std::max(low, std::min(start, high - length)); }

}  // namespace

QRect placementNear(const QRect& area, const QRect& anchor, const QSize& size) {
    const QSize fitted(std::min(size.width(), area.width()), std::min(size.height(), area.height()));
    const int areaRight = area.x() + area.width();
    const int areaBottom = area.y() + area.height();
    const auto inside = [&](QRect frame) {
        frame.moveLeft(slideInto(frame.x(), frame.width(), area.x(), areaRight));
        frame.moveTop(slideInto(frame.y(), frame.height(), area.y(), areaBottom));
        return frame;
    };
    const auto centredOn = [&](const QRect& on) {
        return QRect(on.x() + on.width() / 2 - fitted.width() / 2, on.y() + on.height() / 2 - fitted.height() / 2,
                     fitted.width(), fitted.height());
    };
    if (anchor.isEmpty()) return inside(centredOn(area));

    const int anchorRight = anchor.x() + anchor.width();
    const int anchorBottom = anchor.y() + anchor.height();
    const std::array<QRect, 4> beside = {
        QRect(QPoint(anchorRight + kGap, anchor.y()), fitted),                     // right
        QRect(QPoint(anchor.x() - kGap - fitted.width(), anchor.y()), fitted),     // left
        QRect(QPoint(anchor.x(), anchorBottom + kGap), fitted),                    // below
        QRect(QPoint(anchor.x(), anchor.y() - kGap - fitted.height()), fitted),    // above
    };
    for (std::size_t side = 0; side < beside.size(); ++side) {
        QRect frame = beside[side];
        // Slid along the anchor's side only: across it would cover the anchor.
        if (side < 2)
            frame.moveTop(slideInto(frame.y(), frame.height(), area.y(), areaBottom));
        else
            frame.moveLeft(slideInto(frame.x(), frame.width(), area.x(), areaRight));
        if (area.contains(frame) && !frame.intersects(anchor)) return frame;
    }
    return inside(centredOn(anchor));
}

int tallestContentHeight(const QWidget& window) {
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen) return QWIDGETSIZE_MAX;
    const int frame = window.frameGeometry().height() - window.height();
    return screen->availableGeometry().height() - (frame > 0 ? frame : kFrameAllowance);
}

void placeNear(QWidget* window, const QWidget* anchor) {
    if (!window) return;
    const bool anchored = anchor && anchor->isVisible();
    QScreen* screen = anchored ? anchor->screen() : nullptr;
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    // The frame around the window's contents, as far as it is known yet.
    const QRect frame = window->frameGeometry();
    const QSize margins = frame.size() - window->size();
    const QRect placed = placementNear(area, anchored ? anchor->frameGeometry() : QRect(), frame.size());
    if (placed.size() != frame.size()) window->resize(placed.size() - margins);
    window->move(window->pos() + placed.topLeft() - frame.topLeft());
}

}  // namespace pn
