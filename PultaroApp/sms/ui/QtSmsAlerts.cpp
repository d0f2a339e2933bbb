/*
 * Shows an SMS alert as a modal PNAlert and translates the way it ended into the index of the
 * chosen button. runAlert first asks whether a panel can be shown at all, then has panelFor build
 * it, blocks while it runs and passes its code to answerOf. The panel lives until that answer has
 * been read from it.
 */
#include "PultaroApp/sms/ui/QtSmsAlerts.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QPushButton>
#include <QTimer>

#include "PultaroApp/sms/ui/PNAlert.h"
#include "PultaroApp/widgets/drawing/DrawingAdditions.h"
#include "PultaroApp/widgets/image/ImageAdditions.h"
#include "logcore/LCLogMacros.h"
#include "platform/workspace/Workspace.h"

namespace pn::sms {

namespace {

KVImage alertIcon(SmsAlert::Icon icon) {
    return icon == SmsAlert::Icon::Application ? themedIconNamed(QStringLiteral("logo-32"))
                                               : themedIconAlertsNamedAlwaysConnected();
}

}  // namespace

SmsAlertAnswer QtSmsAlerts::runAlert(const SmsAlert& alert) {
    // An unset canShow_ counts as no display too, so no modal panel is started that nobody could
    // close.
    if (!canShow_ || !canShow_()) {
        // The title only: a message's text is the user's own and stays out of the log.
        LC_LOG_WARN("SMS alert answered with its default (no display): %s", alert.title.toUtf8().constData());
        return {};
    }
    std::unique_ptr<PNAlert> panel = panelFor(alert, workspace_, parentWindow_.data());
    // Placed once shown, at the size its texts gave it.
    QTimer::singleShot(0, panel.get(), [shown = panel.get(), over = parentWindow_] {
        // Runs inside the event loop that run starts below. The timer is tied to the panel, so it
        // cannot fire on one already destroyed.
        pn::placeOver(shown, over.data());
        shown->raise();
        shown->activateWindow();
    });
    const int code = panel->run();
    return answerOf(*panel, code);
}

std::unique_ptr<PNAlert> QtSmsAlerts::panelFor(const SmsAlert& alert, platform::Workspace& workspace,
                                               QWidget* parent) {
    PNAlert::Options options;
    options.image = alertIcon(alert.icon);
    options.linksInMessage = alert.linksInMessage;
    options.dontAskAgainTitle = alert.suppressionText;
    if (alert.accessory) {
        const SmsAlert::LinkedText& linked = *alert.accessory;
        // The link run is counted from the start of the joined text: with "See " before it and
        // "help" as link text, it starts at 4 and is 4 long.
        options.accessory = LinkedText{linked.before + linked.linkText + linked.after,
                                       {LinkRun{linked.before.size(), linked.linkText.size(),
                                                linked.link.isValid() ? linked.link.toString(QUrl::FullyEncoded)
                                                                      : QString()}},
                                       std::nullopt};
    }
    // Without labels, one button with Qt's own translated "OK".
    const QStringList labels =
        alert.buttons.isEmpty() ? QStringList{QCoreApplication::translate("QPlatformTheme", "OK")} : alert.buttons;
    // value gives an empty string past the end of the list, and PNAlert hides a button without a
    // title: two labels make two buttons. Labels after the third are not used.
    auto panel = std::make_unique<PNAlert>(alert.title, alert.message, labels.value(0), labels.value(1),
                                           labels.value(2), !alert.suppressionText.isEmpty(), options, parent);
    // The workspace is captured by reference and must outlive the panel.
    QObject::connect(panel.get(), &PNAlert::linkActivated, panel.get(),
                     [&workspace](const QUrl& link) { workspace.openUrl(link); });
    return panel;
}

SmsAlertAnswer QtSmsAlerts::answerOf(const PNAlert& panel, int code) {
    // Found by its object name, which must stay the one set in PNAlert's constructor; if it is not
    // found, the answer is unticked.
    const auto* box = panel.findChild<QCheckBox*>(QStringLiteral("dontAskAgainButton"));
    // isHidden rather than isVisible: once the panel has closed none of its widgets is visible,
    // but only a box that was never offered is hidden itself.
    const bool ticked = box != nullptr && !box->isHidden() && box->isChecked();
    // The panel's codes 1, 0 and -1 become positions 0, 1 and 2 in the alert's list of buttons.
    switch (code) {
        case PNAlert::kDefaultCode:
            return {0, ticked};
        case PNAlert::kSecondCode:
            return {1, ticked};
        case PNAlert::kThirdCode:
            return {2, ticked};
        default:
            // A panel closed without a button chooses nothing: the default
            // answer, the one that loses nothing (keep the unsent messages).
            return {0, ticked};
    }
}

}  // namespace pn::sms
