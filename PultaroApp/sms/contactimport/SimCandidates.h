#pragma once
// The people a SIM phonebook's entries become, and the rule that leaves out
// those the address book already holds.

#include <QList>
#include <QString>
#include <vector>

#include "platform/addressbook/AddressBook.h"

namespace pn::sms {

class PhoneDisplayNames;

struct SimCandidate {
    QString phone;  // as the SIM holds it
    QString name;   // empty when the SIM's name could not be read
    int slot = 0;   // the entry's index in the SIM phonebook
    friend bool operator==(const SimCandidate&, const SimCandidate&) = default;
};

// The candidates of one "AT+CPBR=<first>,<last>" answer, in the modem's
// order, read with the modem in UCS2 (names, and numbers when hex-encoded).
// Numbers are only trimmed. Names lose their control characters, NULs and
// non-characters (the SIM's padding) and outer blanks; a name that does not
// decode gives an empty name; an entry with a name and no number (an empty
// number field) gives a candidate without number; an empty slot gives none.
QList<SimCandidate> simCandidates(const QString& answer);

// True when someone in `people` has the candidate's number as a mobile phone
// (compared as written and in the regional form) and its name as first name,
// ignoring case; for a candidate without number, when someone has its name.
bool isAlreadyInBook(const SimCandidate& candidate, const std::vector<platform::Person>& people,
                     const PhoneDisplayNames& phones);

// The person a candidate becomes: its name as the first name, its number (if
// any) as the mobile phone.
platform::Person personOf(const SimCandidate& candidate);

}  // namespace pn::sms
