#pragma once
// How a person is written on a card (vCard 3.0) of the desktop's address
// book, shared with the desktop's contacts and mail programs:
// - first and last name are N's given and family names; FN is the name shown
//   (the organisation's for a company, else first and last name);
// - the name the card is filed under is "last, first" (one of them alone, or
//   the organisation's for a company);
// - the organisation is ORG's first component;
// - the company flag is KIND:org (KIND:individual when not set). A card
//   without KIND, as other programs write them, counts as a company when it has
//   an organisation and neither given nor family name;
// - phones are the TEL lines in order: TYPE CELL is the "mobile" label, TYPE
//   HOME alone (VOICE aside) the "home" label; other types give the label of
//   their names in lower case joined by commas ("work", "home,fax"), and a
//   label is written back as those types;
// - the primary e-mail is the EMAIL marked PREF, else the first.
// Pure functions over the card's text, so that the mapping is tested without
// the service.

#include <QString>

#include "platform/addressbook/AddressBook.h"

namespace platform {

// The person a card describes, its id the card's UID. A text that is no card
// gives a person with nothing set.
Person personFromVCard(const QString& vcard);

// The card with the person's names, company flag, organisation, phones and
// primary e-mail written over `card`'s; everything else the card holds (its
// UID, other e-mail addresses, addresses, photo...) is kept. Only what
// changed is written: names, FN, ORG and KIND when a name, the organisation
// or the company flag changed; a TEL line when the phone at its position got
// another number or label (a new phone adds one, a removed one drops its
// line). An empty `card` starts a new one.
QString vcardWithPerson(const QString& card, const Person& person);

}  // namespace platform
