#pragma once
// The SMS service's settings, a view the Services preferences pane shows
// when the SMS service is selected: whether every message asks for a
// delivery report, and the user's own message-centre number. Each control
// writes its user default at once; the pipeline and the compose window read
// them when they need them. A change of the delivery choice is announced.
//
// The United Kingdom and the German zones show the controls without the
// explanation above them; the German ones also start the own number at the
// message centre in force.

#include <QString>
#include <QWidget>
#include <functional>

class KVRegionalQueries;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;

namespace platform {
class Defaults;
class NotificationCenter;
class Scheduler;
}  // namespace platform

class KVSMSPreferencesController final : public QWidget {
    Q_OBJECT
  public:
    // The delivery choices, the radio group's ids.
    static constexpr int kAskPerMessageTag = 21;
    static constexpr int kAlwaysTag = 22;

    struct Services {
        platform::Defaults& defaults;
        platform::NotificationCenter& notifications;
        platform::Scheduler& scheduler;
        const KVRegionalQueries& regional;
        std::function<QString()> messageCentreInForce;
        std::function<QString(const QString&)> localize;
    };

    explicit KVSMSPreferencesController(Services services, QWidget* parent = nullptr);

    // The explanation above the controls, and the message-centre controls.
    bool showsExplanation() const { return showsExplanation_; }
    bool showSMSCText() const { return showSMSCText_; }

    // The radio group's choice, stored on the next turn of the main loop.
    void changeAskSelection(int tag);
    // A change of the number field: keeps a leading "+" and the digits.
    void controlTextDidChange(const QString& text);

  private:
    void buildView();
    void applyRegionalLayout();
    void storeAskSelection(int tag);

    Services services_;
    QString subzone_;
    bool showsExplanation_ = true;
    bool showSMSCText_ = true;
    QLabel* infoText_ = nullptr;
    QButtonGroup* deliveryMatrix_ = nullptr;
    QCheckBox* centerButton_ = nullptr;
    QLineEdit* editText_ = nullptr;
};
