#pragma once
// What the message pipeline tells the user, in the zone's words: the toast of
// a new message (with its usage record), the alert of a message that could
// not be sent (with the top-up link for prepaid users), the warning of a
// message queued while the modem cannot send, the question about unsent
// messages at quit, and the panels of the operator's messages. The texts are
// looked up here; the alerts are shown through SmsAlerts. Main thread only.

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <functional>

#include "PultaroApp/sms/notices/SmsAlerts.h"
#include "PultaroApp/sms/pipeline/SmsNotices.h"

namespace platform {
class Clock;
class Defaults;
class NotificationCenter;
}  // namespace platform

inline const QString kPNNewSMSToastId = QStringLiteral("PNNewSMS");
// User default: YES, and the offline warning is no longer shown.
inline constexpr const char* kPNSkipOfflineMessageWarning = "SkipOfflineMessageWarning";

class PNSMSNotices final : public QObject, public pn::sms::SmsNotices {
    Q_OBJECT
  public:
    struct Services {
        platform::NotificationCenter& notifications;
        platform::Defaults& defaults;
        const platform::Clock& clock;
        pn::sms::SmsAlerts& alerts;
        std::function<QString(const QString& key)> localize;
        QString subZone;
        // The operator's top-up page (the regional document's prepay address);
        // empty when it offers none.
        std::function<QString()> topUpAddress;
    };

    explicit PNSMSNotices(Services services, QObject* parent = nullptr);

    void showNewSMSNotification(const QString& from) override;
    void showErrorSMSNotification(bool modemReportsPrepaid) override;
    void showOfflineMessageWarnning(bool modemReady) override;
    PendingChoice showPendingMessageWarnning() override;
    void showSpecialSMSAlert(const QString& text) override;
    void showFlashMessage(const QString& title, const QString& text, bool fromOperator) override;

    // The toast of a new message was clicked (the toast window calls it by name).
    Q_INVOKABLE void visualNotificationClicked(const QVariantMap& userInfo);

  signals:
    // The user clicked a new message's toast: the incoming mailbox comes forward.
    void newMessageToastClicked();

  private:
    QString text(const char* key) const;
    bool isSubZone(const char* subZone) const;
    // The modal panel of a text: a title, the text (its links clickable only
    // in the operator's own panels), one button.
    void showTextPanel(const QString& title, const QString& message, bool clickableLinks);

    Services services_;
};
