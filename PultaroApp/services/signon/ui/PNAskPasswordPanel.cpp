/*
 * Builds the modal question for the portal login and password and turns its fields into an answer.
 * ask() runs the whole exchange: present() fills the fields, the modal loop waits for the user,
 * answer() reads them back, and the password field is then emptied. The accept button follows the
 * two fields through their change signals. The widgets are reused from one question to the next,
 * so present() has to set each of them anew.
 */
#include "PultaroApp/services/signon/ui/PNAskPasswordPanel.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "PultaroApp/widgets/text/PlainText.h"

using pn::signon::LoginPasswordAnswer;
using pn::signon::LoginPasswordPrompt;

namespace {
constexpr int kPanelMinimumWidth = 380;
}

// The texts are looked up once, here, so the panel keeps the wording it was built with. The child
// widgets belong to the dialog through Qt's parent chain; the member pointers only refer to them.
PNAskPasswordPanel::PNAskPasswordPanel(std::function<QString(const QString&)> localize, std::function<void()> showHelp,
                                       QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("askPasswordPanel"));
    setWindowTitle(localize(QStringLiteral("signon.panel.title")));
    setModal(true);
    // Room for the Spanish texts and a long login without wrapping every line.
    setMinimumWidth(kPanelMinimumWidth);
    auto* layout = new QVBoxLayout(this);
    auto* text = pn::plainLabel(localize(QStringLiteral("signon.panel.text")), this);
    text->setObjectName(QStringLiteral("askPasswordText"));
    text->setWordWrap(true);
    layout->addWidget(text);

    auto* form = new QFormLayout;
    loginField_ = new QLineEdit(this);
    loginField_->setObjectName(QStringLiteral("loginField"));
    passwordField_ = new QLineEdit(this);
    passwordField_->setObjectName(QStringLiteral("passwordField"));
    passwordField_->setEchoMode(QLineEdit::Password);
    form->addRow(localize(QStringLiteral("signon.panel.login")), loginField_);
    form->addRow(localize(QStringLiteral("signon.panel.password")), passwordField_);
    layout->addLayout(form);
    askPasswordCheckbox_ = new QCheckBox(localize(QStringLiteral("signon.panel.remember")), this);
    askPasswordCheckbox_->setObjectName(QStringLiteral("askPasswordCheckbox"));
    layout->addWidget(askPasswordCheckbox_);

    auto* buttons = new QDialogButtonBox(this);
    acceptButton_ = buttons->addButton(localize(QStringLiteral("signon.panel.accept")), QDialogButtonBox::AcceptRole);
    acceptButton_->setObjectName(QStringLiteral("acceptButton"));
    // Return in either field presses this button, and does nothing while it is disabled.
    acceptButton_->setDefault(true);
    QPushButton* cancel = buttons->addButton(localize(QStringLiteral("button.label.cancel")), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    QPushButton* help = buttons->addButton(localize(QStringLiteral("signon.panel.help")), QDialogButtonBox::HelpRole);
    help->setObjectName(QStringLiteral("helpButton"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Help has a role of its own that neither accepts nor rejects, so the question stays open with
    // what was typed.
    connect(buttons, &QDialogButtonBox::helpRequested, this, [showHelp = std::move(showHelp)] {
        if (showHelp) showHelp();
    });
    connect(loginField_, &QLineEdit::textChanged, this, [this] { updateAcceptButton(); });
    connect(passwordField_, &QLineEdit::textChanged, this, [this] { updateAcceptButton(); });
    // No change signal has come from the new, empty fields yet, so the button's first state is set
    // directly.
    updateAcceptButton();
}

std::optional<LoginPasswordAnswer> PNAskPasswordPanel::ask(const LoginPasswordPrompt& prompt) {
    present(prompt);
    // exec() returns only when the dialog is accepted or rejected, and closing the window counts
    // as a rejection. The button is tested as well because accept() is a public slot that can be
    // reached without a press.
    const bool accepted = exec() == QDialog::Accepted && acceptButton_->isEnabled();
    // The answer copies the texts, so it has to be taken before the password field is cleared.
    std::optional<LoginPasswordAnswer> result = accepted ? std::optional(answer()) : std::nullopt;
    // The password stays in the panel no longer than the question.
    passwordField_->clear();
    return result;
}

void PNAskPasswordPanel::present(const LoginPasswordPrompt& prompt) {
    loginField_->setText(prompt.login);
    passwordField_->setText(prompt.password);
    // A checked box means "remember", in the prompt and in the answer alike, although the member's
    // name speaks of asking.
    askPasswordCheckbox_->setChecked(prompt.remember);
    QLineEdit* focused = prompt.focus == LoginPasswordPrompt::Focus::Password ? passwordField_ : loginField_;
    focused->setFocus(Qt::OtherFocusReason);
    // With the proxy set, focus given to the dialog itself also lands in the chosen field.
    setFocusProxy(focused);
    // setText() emits no textChanged when the text is the same as before, so the button is brought
    // up to date explicitly.
    updateAcceptButton();
}

LoginPasswordAnswer PNAskPasswordPanel::answer() const {
    return {loginField_->text(), passwordField_->text(), askPasswordCheckbox_->isChecked()};
}

void PNAskPasswordPanel::updateAcceptButton() {
    acceptButton_->setEnabled(pn::signon::acceptEnabled(loginField_->text(), passwordField_->text()));
}
