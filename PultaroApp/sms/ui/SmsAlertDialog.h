#pragma once
// One alert of the messaging on screen: its icon, the title in bold, the
// message, the read-only linked text of the prepaid failure, the "don't show
// again" box and up to three buttons (the first is the default and sits on
// the right, the second beside it, the third on the far left). Texts are
// plain; links open through the workspace. Made, looked at and answered
// without a modal loop; QtSmsAlerts runs it.

#include <QDialog>
#include <QStringList>

#include "PultaroApp/sms/notices/SmsAlerts.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace platform {
class Workspace;
}

namespace pn::sms {

class SmsAlertDialog final : public QDialog {
    Q_OBJECT
  public:
    SmsAlertDialog(const SmsAlert& alert, platform::Workspace& workspace, QWidget* parent = nullptr);

    // The button pressed (closing the window answers the last one, the
    // cancelling choice) and the box's state.
    SmsAlertAnswer answer() const;

  private:
    QLabel* textLabel(const QString& name, const QString& text, bool withLinks);

    platform::Workspace& workspace_;
    QCheckBox* suppression_ = nullptr;
    int buttonCount_ = 0;
    int pressed_ = -1;
};

}  // namespace pn::sms
