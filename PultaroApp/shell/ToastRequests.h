#pragma once
// Toasts: short notices shown by the interface's toast centre, one per id. A
// poster hands a notification named kPNVislNotification to the notification
// centre's "post soon" queue, with itself as the sender.

#include <QString>
#include <QVariantMap>
#include <optional>

#include "PultaroApp/foundation/errors/Error.h"
#include "platform/notifications/Notification.h"

inline const QString kPNVislNotification = QStringLiteral("PNVislNotification");

// User-info keys of a toast request.
namespace pn {

inline const QString kToastIdKey = QStringLiteral("id");            // e.g. "NetTechChanged"
inline const QString kToastMessageKey = QStringLiteral("message");  // the text shown
inline const QString kToastTitleKey = QStringLiteral("title");      // the regional application name
inline const QString kToastImageKey = QStringLiteral("image");      // the name of a themed image

inline const QString kConnectionErrorToastId = QStringLiteral("connectionError");

}  // namespace pn

class PNVisualNotificationFactory {
  public:
    virtual ~PNVisualNotificationFactory() = default;
    // The toast of a failed connection attempt: id kConnectionErrorToastId,
    // the regional application name as title, "<the request's name>: <the
    // error's description>" as message (the localised "toast.error.connection"
    // in place of a missing error) and the themed image "tbnerror". The
    // caller posts it.
    virtual platform::Notification errorNotificationForError(const std::optional<Error>& error,
                                                             const QVariantMap& request) const = 0;
};
