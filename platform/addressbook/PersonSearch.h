#pragma once
// How every address book searches its people.

#include <QString>
#include <vector>

#include "platform/addressbook/AddressBook.h"

namespace platform {

// The text lower-cased and without its accents ("Ñandú" gives "nandu"), as
// searches compare texts.
QString foldedForSearch(const QString& text);

// The people any of whose names, phones or e-mail contain the text, ignoring
// case and accents, in their order; everyone for an empty text.
std::vector<Person> peopleContaining(const std::vector<Person>& people, const QString& text);

}  // namespace platform
