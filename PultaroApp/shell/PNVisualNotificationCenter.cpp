/*
 * Turns toast requests into windows and ends them by timer. A request either meets an open window
 * of its id or gets a new one; when its time is up, the id is released first and the window then
 * fades and closes. Open windows, close timers and fades are kept in three maps that must stay in
 * step, and a window's closing signal clears whatever entries it still has. Windows delete
 * themselves on closing, so the maps hold guarded pointers.
 */
#include "PultaroApp/shell/PNVisualNotificationCenter.h"

#include <QGuiApplication>
#include <QScreen>
#include <memory>

#include "PultaroApp/shell/PNVisualNotificationWindow.h"
#include "PultaroApp/shell/ToastPlacement.h"
#include "PultaroApp/shell/contracts/ToastRequests.h"
#include "logcore/LCLogMacros.h"
#include "platform/notifications/NotificationCenter.h"

PNVisualNotificationCenter::PNVisualNotificationCenter(platform::NotificationCenter& center,
                                                       platform::Scheduler& scheduler,
                                                       std::function<QRect()> visibleFrame, QObject* parent)
    : QObject(parent), center_(center), scheduler_(scheduler), visibleFrame_(std::move(visibleFrame)) {
    // The default looks up the screen at each placement, so a change of primary screen counts for
    // the next toast.
    if (!visibleFrame_) {
        visibleFrame_ = [] {
            const QScreen* screen = QGuiApplication::primaryScreen();
            return screen ? screen->availableGeometry() : QRect();
        };
    }
    center_.addObserver(this, kPNVislNotification, {},
                        [this](const platform::Notification& note) { displayNotification(note); });
}

PNVisualNotificationCenter::~PNVisualNotificationCenter() {
    // The timer callbacks use this object, so they are cancelled here. A window is either open or
    // fading, never in both maps, so none is deleted twice.
    for (const auto& [id, timer] : closeTimers_) scheduler_.cancel(timer);
    // A fading toast goes with its fade, as the open ones do.
    for (const auto& [timer, window] : fadeTimers_) {
        scheduler_.cancel(timer);
        delete window.data();
    }
    for (const auto& [id, window] : activeWindows_) delete window.data();
}

void PNVisualNotificationCenter::displayNotification(const platform::Notification& note) {
    const QVariantMap& info = note.userInfo;
    const QString id = info.value(pn::kToastIdKey).toString();
    const bool refresh = info.value(pn::kToastRefreshMessageKey).toBool();
    const QString message = info.value(pn::kToastMessageKey).toString();
    const bool permanent = info.value(pn::kToastPermanentKey).toBool();

    // An entry whose window is already gone counts as not open. A repeat does not restart the
    // close timer.
    if (const auto open = activeWindows_.find(id); open != activeWindows_.end() && open->second) {
        if (refresh && !message.isNull()) open->second->setMessage(message);
        return;
    }
    // The size is needed for placement before the window exists; the window takes its own size
    // from the same picture, so the two agree.
    const pn::KVImage background = PNVisualNotificationWindow::backgroundFor(note);
    const QSize size = background ? background.size().toSize() : PNVisualNotificationWindow::kPlainSize;
    // The place is worked out before the window enters the map, so it does not have to avoid
    // itself.
    auto* window = new PNVisualNotificationWindow(newNotificationRectForSize(size), note);
    activeWindows_[id] = window;
    connect(window, &PNVisualNotificationWindow::closing, this, [this, window] {
        // Searched by window and not by id: a fading toast has given up its id, which a newer
        // toast may now hold, and that entry must stay.
        for (auto it = activeWindows_.begin(); it != activeWindows_.end();) {
            if (it->second == window) {
                LC_LOG_VERBOSE("Removing wkey %s", it->first.toUtf8().constData());
                // Copied because erasing the entry destroys the key, which forget still needs.
                const QString key = it->first;
                it = activeWindows_.erase(it);
                forget(key);
            } else {
                ++it;
            }
        }
    });
    window->show();
    window->raise();
    // The callback drops its own entry first, so removeWindowWithKey finds no timer left to
    // cancel.
    if (!permanent) closeTimers_[id] = scheduler_.after(kCloseDelay, [this, id] {
        closeTimers_.erase(id);
        removeWindowWithKey(id);
    });
}

// The close timer belongs to the window it was started for: a later toast of
// the same id gets its own full time.
void PNVisualNotificationCenter::forget(const QString& id) {
    if (const auto timer = closeTimers_.find(id); timer != closeTimers_.end()) {
        scheduler_.cancel(timer->second);
        closeTimers_.erase(timer);
    }
}

void PNVisualNotificationCenter::removeWindowWithKey(const QString& id) {
    const auto open = activeWindows_.find(id);
    if (open == activeWindows_.end()) return;
    QPointer<PNVisualNotificationWindow> window = open->second;
    // Released before the fade starts: a request for this id during the fade opens a new window
    // instead of being swallowed by the one going away.
    activeWindows_.erase(open);
    forget(id);
    if (!window) return;
    fadeOut(window);
}

// Lowers the window's opacity from 1 to 0 over kFadeMilliseconds, slowly at
// first (a quadratic ease-in), then closes it. A window closed meanwhile
// (its close box) ends its fade.
void PNVisualNotificationCenter::fadeOut(PNVisualNotificationWindow* window) {
    constexpr int steps = kFadeMilliseconds / static_cast<int>(kFadeStep.count());
    // The callback needs its own timer id, which is known only once every() has returned, so both
    // share this holder.
    auto timer = std::make_shared<platform::TimerId>(0);
    auto step = std::make_shared<int>(0);
    *timer = scheduler_.every(kFadeStep, [this, guarded = QPointer<PNVisualNotificationWindow>(window), timer, step] {
        const QPointer<PNVisualNotificationWindow> fading = guarded;
        // With 30 steps, step 15 gives progress 0.5 and opacity 0.75; step 30 gives 1.0 and falls
        // through to the end.
        const double progress = static_cast<double>(++*step) / steps;
        if (fading && fading->isVisible() && progress < 1.0) {
            fading->setWindowOpacity(1.0 - progress * progress);
            return;
        }
        // Reached after the last step or once the window is closed or hidden. The local pointer is
        // used from here on, so nothing captured is read after the cancel.
        fadeTimers_.erase(*timer);
        scheduler_.cancel(*timer);
        if (fading && fading->isVisible()) fading->close();
    });
    fadeTimers_.emplace(*timer, window);
}

// Fading toasts are no longer in the map, so their places do not count as taken.
QRect PNVisualNotificationCenter::newNotificationRectForSize(QSize size) const {
    std::vector<QRect> open;
    for (const auto& [id, window] : activeWindows_)
        if (window) open.push_back(window->geometry());
    return newToastRect(size, open, visibleFrame_());
}
