#pragma once
// The contacts' search: the people any of whose first, last or full name,
// e-mail, mobile or landline phone (the flat properties of PNContact)
// contains the text, ignoring case and accents; everyone for an empty text.
// The contacts window, the assign panel and the search mark compare alike.

#include <QString>
#include <vector>

#include "platform/addressbook/AddressBook.h"

namespace pn::sms {

std::vector<platform::Person> peopleMatching(const std::vector<platform::Person>& people, const QString& text);

}  // namespace pn::sms
