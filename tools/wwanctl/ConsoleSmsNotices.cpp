/*
 * Prints the message pipeline's notices as lines and keeps no state. Text that comes in from
 * outside (sender, title, body) goes through escapedSmsText() first; the fixed wording does not.
 */
#include "ConsoleSmsNotices.h"

#include "ConsoleLine.h"
#include "SmsText.h"

namespace {

void printNotice(const QString& text) { printLine(QStringLiteral("Notice: ") + text); }

}  // namespace

void ConsoleSmsNotices::showNewSMSNotification(const QString& from) {
    printNotice(QStringLiteral("new message from ") + escapedSmsText(from));
}

void ConsoleSmsNotices::showErrorSMSNotification(bool modemReportsPrepaid) {
    printNotice(modemReportsPrepaid
                    ? QStringLiteral("a message could not be sent (prepaid SIM: check its balance)")
                    : QStringLiteral("a message could not be sent"));
}

void ConsoleSmsNotices::showOfflineMessageWarnning(bool modemReady) {
    // A ready modem prints nothing, since the message doesn't have to wait.
    if (!modemReady) printNotice(QStringLiteral("the modem can't send now: the message waits in the outbox"));
}

// The caller gets its answer at once, without a question to the user.
pn::sms::SmsNotices::PendingChoice ConsoleSmsNotices::showPendingMessageWarnning() {
    printNotice(QStringLiteral("messages still wait to be sent: kept in the outbox"));
    return PendingChoice::Keep;
}

void ConsoleSmsNotices::showSpecialSMSAlert(const QString& text) {
    printNotice(QStringLiteral("operator message: ") + escapedSmsText(text));
}

// The last argument is ignored, so operator and other flash messages print alike.
void ConsoleSmsNotices::showFlashMessage(const QString& title, const QString& text, bool) {
    printNotice(QStringLiteral("flash message (%1): %2").arg(escapedSmsText(title), escapedSmsText(text)));
}
