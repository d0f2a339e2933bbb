/*
 * Runs one reusable dialog for both creating and editing a contact. The public entry points differ
 * only in the form they start from; run fills the cells, keeps the caller's callback and opens the
 * dialog without waiting. The accept button's enabled state is recomputed from the cells on each
 * change and doubles as the answer to whether the form may be accepted. finishEdition closes the
 * dialog and, on accept only, passes the form to the callback, so saving is left to the caller.
 */
#include "PultaroApp/sms/contacts/ui/PNContactEditionController.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

namespace pn::sms {

namespace {
// Long enough for any real name, number or address; the book gets no more.
constexpr int kCellLength = 256;
}  // namespace

PNContactEditionController::PNContactEditionController(const std::function<QString(const QString&)>& localize,
                                                       QWidget* parentWindow)
    : QDialog(parentWindow) {
    setObjectName(QStringLiteral("panel"));
    setWindowTitle(localize(QStringLiteral("window.contacts.editor.title")));
    setWindowModality(Qt::WindowModal);

    auto* form = new QFormLayout;
    form->setObjectName(QStringLiteral("form"));
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    auto cell = [&](const char* name, const char* labelKey) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(name));
        // The limit also cuts text set by run: a stored value of 300 characters is shown, and
        // handed back, as its first 256.
        edit->setMaxLength(kCellLength);
        edit->setMinimumWidth(260);
        form->addRow(localize(QString::fromLatin1(labelKey)), edit);
        // The slot reads all four cells and the accept button, so no cell may be given text before
        // they all exist.
        connect(edit, &QLineEdit::textChanged, this, &PNContactEditionController::controlTextDidChange);
        return edit;
    };
    firstName_ = cell("firstNameCell", "window.contacts.editor.first.name");
    lastName_ = cell("lastNameCell", "window.contacts.editor.last.name");
    mobilePhone_ = cell("mobilePhoneCell", "window.contacts.editor.mobile");
    email_ = cell("emailCell", "window.contacts.editor.email");

    auto* cancel = new QPushButton(localize(QStringLiteral("button.label.cancel")), this);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    acceptButton_ = new QPushButton(localize(QStringLiteral("button.label.accept")), this);
    acceptButton_->setObjectName(QStringLiteral("acceptButton"));
    acceptButton_->setDefault(true);
    connect(cancel, &QPushButton::clicked, this, [this] { finishEdition(kCancelCode); });
    connect(acceptButton_, &QPushButton::clicked, this, [this] { finishEdition(kAcceptCode); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(acceptButton_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    // Sets the button's first state, as no cell has yet reported a change.
    controlTextDidChange();
}

void PNContactEditionController::editPerson(const platform::Person& person, Ended ended) {
    run(contactFormOf(person), std::move(ended));
}

void PNContactEditionController::createPersonFromNumberOrEmail(const QString& value, FoundValueKind kind,
                                                               Ended ended) {
    run(contactFormWithFoundValue(value, kind), std::move(ended));
}

void PNContactEditionController::createPerson(Ended ended) { run({}, std::move(ended)); }

void PNContactEditionController::run(const ContactForm& form, Ended ended) {
    // Replaces whatever callback was left from before, so an earlier caller cannot receive this
    // form.
    ended_ = std::move(ended);
    firstName_->setText(form.firstName);
    lastName_->setText(form.lastName);
    mobilePhone_->setText(form.mobilePhone);
    email_->setText(form.email);
    // setText signals only a real change; filling empty cells with empty text would leave the
    // button as it was, hence the explicit call.
    controlTextDidChange();
    firstName_->setFocus();
    firstName_->selectAll();
    // Returns at once; the outcome comes later through finishEdition.
    open();
}

ContactForm PNContactEditionController::form() const {
    // Filled by position, so the order must stay that of ContactForm's members.
    return {firstName_->text(), lastName_->text(), mobilePhone_->text(), email_->text()};
}

bool PNContactEditionController::canAccept() const { return acceptButton_->isEnabled(); }

void PNContactEditionController::controlTextDidChange() {
    acceptButton_->setEnabled(contactFormCanBeAccepted(form()));
}

void PNContactEditionController::finishEdition(int code) {
    // Return in the cells presses the default button, enabled or not.
    if (code == kAcceptCode && !canAccept()) return;
    // Taken out of ended_ before it is called, so it runs once at most, and a callback that opens
    // the editor again can store a new one without it being wiped afterwards.
    Ended ended = std::exchange(ended_, {});
    // Closed before the callback runs, so an alert about a failed save does not appear over an
    // open editor. The cells keep their text while hidden, so form() still reads it.
    done(code == kAcceptCode ? QDialog::Accepted : QDialog::Rejected);
    if (code == kAcceptCode && ended) ended(form());
}

}  // namespace pn::sms
