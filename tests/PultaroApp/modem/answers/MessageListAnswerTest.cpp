// Stored messages listed in PDU mode, with and without the alpha field.
#include <gtest/gtest.h>

#include "PultaroApp/modem/answers/MessageListAnswer.h"

namespace {

using namespace pn::answers;

// A DELIVER of "Hello" with a service-centre part of seven octets (24 octets after it),
// and one of "abc" without (19 octets).
const char* const kHello = "07919999999999F9040B919999999999F900002110121100000005C8329BFD06";
// The leading 00 says that the service-centre part is empty and is itself not counted: 20 octets
// in all, 19 for the header.
const char* const kAbc = "000405812143F50000211012110000000361F118";

struct ListCase {
    const char* name;
    QString answer;
    // Expected messages in the order of the answer; empty when nothing in it can be used.
    std::vector<ListedMessage> messages;
};

QString line(const char* text) { return QString::fromLatin1(text); }

TEST(MessageListAnswer, ReadsTheMessages) {
    // Each header is matched with the line after it, and a bad pair costs only itself: in
    // "lengthFarOff" 22 for 24 and 21 for 19 are dropped, yet the third message is read. A header
    // directly followed by another has no PDU and is left. A status of 7, a length of 0 or an
    // index that is no number also drops the message.
    const std::vector<ListCase> cases = {
        {"withoutAlpha",
         line("\r\n+CMGL: 1,1,,24\r\n") + line(kHello) + line("\r\n+CMGL: 3,0,,19\r\n") + line(kAbc) +
             line("\r\n\r\nOK\r\n"),
         {{1, 1, 24, kHello}, {3, 0, 19, kAbc}}},
        {"withAlpha", line("+CMGL: 2,1,\"Ana\",24\r\n") + line(kHello) + line("\r\nOK\r\n"), {{2, 1, 24, kHello}}},
        {"alphaLeftOut", line("+CMGL: 12,1,24\r\n") + line(kHello) + line("\r\nOK\r\n"), {{12, 1, 24, kHello}}},
        {"lowerCaseHex", line("+CMGL: 4,1,,19\r\n") + line(kAbc).toLower() + line("\r\nOK\r\n"), {{4, 1, 19, kAbc}}},
        {"none", line("\r\nOK\r\n"), {}},
        // A header one octet off is read by the PDU's own length; further off, the message is left.
        {"lengthOneOctetOff",
         line("+CMGL: 1,1,,23\r\n") + line(kHello) + line("\r\n+CMGL: 2,1,,20\r\n") + line(kAbc) +
             line("\r\nOK\r\n"),
         {{1, 1, 24, kHello}, {2, 1, 19, kAbc}}},
        {"lengthFarOff",
         line("+CMGL: 1,1,,22\r\n") + line(kHello) + line("\r\n+CMGL: 2,1,,21\r\n") + line(kAbc) +
             line("\r\n+CMGL: 3,1,,19\r\n") + line(kAbc) + line("\r\nOK\r\n"),
         {{3, 1, 19, kAbc}}},
        {"pduCutShort", line("+CMGL: 1,1,,24\r\n07919999999999F9040B91\r\nOK\r\n"), {}},
        {"pduNotHex", line("+CMGL: 1,1,,2\r\n00GG\r\n+CMGL: 2,1,,19\r\n") + line(kAbc) + line("\r\nOK\r\n"),
         {{2, 1, 19, kAbc}}},
        {"headerWithoutPdu", line("+CMGL: 1,1,,24\r\n+CMGL: 2,1,,19\r\n") + line(kAbc) + line("\r\nOK\r\n"),
         {{2, 1, 19, kAbc}}},
        {"badHeaders",
         line("+CMGL: x,1,,19\r\n") + line(kAbc) + line("\r\n+CMGL: 1,7,,19\r\n") + line(kAbc) +
             line("\r\n+CMGL: 1,1,,0\r\n00\r\nOK\r\n"),
         {}},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QList<ListedMessage> messages = parseMessageList(c.answer);
        // Has to stop the test on a mismatch, because the loop indexes the result by the size of
        // the expected list.
        ASSERT_EQ(messages.size(), static_cast<qsizetype>(c.messages.size()));
        for (std::size_t i = 0; i < c.messages.size(); ++i) {
            const ListedMessage& got = messages[static_cast<qsizetype>(i)];
            EXPECT_EQ(got.index, c.messages[i].index) << i;
            EXPECT_EQ(got.stat, c.messages[i].stat) << i;
            // This is the length worked out from the PDU, not the one announced: a header saying
            // 23 over kHello gives 24.
            EXPECT_EQ(got.length, c.messages[i].length) << i;
            // PDUs come back in upper case, which is why the lower-case answer is compared with
            // kAbc unchanged.
            EXPECT_EQ(got.pdu, c.messages[i].pdu) << i;
        }
    }
}

}  // namespace
