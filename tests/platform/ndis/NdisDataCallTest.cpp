// The NDIS library's command lines and its readings of the modem's answers.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/ndis/NdisDataCall.h"

namespace ndis {
namespace {

// Checks the pure text side of the NDIS library, with no modem or port involved. A dial record is
// built in memory, dialTextsOf either turns it into checked texts or refuses it, and
// connectCommands puts accepted texts into the lines of one modem family. The reading side goes
// the other way: made-up modem answers are parsed into a call state or an address, with an empty
// optional for an answer that doesn't tell.
tagNDISDIALPARAMS record(const char* apn, const char* user, const char* password) {
    tagNDISDIALPARAMS params{};
    // The texts passed here are shorter than their fields, so strncpy fills the rest with zeros; a
    // text as long as the field would end up without a terminator.
    std::strncpy(params.apn, apn, sizeof params.apn);
    std::strncpy(params.user, user, sizeof params.user);
    std::strncpy(params.password, password, sizeof params.password);
    params.mode = 2;
    return params;
}

TEST(NdisDataCall, FamiliesByProfileName) {
    EXPECT_EQ(familyNamed("vexo"), Family::Vexo);
    EXPECT_EQ(familyNamed("vexo-ndis"), Family::Vexo);
    EXPECT_EQ(familyNamed("corvent"), Family::Corvent);
    EXPECT_EQ(familyNamed("halden"), std::nullopt);
    EXPECT_EQ(familyNamed(""), std::nullopt);
}

TEST(NdisDataCall, ConnectLinesCarryTheRecordsTexts) {
    auto texts = dialTextsOf(record("internet.norvane", "user", "secret"));
    ASSERT_TRUE(texts);
    // The 1 before the user name asks for authentication because the record has a user and a
    // password; with both blank, as further down, it becomes 0.
    EXPECT_EQ(connectCommands(Family::Vexo, *texts),
              (std::vector<std::string>{"AT+CGDCONT=1,\"IP\",\"internet.norvane\"",
                                        "AT%IPDPCFG=1,0,1,\"user\",\"secret\"", "AT%IPDPACT=1,1"}));
    EXPECT_EQ(connectCommands(Family::Corvent, *texts),
              (std::vector<std::string>{"AT+CGDCONT=1,\"IP\",\"internet.norvane\"",
                                        "AT$NWQMICONNECT=,,,,,,\"internet.norvane\",,1,\"user\",\"secret\""}));
    tagNDISDIALPARAMS withServers = record("web", "", "");
    std::strcpy(withServers.primaryDNS, "10.0.0.53");
    std::strcpy(withServers.secondaryDNS, "10.0.1.53");
    auto servers = dialTextsOf(withServers);
    ASSERT_TRUE(servers);
    // Counting by commas, the servers are fields 3 and 4, the APN stays in field 7 and the
    // authentication flag in field 9, so an unset server must still leave its comma.
    EXPECT_EQ(connectCommands(Family::Corvent, *servers)[1],
              "AT$NWQMICONNECT=,,\"10.0.0.53\",\"10.0.1.53\",,,\"web\",,0,\"\",\"\"")
        << "the profile's name servers in fields 3 and 4";
    auto anonymous = dialTextsOf(record("web", "", ""));
    ASSERT_TRUE(anonymous);
    EXPECT_EQ(connectCommands(Family::Vexo, *anonymous)[1], "AT%IPDPCFG=1,0,0,\"\",\"\"") << "no authentication";
}

TEST(NdisDataCall, TextsThatCantGoIntoACommandLineAreRefused) {
    // A quote would close the quoted argument early and a carriage return would end the command;
    // the backslash and the non-ASCII bytes are refused too.
    const char* bad[] = {"a\"b", "a\\b", "a\rb", "caf\xc3\xa9"};
    for (const char* text : bad) {
        EXPECT_FALSE(dialTextsOf(record(text, "", ""))) << text;
        EXPECT_FALSE(dialTextsOf(record("apn", text, ""))) << text;
        EXPECT_FALSE(dialTextsOf(record("apn", "", text))) << text;
    }
    tagNDISDIALPARAMS unterminated = record("apn", "", "");
    std::memset(unterminated.password, 'x', sizeof unterminated.password);
    EXPECT_FALSE(dialTextsOf(unterminated)) << "a field must end within its 128 bytes";
    tagNDISDIALPARAMS longest = record("apn", "", "");
    // One byte less than the field leaves the last zero in place, so 127 characters is the longest
    // text accepted.
    std::memset(longest.password, 'x', sizeof longest.password - 1);
    ASSERT_TRUE(dialTextsOf(longest));
    EXPECT_EQ(dialTextsOf(longest)->password.size(), 127u);
}

TEST(NdisDataCall, ReadsTheCallStateOfEachFamily) {
    struct Case {
        Family family;
        std::string answer;
        std::optional<bool> up;
    };
    // The first number after %IPDPACT is the context, so "2, 1" tells nothing about context 1.
    // DISCONNECTED contains CONNECTED, so a plain search for the shorter word would read a closed
    // call as up.
    const Case cases[] = {
        {Family::Vexo, "\r\n%IPDPACT: 1, 1\r\nOK\r\n", true},
        {Family::Vexo, "\r\n%IPDPACT: 1, 2\r\nOK\r\n", false},
        {Family::Vexo, "\r\n%IPDPACT: 1, 0\r\nOK\r\n", false},
        {Family::Vexo, "\r\n%IPDPACT: 2, 1\r\nOK\r\n", std::nullopt},
        {Family::Vexo, "\r\nOK\r\n", std::nullopt},
        {Family::Corvent, "\r\n$NWQMISTATUS: QMI State: CONNECTED, Call End Reason: QMI_ERR_NONE\r\n\r\nOK\r\n", true},
        {Family::Corvent, "\r\n$NWQMISTATUS: QMI State: DISCONNECTED, Call End Reason: QMI_ERR_NO_EFFECT\r\nOK\r\n",
         false},
        {Family::Corvent, "\r\n$NWQMISTATUS: garbage\r\nOK\r\n", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(callIsUp(c.family, c.answer), c.up) << c.answer;
    EXPECT_EQ(stateQuery(Family::Vexo), "AT%IPDPACT?");
    EXPECT_EQ(disconnectCommand(Family::Vexo), "AT%IPDPACT=1,0");
    EXPECT_EQ(stateQuery(Family::Corvent), "AT$NWQMISTATUS");
    EXPECT_EQ(disconnectCommand(Family::Corvent), "AT$NWQMIDISCONNECT");
}

TEST(NdisDataCall, ReadsTheAddressHandedOut) {
    struct Case {
        std::string answer;
        std::optional<std::string> address;
    };
    const Case cases[] = {
        {"\r\n+CGPADDR: 1,\"10.64.64.2\"\r\nOK\r\n", "10.64.64.2"},
        {"\r\n+CGPADDR: 1, \"192.168.0.10\"\r\n\r\nOK\r\n", "192.168.0.10"},
        {"\r\n+CGPADDR: 1\r\nOK\r\n", std::nullopt},
        {"\r\n+CGPADDR: 1,\"0.0.0.0\"\r\nOK\r\n", std::nullopt},
        {"\r\n+CGPADDR: 1,\"300.1.1.1\"\r\nOK\r\n", std::nullopt},
        {"\r\n+CGPADDR: 1,\"10.64.64\"\r\nOK\r\n", std::nullopt},
        {"\r\n+CGPADDR: 2,\"10.64.64.2\"\r\nOK\r\n", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(addressIn(c.answer), c.address) << c.answer;
}

}  // namespace
}  // namespace ndis
