#include "tools/uishot/SmsShots.h"

#include "PultaroApp/foundation/strings/StringsTables.h"
#include "PultaroApp/sms/notices/PNSMSNotices.h"
#include "PultaroApp/sms/ui/SmsAlertDialog.h"
#include "platform/defaults/Defaults.h"
#include "platform/notifications/NotificationCenter.h"
#include "platform/scheduler/FakeScheduler.h"
#include "platform/workspace/RecordingWorkspace.h"
#include "tools/uishot/RenderWidget.h"

namespace uishot {

namespace {

QString localized(const QString& key) { return pn::StringsTables::shared().localizedString(key); }

// Draws each alert it is asked to run and answers with its default.
class PictureSmsAlerts final : public pn::sms::SmsAlerts {
  public:
    explicit PictureSmsAlerts(qreal scale) : scale_(scale) {}
    pn::sms::SmsAlertAnswer runAlert(const pn::sms::SmsAlert& alert) override {
        pn::sms::SmsAlertDialog dialog(alert, workspace_);
        dialog.show();
        pictures.push_back(renderWidget(dialog, scale_, QColor(0xec, 0xec, 0xec)));
        dialog.hide();
        return {};
    }
    QList<QImage> pictures;

  private:
    qreal scale_;
    platform::RecordingWorkspace workspace_;
};

}  // namespace

QList<std::pair<QString, QImage>> renderSmsShots(qreal scale) {
    platform::FakeScheduler scheduler;
    platform::NotificationCenter center(scheduler);
    platform::Defaults defaults = platform::Defaults::inMemory();
    PictureSmsAlerts alerts(scale);
    PNSMSNotices notices({center, defaults, scheduler.clock(), alerts, localized, QStringLiteral("mx"),
                          [] { return QStringLiteral("https://recargas.example.com/mx/"); }});
    notices.showErrorSMSNotification(true);
    notices.showErrorSMSNotification(false);
    notices.showOfflineMessageWarnning(false);
    notices.showPendingMessageWarnning();
    notices.showSpecialSMSAlert(
        QStringLiteral("Recarga $100 y recibe 1 GB de regalo. Consulta tu saldo en www.example.com"));
    const QStringList names = {QStringLiteral("failure-prepaid"), QStringLiteral("failure"),
                               QStringLiteral("offline"), QStringLiteral("pending"), QStringLiteral("operator")};
    QList<std::pair<QString, QImage>> shots;
    for (qsizetype i = 0; i < names.size() && i < alerts.pictures.size(); ++i)
        shots.append({names[i], alerts.pictures[i]});
    return shots;
}

}  // namespace uishot
