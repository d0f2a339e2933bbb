#pragma once
// Small drawing and window helpers the widgets and windows share: rounded
// rectangles with chosen corners, the stadium plate, an inner shadow, fonts
// that never fail, recolouring a button's title, popping a menu up over a
// view, centring a window on another and bringing one to the front.

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>
#include <QString>

class QAbstractButton;
class QMenu;
class QWidget;

namespace pn {

// Corner bits, as seen on screen.
enum Corner : unsigned { TopLeft = 1, BottomLeft = 2, TopRight = 4, BottomRight = 8, AllCorners = 15 };

// The radius is limited to half the shorter side; a corner without its bit is square.
QPainterPath roundedRectPath(const QRectF& rect, qreal radius, unsigned corners = AllCorners);
// A stadium (half circles at both ends); empty for a height of 0 or less.
QPainterPath platePath(const QRectF& rect);
// A rounded rectangle of radius 4.3.
QPainterPath buttonPath(const QRectF& rect);

// A shadow along the inside edge of the filled path.
void fillWithInnerShadow(QPainter& painter, const QPainterPath& path, const QColor& colour, qreal blurRadius,
                         QPointF offset = {});

// The family at `size` points (one point is one logical pixel), bold or not;
// the (bold) system font of that size when the family does not exist.
QFont createSecureFont(const QString& family, qreal size, bool bold);
// The system font at `size` points.
QFont systemFontOfSize(qreal size, bool bold = false);

// The colour every title of the button is drawn in.
void setTextColor(QAbstractButton* button, const QColor& colour);

// Opens the menu over the view (pop-up) or under it (pull-down); returns at
// once, the chosen item's action runs as usual. The menu is not changed.
QPoint popUpMenuPosition(const QWidget* view, bool pullsDown);
void popUpMenu(QMenu* menu, QWidget* view, bool pullsDown);

// Centres the window on `other`; with no other window, or one whose origin
// lies below 30 on either axis, puts it at (391, 232). The size stays.
void centerRelativeTo(QWidget* window, const QWidget* other);

// Moves the window, size kept, so that it lies inside the usable area of
// the screen under its centre (the primary screen when none is): without a
// window manager nothing else keeps it from opening off the screen.
void keepOnScreen(QWidget* window);

// Centres the window, at its present size, over `over` when that window is
// shown, then keeps it on the screen. Without a window manager nothing
// else places a dialog: it would open at the screen's corner.
void placeOver(QWidget* window, const QWidget* over);

// Shows the window in front of the others and makes it the active one; a
// minimised window comes back first (showing and raising it leaves it
// minimised). Every window the dock opens comes forward through here.
void showInFront(QWidget* window);

}  // namespace pn
