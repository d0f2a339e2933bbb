/*
 * Builds the key-value maps that describe a toast and converts the rectangles in them to and from
 * text. A builder first fills in the common entries and then, for some zones, adds rectangles that
 * overrule the default places of title and message. The no-valid-IP builder goes through the error
 * builder and changes one entry, and the factory class feeds the same error builder with its
 * stored zone, application name and localizer. No state is shared between calls.
 */
#include "PultaroApp/shell/PNVisualNotification.h"

#include <QRegularExpression>

namespace pn {

QString rectToToastText(const QRect& rect) {
    return QStringLiteral("{{%1, %2}, {%3, %4}}").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

// Spaces are allowed around the numbers, and the size takes no minus sign. At most five digits per
// number keep toInt within range. "{{35, 120}, {100, 20}}" gives x 35, y 120, width 100, height
// 20.
std::optional<QRect> rectFromToastText(const QString& text) {
    static const QRegularExpression form(
        QStringLiteral(R"(^\{\{\s*(-?\d{1,5})\s*,\s*(-?\d{1,5})\s*\}\s*,\s*\{\s*(\d{1,5})\s*,\s*(\d{1,5})\s*\}\}$)"));
    const QRegularExpressionMatch match = form.match(text.trimmed());
    if (!match.hasMatch()) return std::nullopt;
    return QRect(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt(),
                 match.captured(4).toInt());
}

platform::Notification toastNotification(const QString& id, const QString& title, const QString& message,
                                         const QString& image, const QVariant& sender, const ToastZone& zone) {
    QVariantMap info;
    // The lambda lets a missing value end the entries without leaving the function, so the zone
    // rectangles below are still added. Null counts as missing, an empty string does not. With a
    // null title only id and message go in.
    [&] {
        if (id.isNull()) return;
        info.insert(kToastIdKey, id);
        if (message.isNull()) return;
        info.insert(kToastMessageKey, message);
        if (title.isNull()) return;
        info.insert(kToastTitleKey, title);
        info.insert(kToastImageKey, image);
        info.insert(kToastPermanentKey, false);
        info.insert(kToastRefreshMessageKey, false);
        info.insert(kToastCategoryKey, kToastGenericCategory);
    }();
    // In these rectangles y counts from the toast's lower edge; the window turns them over when it
    // places the text.
    if (zone.isDE || zone.isZodaZO) info.insert(kToastTitleRectKey, rectToToastText({35, 120, 100, 20}));
    if (zone.isKyraUK) {
        info.insert(kToastTitleRectKey, rectToToastText({25, 135, 130, 25}));
        info.insert(kToastMessageRectKey, rectToToastText({10, 10, 155, 120}));
    }
    return {kPNVislNotification, sender, info};
}

platform::Notification errorToastNotification(const QString& id, const std::optional<Error>& error,
                                              const QString& subject, const QString& appName,
                                              const QString& fallbackMessage, const ToastZone& zone) {
    const QString description = error ? error->localizedDescription() : fallbackMessage;
    // Permanent means that no close timer is started. The refresh entry lets a second error with
    // the same id replace the text of the open toast.
    QVariantMap info{{kToastIdKey, id},
                     {kToastMessageKey, subject + QStringLiteral(": ") + description},
                     {kToastTitleKey, appName},
                     {kToastImageKey, QString()},
                     {kToastPermanentKey, true},
                     {kToastRefreshMessageKey, true},
                     {kToastCategoryKey, kToastErrorCategory},
                     {kToastBackgroundImageKey, QStringLiteral("tbnerror")}};
    if (zone.isKyraUK) {
        info.insert(kToastTitleRectKey, rectToToastText({40, 180, 195, 20}));
        info.insert(kToastMessageRectKey, rectToToastText({10, 30, 235, 135}));
    }
    // This comes after the block above, so with both kinds of zone set this title rectangle wins
    // while the message rectangle stays.
    if (zone.isDE || zone.isZodaZO || zone.isDAX || zone.isLATAM)
        info.insert(kToastTitleRectKey, rectToToastText({35, 132, 140, 20}));
    return {kPNVislNotification, {}, info};
}

platform::Notification noValidIPToastNotification(const QString& id, const std::optional<Error>& error,
                                                  const QString& subject, const QString& appName,
                                                  const QString& fallbackMessage, const ToastZone& zone) {
    platform::Notification note = errorToastNotification(id, error, subject, appName, fallbackMessage, zone);
    // insert replaces the value already under the key; the refresh entry stays true.
    note.userInfo.insert(kToastPermanentKey, false);
    return note;
}

}  // namespace pn

platform::Notification PNVisualNotificationBuilder::errorNotificationForError(const std::optional<Error>& error,
                                                                              const QVariantMap& request) const {
    // Without a localizer the key itself becomes the fallback text.
    const QString fallback = localize_ ? localize_(QStringLiteral("toast.error.connection"))
                                       : QStringLiteral("toast.error.connection");
    // The id is fixed, so connection errors share one toast, whichever request they come from.
    return pn::errorToastNotification(pn::kConnectionErrorToastId, error,
                                      request.value(QStringLiteral("name")).toString(),
                                      appName_ ? appName_() : QString(), fallback, zone_);
}
