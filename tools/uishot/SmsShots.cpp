/*
 * Collects named pictures of the SMS notices, the alert panel and the SMS preferences pane. The
 * notices run with an alerts object that draws each panel and answers at once, so no dialogue
 * waits for a user. Those pictures pile up in call order and get their names by position, so the
 * calls and the list of names in renderSmsShots must stay in step. Panels and panes are built
 * directly, each shown just for its picture, and the shots of the SMS windows are appended last.
 */
#include "tools/uishot/SmsShots.h"

#include "PultaroApp/foundation/strings/StringsTables.h"
#include "PultaroApp/sms/notices/PNSMSNotices.h"
#include "PultaroApp/expenses/ExpensesTestSupport.h"
#include "PultaroApp/sms/pipeline/PNShortMessageController.h"
#include "PultaroApp/sms/ui/KVSMSPreferencesController.h"
#include "PultaroApp/sms/ui/PNAlert.h"
#include "PultaroApp/sms/ui/QtSmsAlerts.h"
#include "PultaroApp/widgets/image/ImageAdditions.h"
#include "platform/defaults/Defaults.h"
#include "platform/notifications/NotificationCenter.h"
#include "platform/scheduler/FakeScheduler.h"
#include "platform/workspace/RecordingWorkspace.h"
#include "tools/uishot/RenderWidget.h"
#include "tools/uishot/SmsWindowShots.h"

namespace uishot {

namespace {

// Also passed as a function to the notices and the pane, so they take their texts from the same
// table as the panels here.
QString localized(const QString& key) { return pn::StringsTables::shared().localizedString(key); }

// Draws each alert it is asked to run and answers with its default.
class PictureSmsAlerts final : public pn::sms::SmsAlerts {
  public:
    explicit PictureSmsAlerts(qreal scale) : scale_(scale) {}
    pn::sms::SmsAlertAnswer runAlert(const pn::sms::SmsAlert& alert) override {
        std::unique_ptr<PNAlert> panel = pn::sms::QtSmsAlerts::panelFor(alert, workspace_);
        panel->show();
        pictures.push_back(renderWidget(*panel, scale_, QColor(0xec, 0xec, 0xec)));
        panel->hide();
        // No button is pressed: the notice gets a value-initialised answer and carries on at once.
        return {};
    }
    // In the order the alerts were run; renderSmsShots reads it by index.
    QList<QImage> pictures;

  private:
    qreal scale_;
    platform::RecordingWorkspace workspace_;
};

QImage render(QWidget& widget, qreal scale) {
    widget.show();
    QImage picture = renderWidget(widget, scale, QColor(0xec, 0xec, 0xec));
    widget.hide();
    return picture;
}

// The panel with one, two and three buttons, the box and a long message.
QList<std::pair<QString, QImage>> panelShots(qreal scale) {
    PNAlert::Options options;
    options.image = pn::themedIconNamed(QStringLiteral("logo-32"));
    options.dontAskAgainTitle = localized(QStringLiteral("window.alert.dont.ask.text"));
    const QString title = localized(QStringLiteral("sms.pending.sms.title"));
    const QString keep = localized(QStringLiteral("sms.pending.leave.button.label"));
    const QString drafts = localized(QStringLiteral("sms.pending.draft.button.label"));
    const QString remove = localized(QStringLiteral("sms.pending.delete.button.label"));
    const QString message = localized(QStringLiteral("sms.pending.sms.msg"));
    QString longMessage = localized(QStringLiteral("sms.offline.sms.msg"));
    // The offline text is followed by three copies of the pending one, each after a space, to make
    // a message longer than the other panels have.
    for (int i = 0; i < 3; ++i) longMessage += QLatin1Char(' ') + message;

    PNAlert one(title, message, keep, {}, {}, false, options);
    PNAlert two(title, message, keep, drafts, {}, false, options);
    PNAlert three(title, message, keep, drafts, remove, true, options);
    PNAlert longer(title, longMessage, keep, drafts, remove, true, options);
    // A braced list is evaluated from left to right, so each panel is shown and hidden before the
    // next one appears.
    return {{QStringLiteral("panel-one"), render(one, scale)},
            {QStringLiteral("panel-two"), render(two, scale)},
            {QStringLiteral("panel-three"), render(three, scale)},
            {QStringLiteral("panel-long"), render(longer, scale)}};
}

// The SMS preferences pane as the Services pane shows it: with nothing set,
// and with the user's own message centre.
QList<std::pair<QString, QImage>> paneShots(qreal scale) {
    platform::FakeScheduler scheduler;
    platform::NotificationCenter center(scheduler);
    const expensestest::TestRegional regional("", QStringLiteral("latam"), QStringLiteral("mx"));
    QList<std::pair<QString, QImage>> shots;
    for (const bool own : {false, true}) {
        // Fresh defaults for each pass: the custom centre set for one picture can't reach the
        // other, whatever the order of the two.
        platform::Defaults defaults = platform::Defaults::inMemory();
        if (own) {
            defaults.set(PNSMSUseCustomSMSC.toStdString(), true);
            defaults.set(PNSMSCustomSMSC.toStdString(), "+5215550000000");
            defaults.set(PNSMSAlwaysAskDeliveryNotification.toStdString(), true);
        }
        KVSMSPreferencesController pane({defaults, center, scheduler, regional,
                                         [] { return QStringLiteral("+5215550000000"); }, localized});
        shots.append({own ? QStringLiteral("pane-own-centre") : QStringLiteral("pane"), render(pane, scale)});
    }
    return shots;
}

}  // namespace

QList<std::pair<QString, QImage>> renderSmsShots(qreal scale) {
    platform::FakeScheduler scheduler;
    platform::NotificationCenter center(scheduler);
    platform::Defaults defaults = platform::Defaults::inMemory();
    PictureSmsAlerts alerts(scale);
    PNSMSNotices notices({center, defaults, scheduler.clock(), alerts, localized, QStringLiteral("mx"),
                          [] { return QStringLiteral("https://recargas.example.com/mx/"); }});
    // Six calls, six names below: true gives failure-prepaid, false gives failure, and so on down
    // the list. A call added or moved here needs the same change there.
    notices.showErrorSMSNotification(true);
    notices.showErrorSMSNotification(false);
    notices.showOfflineMessageWarnning(false);
    notices.showPendingMessageWarnning();
    notices.showSpecialSMSAlert(
        QStringLiteral("Recarga $100 y recibe 1 GB de regalo. Consulta tu saldo en www.example.com"));
    // An operator's message of 131 parts: it scrolls inside a panel the screen's height.
    QString longNews;
    // The number is filled in before the text is repeated, so each number appears twice and the
    // whole message has 262 numbered pieces.
    for (int segment = 1; segment <= 131; ++segment)
        longNews += QStringLiteral("%1. Recarga $100 y recibe 1 GB de regalo en tu plan, consulta www.example.com. ")
                        .arg(segment)
                        .repeated(2);
    notices.showSpecialSMSAlert(longNews);
    const QStringList names = {QStringLiteral("failure-prepaid"), QStringLiteral("failure"),
                               QStringLiteral("offline"),         QStringLiteral("pending"),
                               QStringLiteral("operator"),        QStringLiteral("operator-long")};
    QList<std::pair<QString, QImage>> shots;
    // Stops at the end of the shorter list. Each notice above has to run exactly one alert, or the
    // names after it shift by one picture.
    for (qsizetype i = 0; i < names.size() && i < alerts.pictures.size(); ++i)
        shots.append({names[i], alerts.pictures[i]});
    shots += panelShots(scale);
    shots += paneShots(scale);
    shots += renderSmsWindowShots(scale);
    return shots;
}

}  // namespace uishot
