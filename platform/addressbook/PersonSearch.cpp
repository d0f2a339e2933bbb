#include "platform/addressbook/PersonSearch.h"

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

// The digits of a text written as a phone number (digits with blanks, "+"
// and the separators "( ) - . /"); empty for any other text.
QString typedPhoneDigits(const QString& text) {
    QString digits;
    for (const QChar c : text) {
        if (c.isDigit()) digits.append(c);
        else if (!c.isSpace() && !QStringLiteral("+()-./").contains(c)) return {};
    }
    return digits;
}

bool personContains(const Person& person, const QString& foldedText) {
    auto has = [&](const QString& value) { return foldedForSearch(value).contains(foldedText); };
    // Phones are written with blanks and separators that a search typed as
    // digits leaves out: "551234" finds "+52 1 55 1234 5678".
    const QString digits = typedPhoneDigits(foldedText);
    auto phoneHas = [&](const LabelledValue& phone) {
        return has(phone.value) || (!digits.isEmpty() && typedPhoneDigits(phone.value).contains(digits));
    };
    const QString fullName = (person.firstName + u' ' + person.lastName).trimmed();
    if (has(person.firstName) || has(person.lastName) || has(fullName) || has(person.organisation) ||
        has(person.email))
        return true;
    return std::any_of(person.phones.begin(), person.phones.end(), phoneHas);
}

}  // namespace

std::vector<Person> peopleContaining(const std::vector<Person>& people, const QString& text) {
    // Blanks around the text are the search field's, not the search's.
    const QString folded = foldedForSearch(text.trimmed());
    if (folded.isEmpty()) return people;
    std::vector<Person> found;
    std::copy_if(people.begin(), people.end(), std::back_inserter(found),
                 [&](const Person& person) { return personContains(person, folded); });
    return found;
}

}  // namespace platform
