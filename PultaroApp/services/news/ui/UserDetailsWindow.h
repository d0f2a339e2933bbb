#pragma once
// The "UserDetails" window of the details form: the two numbers, bound to
// their user defaults as they are typed, and a send button that ends the
// window and sends them. Closing the window keeps what was typed, unsent.

#include <QDialog>
#include <functional>

class KVPNUserDetailsController;
class QLineEdit;

namespace pn::news {

class UserDetailsWindow final : public QDialog {
    Q_OBJECT
  public:
    UserDetailsWindow(KVPNUserDetailsController& controller, std::function<QString(const QString&)> localize,
                      QWidget* parent = nullptr);

    // Runs the window modally; true when the details were sent.
    bool showMyWindow();
    // Ends editing, so the fields' values are stored, and closes the window.
    void endModalWindow();

  private:
    KVPNUserDetailsController& controller_;
    QLineEdit* broadbandField_ = nullptr;
    QLineEdit* phoneField_ = nullptr;
    bool sent_ = false;
};

}  // namespace pn::news
