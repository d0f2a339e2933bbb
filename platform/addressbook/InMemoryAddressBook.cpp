/*
 * Holds the people in a vector and looks them up by id from front to back. Each change that takes
 * effect updates the vector first and then emits changed with the one id, before the call returns.
 */
#include "platform/addressbook/InMemoryAddressBook.h"

#include <algorithm>

namespace platform {

std::vector<Person> InMemoryAddressBook::search(const QString& text) const {
    return peopleContaining(people_, text);
}

QString InMemoryAddressBook::add(const Person& person) {
    Person added = person;
    // The counter only grows, so ids run "1", "2", "3" and a removed person's id is not given
    // again.
    added.id = QString::number(++lastId_);
    people_.push_back(added);
    emit changed({added.id});
    return added.id;
}

bool InMemoryAddressBook::change(const Person& person) {
    auto found =
        std::find_if(people_.begin(), people_.end(), [&](const Person& p) { return p.id == person.id; });
    if (person.id.isEmpty() || found == people_.end()) return false;
    // An identical person counts as success without a signal.
    if (*found == person) return true;
    *found = person;
    emit changed({person.id});
    return true;
}

bool InMemoryAddressBook::remove(const QString& id) {
    auto found = std::find_if(people_.begin(), people_.end(), [&](const Person& p) { return p.id == id; });
    if (id.isEmpty() || found == people_.end()) return false;
    people_.erase(found);
    emit changed({id});
    return true;
}

}  // namespace platform
