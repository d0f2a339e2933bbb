// The operator list of a network search, as modems give it.
#include <gtest/gtest.h>

#include "PultaroApp/modem/answers/OperatorListAnswer.h"

namespace {

using pn::answers::CharacterSet;
using pn::answers::OperatorListEntry;
using pn::answers::parseOperatorList;

struct ListCase {
    const char* name;
    const char* answer;  // bytes as the port reads them (Latin-1)
    // Expected entries in the order of the answer, after bad and repeated ones are left out.
    std::vector<OperatorListEntry> operators;
    // The character set handed to the parser for the names. Cases that leave it out run with Text.
    CharacterSet charset = CharacterSet::Text;
};

// One character per byte, so UTF-8 in an answer reaches the parser as two characters and has to be
// put together there.
QString bytes(const char* text) { return QString::fromLatin1(text); }

TEST(OperatorListAnswer, ReadsTheOperatorsOfRealAnswers) {
    // A bad status, an unquoted name or a code with a letter drops the entry, while a bad
    // technology only becomes -1. In "strayParenthesisBeforeTheTechnology" the 7 after the early
    // ")" still belongs to Net A, but Net B is followed by a new group and gets -1. In
    // "repeatedOperators" five listings shrink to 99901 with 7 and 99901 with 2, and the first
    // keeps status 2 although a later one says 1. Groups after the final OK are not read, and the
    // trailing groups of modes and formats are no operators.
    const std::vector<ListCase> cases = {
        {"threeWithTechnology",
         "\r\n+COPS: (2,\"Norvane\",\"Norvane\",\"99901\",2),(1,\"Other Net\",\"Other\",\"99902\",0),"
         "(3,\"Barred Net\",\"Barred\",\"99903\",7),,(0,1,2,3,4),(0,1,2)\r\n\r\nOK\r\n",
         {{2, "Norvane", "Norvane", "99901", 2}, {1, "Other Net", "Other", "99902", 0},
          {3, "Barred Net", "Barred", "99903", 7}}},
        {"withoutAccessTechnology",
         "+COPS: (2,\"Norvane\",\"Norv\",\"99901\"),(1,\"Other Net\",\"Other\",\"99902\"),,(0-4),(0-2)\r\nOK\r\n",
         {{2, "Norvane", "Norv", "99901", -1}, {1, "Other Net", "Other", "99902", -1}}},
        {"punctuationInNames",
         "+COPS: (1,\"AT&T\",\"AT&T\",\"310410\",7),(1,\"O'Neil Mobile\",\"O'Neil\",\"23499\",2),"
         "(1,\"Play+\",\"Play+\",\"26006\",2),(1,\"Kyra (1), DE\",\"Kyra\",\"26202\",0)\r\nOK\r\n",
         {{1, "AT&T", "AT&T", "310410", 7}, {1, "O'Neil Mobile", "O'Neil", "23499", 2},
          {1, "Play+", "Play+", "26006", 2}, {1, "Kyra (1), DE", "Kyra", "26202", 0}}},
        {"utf8Name",
         "+COPS: (2,\"Movistar Per\xC3\xBA\",\"Movistar\",\"71606\",2),,(0,1,2,3,4),(0,1,2)\r\nOK\r\n",
         {{2, QStringLiteral("Movistar Perú"), "Movistar", "71606", 2}}},
        {"latin1NameStaysLatin1", "+COPS: (1,\"Telef\xF3nica\",\"TEF\",\"21407\",0)\r\nOK\r\n",
         {{1, QStringLiteral("Telefónica"), "TEF", "21407", 0}}},
        {"emptyNames", "+COPS: (1,\"\",\"\",\"99905\",2)\r\nOK\r\n", {{1, "", "", "99905", 2}}},
        {"emptyList", "\r\n+COPS: ,,(0,1,2,3,4),(0,1,2)\r\n\r\nOK\r\n", {}},
        {"echoFirst", "AT+COPS=?\r\r\n+COPS: (1,\"Other Net\",\"Other\",\"99902\",2)\r\n\r\nOK\r\n",
         {{1, "Other Net", "Other", "99902", 2}}},
        {"badEntriesLeftOut",
         "+COPS: (9,\"Bad stat\",\"B\",\"99901\",2),(1,\"No quotes\",Bare,\"99902\",2),"
         "(1,\"Letters\",\"L\",\"9990A\",2),(1,\"Good\",\"G\",\"99904\",x),(1,\"Cut\",\"C\",\"999\r\nOK\r\n",
         {{1, "Good", "G", "99904", -1}}},
        {"groupCutShort", "+COPS: (2,\"Norvane\",\"Norvane\",\"99901\",2),(1,\"Oth", {{2, "Norvane", "Norvane", "99901", 2}}},
        // The list over several lines, each or some starting again with "+COPS: ".
        {"linesRepeatingThePrefix",
         "\r\n+COPS: (2,\"Net A\",\"A\",\"99901\",7),(1,\"Net B\",\"B\",\"99902\",2)\r\n"
         "+COPS: (1,\"Net C\",\"C\",\"99903\",0),,(0-4),(0-2)\r\n\r\nOK\r\n",
         {{2, "Net A", "A", "99901", 7}, {1, "Net B", "B", "99902", 2}, {1, "Net C", "C", "99903", 0}}},
        {"linesGoingOnBare",
         "+COPS: (2,\"Net A\",\"A\",\"99901\",7),\r\n(1,\"Net B\",\"B\",\"99902\",2)\r\n^RSSI:12\r\n"
         ",,(0,1,2,3,4),(0,1,2)\r\nOK\r\n(1,\"After\",\"Z\",\"99909\",2)\r\n",
         {{2, "Net A", "A", "99901", 7}, {1, "Net B", "B", "99902", 2}}},
        // Empty fields between commas; both names empty.
        {"emptyFieldsBetweenCommas", "+COPS: (2,\"Net A\",,\"99911\",0),(1,,\"B\",\"99912\",2),(1,,,\"99913\",7)\r\nOK\r\n",
         {{2, "Net A", "", "99911", 0}, {1, "", "B", "99912", 2}, {1, "", "", "99913", 7}}},
        {"sevenDigitCode", "+COPS: (1,\"Claro AR\",\"Claro\",\"7220310\",2),(1,\"Long\",\"L\",\"72203101\",2)\r\nOK\r\n",
         {{1, "Claro AR", "Claro", "7220310", 2}}},
        // A missing technology, and one after a ")" that came too early.
        {"strayParenthesisBeforeTheTechnology",
         "+COPS: (2,\"Net A\",\"A\",\"99901\"),7),(1,\"Net B\",\"B\",\"99902\"),(1,\"Net C\",\"C\",\"99903\",0),"
         "(1,\"Net D\",\"D\",\"99904\",2)),(0-4),(0-2)\r\nOK\r\n",
         {{2, "Net A", "A", "99901", 7}, {1, "Net B", "B", "99902", -1}, {1, "Net C", "C", "99903", 0},
          {1, "Net D", "D", "99904", 2}}},
        {"trailingComma", "+COPS: (2,\"Net A\",\"A\",\"99901\",7),(1,\"Net B\",\"B\",\"99902\",2),\r\nOK\r\n",
         {{2, "Net A", "A", "99901", 7}, {1, "Net B", "B", "99902", 2}}},
        // Once per numeric code and technology; the first listing is kept.
        {"repeatedOperators",
         "+COPS: (2,\"Net A\",\"A\",\"99901\",7),(1,\"Net A\",\"A\",\"99901\",2),(1,\"Net A\",\"A\",\"99901\",7)\r\n"
         "+COPS: (2,\"Net A\",\"A\",\"99901\"),7),(1,\"Net A\",\"A\",\"99901\",2),,(0-4),(0-2)\r\nOK\r\n",
         {{2, "Net A", "A", "99901", 7}, {1, "Net A", "A", "99901", 2}}},
        // After AT+CSCS="UCS2": names and, on some modems, numeric codes in UCS2 hexadecimal.
        {"ucs2NamesAndCodes",
         "+COPS: (2,\"004E0065007400200041\",\"0041\",\"00390039003900300031\",7),(1,\"004F00740072006100200053006500F10061006C\",\"\",\"99902\",2),,(0-4),(0-2)\r\nOK\r\n",
         {{2, "Net A", "A", "99901", 7}, {1, QStringLiteral("Otra Señal"), "", "99902", 2}}, CharacterSet::Ucs2},
        {"ucs2CodeTellsTheNamesAreUcs2Too", "+COPS: (1,\"004E0065007400200041\",\"0041\",\"00390039003900300031\",2)\r\nOK\r\n",
         {{1, "Net A", "A", "99901", 2}}},
        {"ucs2ThatIsNotHexKeptAsRead", "+COPS: (1,\"Net A\",\"A\",\"99901\",2)\r\nOK\r\n",
         {{1, "Net A", "A", "99901", 2}}, CharacterSet::Ucs2},
        // GSM alphabet: "@" is "¡", "}" is "ñ", escape "e" is the euro sign.
        {"gsmAlphabet", "+COPS: (1,\"@Hola Ni}o!\",\"\x1b\x65Net\",\"99905\",2)\r\nOK\r\n",
         {{1, QStringLiteral("¡Hola Niño!"), QStringLiteral("€Net"), "99905", 2}}, CharacterSet::Gsm},
        {"gsmSetWithLatin1Bytes", "+COPS: (1,\"Telef\xF3nica\",\"TEF\",\"21407\",0)\r\nOK\r\n",
         {{1, QStringLiteral("Telefónica"), "TEF", "21407", 0}}, CharacterSet::Gsm},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The character set is a hint, not an order. UCS2 takes four digits per character, so
        // "00390039003900300031" is 99901, and a code of that form turns on UCS2 for the names
        // even under Text. Names that are not hexadecimal stay as read under Ucs2. C3 BA is valid
        // UTF-8 and becomes one letter, whereas a lone F3 is not and stays Latin-1, under Gsm too.
        const auto list = parseOperatorList(bytes(c.answer), c.charset);
        // Holds for "emptyList" as well: a search that found nothing gives a list without entries,
        // not a missing one.
        ASSERT_TRUE(list.has_value());
        // Has to stop the test on a mismatch, because the loop below reads the result at every
        // index of the expected list.
        ASSERT_EQ(list->size(), static_cast<qsizetype>(c.operators.size()));
        for (std::size_t i = 0; i < c.operators.size(); ++i) {
            const OperatorListEntry& got = (*list)[static_cast<qsizetype>(i)];
            const OperatorListEntry& want = c.operators[i];
            EXPECT_EQ(got.stat, want.stat) << i;
            // Fields are compared one by one, with the index in the message, so a failure names
            // both the entry and the field.
            EXPECT_EQ(got.longName, want.longName) << i;
            EXPECT_EQ(got.shortName, want.shortName) << i;
            // The code stays text here, which keeps leading zeros and allows seven digits; eight
            // are refused.
            EXPECT_EQ(got.numeric, want.numeric) << i;
            // -1 stands for a technology that is missing or unreadable, as 0 is a value that
            // modems send.
            EXPECT_EQ(got.accessTechnology, want.accessTechnology) << i;
        }
    }
}

TEST(OperatorListAnswer, ShowsTheLongNameElseTheShortElseTheCode) {
    // The extra parentheses are needed: the preprocessor does not treat braces as grouping, so the
    // commas inside them would split the macro's arguments.
    EXPECT_EQ((OperatorListEntry{1, "Net A", "A", "99901", 2}.shownName()), "Net A");
    // A name made only of spaces counts as empty and gives way to the next one.
    EXPECT_EQ((OperatorListEntry{1, " ", "A", "99901", 2}.shownName()), "A");
    EXPECT_EQ((OperatorListEntry{1, "", "", "7220310", 2}.shownName()), "7220310");
}

// The result is empty here, not a list of size zero, so a caller can tell a failed search from one
// that found no network.
TEST(OperatorListAnswer, NoListLineIsNoList) {
    // The answers with a mode after "+COPS: " come from asking for the current operator. They
    // share the prefix with a search but have no group in parentheses, and must not be taken for
    // an empty list.
    for (const char* answer : {"", "\r\nOK\r\n", "\r\n+CME ERROR: 30\r\n", "+COPS: 0,0,\"Norvane\",2\r\nOK\r\n",
                               "+COPS: 0\r\nOK\r\n"}) {
        EXPECT_FALSE(parseOperatorList(bytes(answer))) << answer;
    }
}

TEST(OperatorListAnswer, KeepsABoundedNumberOfOperators) {
    QString answer = QStringLiteral("+COPS: ");
    // The codes run from 10000 to 10999, all different and five digits long, so no entry is
    // dropped as a repeat or as malformed and only the limit can shorten the list.
    for (int i = 0; i < 1000; ++i) answer += QStringLiteral("(1,\"Net\",\"N\",\"%1\",2),").arg(10000 + i);
    const auto list = parseOperatorList(answer + QStringLiteral("\r\nOK\r\n"));
    ASSERT_TRUE(list);
    // Equality checks both sides: the list stops at the limit, and reaching it keeps the entries
    // read so far instead of refusing the answer.
    EXPECT_EQ(list->size(), pn::answers::kMaxOperators);
}

}  // namespace
