#pragma once
// The people the contacts window shows for its search text.

#include <QString>
#include <vector>

#include "platform/addressbook/AddressBook.h"

namespace pn::sms {

// The people the address book's search finds (PersonSearch.h), in their
// order; when the text is written as a phone number, also those with a
// phone of that line however either is written, compared on national digits
// as senders are named (SamePhone.h): "+525512345674" finds "+52 1 55 1234
// 5674", "+52 55 1234 5671" finds "(55) 1234-5671". `countryCode` is the
// zone's, with or without its "+"; empty when unknown.
std::vector<platform::Person> peopleForSearch(const std::vector<platform::Person>& people,
                                              const QString& text, const QString& countryCode);

}  // namespace pn::sms
