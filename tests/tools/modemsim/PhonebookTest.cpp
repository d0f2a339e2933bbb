// Phonebook storages: selection, reading ranges, writing with limits, text in the character set.
#include <gtest/gtest.h>

#include "ModemTestSupport.h"

namespace modemsim {
namespace {

using testing::ModemHarness;
using testing::ok;

TEST(Phonebook, ReadsRangesOfTheSelectedStorage) {
    ModemHarness h;
    // A line without a storage name goes to the SIM storage, as the count of 2 used out of 50
    // shows; the third line names ME.
    h.script(
        "phonebook 1 600111222 \"Ana\"\nphonebook 5 +34600333444 \"Luis\"\nphonebook ME 1 123 \"Device\"");
    EXPECT_EQ(h.send("AT+CPBS=\"SM\""), ok());
    EXPECT_EQ(h.send("AT+CPBS?"), ok("+CPBS: \"SM\",2,50"));
    // The slots, the longest number and the longest name. RefusesWhatDoesNotFit goes one past each
    // of these limits.
    EXPECT_EQ(h.send("AT+CPBR=?"), ok("+CPBR: (1-50),40,14"));
    // Type 145 goes with a number that starts with "+", 129 with the others.
    EXPECT_EQ(
        h.send("AT+CPBR=1,10"),
        "\r\n+CPBR: 1,\"600111222\",129,\"Ana\"\r\n+CPBR: 5,\"+34600333444\",145,\"Luis\"\r\n\r\nOK\r\n");
    EXPECT_EQ(h.send("AT+CPBR=2,4"), ok()) << "empty slots give no lines";
    EXPECT_EQ(h.send("AT+CPBR=5"), ok("+CPBR: 5,\"+34600333444\",145,\"Luis\""));
    // Commands on one line run in order, so the read already uses the storage selected before it.
    EXPECT_EQ(h.send("AT+CPBS=\"ME\";+CPBR=1"), ok("+CPBR: 1,\"123\",129,\"Device\""));
    EXPECT_EQ(h.send("AT+CPBS=\"XX\""), "\r\n+CME ERROR: operation not supported\r\n");
}

TEST(Phonebook, ShowsAndTakesNamesInTheCharacterSet) {
    ModemHarness h;
    h.script("phonebook 1 600111222 \"Jos\xC3\xA9\"");
    EXPECT_EQ(h.send("AT+CPBR=1"), ok("+CPBR: 1,\"600111222\",129,\"Jos?\""))
        << "IRA has no accented letters";
    EXPECT_EQ(h.send("AT+CSCS=\"UCS2\";+CPBR=1"), ok("+CPBR: 1,\"600111222\",129,\"004A006F007300E9\""));
    // 00D1 and 0061 are the UCS2 codes of an N with tilde and of "a".
    EXPECT_EQ(h.send("AT+CPBW=2,\"700\",129,\"00D10061\""), ok());
    // Names are kept as UTF-8 whatever the character set of the port. The literal is in two parts
    // because "\x91a" would take the "a" as one more hex digit.
    EXPECT_EQ(h.modem.phonebook().current().entries.at(2).text,
              "\xC3\x91"
              "a");
    // Seven digits do not make whole characters of four digits each.
    EXPECT_EQ(h.send("AT+CPBW=3,\"700\",129,\"00D1006\""),
              "\r\n+CME ERROR: invalid characters in text string\r\n");
}

TEST(Phonebook, SampleFillsTheStorageWithHolesAndADamagedName) {
    ModemHarness h;
    h.script("phonebook 3 111 \"Old\"\nphonebook-sample 250");
    EXPECT_EQ(h.send("AT+CPBR=?"), ok("+CPBR: (1-250),40,14"));
    // 250 slots less 25 empty ones leave 225. The range read below shows it too: 6 to 10 gives
    // four lines, none for slot 10.
    EXPECT_EQ(h.modem.phonebook().current().entries.size(), 225u) << "every tenth slot is empty";
    // Names end in their slot number, such as 0030 0030 0036 for "006" in slot 6. Slot 7 holds
    // text that is not valid UCS2 hex, and must come out unchanged instead of being converted or
    // refused.
    EXPECT_EQ(h.send("AT+CSCS=\"UCS2\";+CPBR=6,10"),
              "\r\n+CPBR: 6,\"5520000006\",129,\"0052006100FA006C0020004400ED0061007A0020003000300036\"\r\n"
              "+CPBR: 7,\"+525510000007\",145,\"4A6FZZ\"\r\n"
              "+CPBR: 8,\"+525510000008\",145,\"0052006100FA006C0020004400ED0061007A0020003000300038\"\r\n"
              "+CPBR: 9,\"5520000009\",129,\"0043006F006E0074006100630074006F0020003000300039\"\r\n\r\nOK\r\n");
    EXPECT_EQ(h.send("AT+CSCS=\"GSM\";+CPBR=7"), ok("+CPBR: 7,\"+525510000007\",145,\"4A6FZZ\""))
        << "the damaged name is sent as it is";

    h.script("phonebook-sample 0");
    // With no slots the range reads as 1 to 0, and even index 1 is refused.
    EXPECT_EQ(h.send("AT+CPBR=?"), ok("+CPBR: (1-0),40,14"));
    EXPECT_EQ(h.send("AT+CPBR=1"), "\r\n+CME ERROR: invalid index\r\n");
}

TEST(Phonebook, WritesToTheFirstFreeSlotAndDeletes) {
    ModemHarness h;
    h.script("phonebook 1 111 \"One\"");
    // No index means the first free slot, here 2 because 1 is taken. No type means that it follows
    // from the number: the "+" gives 145.
    EXPECT_EQ(h.send("AT+CPBW=,\"+34222\",,\"Two\""), ok());
    EXPECT_EQ(h.send("AT+CPBR=2"), ok("+CPBR: 2,\"+34222\",145,\"Two\""));
    // An index with nothing after it deletes the entry.
    EXPECT_EQ(h.send("AT+CPBW=1"), ok());
    EXPECT_EQ(h.send("AT+CPBR=1,2"), ok("+CPBR: 2,\"+34222\",145,\"Two\""));
}

TEST(Phonebook, RefusesWhatDoesNotFit) {
    struct Case {
        const char* command;
        const char* error;
    };
    // Most cases are just over a limit: slot 51 of 50, 41 digits where 40 fit, a name of 15
    // characters where 14 fit. A "+" is accepted at the start of a number, but not inside it.
    const Case cases[] = {
        {"AT+CPBW=51,\"1\",129,\"x\"", "invalid index"},
        {"AT+CPBR=0", "invalid index"},
        {"AT+CPBR=3,2", "invalid index"},
        {"AT+CPBW=1,\"12345678901234567890123456789012345678901\",129,\"x\"", "dial string too long"},
        {"AT+CPBW=1,\"12a\",129,\"x\"", "invalid characters in dial string"},
        {"AT+CPBW=1,\"1+2\",129,\"x\"", "invalid characters in dial string"},
        {"AT+CPBW=1,\"1\",129,\"fifteen letters\"", "text string too long"},
        {"AT+CPBW=1,\"1\",99,\"x\"", "Incorrect parameters"},
    };
    for (const Case& c : cases) {
        // A new modem for each case, so that no case depends on what an earlier one wrote.
        ModemHarness h;
        EXPECT_EQ(h.send(c.command), std::string("\r\n+CME ERROR: ") + c.error + "\r\n") << c.command;
    }
}

TEST(Phonebook, ReportsAFullStorage) {
    ModemHarness h;
    // All 50 slots are taken, so a write without an index finds no free one.
    for (int i = 1; i <= 50; ++i) h.script("phonebook " + std::to_string(i) + " 1 \"x\"");
    EXPECT_EQ(h.send("AT+CPBW=,\"2\",129,\"y\""), "\r\n+CME ERROR: memory full\r\n");
}

}  // namespace
}  // namespace modemsim
