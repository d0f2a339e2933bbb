// The current operator from "AT+COPS?" and numeric operator codes.
#include <gtest/gtest.h>

#include "AnswerTestSupport.h"
#include "PultaroApp/modem/answers/OperatorAnswer.h"

namespace {

using answertest::bytes;

// The selection as one line, so that a mismatch shows every field.
std::string described(const std::optional<pn::answers::OperatorSelection>& selection) {
    // A missing selection gives this bare word, which differs from a selection that has a mode but
    // "format none".
    if (!selection) return "none";
    // toStdString() gives UTF-8, so the Latin-1 byte E9 in an answer shows up as C3 A9 in the
    // expected text. A format that was not read is spelled out as a word, so it cannot be mistaken
    // for format 0.
    return QStringLiteral("mode %1 format %2 \"%3\" AcT %4")
        .arg(selection->mode)
        .arg(selection->format ? QString::number(*selection->format) : QStringLiteral("none"))
        .arg(selection->oper)
        .arg(selection->accessTechnology)
        .toStdString();
}

struct OperatorCase {
    QString answer;
    std::string selection;  // as described()
};

// Has to stay in the namespace of OperatorCase for googletest to find it.
void PrintTo(const OperatorCase& c, std::ostream* os) { answertest::printAnswer(c.answer, os); }

class OperatorReading : public ::testing::TestWithParam<OperatorCase> {};

TEST_P(OperatorReading, ReadsTheFirstSelection) {
    // One string comparison covers mode, format, name and technology together, so a field that
    // changes by accident fails even in a case written for another one.
    EXPECT_EQ(described(pn::answers::parseOperatorSelection(GetParam().answer)), GetParam().selection);
}

// The longest name that is kept. It is used both in the answer and in the expected text, so the
// two cannot differ in length.
const std::string kLongest(64, 'N');
// One character more drops the operator, but the mode of the line still counts.
const std::string kTooLong(65, 'N');

// Damage is contained by field. Only an unreadable mode, or one outside 0 to 4, makes the line no
// selection. A bad format, or a name that is unquoted, unclosed or holds a control character,
// loses format, name and technology, but the mode stays. A bad technology loses only itself and
// becomes -1. So "0,0,"Nordnet",x" keeps the name, while "0,3,"Nordnet",7" keeps just mode 0. The
// technology is the modem's own number, not decoded, which is why 100 comes through. A search
// result, with "(" where the mode belongs, is no selection.
INSTANTIATE_TEST_SUITE_P(
    Answers, OperatorReading,
    ::testing::Values(
        OperatorCase{bytes("AT+COPS?\r\r\n+COPS: 0,0,\"Nordnet Mobile\",7\r\n\r\nOK\r\n"),
                     "mode 0 format 0 \"Nordnet Mobile\" AcT 7"},
        OperatorCase{bytes("\r\n+COPS: 0,2,\"26201\",2\r\n\r\nOK\r\n"), "mode 0 format 2 \"26201\" AcT 2"},
        OperatorCase{bytes("\r\n+COPS: 1,1,\"Nordnet\"\r\n\r\nOK\r\n"), "mode 1 format 1 \"Nordnet\" AcT -1"},
        OperatorCase{bytes("\r\n+COPS: 4,2,\"310410\",100\r\n\r\nOK\r\n"),
                     "mode 4 format 2 \"310410\" AcT 100"},
        OperatorCase{bytes("\r\n+COPS: 0\r\n\r\nOK\r\n"), "mode 0 format none \"\" AcT -1"},
        OperatorCase{bytes("\r\n+COPS: 2\r\n\r\nOK\r\n"), "mode 2 format none \"\" AcT -1"},
        OperatorCase{bytes("\r\n+COPS: 3,0\r\n\r\nOK\r\n"), "mode 3 format none \"\" AcT -1"},
        // Vendors' spacing, and commas inside the name.
        OperatorCase{bytes("\r\n+COPS:0,0,\"Nord, Net & Co\",2\r\nOK\r\n"),
                     "mode 0 format 0 \"Nord, Net & Co\" AcT 2"},
        OperatorCase{bytes("\r\n+COPS: 0, 0, \"Nordnet\", 7\r\nOK\r\n"), "mode 0 format 0 \"Nordnet\" AcT 7"},
        OperatorCase{bytes("\r\n+COPS: 0,0,\"Caf\xe9 Mobil\",0\r\nOK\r\n"),
                     "mode 0 format 0 \"Caf\xc3\xa9 Mobil\" AcT 0"},
        OperatorCase{bytes("\r\n+COPS: 0,0,\"\",7\r\nOK\r\n"), "mode 0 format 0 \"\" AcT 7"},
        // Unsolicited reports and lines whose mode is out of range are passed over.
        OperatorCase{bytes("\r\n+CREG: 1\r\n^RSSI:12\r\n+COPS: 1,2,\"26202\",7\r\n+CMTI: \"SM\",1\r\nOK\r\n"),
                     "mode 1 format 2 \"26202\" AcT 7"},
        OperatorCase{bytes("\r\n+COPS: 5\r\n+COPS: 1,2,\"26202\"\r\nOK\r\n"),
                     "mode 1 format 2 \"26202\" AcT -1"},
        OperatorCase{answertest::afterManyReports("\r\n+COPS: 0,2,\"26201\",7\r\nOK\r\n"),
                     "mode 0 format 2 \"26201\" AcT 7"},
        // The longest name is kept; anything unreadable leaves the line without an operator.
        OperatorCase{bytes("\r\n+COPS: 0,0,\"") + QString::fromStdString(kLongest) + bytes("\",7\r\nOK\r\n"),
                     "mode 0 format 0 \"" + kLongest + "\" AcT 7"},
        OperatorCase{bytes("\r\n+COPS: 0,0,\"") + QString::fromStdString(kTooLong) + bytes("\",7\r\nOK\r\n"),
                     "mode 0 format none \"\" AcT -1"},
        OperatorCase{bytes("\r\n+COPS: 0,0,\"Nordn"), "mode 0 format none \"\" AcT -1"},
        OperatorCase{bytes("\r\n+COPS: 0,0,Nordnet,7\r\nOK\r\n"), "mode 0 format none \"\" AcT -1"},
        OperatorCase{bytes("\r\n+COPS: 0,3,\"Nordnet\",7\r\nOK\r\n"), "mode 0 format none \"\" AcT -1"},
        OperatorCase{bytes("\r\n+COPS: 0,0,\"Nord\x01net\",7\r\nOK\r\n"), "mode 0 format none \"\" AcT -1"},
        OperatorCase{bytes("\r\n+COPS: 0,0,\"Nordnet\",x\r\nOK\r\n"), "mode 0 format 0 \"Nordnet\" AcT -1"},
        OperatorCase{answertest::hugeLine("+COPS: 0,0,\"", u'N'), "mode 0 format none \"\" AcT -1"},
        // No selection.
        OperatorCase{bytes("\r\n+COPS: (2,\"Norvane\",\"Norvane\",\"99901\",2),,(0-4),(0-2)\r\n\r\nOK\r\n"),
                     "none"},
        OperatorCase{bytes("\r\n+COPS: 5\r\nOK\r\n"), "none"},
        OperatorCase{bytes("\r\n+COPS: -1\r\nOK\r\n"), "none"},
        OperatorCase{bytes("\r\n+COPS: \xb2\r\nOK\r\n"), "none"},
        OperatorCase{bytes("\r\n+COPS:\r\nOK\r\n"), "none"},
        OperatorCase{bytes("\r\n+CME ERROR: 30\r\n"), "none"}, OperatorCase{bytes("\r\nOK\r\n"), "none"},
        OperatorCase{bytes(""), "none"}, OperatorCase{answertest::hugeLine("+COPS: ", u'0'), "none"}));

struct CodeCase {
    const char* oper;
    // Empty for anything that is not a code, so no number has to be set aside to mean failure.
    std::optional<int> code;
};

// Converts the text first, so that odd bytes are escaped in the same way as in whole answers.
void PrintTo(const CodeCase& c, std::ostream* os) { answertest::printAnswer(bytes(c.oper), os); }

class NumericOperatorCode : public ::testing::TestWithParam<CodeCase> {};

// Length and digits are both checked on the text, before the number is made.
TEST_P(NumericOperatorCode, TakesFiveOrSixDigitsOnly) {
    EXPECT_EQ(pn::answers::numericOperatorCode(bytes(GetParam().oper)), GetParam().code);
}

// Leading zeros are lost in the number: "00101" gives 101, so the length cannot be told from the
// result. " 26201" and "-2620" would pass a plain conversion to int and have to be refused as
// text. In the case with \xb2 the literal is split, since the escape would otherwise take in the
// "01" after it.
INSTANTIATE_TEST_SUITE_P(Codes, NumericOperatorCode,
                         ::testing::Values(CodeCase{"26201", 26201}, CodeCase{"310410", 310410},
                                           CodeCase{"00101", 101}, CodeCase{"2620", std::nullopt},
                                           CodeCase{"2620101", std::nullopt}, CodeCase{"26a01", std::nullopt},
                                           CodeCase{" 26201", std::nullopt}, CodeCase{"-2620", std::nullopt},
                                           CodeCase{"Nordnet", std::nullopt},
                                           CodeCase{"26\xb2"
                                                    "01",
                                                    std::nullopt},
                                           CodeCase{"", std::nullopt}));

}  // namespace
