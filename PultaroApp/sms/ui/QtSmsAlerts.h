#pragma once
// The messaging's alerts on screen, each an SmsAlertDialog run modally over
// the window they belong to. Where no one can answer (no display) an alert
// is written to the log and takes its default answer, the first button.

#include <QPointer>
#include <QWidget>
#include <functional>

#include "PultaroApp/sms/notices/SmsAlerts.h"

namespace platform {
class Workspace;
}

namespace pn::sms {

class QtSmsAlerts final : public SmsAlerts {
  public:
    // `canShow` false: no one can answer. Links open through `workspace`.
    QtSmsAlerts(platform::Workspace& workspace, std::function<bool()> canShow)
        : workspace_(workspace), canShow_(std::move(canShow)) {}
    // The window the alerts open over; none: where the screen places them.
    void setParentWindow(QWidget* window) { parentWindow_ = window; }

    SmsAlertAnswer runAlert(const SmsAlert& alert) override;

  private:
    platform::Workspace& workspace_;
    std::function<bool()> canShow_;
    QPointer<QWidget> parentWindow_;
};

}  // namespace pn::sms
