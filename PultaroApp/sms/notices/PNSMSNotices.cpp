/*
 * Turns events of the message pipeline into user-visible notices, choosing wording and the prepaid
 * test by sub-zone. Each alert is filled in as an SmsAlert and handed to the alerts service, which
 * blocks until it is answered. Two answers matter afterwards: the offline warning may store a user
 * default, and the pending question returns a choice to its caller. New messages take another
 * path, a posted toast whose click comes back as a signal.
 */
#include "PultaroApp/sms/notices/PNSMSNotices.h"

#include "PultaroApp/expenses/SmsUsageHistory.h"
#include "PultaroApp/shell/contracts/ToastRequests.h"
#include "logcore/LCLogMacros.h"
#include "platform/defaults/Defaults.h"
#include "platform/notifications/NotificationCenter.h"
#include "platform/scheduler/Clock.h"

using pn::sms::SmsAlert;

namespace {

// Read only in the "es" sub-zone, where it replaces the modem's report.
const char* const kPayAndGoKey = "billing_is_pay_and_go";

// The top-up page as a link: only a web address (the regional document is
// read from disk, and the link is handed to the desktop to open); anything
// else leaves the text without a link.
QUrl topUpLink(const QString& address) {
    // Strict parsing makes a malformed address invalid instead of repairing it. A bare host name
    // without a scheme does parse, but its empty scheme fails the next test.
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    const bool web = url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http");
    return url.isValid() && web && !url.host().isEmpty() ? url : QUrl();
}

}  // namespace

// The services hold references, so the notification centre, defaults, clock and alerts must
// outlive this object.
PNSMSNotices::PNSMSNotices(Services services, QObject* parent) : QObject(parent), services_(std::move(services)) {}

// Without a localize function the key itself is shown.
QString PNSMSNotices::text(const char* key) const {
    const QString name = QString::fromLatin1(key);
    return services_.localize ? services_.localize(name) : name;
}

bool PNSMSNotices::isSubZone(const char* subZone) const {
    return services_.subZone.compare(QLatin1String(subZone), Qt::CaseInsensitive) == 0;
}

void PNSMSNotices::showNewSMSNotification(const QString& from) {
    const QString message = isSubZone("gb") ? text("kyrauk.sms.new.arrival.notification.msg")
                                            : text("sms.new.arrival.notification.msg");
    const platform::Notification toast = pn::smsToastNotification(
        kPNNewSMSToastId, text("sms.new.arrival.notification.title"), from, message, {}, platform::senderOf(this));
    // Every arrival gets its own toast: no coalescing with one still queued.
    services_.notifications.postSoon(toast.name, toast.sender, toast.userInfo,
                                     platform::NotificationCenter::Coalescing::None);
    // One record per call, so a long message announced once after joining counts once.
    expenses::appendSmsUsageRecord(services_.defaults, expenses::kSmsReceivedServiceId, services_.clock.now());
}

void PNSMSNotices::showErrorSMSNotification(bool modemReportsPrepaid) {
    // In "es" an unset default counts as contract even when the modem reports prepaid: the user
    // then gets the plain message without a link.
    const bool prepaid =
        isSubZone("es") ? services_.defaults.boolean(kPayAndGoKey).value_or(false) : modemReportsPrepaid;
    SmsAlert alert;
    alert.title = text("error.invalid.response.cz.title");
    alert.buttons = {text("OK")};
    const QString topUp = services_.topUpAddress ? services_.topUpAddress() : QString();
    // Prepaid users get the accessory and an empty message; contract users get the reverse. An
    // empty top-up link still leaves the surrounding text readable.
    if (prepaid) {
        alert.accessory = SmsAlert::LinkedText{text("notification.sms.error.sending.prepay1"),
                                               text("notification.sms.error.sending.prepay1.recarga"),
                                               topUpLink(topUp),
                                               text("notification.sms.error.sending.prepay2")};
    } else {
        alert.message = text("notification.sms.error.sending.no.prepay");
    }
    LC_LOG_INFO("A message could not be sent (%s)", prepaid ? "prepaid" : "contract");
    services_.alerts.runAlert(alert);
}

void PNSMSNotices::showOfflineMessageWarnning(bool modemReady) {
    if (modemReady || services_.defaults.boolean(kPNSkipOfflineMessageWarning).value_or(false)) return;
    SmsAlert alert;
    alert.title = text("sms.offline.sms.title");
    alert.message = isSubZone("gb") ? text("sms.offline.sms.msg.uk") : text("sms.offline.sms.msg");
    alert.buttons = {text("OK")};
    alert.suppressionText = text("window.alert.dont.ask.text");
    // Written only when the box was ticked; otherwise the default stays untouched and the next
    // offline message warns again.
    if (services_.alerts.runAlert(alert).suppressed) services_.defaults.set(kPNSkipOfflineMessageWarning, true);
}

PNSMSNotices::PendingChoice PNSMSNotices::showPendingMessageWarnning() {
    SmsAlert alert;
    alert.title = text("sms.pending.sms.title");
    alert.message = text("sms.pending.sms.msg");
    // The order is tied to the switch below: 0 leaves, 1 makes drafts, 2 deletes. Reordering the
    // labels alone would delete messages the user meant to keep.
    alert.buttons = {text("sms.pending.leave.button.label"), text("sms.pending.draft.button.label"),
                     text("sms.pending.delete.button.label")};
    switch (services_.alerts.runAlert(alert).button) {
        case 1:
            return PendingChoice::MakeDrafts;
        case 2:
            return PendingChoice::Delete;
        // Button 0 and any unexpected index end here, so an unclear answer never alters the queue.
        default:
            return PendingChoice::Keep;
    }
}

void PNSMSNotices::showSpecialSMSAlert(const QString& message) {
    showTextPanel(text("carrier.sms.alert.title"), message, true);
}

void PNSMSNotices::showFlashMessage(const QString& title, const QString& message, bool fromOperator) {
    // Only the operator's title is a strings key: a sender's name is never
    // looked up, or a sender named like a key would show that key's text.
    if (!fromOperator) return showTextPanel(title, message, false);
    // The title is already a QString, so it goes to the lookup directly rather than through
    // text(), which takes a Latin-1 key.
    showTextPanel(services_.localize ? services_.localize(title) : title, message, true);
}

void PNSMSNotices::showTextPanel(const QString& title, const QString& message, bool clickableLinks) {
    SmsAlert alert;
    alert.title = title;
    alert.message = message;
    alert.linksInMessage = clickableLinks;
    alert.buttons = {text("button.label.accept")};
    alert.icon = SmsAlert::Icon::Application;
    // With a single button the answer carries no choice and is dropped.
    services_.alerts.runAlert(alert);
}

void PNSMSNotices::visualNotificationClicked(const QVariantMap& userInfo) {
    (void)userInfo;
    emit newMessageToastClicked();
}
