#pragma once
// The contact editor: a sheet over the contacts window with four cells
// (first name, last name, mobile phone, e-mail). It edits one person or
// fills a new one; accept is enabled only while the first name and the
// mobile phone are filled. One edit at a time: a new one replaces the one
// open. Accept hands the cells to the callback given, which writes them over
// the person as the book holds it then; cancel changes nothing.

#include <QDialog>
#include <QString>
#include <functional>

#include "PultaroApp/sms/contacts/ContactForm.h"
#include "platform/addressbook/AddressBook.h"

class QLineEdit;
class QPushButton;

namespace pn::sms {

class PNContactEditionController final : public QDialog {
    Q_OBJECT
  public:
    using Ended = std::function<void(const ContactForm&)>;
    // The sheet's buttons' codes.
    static constexpr int kAcceptCode = 1;
    static constexpr int kCancelCode = 0;

    PNContactEditionController(const std::function<QString(const QString&)>& localize, QWidget* parentWindow);

    // The cells filled from the person, opened on the parent window.
    void editPerson(const platform::Person& person, Ended ended);
    // Empty cells but the number's or the address's, for a new person.
    void createPersonFromNumberOrEmail(const QString& value, FoundValueKind kind, Ended ended);
    // Empty cells, for a new person.
    void createPerson(Ended ended);

    ContactForm form() const;
    bool canAccept() const;
    // Ends the sheet as its button of that code would.
    void finishEdition(int code);

  private:
    void run(const ContactForm& form, Ended ended);
    void controlTextDidChange();

    QLineEdit* firstName_ = nullptr;
    QLineEdit* lastName_ = nullptr;
    QLineEdit* mobilePhone_ = nullptr;
    QLineEdit* email_ = nullptr;
    QPushButton* acceptButton_ = nullptr;
    Ended ended_;
};

}  // namespace pn::sms
