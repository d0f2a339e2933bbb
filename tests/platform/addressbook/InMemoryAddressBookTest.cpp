/*
 * Holds the in-memory address book to its contract by filling it with three people before each
 * test and then reading it back through people() and search(). Tests that watch the changed signal
 * attach their QSignalSpy inside the test body, after SetUp has run, so the three additions made
 * there are not among the signals they count. Positions matter as well as content: José, Ana and
 * Müller are expected at indexes 0, 1 and 2.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "platform/addressbook/InMemoryAddressBook.h"

namespace {

using platform::InMemoryAddressBook;
using platform::Person;

// The id stays empty here: the book gives one when the person is added, and change() refuses a
// person without it.
Person person(const QString& first, const QString& last, const QString& phone, const QString& email = {}) {
    Person p;
    p.firstName = first;
    p.lastName = last;
    p.phones = {{platform::kMobilePhoneLabel, phone}};
    p.email = email;
    return p;
}

QStringList firstNames(const std::vector<Person>& people) {
    QStringList names;
    for (const Person& p : people) names << p.firstName;
    return names;
}

class InMemoryAddressBookTest : public ::testing::Test {
  protected:
    void SetUp() override {
        book.add(person("José", "Núñez", "+52 55 1234 5678", "jose@example.com"));
        book.add(person("Ana", "Pérez", "5587654321"));
        Person muller = person("Müller", "Öztürk", "1130001111", "ANA.M@example.org");
        muller.organisation = "Ñandú S.A.";
        book.add(muller);
    }
    InMemoryAddressBook book;
};

TEST_F(InMemoryAddressBookTest, KeepsPeopleInTheOrderAddedWithIdsOfTheirOwn) {
    EXPECT_TRUE(book.isAvailable());
    const auto people = book.people();
    EXPECT_EQ(firstNames(people), QStringList({"José", "Ana", "Müller"}));
    EXPECT_FALSE(people[0].id.isEmpty());
    EXPECT_NE(people[0].id, people[1].id);
}

TEST_F(InMemoryAddressBookTest, SearchIgnoresCaseAndAccentsOverNamesPhonesAndEmail) {
    // "8765" lies inside Ana's 5587654321, so a phone matches from its middle. "ez ana" would
    // match only if "Pérez" were put before "Ana".
    const struct {
        const char* text;
        QStringList expected;
    } cases[] = {
        {"", {"José", "Ana", "Müller"}},
        {"jose", {"José"}},
        {"NUÑ", {"José"}},  // an accent in the search text too
        {"nun", {"José"}},
        {"ana", {"Ana", "Müller"}},  // Müller's e-mail
        {"muller", {"Müller"}},
        {"ozturk", {"Müller"}},
        {"8765", {"Ana"}},
        {"+52 55", {"José"}},
        {"example.com", {"José"}},
        {"nadie", {}},
        {"jose nu", {"José"}},          // the full name
        {"nandu s", {"Müller"}},        // the organisation
        {"  ana ", {"Ana", "Müller"}},  // the field's blanks do not count
        {"   ", {"José", "Ana", "Müller"}},
        {"ez ana", {}},  // the full name runs first to last only
    };
    for (const auto& c : cases) {
        EXPECT_EQ(firstNames(book.search(QString::fromUtf8(c.text))), c.expected) << c.text;
    }
}

TEST_F(InMemoryAddressBookTest, ChangesAndRemovalsAreSignalledWithTheIdConcerned) {
    QSignalSpy spy(&book, &platform::AddressBook::changed);
    Person ana = book.people()[1];
    ana.lastName = "Gómez";
    ASSERT_TRUE(book.change(ana));
    EXPECT_EQ(book.people()[1].lastName, "Gómez");
    ASSERT_EQ(spy.size(), 1);
    // takeFirst() also empties the spy, so the next size check counts just what follows it.
    EXPECT_EQ(spy.takeFirst().at(0).toStringList(), QStringList{ana.id});

    EXPECT_TRUE(book.change(ana));  // nothing changes: nothing signalled
    EXPECT_EQ(spy.size(), 0);

    ASSERT_TRUE(book.remove(ana.id));
    EXPECT_EQ(firstNames(book.people()), QStringList({"José", "Müller"}));
    EXPECT_EQ(spy.takeFirst().at(0).toStringList(), QStringList{ana.id});

    // The id returned by add() must be the one carried by the signal.
    const QString added = book.add(person("Luz", "", "123"));
    EXPECT_EQ(spy.takeFirst().at(0).toStringList(), QStringList{added});
}

TEST_F(InMemoryAddressBookTest, UnknownPeopleAreRefusedWithoutSignal) {
    QSignalSpy spy(&book, &platform::AddressBook::changed);
    Person stranger = person("X", "Y", "1");
    EXPECT_FALSE(book.change(stranger));  // no id
    stranger.id = "999";
    EXPECT_FALSE(book.change(stranger));
    EXPECT_FALSE(book.remove("999"));
    EXPECT_FALSE(book.remove(""));
    EXPECT_EQ(spy.size(), 0);
    // A refused change must not add the stranger either, so the three people of SetUp remain.
    EXPECT_EQ(book.people().size(), 3u);
}

}  // namespace
