#pragma once
// The SIM phonebook's answers: the index range of "AT+CPBR=?"
// ("+CPBR: (<first>-<last>),<nlength>,<tlength>") and the entries of
// "AT+CPBR=<first>,<last>" ("+CPBR: <index>,"<number>",<type>,"<text>"").

#include <QList>
#include <QString>
#include <algorithm>
#include <optional>

#include "PultaroApp/modem/answers/CharacterSet.h"

namespace pn::answers {

struct PhonebookRange {
    int first = 1;
    int last = 0;                     // 0, or below `first`, when the phonebook has no room at all
    std::optional<int> numberLength;  // longest number
    std::optional<int> textLength;    // longest name
    // Phonebook indexes start at 1.
    bool isEmpty() const { return last < std::max(first, 1); }
};

// The first "+CPBR:" range line; "(n)" is the range n to n. None when there
// is none or its indexes are not numbers up to kHighestPhonebookIndex.
std::optional<PhonebookRange> parsePhonebookRange(const QString& response);

struct PhonebookEntry {
    int index = 0;
    QString number;  // dialling characters only: digits, "+", "*", "#", "p", "w", ","
    int type = 129;  // type of address: 145 international, 129 national / unknown
    QString name;    // empty when the modem gave none or one that can't be read
};

// The character set the modem answers in ("AT+CSCS").
using PhonebookCharset = CharacterSet;

// The entries in the modem's order; indexes need not follow each other (a
// phonebook has holes). Names are read in the character set
// (textInCharacterSet), an unreadable one giving an empty name; with UCS2,
// numbers may be hexadecimal too. Number,
// type and name may each be empty (an entry with only a name) and the name
// bare. Lines whose index, number or type can't be read are left out. At most
// kMaxPhonebookEntries entries.
QList<PhonebookEntry> parsePhonebookEntries(const QString& response, PhonebookCharset charset);

inline constexpr int kHighestPhonebookIndex = 65535;
inline constexpr qsizetype kMaxPhonebookEntries = 4096;

}  // namespace pn::answers
