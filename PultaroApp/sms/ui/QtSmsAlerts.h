#pragma once
// The messaging's alerts on screen, each a PNAlert run modally over the
// window they belong to. Where no one can answer (no display) an alert is
// written to the log and takes its default answer, the first button.

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

#include "PultaroApp/sms/notices/SmsAlerts.h"

class PNAlert;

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

    // The panel of one alert: its icon, texts, buttons in order (the first
    // the default) and box; its links open through `workspace`.
    static std::unique_ptr<PNAlert> panelFor(const SmsAlert& alert, platform::Workspace& workspace,
                                             QWidget* parent = nullptr);
    // The alert's answer from the panel's ending `code`: the button's index
    // (the close box answers the last one, the cancelling choice) and the
    // box's state as the user left it.
    static SmsAlertAnswer answerOf(const PNAlert& panel, int code);

  private:
    platform::Workspace& workspace_;
    std::function<bool()> canShow_;
    QPointer<QWidget> parentWindow_;
};

}  // namespace pn::sms
