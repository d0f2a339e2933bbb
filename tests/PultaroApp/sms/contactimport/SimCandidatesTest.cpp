// The people a SIM phonebook answer becomes, and the rule that leaves out
// those already in the address book, over the Mexican and Argentine regional
// number rules.
#include <gtest/gtest.h>

#include <string_view>

#include "PultaroApp/sms/contactimport/SimCandidates.h"
#include "PultaroApp/sms/store/PhoneDisplayNames.h"

namespace pn::sms {

void PrintTo(const SimCandidate& candidate, std::ostream* out) {
    *out << '{' << qPrintable(candidate.phone) << ", " << qPrintable(candidate.name) << ", " << candidate.slot
         << '}';
}

namespace {

// The regional number rule of Mexico: the country code left out, then put back in front.
PhoneDisplayNames mexicanPhones() {
    return PhoneDisplayNames(nullptr, QStringLiteral("^(\\+?52)?[0-9]{10}$"), QStringLiteral("+52 %@"));
}

// The regional number rule of Argentina: the country code and the mobile's 9 may be left out.
PhoneDisplayNames argentinePhones() {
    return PhoneDisplayNames(nullptr, QStringLiteral("^(\\+?54)?9?[0-9]{10}$"), QStringLiteral("+54 9 %@"));
}

TEST(SimCandidates, ReadsNamesAndNumbersOfUcs2Answers) {
    struct Case {
        const char* answer;
        QList<SimCandidate> candidates;
    };
    const Case cases[] = {
        // A GSM-alphabet name and one that needs UCS2, as a modem in UCS2 sends them.
        {"+CPBR: 1,\"+525510000001\",145,\"0043006F006E0074006100630074006F\"\r\n"
         "+CPBR: 2,\"5520000002\",129,\"0052006100FA006C\"\r\n",
         {{"+525510000001", "Contacto", 1}, {"5520000002", QStringLiteral("Raúl"), 2}}},
        // Hexadecimal that does not decode: the number still comes, without a
        // name, with its slot to tell the user which entry it was.
        {"+CPBR: 7,\"+525510000007\",145,\"4A6FZZ\"", {{"+525510000007", "", 7}}},
        {"+CPBR: 8,\"5520000008\",129,\"004\"", {{"5520000008", "", 8}}},
        // Numbers in UCS2 too; any number stays as the SIM holds it.
        {"+CPBR: 3,\"002B003500320035003500310030003000300030003000330033\",145,\"0041\"",
         {{"+525510000033", "A", 3}}},
        {"+CPBR: 4,\"*111#\",129,\"0042\"", {{"*111#", "B", 4}}},
        {"+CPBR: 6,\"+5491123456789\",145,\"0042\"", {{"+5491123456789", "B", 6}}},
        // A name without a number, its number field empty or left out: the name comes.
        {"+CPBR: 5,\"\",129,\"0043\"", {{"", "C", 5}}},
        {"+CPBR: 5,,129,\"0043\"\r\n+CPBR: 6,\"\",,\"0044\"", {{"", "C", 5}, {"", "D", 6}}},
        // Neither name nor number: an empty slot. A line that is not an entry adds nobody.
        {"+CPBR: 5,\"\",129,\"\"", {}},
        {"+CPBR: 5,\"\",129,\"FFFF\"", {}},
        {"+CPBR: (1-250),40,14\r\nOK", {}},
        {"+CPBR: x,\"600\",129,\"0041\"", {}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(simCandidates(QString::fromUtf8(c.answer)), c.candidates) << c.answer;
}

TEST(SimCandidates, NamesLoseTheSimsPaddingAndControlCharacters) {
    const struct {
        const char* hexName;
        QString name;
    } cases[] = {
        {"004A00750061006E0020", "Juan"},                     // a trailing blank
        {"00410000", "A"},                                    // a NUL
        {"004A00750061006E0000000000000000", "Juan"},         // NUL padding
        {"004A00750061006EFFFFFFFF", "Juan"},                 // U+FFFF padding
        {"0020004A0075000A0061006E0009", "Juan"},             // blanks, a line feed and a tab
        {"0041001B00420007", "AB"},                           // escape and bell
        {"00410000004200200043", "AB C"},                     // a NUL inside
        {"FFFF0000", ""},                                     // nothing left
        {"004A006F007300E9", QStringLiteral("José")},         // a clean name stays
        {"D83DDE00", QString::fromUtf8("\xF0\x9F\x98\x80")},  // a surrogate pair stays
    };
    for (const auto& c : cases) {
        const QString answer =
            QStringLiteral("+CPBR: 1,\"5512345678\",129,\"%1\"").arg(QLatin1String(c.hexName));
        EXPECT_EQ(simCandidates(answer), (QList<SimCandidate>{{"5512345678", c.name, 1}})) << c.hexName;
    }
}

// The book holds the number in any form the regional rule takes; the new
// person gets the SIM's own.
TEST(SimCandidates, NumbersAreStoredAsTheSimHoldsThemAndComparedInTheRegionalForm) {
    const struct {
        const char* rule;
        const char* simNumber;
        const char* bookMobile;
        bool skipped;
    } cases[] = {
        {"mx", "+525512345678", "55 1234 5678", true},         // written otherwise
        {"mx", "5512345678", "+52 55 1234 5678", true},        // without the country code
        {"mx", "+525512345678", "+525599999999", false},       // another number
        {"ar", "+5491123456789", "5491123456789", true},       // without the "+"
        {"ar", "+5491123456789", "+54 9 11 2345 6789", true},  // written otherwise
        {"ar", "1123456789", "+54 1123456789", true},          // without the country code
        {"ar", "+5491123456789", "+5491199999999", false},     // another number
        {"ar", "*111#", "*111#", true},                        // outside the rule, as written
    };
    const PhoneDisplayNames mexican = mexicanPhones();
    const PhoneDisplayNames argentine = argentinePhones();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.rule) + " " + c.simNumber + " / " + c.bookMobile);
        const PhoneDisplayNames& phones = std::string_view(c.rule) == "ar" ? argentine : mexican;
        const QList<SimCandidate> candidates = simCandidates(
            QStringLiteral("+CPBR: 1,\"%1\",129,\"0041006E0061\"").arg(QLatin1String(c.simNumber)));
        ASSERT_EQ(candidates.size(), 1);
        EXPECT_EQ(personOf(candidates.front()).mobilePhone(), QLatin1String(c.simNumber));
        platform::Person inBook;
        inBook.firstName = QStringLiteral("Ana");
        inBook.phones = {{platform::kMobilePhoneLabel, QLatin1String(c.bookMobile)}};
        EXPECT_EQ(isAlreadyInBook(candidates.front(), {inBook}, phones), c.skipped);
    }
}

// A name without a number becomes a person without phone, and is not
// imported again once someone has that name.
TEST(SimCandidates, ANameWithoutNumberIsImportedOnce) {
    const QList<SimCandidate> candidates = simCandidates(QStringLiteral("+CPBR: 5,\"\",129,\"004500760061\""));
    ASSERT_EQ(candidates.size(), 1);
    const platform::Person eva = personOf(candidates.front());
    EXPECT_TRUE(eva.phones.empty());
    const PhoneDisplayNames phones = mexicanPhones();
    EXPECT_FALSE(isAlreadyInBook(candidates.front(), {}, phones));
    platform::Person other;
    other.firstName = QStringLiteral("Ana");
    EXPECT_FALSE(isAlreadyInBook(candidates.front(), {other}, phones));
    EXPECT_TRUE(isAlreadyInBook(candidates.front(), {other, eva}, phones));
}

TEST(SimCandidates, SkipsOnlySomeoneWithTheSameFirstNameAndMobile) {
    platform::Person ana;
    ana.firstName = QStringLiteral("Ana");
    ana.lastName = QStringLiteral("López");
    ana.phones = {{platform::kHomePhoneLabel, "5511111111"}, {platform::kMobilePhoneLabel, "55 1234 5678"}};
    platform::Person raul;
    raul.firstName = QStringLiteral("Raúl");
    raul.phones = {{platform::kHomePhoneLabel, "5520000002"}};
    const std::vector<platform::Person> people{ana, raul};
    struct Case {
        SimCandidate candidate;
        bool skipped;
    };
    const Case cases[] = {
        {{"+525512345678", "Ana"}, true},
        {{"+52 5512345678", "ANA"}, true},                    // case does not count
        {{"+52 5512345678", "Ana María"}, false},             // only the phone matches
        {{"+52 5599999999", "Ana"}, false},                   // only the name matches
        {{"+52 5511111111", "Ana"}, false},                   // her landline is not her mobile
        {{"+52 5520000002", QStringLiteral("Raúl")}, false},  // no mobile at all
        {{"+52 5512345678", ""}, false},
    };
    const PhoneDisplayNames phones = mexicanPhones();
    for (const Case& c : cases)
        EXPECT_EQ(isAlreadyInBook(c.candidate, people, phones), c.skipped) << qPrintable(c.candidate.name);
}

TEST(SimCandidates, BecomeAPersonWithAFirstNameAndAMobile) {
    const platform::Person person = personOf({"+52 5510000001", "Contacto"});
    EXPECT_EQ(person.firstName, QStringLiteral("Contacto"));
    EXPECT_TRUE(person.lastName.isEmpty());
    EXPECT_FALSE(person.isOrganisation);
    EXPECT_EQ(person.mobilePhone(), QStringLiteral("+52 5510000001"));
    EXPECT_EQ(person.phones.size(), 1u);
}

}  // namespace
}  // namespace pn::sms
