#pragma once
// What the message pipeline tells the user, as lines on standard output for
// wwanctl: "Notice: ..." for a new message, a message that failed, a flash
// or operator message. Nothing waits for an answer; at quit, messages still
// waiting to be sent are kept for the next run.

#include "PultaroApp/sms/pipeline/SmsNotices.h"

class ConsoleSmsNotices final : public pn::sms::SmsNotices {
  public:
    void showNewSMSNotification(const QString& from) override;
    void showErrorSMSNotification(bool modemReportsPrepaid) override;
    void showOfflineMessageWarnning(bool modemReady) override;
    PendingChoice showPendingMessageWarnning() override;
    void showSpecialSMSAlert(const QString& text) override;
    void showFlashMessage(const QString& title, const QString& text, bool fromOperator) override;
};
