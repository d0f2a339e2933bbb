#pragma once
// The ask-password panel: the portal login, the password, "remember my
// password", and accept (enabled exactly when both fields hold text),
// cancel and help. Run modally by ask(); present() and answer() let a test
// or a picture drive it without the modal loop.

#include <QDialog>
#include <functional>

#include "PultaroApp/services/signon/LoginPasswordAsker.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

class PNAskPasswordPanel final : public QDialog, public pn::signon::LoginPasswordAsker {
  public:
    // `showHelp` opens the help on the user's details.
    PNAskPasswordPanel(std::function<QString(const QString& key)> localize, std::function<void()> showHelp,
                       QWidget* parent = nullptr);

    std::optional<pn::signon::LoginPasswordAnswer> ask(const pn::signon::LoginPasswordPrompt& prompt) override;

    // Fills the panel from the prompt, without showing it.
    void present(const pn::signon::LoginPasswordPrompt& prompt);
    // What the fields and the check box hold.
    pn::signon::LoginPasswordAnswer answer() const;

  private:
    void updateAcceptButton();

    QLineEdit* loginField_ = nullptr;
    QLineEdit* passwordField_ = nullptr;
    QCheckBox* askPasswordCheckbox_ = nullptr;
    QPushButton* acceptButton_ = nullptr;
};
