#pragma once
// Where a window opens: wholly inside the usable area of the screen, next to
// the window that opened it (the dock), never over it when there is room
// beside it. Without a window manager nothing else places a window, and
// with one a window as tall as the SMS window still opens with its bottom
// off a laptop's screen. The rule is pure; placeNear() applies it.

#include <QRect>
#include <QSize>

class QWidget;

namespace pn {

// The frame a window of `size` (its frame size) takes near `anchor` (the
// opener's frame) inside `area`. A window larger than the area is cut to
// it. Tried in turn, each slid along the anchor's side only as far as the
// area needs: right of the anchor, left of it, below, above. When none fits
// without covering the anchor, the window is centred on the anchor and
// moved as little as the area needs. An empty anchor centres it in the area.
QRect placementNear(const QRect& area, const QRect& anchor, const QSize& size);

// The tallest the window's contents may be on its screen (the primary one
// before it shows): the screen's usable height less the window's frame, or
// less room for a title bar while a window manager has not framed it yet.
int tallestContentHeight(const QWidget& window);

// Places the window near `anchor` (shown or not: without one, or with one
// hidden, the window is centred on the screen's area) on the screen the
// anchor is on, the primary one otherwise; a window larger than the area is
// resized to it.
void placeNear(QWidget* window, const QWidget* anchor);

}  // namespace pn
