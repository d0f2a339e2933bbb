/*
 * Acts as an event filter on Show events: a window's first showing places it near the dock, a
 * later one only brings it back onto the screen. A property on the window tells the two cases
 * apart, while placed_ remembers the windows that a new one has to step past. Events are only
 * observed here and go on to their receivers.
 */
#include "PultaroApp/shell/OpenedWindowPlacement.h"

#include <QEvent>
#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <algorithm>

#include "PultaroApp/widgets/drawing/DrawingAdditions.h"
#include "PultaroApp/widgets/drawing/WindowPlacement.h"

namespace pn {

OpenedWindowPlacement::OpenedWindowPlacement(std::function<QWidget*()> dock, QObject* parent)
    : QObject(parent), dock_(std::move(dock)) {}

bool OpenedWindowPlacement::placesWindow(const QWidget& window) const {
    if (!window.isWindow()) return false;
    const Qt::WindowType type = window.windowType();
    // Pop-ups, tool tips and splash screens also count as windows for isWindow(), so the exact
    // type is compared.
    if (type != Qt::Window && type != Qt::Dialog && type != Qt::Tool) return false;
    // Frameless windows (the dock, the toasts) place themselves.
    if (window.windowFlags().testFlag(Qt::FramelessWindowHint)) return false;
    QWidget* dock = dock_ ? dock_() : nullptr;
    if (&window == dock) return false;
    // A sheet or an alert of another window opens over that window.
    const QWidget* owner = window.parentWidget();
    // Before the dock exists, a window without a parent still passes, while one with a parent
    // fails because its owner's window is never null.
    return owner == nullptr || owner->window() == dock;
}

bool OpenedWindowPlacement::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Show || !watched->isWidgetType()) return false;
    auto* window = static_cast<QWidget*>(watched);
    if (!placesWindow(*window)) return false;
    if (window->property(kPlacedNearOpenerProperty).toBool()) {
        keepOnScreen(window);
    } else {
        // Set before the placement, so that a further Show event takes the keepOnScreen branch and
        // does not move the window again.
        window->setProperty(kPlacedNearOpenerProperty, true);
        std::vector<QRect> open;
        for (const QPointer<QWidget>& other : placed_)
            if (other && other != window && other->isVisible()) open.push_back(other->frameGeometry());
        // Windows destroyed since the last placement left null pointers behind; dropping them
        // keeps the list from growing for the whole run.
        placed_.erase(std::remove_if(placed_.begin(), placed_.end(), [](const auto& gone) { return gone.isNull(); }),
                      placed_.end());
        placed_.emplace_back(window);
        // The frames are captured by value, so a repeated placement steps past the same set of
        // windows. The dock is held by a guarded pointer because it may be gone by then.
        placeNowAndOnceFramed(window, [window, dock = QPointer<QWidget>(dock_ ? dock_() : nullptr), open] {
            placeNear(window, dock, open);
        });
    }
    return false;
}

}  // namespace pn
