#pragma once
// What the message pipeline tells the user: a toast for each new message, an
// alert when a message could not be sent, a warning when a message was queued
// while the modem cannot send, the question about unsent messages at quit,
// and the panels of the operator's special messages. Main thread only.

#include <QString>

namespace pn::sms {

class SmsNotices {
  public:
    enum class PendingChoice { Keep, MakeDrafts, Delete };

    virtual ~SmsNotices() = default;

    // A message from `from` (its display name) was stored: the toast, and one
    // received SMS in the usage records.
    virtual void showNewSMSNotification(const QString& from) = 0;
    // A message failed for good. `modemReportsPrepaid`: the current modem's
    // prepaid flag (false without a modem).
    virtual void showErrorSMSNotification(bool modemReportsPrepaid) = 0;
    // A message was queued; warns unless the modem can send or the user asked
    // not to be warned again.
    virtual void showOfflineMessageWarnning(bool modemReady) = 0;
    // Asked at quit while messages wait to be sent.
    virtual PendingChoice showPendingMessageWarnning() = 0;
    // A message from one of the operator's special numbers.
    virtual void showSpecialSMSAlert(const QString& text) = 0;
    // A flash message (shown, never stored). From one of the operator's
    // special numbers, `title` is the strings key of the operator's title and
    // the text's links can be clicked; from anyone else, `title` is the
    // sender, shown as it stands, and the text is plain.
    virtual void showFlashMessage(const QString& title, const QString& text, bool fromOperator) = 0;
};

}  // namespace pn::sms
