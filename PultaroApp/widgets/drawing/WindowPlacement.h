#pragma once
// Where a window opens: wholly inside the usable area of the screen, next to
// the window that opened it (the dock), never over it when there is room
// beside it, and not at the very place of a window already open there.
// Without a window manager nothing else places a window, and with one a
// window as tall as the SMS window still opens with its bottom off a
// laptop's screen. The rule places the frame (the window manager's title bar
// and borders around the contents) and is pure; placeNear(), placeBeside()
// and keepBeside() apply it.

#include <QMargins>
#include <QRect>
#include <QSize>
#include <functional>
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

// The same rule for a window whose contents are `contents` in a `frame`:
// the frame is placed (its minimum is the contents' `room.minimum` with the
// frame; `room.open` are frames), and the contents' rectangle answered.
QRect contentsPlacementNear(const QRect& area, const QRect& anchor, const QSize& contents, const QMargins& frame,
                            const PlacementRoom& room = {});

// The tallest the window's contents may be on its screen (the primary one
// before it shows): the screen's usable height less the window's frame, or
// less room for a title bar while a window manager has not framed it yet.
int tallestContentHeight(const QWidget& window);

// Places the window near `anchor` (shown or not: without one, or with one
// hidden, the window is centred on the screen's area) on the screen the
// anchor is on, the primary one otherwise, past the `open` windows' frames;
// a window larger than the room it gets is resized to it. Its frame counts
// as far as it is known yet (see placeNowAndOnceFramed).
void placeNear(QWidget* window, const QWidget* anchor, const std::vector<QRect>& open = {});

// Runs `place` now and, when the window is not on the screen yet, once more
// when it first is: a window manager frames a window only once it is mapped,
// so a placement before then could not count the frame. A later call for
// the same window replaces the `place` still waiting.
void placeNowAndOnceFramed(QWidget* window, std::function<void()> place);

// After a shown window changed its size (a preferences pane switched): left
// where it is while its frame lies wholly on the screen and clear of
// `anchor`, else placed near the anchor again (placeNear), cut to the room
// beside it rather than over it. Without a shown anchor it is kept on the
// screen.
void keepBeside(QWidget* window, const QWidget* anchor);

// Set on a window once its first placement is done, so that no other rule
// places it again when it shows.
inline constexpr char kPlacedNearOpenerProperty[] = "pn.placedNearOpener";

// Places a dialog of `opener` (the dock's first-launch notice and PIN
// dialog) beside it, once more when it first shows framed, and, while the
// dialog shows, again each time the opener moves or changes size: a window
// manager places the opener only once it is mapped, so its first position
// need not be its last. A dialog the user moved stays where it was put.
void placeBeside(QWidget* window, QWidget* opener);

}  // namespace pn
