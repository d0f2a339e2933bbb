// The checks of wwanctl's SIM-service options and the operator a selection
// by hand goes for.

#include <gtest/gtest.h>

#include "tools/wwanctl/SimServiceText.h"

namespace {

using pn::answers::OperatorListEntry;

// Checks the text functions behind the SIM-service options directly, with no modem or child
// process. The two problem functions answer with an empty string for accepted input and a message
// otherwise, so the tests look only at emptiness. entryToSelect() is run over small hand-made
// operator lists, and terminalText() over modem text with control characters.
TEST(SimServiceTextTest, UssdCodesUpToTheLongestAccepted) {
    EXPECT_EQ(ussdCodeProblem(QStringLiteral("*100#")), QString());
    EXPECT_EQ(ussdCodeProblem(QStringLiteral("+") + QString(159, u'1')), QString()) << "160 characters";
    EXPECT_NE(ussdCodeProblem(QString(161, u'1')), QString());
    EXPECT_NE(ussdCodeProblem(QString()), QString());
}

TEST(SimServiceTextTest, SelectTakesTheCodesAScanListsOrAuto) {
    // Five to seven digits pass; four, eight or a letter among them do not, and neither does an
    // empty choice.
    const std::pair<const char*, bool> cases[] = {{"99901", true},     {"310410", true},  {"7220310", true},
                                                  {"auto", true},      {"9990", false},   {"72203101", false},
                                                  {"7220A10", false}, {"", false}};
    for (const auto& [choice, accepted] : cases)
        EXPECT_EQ(operatorChoiceProblem(QString::fromLatin1(choice)).isEmpty(), accepted) << choice;
}

struct SelectionCase {
    const char* name;
    QList<OperatorListEntry> operators;
    const char* numeric;
    // -1 is an entry listed without a technology, which can still be chosen, so it is not the same
    // as none.
    std::optional<int> accessTechnology;  // of the entry chosen; none when there is none
};

class EntryToSelectTest : public testing::TestWithParam<SelectionCase> {};

TEST_P(EntryToSelectTest, PrefersAnAllowedEntryOfTheNewestGeneration) {
    const auto chosen = entryToSelect(GetParam().operators, QString::fromLatin1(GetParam().numeric));
    // Presence is compared first and ends the test on a mismatch, so both values exist when they
    // are read below.
    ASSERT_EQ(chosen.has_value(), GetParam().accessTechnology.has_value());
    if (chosen) {
        EXPECT_EQ(chosen->numeric, QString::fromLatin1(GetParam().numeric));
        EXPECT_EQ(chosen->accessTechnology, *GetParam().accessTechnology);
    }
}

// The stat values are those of the +COPS list: 1 available, 2 current, 3 forbidden.
OperatorListEntry entry(const char* numeric, int stat, int accessTechnology) {
    return OperatorListEntry{stat, QStringLiteral("Net"), QStringLiteral("N"), QString::fromLatin1(numeric),
                             accessTechnology};
}

// In the first list technology 7 beats the current entry on 2, so being current gives no
// precedence over a newer generation. The 99902 entry, also on 7, is passed over because its code
// differs.
INSTANTIATE_TEST_SUITE_P(
    Lists, EntryToSelectTest,
    testing::Values(
        SelectionCase{
            "NewestGeneration",
            {entry("99901", 1, 0), entry("99901", 1, 7), entry("99901", 2, 2), entry("99902", 1, 7)},
            "99901",
            7},
        // HSPA (6) is UMTS: no newer than UMTS (2), and newer than EDGE (3).
        SelectionCase{"RefinedCodesByGeneration", {entry("99901", 1, 3), entry("99901", 1, 6)}, "99901", 6},
        SelectionCase{"AllowedBeforeForbidden", {entry("99901", 3, 7), entry("99901", 1, 0)}, "99901", 0},
        SelectionCase{"OnlyForbidden", {entry("99903", 3, 0)}, "99903", 0},
        SelectionCase{"NoTechnologyGiven", {entry("99901", 1, -1)}, "99901", -1},
        SelectionCase{"NotListed", {entry("99901", 1, 7)}, "99905", std::nullopt},
        SelectionCase{"SixDigitsAreNotFive", {entry("999011", 1, 7)}, "99901", std::nullopt}),
    [](const testing::TestParamInfo<SelectionCase>& testCase) { return testCase.param.name; });

TEST(SimServiceTextTest, ModemTextCannotSteerTheTerminal) {
    EXPECT_EQ(terminalText(QStringLiteral("1. Saldo\r\n2. Bonos\r3.\n"), true),
              QStringLiteral("1. Saldo\n2. Bonos\n3.\n"));
    // With false a line break becomes one space, \r\n included, and so does each of ESC, DEL and
    // U+009B. The "[2J" stays as harmless letters once its ESC is gone.
    EXPECT_EQ(terminalText(QStringLiteral("a\r\nb\x1b[2J\x7f\u009b"), false), QStringLiteral("a b [2J  "));
}

}  // namespace
