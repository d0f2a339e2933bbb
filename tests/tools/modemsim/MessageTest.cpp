// Short messages in PDU mode: storages, listing and reading, deleting, sending with the prompt,
// and messages the network delivers.
#include <gtest/gtest.h>

#include <deque>

#include "ModemTestSupport.h"
#include "tools/modemsim/Text.h"

namespace modemsim {
namespace {

using testing::ModemHarness;
using testing::ok;

// A received message (service centre +27381000015, from an alphanumeric sender, "hellohello").
const std::string kDeliver = "07917283010010F5040BC87238880900F10000993092516195800AE8329BFD4697D9EC37";
// A message to +46708251358 without a service-centre address: 23 octets after it.
const std::string kSubmit = "0011000B916407281553F80000AA0AE8329BFD4697D9EC37";

TEST(Messages, ListsByStateAndMarksWhatWasListedAsRead) {
    ModemHarness h;
    // The messages take indexes 1, 2 and 3 in the order of the script lines, which is what the
    // listings below rely on.
    h.script("sms SM unread " + kDeliver + "\nsms SM read " + kDeliver + "\nsms SM sent " + kSubmit);
    EXPECT_EQ(h.send("AT+CMGF=0"), ok());
    EXPECT_EQ(h.send("AT+CPMS=\"SM\",\"SM\",\"SM\""), ok("+CPMS: 3,20,3,20,3,20"));
    // The length 28 leaves out the service centre. kDeliver has 36 octets, and the first 8 are the
    // centre's length octet and the 7 octets it counts. kSubmit has only a 00 there, so its 24
    // octets are listed as 23.
    EXPECT_EQ(h.send("AT+CMGL=0"), ok("+CMGL: 1,0,,28\r\n" + kDeliver));
    EXPECT_EQ(h.send("AT+CMGL=0"), ok()) << "listing marked the message read";
    // State 1 now finds two messages, because the first listing moved message 1 from unread to
    // read. State 4 takes every state, and 5 lies past the end of the range.
    EXPECT_EQ(h.send("AT+CMGL=1"), ok("+CMGL: 1,1,,28\r\n" + kDeliver + "\r\n+CMGL: 2,1,,28\r\n" + kDeliver));
    EXPECT_EQ(h.send("AT+CMGL=4"), ok("+CMGL: 1,1,,28\r\n" + kDeliver + "\r\n+CMGL: 2,1,,28\r\n" + kDeliver +
                                      "\r\n+CMGL: 3,3,,23\r\n" + kSubmit));
    EXPECT_EQ(h.send("AT+CMGL=5"), "\r\n+CMS ERROR: invalid PDU mode parameter\r\n");
}

TEST(Messages, ReadsSingleMessages) {
    ModemHarness h;
    h.script("sms SM unread " + kDeliver);
    EXPECT_EQ(h.send("AT+CMGR=1"), ok("+CMGR: 0,,28\r\n" + kDeliver));
    EXPECT_EQ(h.send("AT+CMGR=1"), ok("+CMGR: 1,,28\r\n" + kDeliver));
    // A free place and an index past the capacity get the same error: 2 is empty, and 21 is one
    // more than the 20 places the storage has by default.
    EXPECT_EQ(h.send("AT+CMGR=2"), "\r\n+CMS ERROR: invalid memory index\r\n");
    EXPECT_EQ(h.send("AT+CMGR=21"), "\r\n+CMS ERROR: invalid memory index\r\n");
}

TEST(Messages, DeletesByIndexOrByState) {
    struct Case {
        const char* command;
        size_t left;
    };
    const Case cases[] = {
        {"AT+CMGD=2", 3}, {"AT+CMGD=0,1", 3}, {"AT+CMGD=0,2", 2}, {"AT+CMGD=0,3", 1}, {"AT+CMGD=1,4", 0},
    };
    for (const Case& c : cases) {
        ModemHarness h;
        // Indexes 1 to 4 hold one message of each state. Flag 1 deletes the read one and leaves 3,
        // flag 2 also the sent one and leaves 2, flag 3 also the unsent one and leaves only the
        // unread one, and flag 4 clears the storage.
        h.script("sms SM unread " + kDeliver + "\nsms SM read " + kDeliver + "\nsms SM sent " + kSubmit +
                 "\nsms SM unsent " + kSubmit);
        EXPECT_EQ(h.send(c.command), ok()) << c.command;
        EXPECT_EQ(h.modem.messages().find("SM")->messages.size(), c.left) << c.command;
    }
    ModemHarness h;
    // Index 0 is accepted above only because a flag from 1 to 4 selects by state and the index is
    // then not used. Without a flag the index has to name a place, and numbering starts at 1.
    EXPECT_EQ(h.send("AT+CMGD=0"), "\r\n+CMS ERROR: invalid memory index\r\n");
    EXPECT_EQ(h.send("AT+CMGD=1,5"), "\r\n+CMS ERROR: invalid PDU mode parameter\r\n");
}

TEST(Messages, SendsAfterThePromptAndCountsReferences) {
    ModemHarness h;
    h.modem.settings().echo = true;
    // The echo is the command with its own carriage return, and the prompt follows with no final
    // result. The OK comes only once the PDU has been entered.
    EXPECT_EQ(h.send("AT+CMGS=23"), "AT+CMGS=23\r\r\n> ");
    // Ctrl-Z (0x1A) ends the entry, so no carriage return is sent, and sendRaw is used because
    // send would add one. The control character is not echoed, but the log shows it as ^Z.
    Output out = h.sendRaw(kSubmit + "\x1A");
    EXPECT_EQ(out.text(), kSubmit + ok("+CMGS: 0")) << "the typed PDU is echoed";
    ASSERT_EQ(out.receivedLines.size(), 1u);
    EXPECT_EQ(out.receivedLines[0], kSubmit + "^Z");
    h.send("ATE0");
    h.send("AT+CMGS=23");
    // With echo off only the answer is left. The reference has moved from 0 to 1 because the first
    // message was accepted.
    EXPECT_EQ(h.sendRaw(kSubmit + "\x1A").text(), ok("+CMGS: 1"));
}

TEST(Messages, EscapeAbandonsTheMessage) {
    ModemHarness h;
    h.send("AT+CMGS=23");
    // ESC ends the entry with a plain OK and no +CMGS line. The modem is then back in command
    // mode, which the next AT+CMGS shows by getting a fresh prompt.
    Output out = h.sendRaw("0011\x1B");
    EXPECT_EQ(out.text(), ok());
    EXPECT_EQ(out.receivedLines.at(0), "0011<ESC>");
    EXPECT_EQ(h.send("AT+CMGS=23"), "\r\n> ");
    EXPECT_EQ(h.sendRaw(kSubmit + "\x1A").text(), ok("+CMGS: 0"))
        << "nothing was sent, so the reference is still 0";
}

TEST(Messages, RefusesBadMessages) {
    struct Case {
        const char* script;
        std::string length;
        std::string pdu;
        const char* error;
    };
    // Each PDU is kSubmit with one part changed. A length of 22 disagrees with the 23 octets after
    // the centre. A first octet of 00 no longer marks a submit message. A text length of 0B means
    // 11 septets, or 77 bits, which need 10 octets where only 9 follow. kSubmit starts with 00 and
    // so names no centre of its own, which is why "smsc none" leaves it without one.
    const Case cases[] = {
        {"", "22", kSubmit, "invalid PDU mode parameter"},
        {"", "23", kSubmit.substr(0, 44) + "XY", "invalid PDU mode parameter"},
        {"", "23", "0000" + kSubmit.substr(4), "invalid PDU mode parameter"},
        {"", "23", kSubmit.substr(0, 28) + "0B" + kSubmit.substr(30), "invalid PDU mode parameter"},
        // UDHI set, but the first octet of the text is taken for a header length it does not have.
        {"", "23", "0051" + kSubmit.substr(4), "invalid PDU mode parameter"},
        {"smsc none", "23", kSubmit, "SMSC address unknown"},
        {"registration searching", "23", kSubmit, "no network service"},
    };
    for (const Case& c : cases) {
        ModemHarness h;
        h.script(c.script);
        // The prompt comes even for the wrong length and without network service, since these
        // checks run once the PDU is complete. The assertion stops the test before the PDU could
        // be taken for command text.
        ASSERT_EQ(h.send("AT+CMGS=" + c.length), "\r\n> ");
        EXPECT_EQ(h.sendRaw(c.pdu + "\x1A").text(), std::string("\r\n+CMS ERROR: ") + c.error + "\r\n")
            << c.pdu;
    }
    ModemHarness h;
    // A length this large is refused at once, without a prompt, so the next line is read as a
    // command again.
    EXPECT_EQ(h.send("AT+CMGS=200"), "\r\n+CMS ERROR: invalid PDU mode parameter\r\n");
    EXPECT_EQ(h.send("AT+CMGS=23"), "\r\n> ");
    EXPECT_EQ(h.sendRaw(std::string(Modem::kMaxPduInput + 10, '0') + "\x1A").text(),
              "\r\n+CMS ERROR: invalid PDU mode parameter\r\n")
        << "overlong entry is bounded and refused";
}

TEST(Messages, ChecksTheUserDataHeaderThatUdhiAnnounces) {
    // To +46708251358 with UDHI set; the user data follows the length octet.
    const std::string head = "0051000B916407281553F800";
    struct Case {
        const char* name;
        std::string dcsAndData;  // DCS, validity, UDL and user data
        bool accepted;
    };
    // In the first case the length 08 covers the header length octet, 5 header octets and 2 of
    // text. In the second, 6 header octets are 48 bits and fill 7 septets, so 0A leaves 3 for
    // text. In the last, 06 gives 42 bits, too few for those 48. An element announcing 4 octets
    // overruns a header of 5, since its two leading octets leave only 3.
    const Case cases[] = {
        {"8-bit, concatenation header and two octets", "04AA080500030102014869", true},
        {"7-bit, header and text septets", "00AA0A050003010201C8A001", true},
        {"header longer than the data", "04AA080800030102014869", false},
        {"element overruns the header", "04AA080500040102014869", false},
        {"header of length zero", "04AA02004869", false},
        {"no user data at all", "04AA00", false},
        {"7-bit, the septets don't cover the header", "00AA06050003010201", false},
    };
    for (const Case& c : cases) {
        ModemHarness h;
        std::string pdu = head + c.dcsAndData;
        // Two hex digits make an octet, and the leading 00 for the centre is not counted. The
        // first case has 46 digits, so 23 octets, and announces 22.
        ASSERT_EQ(h.send("AT+CMGS=" + std::to_string(pdu.size() / 2 - 1)), "\r\n> ") << c.name;
        EXPECT_EQ(h.sendRaw(pdu + "\x1A").text(),
                  c.accepted ? ok("+CMGS: 0") : "\r\n+CMS ERROR: invalid PDU mode parameter\r\n")
            << c.name;
    }
}

TEST(Messages, TheNetworkAnswersAutoReplyNumbers) {
    ModemHarness h;
    h.script("sms-reply 657702 612345678");
    h.send("AT+CNMI=2,1,0,0,0");
    // A message to 657702 ("numero"), service centre taken from +CSCA.
    const std::string submit = "0001000681567720000006EE7ABB2C7F03";
    // The first octet 01 announces no validity period, so the text length 06 directly follows the
    // coding octet. That makes 17 octets, 16 of them after the centre.
    h.send("AT+CMGS=16");
    // The reply arrives without time being moved on, in the same output but after the final OK. It
    // gets index 1, so the sent message itself was not stored.
    EXPECT_EQ(h.sendRaw(submit + "\x1A").text(), ok("+CMGS: 0") + "\r\n+CMTI: \"SM\",1\r\n");
    const std::string expected = "07919909010000F004068156772000004210102100000009B6986C46ABD96E38";
    EXPECT_EQ(h.send("AT+CMGR=1"), ok("+CMGR: 0,,24\r\n" + expected));
}

TEST(Messages, DeliversAsTheIndicationSettingsSay) {
    ModemHarness h;
    EXPECT_EQ(h.directive("deliver pdu " + kDeliver), "");
    EXPECT_EQ(h.modem.flush().text(), "") << "without indications the message is only stored";
    // Changing the setting does not announce what is already stored: the first message stays
    // silent at index 1, and only the new one is reported, at index 2.
    h.send("AT+CNMI=2,1");
    EXPECT_EQ(h.directive("deliver pdu " + kDeliver), "");
    EXPECT_EQ(h.modem.flush().text(), "\r\n+CMTI: \"SM\",2\r\n");
    h.send("AT+CNMI=2,2");
    EXPECT_EQ(h.directive("deliver pdu " + kDeliver), "");
    // The length in +CMT counts as in a listing, without the centre's 8 octets, although the PDU
    // that follows includes them.
    EXPECT_EQ(h.modem.flush().text(), "\r\n+CMT: ,28\r\n" + kDeliver + "\r\n");
    EXPECT_EQ(h.modem.messages().find("SM")->messages.size(), 2u) << "a routed message is not stored";
    EXPECT_EQ(h.send("AT+CNMI?"), ok("+CNMI: 2,2,0,0,0"));
    EXPECT_EQ(h.send("AT+CNMI=2,1,1"), "\r\n+CMS ERROR: operation not supported\r\n");
}

// kSubmit asking for a status report (TP-SRR set in its first octet).
const std::string kSubmitWithReport = "0031000B916407281553F80000AA0AE8329BFD4697D9EC37";

// The status report on kSubmit as the test clock stamps it, with the modem's service centre.
std::string reportOn(const char* reference, const char* status) {
    // After the centre come the first octet 06, the reference, the recipient (8 octets), two equal
    // time stamps of 7 octets and the status. That is 1 + 1 + 8 + 14 + 1 = 25, the length the
    // listings expect. Both arguments must be two hex digits.
    return std::string("07919909010000F0" "06") + reference + "0B916407281553F8" "42101021000000" "42101021000000" +
           status;
}

TEST(Messages, AReportAskedForArrivesAfterTheDelayWithTheRecipientsStatus) {
    struct Case {
        const char* directive;  // for the recipient +46708251358
        const char* status;
    } cases[] = {
        {"", "00"},
        {"sms-report +46708251358 delivered", "00"},
        {"sms-report +46708251358 pending", "20"},
        {"sms-report +46708251358 failed", "41"},
        {"sms-report +46708251358 0x60", "60"},
        {"sms-report 46708251358 failed", "00"},  // another number: the national form
    };
    // Recipients are matched as written, so a rule for the number without its plus sign leaves the
    // default status 00 in place. A numeric status such as 0x60 is passed through unchanged.
    for (const Case& c : cases) {
        ModemHarness h;
        h.script(std::string("sms-report-delay 500\n") + c.directive);
        h.send("AT+CMGS=23");
        EXPECT_EQ(h.sendRaw(kSubmitWithReport + "\x1A").text(), ok("+CMGS: 0")) << c.directive;
        EXPECT_EQ(h.advance(499), "");
        // Listing here also proves that the submitted message takes no place in the storage, so
        // the report will get index 1.
        EXPECT_EQ(h.send("AT+CMGL=4"), ok()) << "nothing before the delay: " << c.directive;
        h.advance(1);
        // Without a state AT+CMGL lists unread messages, and the report is stored as one. No
        // indications were switched on, so the listing is the way to see it.
        EXPECT_EQ(h.send("AT+CMGL"), ok("+CMGL: 1,0,,25\r\n" + reportOn("00", c.status))) << c.directive;
    }
}

TEST(Messages, EachReportCarriesItsMessagesReference) {
    ModemHarness h;
    h.script("sms-report-delay 100");
    // The fourth value, 2, has reports stored and announced with +CDSI, where ordinary messages
    // use +CMTI.
    h.send("AT+CNMI=2,1,0,2");
    h.send("AT+CMGS=23");
    // This message uses up reference 0 although no report follows, so the two reports carry 1 and
    // 2 while being stored at indexes 1 and 2.
    h.sendRaw(kSubmit + "\x1A");  // reference 0, no report asked for
    for (const char* reference : {"1", "2"}) {
        h.send("AT+CMGS=23");
        EXPECT_EQ(h.sendRaw(kSubmitWithReport + "\x1A").text(), ok(std::string("+CMGS: ") + reference));
    }
    EXPECT_EQ(h.advance(100), "\r\n+CDSI: \"SM\",1\r\n\r\n+CDSI: \"SM\",2\r\n");
    EXPECT_EQ(h.send("AT+CMGL=4"),
              ok("+CMGL: 1,0,,25\r\n" + reportOn("01", "00") + "\r\n+CMGL: 2,0,,25\r\n" + reportOn("02", "00")));
    // sentPdus holds the decoded octets rather than the hex that was typed, hence the conversion.
    EXPECT_EQ(h.modem.messageSettings().sentPdus,
              (std::deque<std::string>{*fromHex(kSubmit), *fromHex(kSubmitWithReport), *fromHex(kSubmitWithReport)}))
        << "every accepted PDU, in order";
}

TEST(Messages, AReportForAFullSimWaitsWithTheOtherArrivals) {
    ModemHarness h;
    // The capacity has to be set before the delivery, so that the one message fills the SIM and
    // the report finds no room.
    h.script("sms-capacity 1\nsms-report-delay 0\ndeliver from 600 first");
    h.send("AT+CMGS=23");
    h.sendRaw(kSubmitWithReport + "\x1A");
    // No time passes, but the call lets whatever is due at this moment happen, here a report with
    // a delay of 0.
    h.advance(0);
    EXPECT_EQ(h.modem.messageSettings().heldMessages.size(), 1u);
    h.send("AT+CMGD=1");
    EXPECT_EQ(h.send("AT+CMGR=1"), ok("+CMGR: 0,,25\r\n" + reportOn("00", "00")));
}

TEST(Messages, TheNetworkDeliversLongTextsInPartsInTheOrderAsked) {
    ModemHarness h;
    // A part with this header has room for 153 septets of its 160, as the header takes 7. The 307
    // characters therefore need three parts, the last with a single character.
    const std::string text(2 * 153 + 1, 'x');
    ASSERT_EQ(h.directive("deliver from 600 " + text + " ref=200 order=3,1,2"), "");
    ASSERT_EQ(h.directive("deliver from 601 " + text), "");
    ASSERT_EQ(h.directive("deliver pdu " + kDeliver + " " + kDeliver), "");
    const auto& stored = h.modem.messages().find("SM")->messages;
    ASSERT_EQ(stored.size(), 8u);
    // Centre (8 octets), first octet, sender "60x" (4), protocol, coding, time stamp (7), length.
    const size_t headerAt = 8 + 1 + 4 + 1 + 1 + 7 + 1;
    std::vector<std::string> headers;
    // The storage is keyed by index, starting at 1. The 6 octets read are the header length 05,
    // element 00 with length 03, then reference, number of parts and part number. Reference 200 is
    // C8, so the first part stored is part 3 of 3.
    for (int index = 1; index <= 6; ++index) headers.push_back(toHex(stored.at(index).pdu.substr(headerAt, 6)));
    EXPECT_EQ(headers, (std::vector<std::string>{"050003C80303", "050003C80301", "050003C80302", "050003000301",
                                                 "050003000302", "050003000303"}))
        << "the chosen reference and order, then the network's own reference in order";
    EXPECT_EQ(toHex(stored.at(7).pdu), kDeliver);
    EXPECT_EQ(toHex(stored.at(8).pdu), kDeliver);
}

TEST(Messages, AScriptedRefusalAnswersTheSendAndUsesNoReference) {
    ModemHarness h;
    // The doubled backslashes leave the escapes for the directive parser to resolve. With times=1
    // the rule is spent after one match, so the second AT+CMGS reaches the normal handling.
    h.script("on AT+CMGS reply \"\\r\\n+CMS ERROR: 500\\r\\n\" times=1");
    EXPECT_EQ(h.send("AT+CMGS=23"), "\r\n+CMS ERROR: 500\r\n") << "refused before the prompt";
    EXPECT_EQ(h.send("AT+CMGS=23"), "\r\n> ");
    EXPECT_EQ(h.sendRaw(kSubmit + "\x1A").text(), ok("+CMGS: 0"));
    EXPECT_EQ(h.modem.messageSettings().sentPdus.size(), 1u);
}

// Texts the network delivers from "600" ("m1", "m2", ...), one PDU each.
std::string deliverText(int n) { return "deliver from 600 m" + std::to_string(n); }

TEST(Messages, AFullSimLeavesArrivalsWithTheNetworkUntilRoomFrees) {
    ModemHarness h;
    h.script("sms-capacity 2");
    h.send("AT+CNMI=2,1");
    for (int n = 1; n <= 4; ++n) ASSERT_EQ(h.directive(deliverText(n)), "");
    EXPECT_EQ(h.modem.flush().text(), "\r\n+CMTI: \"SM\",1\r\n\r\n+CMTI: \"SM\",2\r\n")
        << "only what was stored is announced";
    EXPECT_EQ(h.send("AT+CPMS?"), ok("+CPMS: \"SM\",2,2,\"SM\",2,2,\"SM\",2,2"));
    EXPECT_EQ(h.modem.messageSettings().heldMessages.size(), 2u);

    // Each deletion makes room for the oldest held message, in the order they arrived.
    const std::string third = h.modem.messageSettings().heldMessages.front().pdu;
    EXPECT_EQ(h.send("AT+CMGD=2"), ok() + "\r\n+CMTI: \"SM\",2\r\n");
    EXPECT_EQ(h.modem.messages().find("SM")->messages.at(2).pdu, third);
    h.send("AT+CMGL=4");  // every message read now
    // Indexes 1 and 2 are both read by now, so flag 1 empties the SIM. The last held message then
    // takes the lowest free index, 1.
    EXPECT_EQ(h.send("AT+CMGD=1,1"), ok() + "\r\n+CMTI: \"SM\",1\r\n");
    EXPECT_TRUE(h.modem.messageSettings().heldMessages.empty());
    EXPECT_EQ(h.modem.messages().find("SM")->messages.size(), 1u);

    // A larger SIM takes what is held at once; one below a used index is refused.
    for (int n = 5; n <= 7; ++n) ASSERT_EQ(h.directive(deliverText(n)), "");
    // One message was stored at index 1, so m5 went to index 2 and m6 and m7 had to wait.
    EXPECT_EQ(h.modem.messageSettings().heldMessages.size(), 2u);
    EXPECT_EQ(h.directive("sms-capacity 4"), "");
    EXPECT_TRUE(h.modem.messageSettings().heldMessages.empty());
    // The announcement for index 2 belongs to m5 and was still waiting to be collected. Indexes 3
    // and 4 are the held messages that the larger capacity let in.
    EXPECT_EQ(h.modem.flush().text(), "\r\n+CMTI: \"SM\",2\r\n\r\n+CMTI: \"SM\",3\r\n\r\n+CMTI: \"SM\",4\r\n");
    EXPECT_EQ(h.directive("sms-capacity 3"), "sms-capacity: a message is stored at index 4");
    EXPECT_EQ(h.send("AT+CMGD=?"), ok("+CMGD: (1-4),(0-4)"));
}

TEST(Messages, TheNetworkHoldsABoundedNumberOfMessages) {
    ModemHarness h;
    h.script("sms-capacity 1");
    // The loop runs one past the limit on purpose: the first message fills the only place on the
    // SIM and the others fill the held queue exactly. The next delivery is refused with an error
    // instead of being dropped silently.
    for (size_t n = 0; n <= MessageSettings::kMaxHeldMessages; ++n)
        ASSERT_EQ(h.directive(deliverText(static_cast<int>(n))), "") << n;
    EXPECT_EQ(h.directive(deliverText(0)), "the network holds too many messages");
}

TEST(Messages, KeepsServiceCentreAndService) {
    ModemHarness h;
    // The number type follows the address: 145 with a leading plus sign, 129 without one.
    EXPECT_EQ(h.send("AT+CSCA?"), ok("+CSCA: \"+99901000000\",145"));
    EXPECT_EQ(h.send("AT+CSCA=\"600123\""), ok());
    EXPECT_EQ(h.send("AT+CSCA?"), ok("+CSCA: \"600123\",129"));
    EXPECT_EQ(h.send("AT+CSCA=\"12x\""), "\r\n+CMS ERROR: invalid PDU mode parameter\r\n");
    // In UCS2 the address is shown and taken as hex of its characters.
    EXPECT_EQ(h.send("AT+CSCS=\"UCS2\";+CSCA?"), ok("+CSCA: \"003600300030003100320033\",129"));
    // Each character takes four hex digits, so 002B is the plus sign and 0035 is the digit 5.
    EXPECT_EQ(h.send("AT+CSCA=\"002B0035003500310032\",145"), ok());
    EXPECT_EQ(h.send("AT+CSCA=\"+5512\""), "\r\n+CMS ERROR: invalid PDU mode parameter\r\n")
        << "plain digits are not UCS2";
    // The address is kept independently of the character set, so what was entered in UCS2 reads
    // back as plain digits here.
    EXPECT_EQ(h.send("AT+CSCS=\"IRA\";+CSCA?"), ok("+CSCA: \"+5512\",145"));
    EXPECT_EQ(h.send("AT+CSMS=0"), ok("+CSMS: 1,1,1"));
    EXPECT_EQ(h.send("AT+CMGF=1"), "\r\n+CMS ERROR: operation not supported\r\n") << "PDU mode only";
}

}  // namespace
}  // namespace modemsim
