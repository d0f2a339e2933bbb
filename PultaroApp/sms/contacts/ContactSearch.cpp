#include "PultaroApp/sms/contacts/ContactSearch.h"

#include "PultaroApp/sms/contacts/PNContact.h"
#include "platform/addressbook/InMemoryAddressBook.h"

namespace pn::sms {

std::vector<platform::Person> peopleMatching(const std::vector<platform::Person>& people, const QString& text) {
    const QString wanted = platform::foldedForSearch(text.trimmed());
    if (wanted.isEmpty()) return people;
    std::vector<platform::Person> matching;
    for (const platform::Person& person : people) {
        const PNContact contact(person);
        for (const QString& field : {contact.firstName(), contact.lastName(), contact.fullName(), contact.email(),
                                     contact.mobilePhone(), contact.landlinePhone()}) {
            if (platform::foldedForSearch(field).contains(wanted)) {
                matching.push_back(person);
                break;
            }
        }
    }
    return matching;
}

}  // namespace pn::sms
