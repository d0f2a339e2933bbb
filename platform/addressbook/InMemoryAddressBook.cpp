#include "platform/addressbook/InMemoryAddressBook.h"

#include <algorithm>

namespace platform {

QString foldedForSearch(const QString& text) {
    // Decomposed, an accented letter is its base letter followed by combining
    // marks, which are dropped.
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    QString folded;
    folded.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (c.category() == QChar::Mark_NonSpacing) continue;
        folded.append(c);
    }
    return folded.toCaseFolded();
}

namespace {

bool personContains(const Person& person, const QString& foldedText) {
    auto has = [&](const QString& value) { return foldedForSearch(value).contains(foldedText); };
    if (has(person.firstName) || has(person.lastName) || has(person.organisation) || has(person.email))
        return true;
    return std::any_of(person.phones.begin(), person.phones.end(),
                       [&](const LabelledValue& phone) { return has(phone.value); });
}

}  // namespace

std::vector<Person> InMemoryAddressBook::search(const QString& text) const {
    const QString folded = foldedForSearch(text);
    if (folded.isEmpty()) return people_;
    std::vector<Person> found;
    std::copy_if(people_.begin(), people_.end(), std::back_inserter(found),
                 [&](const Person& person) { return personContains(person, folded); });
    return found;
}

QString InMemoryAddressBook::add(const Person& person) {
    Person added = person;
    added.id = QString::number(++lastId_);
    people_.push_back(added);
    emit changed({added.id});
    return added.id;
}

bool InMemoryAddressBook::change(const Person& person) {
    auto found =
        std::find_if(people_.begin(), people_.end(), [&](const Person& p) { return p.id == person.id; });
    if (person.id.isEmpty() || found == people_.end()) return false;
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
