#pragma once
// How every address book searches its people.

#include <QString>
#include <vector>

#include "platform/addressbook/AddressBook.h"

namespace platform {

// The text lower-cased and without its accents ("Ñandú" gives "nandu"), as
// searches compare texts.
QString foldedForSearch(const QString& text);

// The people whose first name, last name, full name ("first last"),
// organisation, e-mail or any phone contains the text without its outer
// blanks, ignoring case and accents, in their order; everyone for a blank
// text. A text written as a phone number is also compared on its digits
// with the digits of each phone. Every search of people (the books', the
// contacts window's, the assign panel's) is this one.
std::vector<Person> peopleContaining(const std::vector<Person>& people, const QString& text);

}  // namespace platform
