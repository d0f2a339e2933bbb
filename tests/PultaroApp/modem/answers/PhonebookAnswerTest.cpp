// The SIM phonebook's range and entries, in UCS2 and in the text sets.
#include <gtest/gtest.h>

#include "PultaroApp/modem/answers/PhonebookAnswer.h"

namespace {

using namespace pn::answers;

// A range reads as first and last index plus two optional lengths, blanks inside the parentheses
// being ignored. A lone index stands for both ends, so "(5)" gives first 5 and last 5.
TEST(PhonebookAnswer, ReadsTheRange) {
    struct Case {
        const char* answer;
        int first;
        int last;
        // Left as nullopt when the answer ends after the parentheses, so that a length the modem
        // never gave can't be mistaken for a length of 0.
        std::optional<int> numberLength;
        std::optional<int> textLength;
        // An empty range is still a successful parse: "(1-0)" and "(0-0)" return a value whose
        // isEmpty() is true. Callers have to check both the optional and isEmpty().
        bool empty;
    };
    const std::vector<Case> cases = {
        {"\r\n+CPBR: (1-250),40,14\r\n\r\nOK\r\n", 1, 250, 40, 14, false},
        {"+CPBR: (1-50),20,16\r\nOK\r\n", 1, 50, 20, 16, false},
        {"+CPBR: (1-250)\r\nOK\r\n", 1, 250, std::nullopt, std::nullopt, false},
        {"+CPBR: (5)\r\nOK\r\n", 5, 5, std::nullopt, std::nullopt, false},
        {"+CPBR: ( 1 - 100 ),40,14\r\nOK\r\n", 1, 100, 40, 14, false},
        {"+CPBR: (1-0),40,14\r\nOK\r\n", 1, 0, 40, 14, true},
        {"+CPBR: (0-0),40,14\r\nOK\r\n", 0, 0, 40, 14, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        const auto range = parsePhonebookRange(QString::fromLatin1(c.answer));
        // ASSERT rather than EXPECT, because the lines below dereference the optional. A failure
        // here ends the whole test, so the later rows don't run.
        ASSERT_TRUE(range);
        EXPECT_EQ(range->first, c.first);
        EXPECT_EQ(range->last, c.last);
        EXPECT_EQ(range->numberLength, c.numberLength);
        EXPECT_EQ(range->textLength, c.textLength);
        EXPECT_EQ(range->isEmpty(), c.empty);
    }
}

// The upper bound 99999999999 doesn't fit a 32-bit int and must give no range instead of a wrapped
// number. The last answer is an entry line with the same "+CPBR:" prefix; the missing parentheses
// tell it from a range.
TEST(PhonebookAnswer, AnUnreadableRangeIsNone) {
    for (const char* answer : {"", "\r\nOK\r\n", "+CME ERROR: 10\r\n", "+CPBR: (a-b),40,14\r\nOK\r\n",
                               "+CPBR: (1-99999999999),40,14\r\n", "+CPBR: 1-250,40,14\r\n",
                               "+CPBR: 1,\"123\",129,\"A\"\r\nOK\r\n"}) {
        EXPECT_FALSE(parsePhonebookRange(QString::fromLatin1(answer))) << answer;
    }
}

struct EntriesCase {
    const char* name;
    const char* answer;
    // Decides how the name is decoded: under Ucs2, "0041006E0061" is read in groups of four hex
    // digits as 0041, 006E, 0061, which is "Ana".
    PhonebookCharset charset;
    std::vector<PhonebookEntry> entries;
};

// A bad name costs only the name: three digits, the lone surrogate D800, a non-hex digit or an
// unclosed quote leave it empty and keep the entry. A bad index, number or type (x, "abc", 999)
// drops the line, and reading goes on with the next. A missing type becomes 129. The number "1234"
// stays as it is under Ucs2, although it would also pass for one UCS2 character.
TEST(PhonebookAnswer, ReadsTheEntries) {
    const std::vector<EntriesCase> cases = {
        {"ucs2WithHoles",
         "\r\n+CPBR: 1,\"+34600111222\",145,\"0041006E0061\"\r\n"
         "+CPBR: 4,\"600222333\",129,\"004A006F007300E9\"\r\n"
         "+CPBR: 9,\"*100#\",129,\"\"\r\n\r\nOK\r\n",
         PhonebookCharset::Ucs2,
         {{1, "+34600111222", 145, "Ana"}, {4, "600222333", 129, QStringLiteral("José")}, {9, "*100#", 129, ""}}},
        {"ucs2Numbers", "+CPBR: 2,\"002B0033003400360030\",145,\"004200650061\"\r\nOK\r\n", PhonebookCharset::Ucs2,
         {{2, "+3460", 145, "Bea"}}},
        {"digitsThatLookLikeHex", "+CPBR: 3,\"1234\",129,\"0043\"\r\nOK\r\n", PhonebookCharset::Ucs2,
         {{3, "1234", 129, "C"}}},
        {"namesThatAreNotUcs2",
         "+CPBR: 1,\"111\",129,\"Ana\"\r\n+CPBR: 2,\"222\",129,\"004\"\r\n+CPBR: 3,\"333\",129,\"D800\"\r\n"
         "+CPBR: 4,\"444\",129,\"00G1\"\r\n+CPBR: 5,\"555\",129,\"0041\r\nOK\r\n",
         PhonebookCharset::Ucs2,
         {{1, "111", 129, ""}, {2, "222", 129, ""}, {3, "333", 129, ""}, {4, "444", 129, ""}, {5, "555", 129, ""}}},
        {"textSet", "+CPBR: 1,\"+34600111222\",145,\"Ana, M.\"\r\n+CPBR: 7,\"600\",129,\"Jos\xC3\xA9\"\r\nOK\r\n",
         PhonebookCharset::Text,
         {{1, "+34600111222", 145, "Ana, M."}, {7, "600", 129, QStringLiteral("José")}}},
        {"withoutName", "+CPBR: 1,\"600\",129\r\nOK\r\n", PhonebookCharset::Text, {{1, "600", 129, ""}}},
        // Entries that hold only a name, leave a field empty or give the name bare: kept and decoded.
        {"onlyAName",
         "+CPBR: 1,\"\",,\"0041006E0061\"\r\n+CPBR: 2,,,\"0042\"\r\n+CPBR: 3,\"\",129,\"0043\"\r\nOK\r\n",
         PhonebookCharset::Ucs2,
         {{1, "", 129, "Ana"}, {2, "", 129, "B"}, {3, "", 129, "C"}}},
        {"emptySecondField", "+CPBR: 4,,129,\"Eva\"\r\n+CPBR: 5,\"600\",,\"Flo\"\r\nOK\r\n",
         PhonebookCharset::Text,
         {{4, "", 129, "Eva"}, {5, "600", 129, "Flo"}}},
        {"bareHexName",
         "+CPBR: 6,\"600111222\",129,004A006F007300E9\r\n"
         "+CPBR: 7,\"002B0033003400360030\",145,0041006E0061,0\r\nOK\r\n",
         PhonebookCharset::Ucs2,
         {{6, "600111222", 129, QStringLiteral("José")}, {7, "+3460", 145, "Ana"}}},
        {"unreadableLinesLeftOut",
         "+CPBR: x,\"600\",129,\"A\"\r\n+CPBR: 2,\"60\"0\",129,\"A\"\r\n+CPBR: 3,\"abc\",129,\"A\"\r\n"
         "+CPBR: 4,\"600\",999,\"A\"\r\n+CPBR: 5,\"600\",129,\"E\"\r\nOK\r\n",
         PhonebookCharset::Text,
         {{5, "600", 129, "E"}}},
        {"empty", "\r\nOK\r\n", PhonebookCharset::Ucs2, {}},
    };
    for (const EntriesCase& c : cases) {
        SCOPED_TRACE(c.name);
        // fromLatin1 turns the bytes C3 A9 of the text set row into two characters. The parser has
        // to join them again as UTF-8 to arrive at "José".
        const QList<PhonebookEntry> entries = parsePhonebookEntries(QString::fromLatin1(c.answer), c.charset);
        // The sizes must agree before the loop indexes both lists; the cast matches QList's signed
        // size.
        ASSERT_EQ(entries.size(), static_cast<qsizetype>(c.entries.size()));
        for (std::size_t i = 0; i < c.entries.size(); ++i) {
            const PhonebookEntry& got = entries[static_cast<qsizetype>(i)];
            // The number streamed on failure is the position in the list, not the phonebook index:
            // in the first row, position 1 holds index 4.
            EXPECT_EQ(got.index, c.entries[i].index) << i;
            EXPECT_EQ(got.number, c.entries[i].number) << i;
            EXPECT_EQ(got.type, c.entries[i].type) << i;
            EXPECT_EQ(got.name, c.entries[i].name) << i;
        }
    }
}

}  // namespace
