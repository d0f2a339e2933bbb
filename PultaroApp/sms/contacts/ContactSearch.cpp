#include "PultaroApp/sms/contacts/ContactSearch.h"

#include "PultaroApp/sms/store/SamePhone.h"
#include "platform/addressbook/PersonSearch.h"

namespace pn::sms {

namespace {

// Digits with the blanks, "+" and separators a number is written with; a
// text without a digit, or with anything else, is no number.
bool isWrittenAsNumber(const QString& text) {
    bool digit = false;
    for (const QChar c : text) {
        if (c >= u'0' && c <= u'9')
            digit = true;
        else if (!c.isSpace() && !QStringLiteral("+()-./").contains(c))
            return false;
    }
    return digit;
}

}  // namespace

std::vector<platform::Person> peopleForSearch(const std::vector<platform::Person>& people,
                                              const QString& text, const QString& countryCode) {
    std::vector<platform::Person> found = platform::peopleContaining(people, text);
    if (!isWrittenAsNumber(text)) return found;
    // The book's search keeps the people's order: both go through it together.
    std::vector<platform::Person> shown;
    auto next = found.begin();
    for (const platform::Person& person : people) {
        const bool contained = next != found.end() && *next == person;
        if (contained) ++next;
        if (contained || hasPhone(person, text, countryCode)) shown.push_back(person);
    }
    return shown;
}

}  // namespace pn::sms
