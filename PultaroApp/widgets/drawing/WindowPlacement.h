#pragma once
// Where a window opens: wholly inside the usable area of the screen, next to
// the window that opened it (the dock), never over it when there is room
// beside it, and not at the very place of a window already open there.
// Without a window manager nothing else places a window, and with one a
// window as tall as the SMS window still opens with its bottom off a
// laptop's screen. The rule is pure; placeNear() and placeBeside() apply it.

#include <QRect>
#include <QSize>
#include <vector>

class QWidget;

namespace pn {

// What the rule weighs besides the window's size.
struct PlacementRoom {
    // The least the window may be cut to so that it fits beside the anchor
    // rather than over it; a side of 0 is never cut.
    QSize minimum;
    // The frames of the windows already open near the anchor: a window is
    // stepped down and to the right past any whose place it would take.
    std::vector<QRect> open;
};

// The frame a window of `size` (its frame size) takes near `anchor` (the
// opener's frame) inside `area`. A window larger than the area is cut to
// it. Tried in turn, each slid along the anchor's side only as far as the
// area needs: right of the anchor, left of it, below, above; then the same
// sides again with the window cut to the room there, no smaller than its
// minimum. When none fits without covering the anchor, the window is
// centred on the anchor and moved as little as the area needs. An empty
// anchor centres it in the area. The place found is then stepped past the
// open windows, as far as it still fits beside the anchor (or in the area).
QRect placementNear(const QRect& area, const QRect& anchor, const QSize& size, const PlacementRoom& room = {});

// The tallest the window's contents may be on its screen (the primary one
// before it shows): the screen's usable height less the window's frame, or
// less room for a title bar while a window manager has not framed it yet.
int tallestContentHeight(const QWidget& window);

// Places the window near `anchor` (shown or not: without one, or with one
// hidden, the window is centred on the screen's area) on the screen the
// anchor is on, the primary one otherwise, past the `open` windows' frames;
// a window larger than the room it gets is resized to it.
void placeNear(QWidget* window, const QWidget* anchor, const std::vector<QRect>& open = {});

// Set on a window once its first placement is done, so that no other rule
// places it again when it shows.
inline constexpr char kPlacedNearOpenerProperty[] = "pn.placedNearOpener";

// Places a dialog of `opener` (the dock's first-launch notice and PIN
// dialog) beside it and, while the dialog shows, again each time the opener
// moves or changes size: a window manager places the opener only once it is
// mapped, so its first position need not be its last. A dialog the user
// moved stays where it was put.
void placeBeside(QWidget* window, QWidget* opener);

}  // namespace pn
