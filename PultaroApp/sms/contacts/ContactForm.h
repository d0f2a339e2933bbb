#pragma once
// The contact editor's four cells (first name, last name, mobile phone,
// e-mail) apart from their widgets: filled from a person or from a number or
// address found in a message, the rule that lets the user accept them, and
// the person they make.

#include <QString>

#include "platform/addressbook/AddressBook.h"

namespace pn::sms {

struct ContactForm {
    QString firstName;
    QString lastName;
    QString mobilePhone;
    QString email;
    friend bool operator==(const ContactForm&, const ContactForm&) = default;
};

// What a message's found value is, when a new contact is made from it.
enum class FoundValueKind { Number = 1, Email = 2 };

ContactForm contactFormOf(const platform::Person& person);
// Empty cells but the value's own: the mobile phone for a number, the e-mail for an address.
ContactForm contactFormWithFoundValue(const QString& value, FoundValueKind kind);

// A contact needs a first name and a mobile number (blanks alone are no
// text); the last name and the e-mail may stay empty.
bool contactFormCanBeAccepted(const ContactForm& form);

// The person with the form's cells written over it (without their outer
// blanks); a company card takes the first-name cell as its organisation name.
platform::Person personWithContactForm(platform::Person person, const ContactForm& form);

}  // namespace pn::sms
