#pragma once
// The flat text properties the contacts window, its search and the contact
// editor read and write on an address-book person. None is ever null: a
// missing value reads as "". A company card shows and edits its organisation
// name as its first name.

#include <QString>

#include "platform/addressbook/AddressBook.h"

namespace pn::sms {

class PNContact {
  public:
    explicit PNContact(platform::Person person) : person_(std::move(person)) {}

    const platform::Person& person() const { return person_; }

    // The organisation name for a company card, else the first name.
    QString firstName() const;
    void setFirstName(const QString& name);
    QString lastName() const { return person_.lastName; }
    void setLastName(const QString& name) { person_.lastName = name; }
    // First and last name with a blank between them, when both are there.
    QString fullName() const;

    // The first phone labelled mobile; writing replaces only that one, or
    // adds a mobile phone when there is none.
    QString mobilePhone() const { return person_.mobilePhone(); }
    void setMobilePhone(const QString& number) { setFirstPhone(platform::kMobilePhoneLabel, number); }
    // The same for the first phone labelled home.
    QString landlinePhone() const { return person_.landlinePhone(); }
    void setLandlinePhone(const QString& number) { setFirstPhone(platform::kHomePhoneLabel, number); }

    // The primary e-mail address.
    QString email() const { return person_.email; }
    void setEmail(const QString& address) { person_.email = address; }
    bool hasEmail() const { return !person_.email.isEmpty(); }

  private:
    void setFirstPhone(const QString& label, const QString& number);

    platform::Person person_;
};

}  // namespace pn::sms
