// How people are read from and written to the cards of the desktop's address
// book: cards as the desktop's contacts and mail programs write them.

#include <gtest/gtest.h>

#include <functional>

#include "platform/addressbook/VCardPerson.h"

namespace {

using platform::LabelledValue;
using platform::Person;
using platform::personFromVCard;
using platform::vcardWithPerson;

// END:VCARD is appended directly, so a non-empty `lines` has to end with its own CRLF or its last
// property would run into the closing line.
QString card(const char* lines) {
    return QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\n") + QString::fromUtf8(lines) +
           QStringLiteral("END:VCARD");
}

TEST(VCardPerson, ReadsCardsAsOtherProgramsWriteThem) {
    // The expected values follow Person's field order: id, first name, last name, company flag,
    // organisation, phones, e-mail. N carries the last name first, so "N:Núñez;José;;;" gives
    // first name José and last name Núñez. For ORG, just the part before the semicolon is kept:
    // "Ñandú S.A.;Ventas" reads as "Ñandú S.A.". VOICE adds nothing to a label ("HOME,VOICE" is
    // "home"), while FAX does ("HOME,FAX" is "home,fax").
    const struct {
        const char* name;
        const char* lines;
        Person expected;
    } cases[] = {
        {"a person",
         "UID:p1\r\nFN:José Núñez\r\nN:Núñez;José;;;\r\nTEL;TYPE=CELL:+52 55 1234 5678\r\n"
         "TEL;TYPE=HOME,VOICE:55 5000 1111\r\nTEL;TYPE=WORK:55 5999 "
         "0000\r\nEMAIL;TYPE=WORK:jose@example.com\r\n",
         {"p1",
          "José",
          "Núñez",
          false,
          "",
          {{"mobile", "+52 55 1234 5678"}, {"home", "55 5000 1111"}, {"work", "55 5999 0000"}},
          "jose@example.com"}},
        {"a company without KIND: an organisation and no name",
         "UID:c1\r\nFN:Ñandú S.A.\r\nN:;;;;\r\nORG:Ñandú S.A.;Ventas\r\nTEL;TYPE=WORK,VOICE:1130001111\r\n",
         {"c1", "", "", true, "Ñandú S.A.", {{"work", "1130001111"}}, ""}},
        {"a person at an organisation",
         "UID:p2\r\nN:Pérez;Ana;;;\r\nORG:Ñandú S.A.\r\n",
         {"p2", "Ana", "Pérez", false, "Ñandú S.A.", {}, ""}},
        {"KIND decides",
         "UID:c2\r\nKIND:org\r\nN:;Recepción;;;\r\nORG:Hotel\r\n",
         {"c2", "Recepción", "", true, "Hotel", {}, ""}},
        {"the e-mail marked preferred is the primary one",
         "UID:p3\r\nN:;Luz;;;\r\nEMAIL;TYPE=HOME:casa@example.org\r\nEMAIL;TYPE=WORK,PREF:oficina@example."
         "org\r\n",
         {"p3", "Luz", "", false, "", {}, "oficina@example.org"}},
        {"phones: a mobile however marked, other types kept, empty values dropped",
         "UID:p4\r\nN:;Eva;;;\r\nTEL;TYPE=CELL,HOME:111\r\nTEL;TYPE=PREF,CELL:222\r\nTEL;TYPE=HOME,FAX:"
         "333\r\n"
         "TEL:444\r\nTEL;TYPE=CELL:\r\n",
         {"p4",
          "Eva",
          "",
          false,
          "",
          {{"mobile", "111"}, {"mobile", "222"}, {"home,fax", "333"}, {"", "444"}},
          ""}},
    };
    for (const auto& c : cases) EXPECT_EQ(personFromVCard(card(c.lines)), c.expected) << c.name;
    // Text that is no card gives a default Person, with no error to check for.
    EXPECT_EQ(personFromVCard(QStringLiteral("not a card")), Person{});
}

TEST(VCardPerson, EveryPersonSurvivesItsCard) {
    // The ids are empty because the comparison covers the id too, and these cards are written from
    // an empty one that has no UID to read back. The two people without first and last names
    // differ in their company flag: both have just an organisation, which without KIND would read
    // as a company.
    const Person people[] = {
        {"",
         "José",
         "Núñez",
         false,
         "",
         {{"mobile", "+52 55 1"}, {"home", "2"}, {"work", "3"}, {"mobile", "4"}},
         "jose@example.com"},
        {"", "Recepción", "", true, "Ñandú S.A.", {{"mobile", "5"}}, ""},
        {"", "", "", true, "Sólo empresa", {}, ""},
        {"", "", "", false, "Persona sin nombre", {}, ""},  // KIND keeps it a person
        {"", "Eva", "", false, "", {{"home,fax", "6"}, {"", "7"}}, "eva@example.org"},
    };
    for (const Person& person : people) {
        EXPECT_EQ(personFromVCard(vcardWithPerson({}, person)), person) << person.firstName.toStdString();
    }
}

TEST(VCardPerson, WritingOverACardKeepsWhatThePersonDoesNotHold) {
    const QString before = card(
        "UID:p1\r\nFN:José Núñez\r\nN:Núñez;José;Luis;Dr.;\r\nTEL;TYPE=CELL:111\r\nTEL;TYPE=WORK:222\r\n"
        "EMAIL;TYPE=HOME:casa@example.org\r\nEMAIL;TYPE=WORK:oficina@example.org\r\n"
        "ADR;TYPE=HOME:;;Calle 1;Ciudad de México;;01000;México\r\nNOTE:amigo\r\n");
    Person jose = personFromVCard(before);
    jose.lastName = "Gómez";
    jose.phones = {{"mobile", "999"}};
    jose.email = "nuevo@example.org";
    const QString after = vcardWithPerson(before, jose);

    EXPECT_EQ(personFromVCard(after), jose);
    for (const char* kept :
         {"UID:p1", "Luis;Dr.", "Calle 1", "NOTE:amigo", "oficina@example.org", "FN:José Gómez"})
        EXPECT_TRUE(after.contains(QString::fromUtf8(kept))) << kept << "\n" << after.toStdString();
    EXPECT_FALSE(after.contains("casa@example.org")) << "the primary e-mail is replaced, not added";
    EXPECT_FALSE(after.contains("222")) << "phones are the person's";

    // Clearing the e-mail takes away the primary address alone; the second address belongs to the
    // card and stays.
    jose.email.clear();
    EXPECT_FALSE(vcardWithPerson(before, jose).contains("casa@example.org"));
    EXPECT_TRUE(vcardWithPerson(before, jose).contains("oficina@example.org"));
}

// Other programs' TEL lines, as the book writes them, carry types and
// parameters the person does not hold: they stay as written unless their
// phone changed.
TEST(VCardPerson, OnlyThePhonesThatChangedAreWrittenAgain) {
    // These read as the labels "mobile", "home" and "" in that order. WORK, PREF and X-RING are
    // lost in the Person, so their presence afterwards shows that the line was kept and not
    // rebuilt.
    const char* const telLines[] = {"TEL;TYPE=CELL,WORK:111", "TEL;TYPE=HOME,PREF:222", "TEL;X-RING=2:333"};
    QString lines = "UID:p9\r\nFN:Dr. José Núñez\r\nN:Núñez;José;;;\r\n";
    for (const char* line : telLines) lines += QString::fromLatin1(line) + "\r\n";
    lines += "EMAIL;TYPE=HOME:old@example.org\r\n";
    const QString before = card(lines.toUtf8().constData());
    const Person jose = personFromVCard(before);
    // Stops here on a wrong count, since the edits below index phones[1] and would otherwise reach
    // past the end.
    ASSERT_EQ(jose.phones.size(), 3u);

    // Phones are matched with the old TEL lines by position. When the first is removed, 222 moves
    // to index 0, where the old line held 111, and 333 moves to index 1, where it held 222. Both
    // therefore count as changed and are written afresh, losing PREF and X-RING. A fresh line
    // takes its types from the label: "home" becomes HOME,VOICE, "mobile" becomes CELL, "work"
    // becomes WORK, and an empty label gives a bare TEL.
    const struct {
        const char* what;
        std::function<void(Person&)> edit;
        std::vector<QString> lines;  // the TEL lines after, in order
    } cases[] = {
        {"only the e-mail",
         [](Person& p) { p.email = "new@example.org"; },
         {telLines[0], telLines[1], telLines[2]}},
        {"the second number",
         [](Person& p) { p.phones[1].value = "999"; },
         {telLines[0], "TEL;TYPE=HOME,VOICE:999", telLines[2]}},
        {"the second label",
         [](Person& p) { p.phones[1].label = platform::kMobilePhoneLabel; },
         {telLines[0], "TEL;TYPE=CELL:222", telLines[2]}},
        {"the last removed, one added",
         [](Person& p) {
             // The first two phones keep their places and so their lines; 444 takes the third
             // place, and nothing of the X-RING line passes to it.
             p.phones = {p.phones[0], p.phones[1], {"work", "444"}};
         },
         {telLines[0], telLines[1], "TEL;TYPE=WORK:444"}},
        {"the first removed",
         [](Person& p) { p.phones.erase(p.phones.begin()); },
         {"TEL;TYPE=HOME,VOICE:222", "TEL:333"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Edits a copy, so each case starts from the same three phones.
        Person edited = jose;
        c.edit(edited);
        const QString after = vcardWithPerson(before, edited);
        EXPECT_EQ(personFromVCard(after), edited);
        std::vector<QString> written;
        // Collects the TEL lines as text, because reading the card back cannot show whether extra
        // types survived.
        for (const QString& line : after.split(QStringLiteral("\r\n")))
            if (line.startsWith(QLatin1String("TEL"))) written.push_back(line);
        EXPECT_EQ(written, c.lines) << after.toStdString();
    }
}

// A shown name another program chose stays until a name, the organisation
// or the company flag changes.
TEST(VCardPerson, TheShownNameIsWrittenAgainOnlyWhenWhatMakesItChanges) {
    // "Dr." stands in FN but not in N, so a name built from the Person cannot contain it: its
    // presence tells a kept FN from a rewritten one.
    const QString before = card(
        "UID:p8\r\nFN:Dr. José Núñez\r\nN:Núñez;José;;;\r\nTEL;TYPE=CELL:111\r\nEMAIL:a@example.org\r\n");
    // Setting the organisation alone rewrites FN yet still shows the person, "José Núñez"; it
    // takes the company flag as well for the organisation's name to be shown.
    const struct {
        const char* what;
        std::function<void(Person&)> edit;
        const char* shownName;
    } cases[] = {
        {"nothing", [](Person&) {}, "Dr. José Núñez"},
        {"the e-mail", [](Person& p) { p.email = "b@example.org"; }, "Dr. José Núñez"},
        {"a phone",
         [](Person& p) {
             p.phones.push_back({"work", "222"});
         },
         "Dr. José Núñez"},
        {"the last name", [](Person& p) { p.lastName = "Gómez"; }, "José Gómez"},
        {"the organisation", [](Person& p) { p.organisation = "Ñandú S.A."; }, "José Núñez"},
        {"the company flag",
         [](Person& p) {
             p.organisation = "Ñandú S.A.";
             p.isOrganisation = true;
         },
         "Ñandú S.A."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Person edited = personFromVCard(before);
        c.edit(edited);
        const QString after = vcardWithPerson(before, edited);
        EXPECT_EQ(personFromVCard(after), edited);
        // The line breaks on both sides make this a match of the whole FN line, so a longer shown
        // name that merely begins the same way fails.
        EXPECT_TRUE(after.contains("\r\nFN:" + QString::fromUtf8(c.shownName) + "\r\n"))
            << after.toStdString();
    }
}

TEST(VCardPerson, ACompanyIsShownByItsOrganisationsName) {
    // The first name is filled in on purpose: for a company the organisation must win over it in
    // FN.
    Person company{"", "Recepción", "", true, "Ñandú S.A.", {}, ""};
    EXPECT_TRUE(vcardWithPerson({}, company).contains(QStringLiteral("FN:Ñandú S.A.")));
    EXPECT_TRUE(vcardWithPerson({}, company).contains(QStringLiteral("KIND:org")));
}

}  // namespace
