#pragma once
// Builders of toast requests (notifications named "PNVislNotification") for
// the common cases. None posts what it builds: posters hand the request to
// the notification centre's post-soon queue.

#include <QRect>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

#include "PultaroApp/foundation/errors/Error.h"
#include "PultaroApp/shell/contracts/ToastRequests.h"
#include "platform/notifications/Notification.h"

// The zone families whose toasts place their texts by rectangle.
struct ToastZone {
    bool isDE = false;
    bool isZodaZO = false;
    bool isKyraUK = false;
    bool isDAX = false;
    bool isLATAM = false;
};

namespace pn {

// "{{x, y}, {width, height}}", and back; nothing for a malformed text.
QString rectToToastText(const QRect& rect);
std::optional<QRect> rectFromToastText(const QString& text);

// A generic toast. A missing id, message or title ends the entries there.
platform::Notification toastNotification(const QString& id, const QString& title, const QString& message,
                                         const QString& image, const QVariant& sender, const ToastZone& zone);
// A connection error: "<subject>: <the error's description>" (the given
// fallback text without an error), permanent, refreshed by a repeat.
platform::Notification errorToastNotification(const QString& id, const std::optional<Error>& error,
                                              const QString& subject, const QString& appName,
                                              const QString& fallbackMessage, const ToastZone& zone);
// A link without a valid address: as the error toast, but it goes by itself.
platform::Notification noValidIPToastNotification(const QString& id, const std::optional<Error>& error,
                                                  const QString& subject, const QString& appName,
                                                  const QString& fallbackMessage, const ToastZone& zone);

}  // namespace pn

// The builder the layers below the interface are given.
class PNVisualNotificationBuilder final : public PNVisualNotificationFactory {
  public:
    PNVisualNotificationBuilder(ToastZone zone, std::function<QString()> appName,
                                std::function<QString(const QString&)> localize)
        : zone_(zone), appName_(std::move(appName)), localize_(std::move(localize)) {}
    platform::Notification errorNotificationForError(const std::optional<Error>& error,
                                                     const QVariantMap& request) const override;

  private:
    ToastZone zone_;
    std::function<QString()> appName_;
    std::function<QString(const QString&)> localize_;
};
