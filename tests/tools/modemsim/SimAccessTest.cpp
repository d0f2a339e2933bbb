// Restricted and generic access to the SIM files, coherent with the identity the modem reports.
#include <gtest/gtest.h>

#include "ModemTestSupport.h"

namespace modemsim {
namespace {

using testing::ModemHarness;
using testing::ok;

// 22 bytes, the record length that +CRSM reports as "108,22" and +CSIM as 6C16, 16 being 22 in
// hex.
const std::string kMsisdnRecord = "FFFFFFFFFFFFFFFF07817021436587F9FFFFFFFFFFFF";

TEST(SimAccess, ReadsFilesWithRestrictedAccess) {
    struct Case {
        std::string command;
        std::string answer;
    };
    // Files are given by their identifier in decimal, such as 28480 for 6F40, and so are the two
    // status bytes: 144,0 is 9000 and 105,130 is 6982. File 28486 has 17 bytes, so one byte at
    // offset 16 can be read, while 8 bytes from offset 10 would need 18 and are refused.
    const Case cases[] = {
        {"AT+CRSM=176,12258,0,0,10", "+CRSM: 144,0,\"989909010000000010F9\""},
        {"AT+CRSM=176,28486,0,0,17", "+CRSM: 144,0,\"004E6F7276616E65FFFFFFFFFFFFFFFFFF\""},
        {"AT+CRSM=176,28478,0,0,1", "+CRSM: 144,0,\"FF\""},
        {"AT+CRSM=176,28486,0,16,1", "+CRSM: 144,0,\"FF\""},
        {"AT+CRSM=176,28486,0,10,8", "+CRSM: 103,0"},
        {"AT+CRSM=176,28486,0,18,1", "+CRSM: 107,0"},
        {"AT+CRSM=178,28480,1,4,22", "+CRSM: 144,0,\"" + kMsisdnRecord + "\""},
        {"AT+CRSM=178,28480,3,4,22", "+CRSM: 106,131"},
        {"AT+CRSM=178,28480,1,4,5", "+CRSM: 108,22"},
        {"AT+CRSM=176,28480,0,0,5", "+CRSM: 105,129"},
        {"AT+CRSM=176,28000,0,0,5", "+CRSM: 106,130"},
        {"AT+CRSM=214,28486,0,0,1,\"00\"", "+CRSM: 109,0"},
    };
    ModemHarness h;
    // What the card refuses still ends in OK, with the reason in the status bytes. An error result
    // is for a command that is itself incomplete, as in the line after this loop.
    for (const Case& c : cases) EXPECT_EQ(h.send(c.command), ok(c.answer)) << c.command;
    EXPECT_EQ(h.send("AT+CRSM=176,28486"), "\r\n+CME ERROR: Incorrect parameters\r\n");
}

TEST(SimAccess, GuardsProtectedFilesUntilThePinIsGiven) {
    ModemHarness h;
    h.script("pin-lock on");
    EXPECT_EQ(h.send("AT+CRSM=176,12258,0,0,10"), ok("+CRSM: 144,0,\"989909010000000010F9\""))
        << "the card number is readable before the PIN";
    EXPECT_EQ(h.send("AT+CRSM=176,28486,0,0,17"), ok("+CRSM: 105,130"));
    // Selecting the file is allowed without the PIN; reading its record is not.
    EXPECT_EQ(h.send("AT+CSIM=18,\"00A40804047F106F40\""), ok("+CSIM: 4,\"6111\""));
    EXPECT_EQ(h.send("AT+CSIM=10,\"00B2010400\""), ok("+CSIM: 4,\"6982\""));
    h.send("AT+CPIN=1234");
    // The file selected before the PIN is still selected, so the same read now works. The length
    // 48 is 44 digits of record and 4 of status.
    EXPECT_EQ(h.send("AT+CSIM=10,\"00B2010400\""), ok("+CSIM: 48,\"" + kMsisdnRecord + "9000\""));
}

TEST(SimAccess, RunsGenericAccessCommandsOnTheSelectedFile) {
    struct Case {
        std::string apdu;
        std::string response;
    };
    // One modem runs these in order, and many depend on the file selected before them. 6111
    // announces 17 bytes (hex 11), which can be fetched once; a second fetch gives 6985. A read of
    // length 0 returns the whole record, and a wrong length gets 6C with the right one. Selecting
    // with 0C announces no data and answers 9000.
    const Case cases[] = {
        {"00A40804047F106F40", "6111"},
        {"00C0000011", "620F8205422100160283026F408002002C9000"},
        {"00C0000011", "6985"},
        {"00B2010400", kMsisdnRecord + "9000"},
        {"00B2010416", kMsisdnRecord + "9000"},
        {"00B2010410", "6C16"},
        {"00B2090400", "6A83"},
        {"00B0000001", "6981"},
        {"00A40804047F436F02", "6A82"},
        {"00A4080C047F206F46", "9000"},
        {"00B0000002", "004E9000"},
        {"00A40004026F3E", "610E"},
        {"00B0000001", "FF9000"},
        {"00A40004022FE2", "610E"},
        {"00F2000000", "6D00"},
        {"80A40004022FE2", "6E00"},
    };
    ModemHarness h;
    for (const Case& c : cases) {
        // The length counts hex digits, not bytes: for "6111" it is 4.
        std::string expected = "+CSIM: " + std::to_string(c.response.size()) + ",\"" + c.response + "\"";
        EXPECT_EQ(h.send("AT+CSIM=" + std::to_string(c.apdu.size()) + ",\"" + c.apdu + "\""), ok(expected))
            << c.apdu;
    }
}

TEST(SimAccess, RefusesMalformedGenericAccess) {
    ModemHarness h;
    const std::string bad = "\r\n+CME ERROR: Incorrect parameters\r\n";
    // Says 10 digits but carries 18.
    EXPECT_EQ(h.send("AT+CSIM=10,\"00A40804047F106F40\""), bad) << "length disagrees with the text";
    EXPECT_EQ(h.send("AT+CSIM=10,\"00B201040G\""), bad) << "not hexadecimal";
    EXPECT_EQ(h.send("AT+CSIM=4,\"00B2\""), bad) << "shorter than a command header";
    EXPECT_EQ(h.send("AT+CSIM=600," + std::string(600, '0')), bad) << "longer than an APDU";
}

TEST(SimAccess, IdentityDirectivesKeepFilesAndCommandsInStep) {
    ModemHarness h;
    h.script("imsi 214070000000001\nmsisdn +34600111222\nspn \"Mi Red\" 1");
    EXPECT_EQ(h.send("AT+CIMI"), ok("214070000000001"));
    // The identity number is stored as a length byte and then digits with each pair swapped: the
    // first digit 2 shares its byte with a 9, then 14 becomes 41 and 07 becomes 70.
    EXPECT_EQ(h.send("AT+CRSM=176,28423,0,0,9"), ok("+CRSM: 144,0,\"082941700000000010\""));
    EXPECT_EQ(h.send("AT+CNUM"), ok("+CNUM: \"\",\"+34600111222\",145"));
    // The same swapping turns 34 60 01 into 43 06 10, and the odd last digit is filled up with F.
    // The type byte 91 is 145, as +CNUM shows it.
    EXPECT_EQ(h.send("AT+CRSM=178,28480,1,4,22"),
              ok("+CRSM: 144,0,\"FFFFFFFFFFFFFFFF07914306101122F2FFFFFFFFFFFF\""));
    // The first byte comes from the 1 at the end of the spn directive, and the name follows in
    // ASCII.
    EXPECT_EQ(h.send("AT+CRSM=176,28486,0,0,7"), ok("+CRSM: 144,0,\"014D6920526564\""));
}

TEST(SimAccess, ServesFilesAddedByScript) {
    ModemHarness h;
    h.script("sim-file 7F43/6F02 03\nsim-records 7F20/6F99 0102 0304 open");
    // This path gives 6A82, not found, on a modem without the script.
    EXPECT_EQ(h.send("AT+CSIM=18,\"00A40804047F436F02\""), ok("+CSIM: 4,\"610E\""));
    EXPECT_EQ(h.send("AT+CSIM=10,\"00B0000001\""), ok("+CSIM: 6,\"039000\""));
    // 28569 is 6F99 in decimal; its second record is 0304.
    EXPECT_EQ(h.send("AT+CRSM=178,28569,2,4,2"), ok("+CRSM: 144,0,\"0304\""));
}

}  // namespace
}  // namespace modemsim
