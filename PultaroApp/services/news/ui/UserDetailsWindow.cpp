/*
 * Builds a modal form of two number fields and a send button over the controller. The fields start
 * from the controller's values and write each change back to it. showMyWindow() runs the dialog's
 * event loop; a click on send goes through endModalWindow() to sendUserDetails(), whose result
 * showMyWindow() returns.
 */
#include "PultaroApp/services/news/ui/UserDetailsWindow.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "PultaroApp/services/news/KVPNUserDetailsController.h"
#include "PultaroApp/widgets/text/PlainText.h"

namespace pn::news {

UserDetailsWindow::UserDetailsWindow(KVPNUserDetailsController& controller,
                                     std::function<QString(const QString&)> localize, QWidget* parent)
    : QDialog(parent), controller_(controller) {
    setObjectName(QStringLiteral("UserDetails"));
    setWindowTitle(localize(QStringLiteral("window.userdetails.title")));
    auto* layout = new QVBoxLayout(this);
    auto* intro = pn::plainLabel(localize(QStringLiteral("window.userdetails.intro")), this);
    intro->setWordWrap(true);
    layout->addWidget(intro);
    auto* form = new QFormLayout;
    // The initial text is set before textChanged is connected, so filling the fields writes
    // nothing back.
    broadbandField_ = new QLineEdit(controller_.broadbandNumber(), this);
    broadbandField_->setObjectName(QStringLiteral("mbnTextField"));
    phoneField_ = new QLineEdit(controller_.phoneNumber(), this);
    phoneField_->setObjectName(QStringLiteral("mpnTextField"));
    form->addRow(localize(QStringLiteral("window.general.preferences.mbn.label")), broadbandField_);
    form->addRow(localize(QStringLiteral("window.general.preferences.mpn.label")), phoneField_);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* send = buttons->addButton(localize(QStringLiteral("window.userdetails.send")), QDialogButtonBox::AcceptRole);
    send->setObjectName(QStringLiteral("send"));
    send->setDefault(true);
    layout->addWidget(buttons);
    // Bound: each change is the user default's value at once.
    connect(broadbandField_, &QLineEdit::textChanged, this,
            [this](const QString& text) { controller_.setBroadbandNumber(text); });
    connect(phoneField_, &QLineEdit::textChanged, this, [this](const QString& text) { controller_.setPhoneNumber(text); });
    connect(send, &QPushButton::clicked, this, [this] {
        // Stores both numbers before the send, which is given none as arguments. accept() only
        // asks the event loop to end: exec() returns after this handler has finished, so sent_ is
        // set by the time showMyWindow() reads it.
        endModalWindow();
        sent_ = controller_.sendUserDetails();
    });
}

bool UserDetailsWindow::showMyWindow() {
    // Reset for each run, or a dismissed window would report the result of an earlier send.
    sent_ = false;
    exec();
    return sent_;
}

void UserDetailsWindow::endModalWindow() {
    controller_.setBroadbandNumber(broadbandField_->text());
    controller_.setPhoneNumber(phoneField_->text());
    accept();
}

}  // namespace pn::news
