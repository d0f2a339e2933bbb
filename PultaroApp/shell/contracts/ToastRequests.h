#pragma once
// Toasts: short notices shown by the interface's toast centre, one per id. A
// poster hands a notification named kPNVislNotification to the notification
// centre's "post soon" queue, with itself as the sender.

#include <QString>
#include <QVariantMap>
#include <optional>

#include "PultaroApp/foundation/errors/Error.h"
#include "PultaroApp/shell/contracts/ToastNotifications.h"
#include "platform/notifications/Notification.h"

// User-info keys of a toast request.
namespace pn {

inline const QString kToastIdKey = QStringLiteral("id");            // e.g. "NetTechChanged"
inline const QString kToastMessageKey = QStringLiteral("message");  // the text shown
inline const QString kToastTitleKey = QStringLiteral("title");      // the regional application name
inline const QString kToastImageKey = QStringLiteral("image");      // the name of a themed image
// The name of the background picture; absent or empty: the themed "tbngen".
inline const QString kToastBackgroundImageKey = QStringLiteral("bgimage");
inline const QString kToastCategoryKey = QStringLiteral("category");  // one of the three below
inline const QString kToastGenericCategory = QStringLiteral("generic");
inline const QString kToastSMSCategory = QStringLiteral("sms");
inline const QString kToastErrorCategory = QStringLiteral("error");
inline const QString kToastFromKey = QStringLiteral("from");  // the sender of an SMS
// true: the toast stays until the user closes it.
inline const QString kToastPermanentKey = QStringLiteral("permanet");
// true: a later toast of the same id replaces the open toast's message.
inline const QString kToastRefreshMessageKey = QStringLiteral("refreshMessage");
// Where the title and the message go, as "{{x, y}, {width, height}}" in
// points from the toast's lower left corner.
inline const QString kToastTitleRectKey = QStringLiteral("titleRect");
inline const QString kToastMessageRectKey = QStringLiteral("messageRect");

inline const QString kConnectionErrorToastId = QStringLiteral("connectionError");

// The sender of an SMS as a toast shows it: as it is below 17 characters,
// else its first 14 and "...".
inline QString smsSenderForToast(const QString& from) {
    return from.size() < 17 ? from : from.left(14) + QStringLiteral("...");
}

// A received SMS ("unknowk" stands for a missing id); the messaging builds it
// below the interface, so it lives with the keys.
inline platform::Notification smsToastNotification(const QString& id, const QString& title, const QString& from,
                                                   const QString& message, const QString& image,
                                                   const QVariant& sender) {
    QVariantMap info;
    if (!title.isNull()) info.insert(kToastTitleKey, title);
    if (!message.isNull()) info.insert(kToastMessageKey, message);
    info.insert(kToastIdKey, id.isEmpty() ? QStringLiteral("unknowk") : id);
    if (!from.isNull()) info.insert(kToastFromKey, smsSenderForToast(from));
    if (!image.isEmpty()) info.insert(kToastImageKey, image);
    info.insert(kToastCategoryKey, kToastSMSCategory);
    info.insert(kToastPermanentKey, false);
    info.insert(kToastRefreshMessageKey, false);
    info.insert(kToastBackgroundImageKey, QStringLiteral("tbnsms"));
    return {kPNVislNotification, sender, info};
}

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
