// The directive language of scripts and of the control socket.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "ModemTestSupport.h"

namespace modemsim {
namespace {

using testing::ModemHarness;

TEST(Directives, SplitsWordsQuotesEscapesAndComments) {
    struct Case {
        const char* line;
        std::vector<std::string> words;
    };
    // A # starts a comment only at the beginning of a word, so *100# stays whole. The expected
    // reply is built with its length, 7, because it holds a zero byte. A trailing \r counts as
    // blank, so lines ending in \r\n work.
    const Case cases[] = {
        {"", {}},
        {"   # only a comment", {}},
        {"signal 10 99", {"signal", "10", "99"}},
        {"ussd *100# \"two words\"  # the # in the code stays", {"ussd", "*100#", "two words"}},
        {"on AT reply \"a\\r\\n\\x00\\\"b\\\\\"", {"on", "AT", "reply", std::string("a\r\n\0\"b\\", 7)}},
        {"model \"\"", {"model", ""}},
        {"\tphonebook\t1 2 x\r", {"phonebook", "1", "2", "x"}},
    };
    for (const Case& c : cases) {
        std::string error;
        auto words = splitDirective(c.line, &error);
        ASSERT_TRUE(words) << c.line << ": " << error;
        EXPECT_EQ(*words, c.words) << c.line;
    }
    for (const char* broken : {"model \"open", "on AT reply \"\\q\"", "on AT reply \"\\x4\""}) {
        std::string error;
        EXPECT_FALSE(splitDirective(broken, &error)) << broken;
        EXPECT_FALSE(error.empty());
    }
    // The error pointer may be null when the caller does not need the reason.
    EXPECT_FALSE(splitDirective(std::string(10000, 'a'), nullptr)) << "lines are bounded";
}

TEST(Directives, NamesTheLineOfAScriptError) {
    ModemHarness h;
    EXPECT_EQ(applyScript(h.modem, "signal 10\n\n# fine so far\nsignal 50\nsignal 5"),
              "line 4: signal: 0-31 or 99, 0-7 or 99");
    EXPECT_EQ(h.modem.network().rssi(), 10) << "lines after the error are not applied";
}

TEST(Directives, RefusesBadValues) {
    // Many of these sit one step past a limit, such as puk-tries 11, ref=256 or sms-capacity 256.
    // The last, carrier-loss, is well formed but refused because a new modem has no data call.
    const char* bad[] = {
        "nonsense",
        "pin 12",
        "pin 123456789",
        "puk-tries 11",
        "pin-lock maybe",
        "imsi 12ab",
        "iccid 123",
        "spn \"a name far too long for the file\"",
        "sim-file 7F2/6F46 00",
        "sim-file 7F20/6F46 0G",
        "sim-records 7F20/6F99 0102 03",
        "operator 9990 Name N",
        "operator 99905 Name N rats=gsm,5g",
        "serving 12345",
        "technology umts LTE",
        "technology wifi none",
        "registration maybe",
        "register-delay -1",
        "cmee 3",
        "sms XX unread 00",
        "sms SM unread 0G",
        "sms SM later 0011",
        "deliver from 600 x order=2",  // one part only
        "deliver from 600 x order=1,",
        "deliver from 600 x ref=256",
        "deliver from 600 x colour=red",
        "deliver from TooLongForAName x",
        "deliver pdu 07",
        "deliver pdu 0011 07",  // the second is bad
        "sms-report 600 lost",
        "sms-report 600 0x4",
        "sms-report abc delivered",
        "sms-report-delay -1",
        "sms-capacity 0",
        "sms-capacity 256",
        "phonebook 51 1 x",
        "phonebook XX 1 1 x",
        "phonebook-sample 501",
        "phonebook-sample XX 10",
        "ussd *1# x dcs=8",
        "on AT delay",
        "on AT busy 0",
        "on AT chunks 0 10",
        "on AT wobble",
        "on AT delay 10 times=0",
        "on AT delay 10 after=5",
        "carrier-loss",
    };
    for (const char* line : bad) {
        // A new modem for each line keeps anything a refused directive may have changed from
        // affecting the next.
        ModemHarness h;
        EXPECT_NE(h.directive(line), "") << line;
    }
}

TEST(Directives, BoundsTheTablesTheyGrow) {
    ModemHarness h;
    // Each key is different, so 256 rules fill the table and the next is refused.
    for (int i = 0; i < 256; ++i) ASSERT_EQ(h.directive("on AT+X" + std::to_string(i) + " delay 1"), "");
    EXPECT_EQ(h.directive("on AT+Y delay 1"), "on: too many rules");
    // The codes run from *0# to *255#, so *1# is already there and replacing it needs no room,
    // while *999# would be entry 257.
    for (int i = 0; i < 256; ++i) ASSERT_EQ(h.directive("ussd *" + std::to_string(i) + "# x"), "");
    EXPECT_EQ(h.directive("ussd *1# replaced"), "") << "replacing an answer is always possible";
    EXPECT_EQ(h.directive("ussd *999# x"), "ussd: too many");
}

TEST(Directives, ResetPowersTheModemUpAgain) {
    ModemHarness h;
    h.script("pin-lock on");
    // Each of the three commands changes something the reset must undo: the PIN is asked for
    // again, +CMEE returns to 2 and +CREG to 0. The pin-lock setting itself survives, as it
    // belongs to the SIM and not to the session.
    h.send("AT+CPIN=1234;+CMEE=0;+CREG=1");
    EXPECT_EQ(h.directive("reset"), "");
    EXPECT_EQ(h.send("AT+CPIN?;+CMEE?;+CREG?"),
              "\r\n+CPIN: SIM PIN\r\n\r\n+CMEE: 2\r\n\r\n+CREG: 0,0\r\n\r\nOK\r\n");
}

TEST(Directives, TheShippedDemoScriptLoads) {
    std::ifstream in(MODEMSIM_DEMO_SCRIPT);
    ASSERT_TRUE(in) << MODEMSIM_DEMO_SCRIPT;
    std::stringstream text;
    text << in.rdbuf();
    // The script is applied to a modem of the halden family. The PIN query afterwards shows that
    // it took effect, since an unscripted modem answers READY.
    ModemHarness h(haldenFamily());
    EXPECT_EQ(applyScript(h.modem, text.str()), "");
    EXPECT_EQ(h.send("AT+CPIN?"), testing::ok("+CPIN: SIM PIN"));
}

}  // namespace
}  // namespace modemsim
