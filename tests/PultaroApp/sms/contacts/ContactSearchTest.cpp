// The people the contacts window shows for a search: the book's search, and
// a whole number found however it and the person's phone are written.
#include <gtest/gtest.h>

#include <QStringList>

#include "PultaroApp/sms/contacts/ContactSearch.h"

namespace {

using platform::Person;

Person withPhone(const QString& first, const QString& phone) {
    Person person;
    person.firstName = first;
    person.phones = {{platform::kMobilePhoneLabel, phone}};
    return person;
}

QStringList firstNames(const std::vector<Person>& people) {
    QStringList names;
    for (const Person& person : people) names << person.firstName;
    return names;
}

TEST(ContactSearch, AWholeNumberFindsItsLineHoweverEitherIsWritten) {
    const std::vector<Person> mexico{withPhone("Lucía", "+52 1 55 1234 5674"),
                                     withPhone("Marta", "(55) 1234-5671"), withPhone("Nora", "5512345679"),
                                     withPhone("55 Taxis", "5500000000")};
    const std::vector<Person> argentina{withPhone("Sofía", "011 15 3456-7890"),
                                        withPhone("Tomás", "+54 9 11 3456 7891")};
    const struct {
        const std::vector<Person>& people;
        const char* countryCode;
        const char* search;
        QStringList shown;
    } cases[] = {
        {mexico, "+52", "+525512345674", {"Lucía"}},
        {mexico, "+52", "+52 55 1234 5671", {"Marta"}},
        {mexico, "+52", "+5215512345679", {"Nora"}},
        {mexico, "+52", "044 55 1234 5671", {"Marta"}},
        // A part of a number still finds what holds it, in the book's order.
        {mexico, "+52", "2345679", {"Nora"}},
        {mexico, "+52", "1234", {"Lucía", "Marta", "Nora"}},
        {mexico, "+52", "55", {"Lucía", "Marta", "Nora", "55 Taxis"}},
        {mexico, "+52", "+525512345678", {}},
        // Names are searched as the book searches them.
        {mexico, "+52", "lucia", {"Lucía"}},
        {mexico, "+52", "55 tax", {"55 Taxis"}},
        {argentina, "54", "+5491134567890", {"Sofía"}},
        {argentina, "54", "011 15 3456-7891", {"Tomás"}},
        // Without the zone's code only numbers written alike are one.
        {argentina, "", "+5491134567890", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.countryCode) + " / " + c.search);
        EXPECT_EQ(firstNames(pn::sms::peopleForSearch(c.people, QString::fromUtf8(c.search),
                                                      QString::fromLatin1(c.countryCode))),
                  c.shown);
    }
}

}  // namespace
