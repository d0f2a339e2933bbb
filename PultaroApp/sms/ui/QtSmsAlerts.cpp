#include "PultaroApp/sms/ui/QtSmsAlerts.h"

#include <QTimer>

#include "PultaroApp/sms/ui/SmsAlertDialog.h"
#include "PultaroApp/widgets/drawing/DrawingAdditions.h"
#include "logcore/LCLogMacros.h"

namespace pn::sms {

SmsAlertAnswer QtSmsAlerts::runAlert(const SmsAlert& alert) {
    if (!canShow_ || !canShow_()) {
        // The title only: a message's text is the user's own and stays out of the log.
        LC_LOG_WARN("SMS alert answered with its default (no display): %s", alert.title.toUtf8().constData());
        return {};
    }
    SmsAlertDialog dialog(alert, workspace_, parentWindow_.data());
    // Placed once shown, at the size its texts gave it.
    QTimer::singleShot(0, &dialog, [&dialog, over = parentWindow_] {
        pn::placeOver(&dialog, over.data());
        dialog.raise();
        dialog.activateWindow();
    });
    dialog.exec();
    return dialog.answer();
}

}  // namespace pn::sms
