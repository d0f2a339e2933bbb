// USSD requests and the network's answers, as text and as packed GSM 7-bit hex.
#include <gtest/gtest.h>

#include "ModemTestSupport.h"

namespace modemsim {
namespace {

using testing::ModemHarness;
using testing::ok;

TEST(Ussd, AnswersScriptedCodesAfterTheFinalResult) {
    ModemHarness h;
    // The code "*" catches requests that no other line names. Without options the answer has
    // status 0 and coding 15; coding 72 sends the text as UCS2 hex.
    h.script(
        "ussd *100# \"Saldo: 5 EUR\"\nussd *101# \"Men\xC3\xBA\" dcs=72 status=1\nussd * \"Desconocido\" "
        "status=2");
    // OK comes first, as it ends the command; the network's answer follows as an unsolicited line.
    EXPECT_EQ(h.send("AT+CUSD=1,\"*100#\",15"), ok() + "\r\n+CUSD: 0,\"Saldo: 5 EUR\",15\r\n");
    EXPECT_EQ(h.send("AT+CUSD=1,\"*101#\",15"), ok() + "\r\n+CUSD: 1,\"004D0065006E00FA\",72\r\n");
    EXPECT_EQ(h.send("AT+CUSD=1,\"*999#\",15"), ok() + "\r\n+CUSD: 2,\"Desconocido\",15\r\n");
    EXPECT_EQ(h.send("AT+CUSD?"), ok("+CUSD: 1"));
    EXPECT_EQ(h.send("AT+CUSD=2"), ok());
}

TEST(Ussd, SendsAMenuWithTheNetworksLineBreaks) {
    ModemHarness h;
    // A script's "\n" breaks the line; one already written as "\r\n" stays as it is.
    h.script("ussd *117*1# \"Planes\\n1 Saldo\\r\\n12 Roaming\"\nussd *118# \"A\\nB\" dcs=72");
    // Each break goes out as "\r\n", and the one that was already complete gets no second "\r".
    EXPECT_EQ(h.send("AT+CUSD=1,\"*117*1#\",15"), ok() + "\r\n+CUSD: 0,\"Planes\r\n1 Saldo\r\n12 Roaming\",15\r\n");
    // In UCS2 the added carriage return is a character too, so the single "\n" becomes 000D000A.
    EXPECT_EQ(h.send("AT+CUSD=1,\"*118#\",15"), ok() + "\r\n+CUSD: 0,\"0041000D000A0042\",72\r\n");
}

TEST(Ussd, SaysUnknownCodesAreNotSupported) {
    ModemHarness h;
    EXPECT_EQ(h.send("AT+CUSD=1,\"*100#\",15"), ok() + "\r\n+CUSD: 4\r\n");
}

TEST(Ussd, KeepsQuietWhenPresentationIsOff) {
    ModemHarness h;
    h.script("ussd *100# ok");
    // The request is accepted, but the scripted answer is not shown.
    EXPECT_EQ(h.send("AT+CUSD=0,\"*100#\",15"), ok());
}

TEST(Ussd, AnswersLaterWhenTheNetworkIsSlow) {
    ModemHarness h;
    h.script("ussd *100# \"Saldo\"\nussd-delay 300");
    EXPECT_EQ(h.send("AT+CUSD=1,\"*100#\",15"), ok());
    EXPECT_EQ(h.send("AT"), ok()) << "the modem keeps answering meanwhile";
    // Sending commands does not move the harness clock, so the answer is due after exactly 300:
    // nothing at 299, and the line one step later.
    EXPECT_EQ(h.advance(299), "");
    EXPECT_EQ(h.advance(1), "\r\n+CUSD: 0,\"Saldo\",15\r\n");
}

TEST(Ussd, ReadsAndWritesTextInTheCharacterSet) {
    ModemHarness h;
    h.script("ussd *100# \"Saldo\"");
    // The character set applies from the next command on the same line: the code is already read
    // as UCS2, 002A being "*" and 0023 "#", and the answer is written the same way.
    EXPECT_EQ(h.send("AT+CSCS=\"UCS2\";+CUSD=1,\"002A0031003000300023\",15"),
              ok() + "\r\n+CUSD: 0,\"00530061006C0064006F\",15\r\n");
    EXPECT_EQ(h.send("AT+CUSD=1,\"*100#\",15"), "\r\n+CME ERROR: Incorrect parameters\r\n")
        << "plain text is not UCS2 hex";
}

TEST(Ussd, NeedsTheNetwork) {
    ModemHarness h;
    h.script("registration searching");
    // The error takes the place of OK, and no answer follows later.
    EXPECT_EQ(h.send("AT+CUSD=1,\"*100#\",15"), "\r\n+CME ERROR: no network service\r\n");
}

TEST(Ussd, PackedFamilyRefusesTextAndAnswersPacked) {
    ModemHarness h(haldenFamily());
    h.script("ussd *100# \"hellohello\"");
    EXPECT_EQ(h.send("AT+CUSD=1,\"*100#\",15"), "\r\nERROR\r\n") << "a bare ERROR whatever +CMEE says";
    // The request is *100# with seven bits to a character: "*" is 2A, and the lowest bit of the
    // "1" (31) fills its top bit, giving AA. Five characters need 35 bits, so 5 octets. The ten of
    // the answer need 70 bits, so 9 octets.
    EXPECT_EQ(h.send("AT+CUSD=1,\"AA180C3602\",15"), ok() + "\r\n+CUSD: 0,\"E8329BFD4697D9EC37\",15\r\n");
}

TEST(Ussd, PackedAnswerFillsItsLastSevenBitsWithACarriageReturn) {
    ModemHarness h(haldenFamily());
    h.script("ussd *100# \"Saldo 5\"");  // seven septets: seven bits of the last octet are fill
    // Seven characters take 49 of 56 bits. Left at zero, the other seven would read as an eighth
    // character, "@" in the GSM alphabet. A carriage return, 0D, goes there instead: shifted up by
    // one bit it makes the last octet 1A.
    EXPECT_EQ(h.send("AT+CUSD=1,\"AA180C3602\",15"), ok() + "\r\n+CUSD: 0,\"D3309BFC06D51A\",15\r\n");
}

}  // namespace
}  // namespace modemsim
