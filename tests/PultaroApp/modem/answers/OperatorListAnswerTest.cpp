// The operator list of a network search, as modems give it.
#include <gtest/gtest.h>

#include "PultaroApp/modem/answers/OperatorListAnswer.h"

namespace {

using pn::answers::OperatorListEntry;
using pn::answers::parseOperatorList;

struct ListCase {
    const char* name;
    const char* answer;  // bytes as the port reads them (Latin-1)
    std::vector<OperatorListEntry> operators;
};

QString bytes(const char* text) { return QString::fromLatin1(text); }

TEST(OperatorListAnswer, ReadsTheOperatorsOfRealAnswers) {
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
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto list = parseOperatorList(bytes(c.answer));
        ASSERT_TRUE(list.has_value());
        ASSERT_EQ(list->size(), static_cast<qsizetype>(c.operators.size()));
        for (std::size_t i = 0; i < c.operators.size(); ++i) {
            const OperatorListEntry& got = (*list)[static_cast<qsizetype>(i)];
            const OperatorListEntry& want = c.operators[i];
            EXPECT_EQ(got.stat, want.stat) << i;
            EXPECT_EQ(got.longName, want.longName) << i;
            EXPECT_EQ(got.shortName, want.shortName) << i;
            EXPECT_EQ(got.numeric, want.numeric) << i;
            EXPECT_EQ(got.accessTechnology, want.accessTechnology) << i;
        }
    }
}

TEST(OperatorListAnswer, NoListLineIsNoList) {
    for (const char* answer : {"", "\r\nOK\r\n", "\r\n+CME ERROR: 30\r\n", "+COPS: 0,0,\"Norvane\",2\r\nOK\r\n",
                               "+COPS: 0\r\nOK\r\n"}) {
        EXPECT_FALSE(parseOperatorList(bytes(answer))) << answer;
    }
}

TEST(OperatorListAnswer, KeepsABoundedNumberOfOperators) {
    QString answer = QStringLiteral("+COPS: ");
    for (int i = 0; i < 1000; ++i) answer += QStringLiteral("(1,\"Net\",\"N\",\"99901\",2),");
    const auto list = parseOperatorList(answer + QStringLiteral("\r\nOK\r\n"));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->size(), pn::answers::kMaxOperators);
}

}  // namespace
