#pragma once
// The panel that stores a number or an e-mail address found in a message in
// a person already in the address book: the value on top, the people below,
// narrowed by a search field. Accept gives the chosen person the value (a
// number as the mobile phone, an address as the e-mail) and closes; Close
// only closes.

#include <QDialog>
#include <QString>
#include <functional>
#include <vector>

#include "PultaroApp/sms/render/PetitionLink.h"
#include "platform/addressbook/AddressBook.h"

class QLineEdit;
class QTableWidget;

namespace pn::sms {

// The person with the petition's value stored: the mobile phone for a
// number (the first mobile replaced, else one added), the e-mail for an
// address; unchanged for any other petition.
platform::Person personWithAssignedValue(platform::Person person, const Petition& petition);

class AssignContactPanel final : public QDialog {
    Q_OBJECT
  public:
    // The people are read from `book` when the panel is made.
    AssignContactPanel(platform::AddressBook& book, Petition petition,
                       const std::function<QString(const QString&)>& localize, QWidget* parent = nullptr);

    // The search field's text changed.
    void searchStringChanged(const QString& text);
    // The people listed, in order.
    const std::vector<platform::Person>& shownPeople() const { return shown_; }

    void accept() override;

  private:
    void showPeople();

    platform::AddressBook& book_;
    Petition petition_;
    std::vector<platform::Person> people_;
    std::vector<platform::Person> shown_;
    QLineEdit* searchField_ = nullptr;
    QTableWidget* tableViewAssignPanel_ = nullptr;
};

}  // namespace pn::sms
