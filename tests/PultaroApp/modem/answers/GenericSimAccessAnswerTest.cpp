// Generic SIM access answers: response data and the status words at its end.
#include <gtest/gtest.h>

#include "PultaroApp/modem/answers/SimAccessAnswer.h"

namespace {

using namespace pn::answers;

TEST(GenericSimAccessAnswer, SplitsDataAndStatus) {
    struct Case {
        const char* answer;
        int sw1;
        int sw2;
        const char* data;
        // What isSelectSuccess() has to say about the same status words.
        bool selected;
    };
    // The length counts hexadecimal digits, not bytes, and includes the status: in 6,"039000" the
    // last four digits are the status words and "03" is the data. 61, 90 and 9F in the first word
    // count as a successful select, 6A and 6C do not.
    const std::vector<Case> cases = {
        {"\r\n+CSIM: 4,\"6120\"\r\n\r\nOK\r\n", 0x61, 0x20, "", true},
        {"+CSIM: 4,\"9000\"\r\nOK\r\n", 0x90, 0x00, "", true},
        {"+CSIM: 4,\"9F17\"\r\nOK\r\n", 0x9F, 0x17, "", true},
        {"+CSIM: 6,\"039000\"\r\nOK\r\n", 0x90, 0x00, "03", true},
        {"+CSIM: 4,\"6A82\"\r\nOK\r\n", 0x6A, 0x82, "", false},
        {"+CSIM: 4,\"6C16\"\r\nOK\r\n", 0x6C, 0x16, "", false},
        {"+CSIM: 10,\"0a0b0c9000\"\r\nOK\r\n", 0x90, 0x00, "0A0B0C", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        const auto response = parseGenericSimAccess(QString::fromLatin1(c.answer));
        // Stops here on an empty result, as the lines below dereference it.
        ASSERT_TRUE(response);
        EXPECT_EQ(response->sw1, c.sw1);
        EXPECT_EQ(response->sw2, c.sw2);
        // Upper case on this side lets the answer's "0a0b0c" match the table.
        EXPECT_EQ(response->data.toHex().toUpper(), QByteArray(c.data));
        EXPECT_EQ(isSelectSuccess(*response), c.selected);
    }
}

TEST(GenericSimAccessAnswer, RefusesWhatDoesNotAddUp) {
    // A length of 6 over four digits is refused, as is a lone "90", too short for two status
    // words.
    for (const char* answer : {"", "\r\nOK\r\n", "+CME ERROR: 3\r\n", "+CSIM: 6,\"9000\"\r\nOK\r\n",
                               "+CSIM: 2,\"90\"\r\nOK\r\n", "+CSIM: 4,\"90ZZ\"\r\n", "+CSIM: 4,\"9000\r\n",
                               "+CSIM: \"9000\"\r\n", "+CRSM: 144,0\r\nOK\r\n"}) {
        EXPECT_FALSE(parseGenericSimAccess(QString::fromLatin1(answer))) << answer;
    }
}

}  // namespace
