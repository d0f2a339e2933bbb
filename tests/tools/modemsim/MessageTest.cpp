// Short messages in PDU mode: storages, listing and reading, deleting, sending with the prompt,
// and messages the network delivers.
#include <gtest/gtest.h>

#include "ModemTestSupport.h"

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
    h.script("sms SM unread " + kDeliver + "\nsms SM read " + kDeliver + "\nsms SM sent " + kSubmit);
    EXPECT_EQ(h.send("AT+CMGF=0"), ok());
    EXPECT_EQ(h.send("AT+CPMS=\"SM\",\"SM\",\"SM\""), ok("+CPMS: 3,20,3,20,3,20"));
    EXPECT_EQ(h.send("AT+CMGL=0"), ok("+CMGL: 1,0,,28\r\n" + kDeliver));
    EXPECT_EQ(h.send("AT+CMGL=0"), ok()) << "listing marked the message read";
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
        h.script("sms SM unread " + kDeliver + "\nsms SM read " + kDeliver + "\nsms SM sent " + kSubmit +
                 "\nsms SM unsent " + kSubmit);
        EXPECT_EQ(h.send(c.command), ok()) << c.command;
        EXPECT_EQ(h.modem.messages().find("SM")->messages.size(), c.left) << c.command;
    }
    ModemHarness h;
    EXPECT_EQ(h.send("AT+CMGD=0"), "\r\n+CMS ERROR: invalid memory index\r\n");
    EXPECT_EQ(h.send("AT+CMGD=1,5"), "\r\n+CMS ERROR: invalid PDU mode parameter\r\n");
}

TEST(Messages, SendsAfterThePromptAndCountsReferences) {
    ModemHarness h;
    h.modem.settings().echo = true;
    EXPECT_EQ(h.send("AT+CMGS=23"), "AT+CMGS=23\r\r\n> ");
    Output out = h.sendRaw(kSubmit + "\x1A");
    EXPECT_EQ(out.text(), kSubmit + ok("+CMGS: 0")) << "the typed PDU is echoed";
    ASSERT_EQ(out.receivedLines.size(), 1u);
    EXPECT_EQ(out.receivedLines[0], kSubmit + "^Z");
    h.send("ATE0");
    h.send("AT+CMGS=23");
    EXPECT_EQ(h.sendRaw(kSubmit + "\x1A").text(), ok("+CMGS: 1"));
}

TEST(Messages, EscapeAbandonsTheMessage) {
    ModemHarness h;
    h.send("AT+CMGS=23");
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
        ASSERT_EQ(h.send("AT+CMGS=" + c.length), "\r\n> ");
        EXPECT_EQ(h.sendRaw(c.pdu + "\x1A").text(), std::string("\r\n+CMS ERROR: ") + c.error + "\r\n")
            << c.pdu;
    }
    ModemHarness h;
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
    h.send("AT+CMGS=16");
    EXPECT_EQ(h.sendRaw(submit + "\x1A").text(), ok("+CMGS: 0") + "\r\n+CMTI: \"SM\",1\r\n");
    const std::string expected = "07919909010000F004068156772000004210102100000009B6986C46ABD96E38";
    EXPECT_EQ(h.send("AT+CMGR=1"), ok("+CMGR: 0,,24\r\n" + expected));
}

TEST(Messages, DeliversAsTheIndicationSettingsSay) {
    ModemHarness h;
    EXPECT_EQ(h.directive("deliver pdu " + kDeliver), "");
    EXPECT_EQ(h.modem.flush().text(), "") << "without indications the message is only stored";
    h.send("AT+CNMI=2,1");
    EXPECT_EQ(h.directive("deliver pdu " + kDeliver), "");
    EXPECT_EQ(h.modem.flush().text(), "\r\n+CMTI: \"SM\",2\r\n");
    h.send("AT+CNMI=2,2");
    EXPECT_EQ(h.directive("deliver pdu " + kDeliver), "");
    EXPECT_EQ(h.modem.flush().text(), "\r\n+CMT: ,28\r\n" + kDeliver + "\r\n");
    EXPECT_EQ(h.modem.messages().find("SM")->messages.size(), 2u) << "a routed message is not stored";
    EXPECT_EQ(h.send("AT+CNMI?"), ok("+CNMI: 2,2,0,0,0"));
    EXPECT_EQ(h.send("AT+CNMI=2,1,1"), "\r\n+CMS ERROR: operation not supported\r\n");
}

TEST(Messages, ReportsFullStorage) {
    ModemHarness h;
    for (int i = 0; i < 20; ++i) ASSERT_EQ(h.directive("deliver pdu " + kDeliver), "");
    EXPECT_EQ(h.directive("deliver pdu " + kDeliver), "message storage full");
    EXPECT_EQ(h.send("AT+CPMS?"), ok("+CPMS: \"SM\",20,20,\"SM\",20,20,\"SM\",20,20"));
}

TEST(Messages, KeepsServiceCentreAndService) {
    ModemHarness h;
    EXPECT_EQ(h.send("AT+CSCA?"), ok("+CSCA: \"+99901000000\",145"));
    EXPECT_EQ(h.send("AT+CSCA=\"600123\""), ok());
    EXPECT_EQ(h.send("AT+CSCA?"), ok("+CSCA: \"600123\",129"));
    EXPECT_EQ(h.send("AT+CSCA=\"12x\""), "\r\n+CMS ERROR: invalid PDU mode parameter\r\n");
    // In UCS2 the address is shown and taken as hex of its characters.
    EXPECT_EQ(h.send("AT+CSCS=\"UCS2\";+CSCA?"), ok("+CSCA: \"003600300030003100320033\",129"));
    EXPECT_EQ(h.send("AT+CSCA=\"002B0035003500310032\",145"), ok());
    EXPECT_EQ(h.send("AT+CSCA=\"+5512\""), "\r\n+CMS ERROR: invalid PDU mode parameter\r\n")
        << "plain digits are not UCS2";
    EXPECT_EQ(h.send("AT+CSCS=\"IRA\";+CSCA?"), ok("+CSCA: \"+5512\",145"));
    EXPECT_EQ(h.send("AT+CSMS=0"), ok("+CSMS: 1,1,1"));
    EXPECT_EQ(h.send("AT+CMGF=1"), "\r\n+CMS ERROR: operation not supported\r\n") << "PDU mode only";
}

}  // namespace
}  // namespace modemsim
