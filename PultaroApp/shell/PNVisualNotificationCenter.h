#pragma once
// Shows the toasts that any part of the application asks for with
// "PNVislNotification": one window per toast id, placed by ToastPlacement,
// gone after 5.0 s (with a 1.5 s fade) unless permanent. A repeat of an open
// id changes nothing, except that a toast asking for it takes the repeat's
// message. Main thread only.

#include <QObject>
#include <QPointer>
#include <functional>
#include <map>

#include "platform/notifications/Notification.h"
#include "platform/scheduler/Scheduler.h"

namespace platform {
class NotificationCenter;
}
class PNVisualNotificationWindow;

class PNVisualNotificationCenter final : public QObject {
    Q_OBJECT
  public:
    static constexpr platform::Duration kCloseDelay{5000};
    static constexpr int kFadeMilliseconds = 1500;
    // The fade's step: a visible fade at the dock's progress tick, not the
    // display's rate, so a fading toast wakes the application 30 times and
    // not about 90.
    static constexpr platform::Duration kFadeStep{50};

    // `visibleFrame` answers the screen's area for toasts (the primary
    // screen's available geometry when unset; all zero without a screen).
    PNVisualNotificationCenter(platform::NotificationCenter& center, platform::Scheduler& scheduler,
                               std::function<QRect()> visibleFrame = {}, QObject* parent = nullptr);
    ~PNVisualNotificationCenter() override;

    void displayNotification(const platform::Notification& note);
    // Starts the fade-out of the id's toast, if one is open.
    void removeWindowWithKey(const QString& id);
    QRect newNotificationRectForSize(QSize size) const;

    // The open toasts by id.
    const std::map<QString, QPointer<PNVisualNotificationWindow>>& activeWindows() const { return activeWindows_; }

  private:
    void forget(const QString& id);
    void fadeOut(PNVisualNotificationWindow* window);

    platform::NotificationCenter& center_;
    platform::Scheduler& scheduler_;
    std::function<QRect()> visibleFrame_;
    std::map<QString, QPointer<PNVisualNotificationWindow>> activeWindows_;
    std::map<QString, platform::TimerId> closeTimers_;
    std::map<platform::TimerId, QPointer<PNVisualNotificationWindow>> fadeTimers_;
};
