/*
 * Builds the toast for a failed connection and logs the profile name with the error's domain and
 * code; sending the toast is left to the caller.
 */
#include "fakes/FakeToasts.h"

platform::Notification FakeVisualNotificationFactory::errorNotificationForError(
    const std::optional<Error>& error, const QVariantMap& request) const {
    const QString name = request.value(QStringLiteral("name")).toString();
    // Both values are put in by one arg call, so a "%2" inside a profile name is not taken for a
    // placeholder.
    recorder_.record(QStringLiteral("toasts.errorNotificationForError %1 %2")
                         .arg(name, error ? QStringLiteral("%1/%2").arg(error->domain).arg(error->code)
                                          : QStringLiteral("(none)")));
    // Without an error the message ends in the table key, so "Movil" gives "Movil:
    // toast.error.connection".
    const QString reason = error ? error->localizedDescription() : QStringLiteral("toast.error.connection");
    platform::Notification toast;
    toast.name = kPNVislNotification;
    toast.userInfo = {{pn::kToastIdKey, pn::kConnectionErrorToastId},
                      {pn::kToastTitleKey, appName},
                      {pn::kToastMessageKey, QStringLiteral("%1: %2").arg(name, reason)},
                      {pn::kToastImageKey, QStringLiteral("tbnerror")}};
    return toast;
}
