/*
 * Checks how a WISPr block is cut out of a gateway's reply and read. Literal replies go through
 * wisprBlockFromReply, and the tests then ask the resulting block for its fields, response code
 * and log text. Replies with no usable block must give an empty optional, while sloppy but
 * recognisable ones must still yield their values. Two further helpers are checked on their own:
 * one decides whether a redirect's body is already an answer, the other recognises a partner's
 * partner by its location. The tests share no state beyond two constant pages.
 */
#include <gtest/gtest.h>

#include "PultaroApp/services/hotspots/nimbus/WisprBlock.h"

namespace pn::hotspots {
namespace {

// A redirect page as WISPr 1.0 gateways write it: the block inside an HTML
// comment, with its XML declaration and schema attributes.
const QString kRedirectPage = QStringLiteral(R"(<html><head><title>Harbourzone</title></head><body>
<!--<?xml version="1.0" encoding="UTF-8"?>
<WISPAccessGatewayParam xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"
    xsi:noNamespaceSchemaLocation="http://www.wballiance.net/wispr_2_0.xsd">
<Redirect>
<AccessProcedure>1.0</AccessProcedure>
<AccessLocation>hz-london-0042</AccessLocation>
<LocationName>Harbourzone Paddington</LocationName>
<LoginURL>https://gw.example.net/login?session=8a7f&amp;lang=en</LoginURL>
<AbortLoginURL>https://gw.example.net/abort</AbortLoginURL>
<MessageType>100</MessageType>
<ResponseCode>0</ResponseCode>
</Redirect>
</WISPAccessGatewayParam>-->
<p>Please log in.</p></body></html>)");

// Used twice: its fields are read in the first test, and its numeric code 100 makes it an answer
// in the redirect test. A refusal therefore counts as an answer just as an acceptance would.
const QString kRefusedLogin = QStringLiteral(R"(<html><!--<WISPAccessGatewayParam>
<AuthenticationReply><MessageType>120</MessageType><ResponseCode>100</ResponseCode>
<ReplyMessage>https://reg.example.net/register.php</ReplyMessage>
<LogoffURL>https://gw.example.net:8443/wbacClose</LogoffURL></AuthenticationReply>
</WISPAccessGatewayParam>--></html>)");

TEST(WisprBlockTest, ReadsTheFieldsOfRealLookingPages) {
    const std::optional<WisprBlock> redirect = wisprBlockFromReply(kRedirectPage);
    // Asserted rather than expected, because the lines below dereference the optional.
    ASSERT_TRUE(redirect);
    // The page writes the address with &amp; between its parameters, and the field must come back
    // decoded as a plain &, ready to use as a URL.
    EXPECT_EQ(redirect->field(kWisprLoginUrlField),
              QStringLiteral("https://gw.example.net/login?session=8a7f&lang=en"));
    EXPECT_EQ(redirect->field(kWisprAccessLocationField), QStringLiteral("hz-london-0042"));
    EXPECT_EQ(redirect->responseCode(), 0);
    // The redirect page has no ReplyMessage, and a field that is missing tests false instead of
    // coming back as empty text.
    EXPECT_FALSE(redirect->field(kWisprReplyMessageField));
    // The log never carries the login address's session.
    EXPECT_FALSE(redirect->textForLog().contains(QStringLiteral("8a7f")));

    const std::optional<WisprBlock> refused = wisprBlockFromReply(kRefusedLogin);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->responseCode(), 100);
    EXPECT_EQ(refused->field(kWisprReplyMessageField),
              QStringLiteral("https://reg.example.net/register.php"));
    EXPECT_EQ(refused->field(kWisprLogoffUrlField), QStringLiteral("https://gw.example.net:8443/wbacClose"));
}

TEST(WisprBlockTest, RepliesWithoutAUsableBlockHaveNone) {
    // The text alone is kMaxWisprBlockChars long, so with its tags the block is certain to be over
    // the limit. It is otherwise complete, which leaves size as the only ground for rejecting it.
    const QString huge = QStringLiteral("<WISPAccessGatewayParam><ReplyMessage>") +
                         QString(kMaxWisprBlockChars, QLatin1Char('x')) +
                         QStringLiteral("</ReplyMessage></WISPAccessGatewayParam>");
    // Each row spoils one thing. The longer tag name shows that the start tag is matched as a
    // whole name: WISPAccessGatewayParamX begins with the right letters and still opens no block.
    const struct {
        const char* what;
        QString reply;
    } cases[] = {
        {"an HTML page", QStringLiteral("<html><body>Welcome</body></html>")},
        {"garbage", QStringLiteral("\x01\x02 not a page at all")},
        {"no end tag", QStringLiteral("<WISPAccessGatewayParam><LoginURL>https://a/</LoginURL>")},
        {"no start tag", QStringLiteral("<LoginURL>https://a/</LoginURL></WISPAccessGatewayParam>")},
        {"end before start", QStringLiteral("</WISPAccessGatewayParam><WISPAccessGatewayParam>")},
        {"a longer tag name", QStringLiteral("<WISPAccessGatewayParamX></WISPAccessGatewayParam>")},
        {"mismatched tags without text elements",
         QStringLiteral("<WISPAccessGatewayParam><A></B></WISPAccessGatewayParam>")},
        {"huge", huge},
    };
    for (const auto& c : cases) EXPECT_FALSE(wisprBlockFromReply(c.reply)) << c.what;
}

// Gateways write blocks that are not well-formed; what they mean is still read.
TEST(WisprBlockTest, ABlockThatIsNotWellFormedIsReadLeniently) {
    // The second row mixes all the spellings: a=1&b=2&amp;c=3&#38;d=4 must become a=1&b=2&c=3&d=4,
    // so the raw & stays and both escaped forms are decoded. It has no ResponseCode, hence the
    // empty code.
    const struct {
        const char* what;
        QString reply;
        QString loginUrl;
        std::optional<int> code;
    } cases[] = {
        {"a raw & in the address",
         QStringLiteral("<!--<WISPAccessGatewayParam><Redirect><LoginURL>https://gw.example/login?a=1&b=2"
                        "</LoginURL><ResponseCode>0</ResponseCode></Redirect></WISPAccessGatewayParam>-->"),
         QStringLiteral("https://gw.example/login?a=1&b=2"), 0},
        {"raw and escaped & together",
         QStringLiteral("<WISPAccessGatewayParam><LoginURL>https://gw.example/l?a=1&b=2&amp;c=3&#38;d=4"
                        "</LoginURL></WISPAccessGatewayParam>"),
         QStringLiteral("https://gw.example/l?a=1&b=2&c=3&d=4"), std::nullopt},
        {"an element left open",
         QStringLiteral("<WISPAccessGatewayParam><Redirect><br><LoginURL>https://gw.example/login?x=1&amp;y=2"
                        "</LoginURL><ResponseCode>0</ResponseCode></Redirect></WISPAccessGatewayParam>"),
         QStringLiteral("https://gw.example/login?x=1&y=2"), 0},
        {"a stray < in a text element",
         QStringLiteral("<WISPAccessGatewayParam><LocationName>a < b</LocationName>"
                        "<LoginURL>https://gw.example/login</LoginURL><ResponseCode>201</ResponseCode>"
                        "</WISPAccessGatewayParam>"),
         QStringLiteral("https://gw.example/login"), 201},
    };
    for (const auto& c : cases) {
        const std::optional<WisprBlock> block = wisprBlockFromReply(c.reply);
        // A row whose block is not found ends the whole test here, since the checks below
        // dereference it. A wrong field or code is only reported, and the remaining rows still
        // run.
        ASSERT_TRUE(block) << c.what;
        EXPECT_EQ(block->field(kWisprLoginUrlField), c.loginUrl) << c.what;
        // Both sides are optionals, so a row with no code demands that none is read, not that it
        // reads as 0.
        EXPECT_EQ(block->responseCode(), c.code) << c.what;
    }
}

TEST(WisprBlockTest, OnlyTheFirstBlockIsReadAndRepeatedFieldsCountAsMissing) {
    // Three traps in one reply: a code that is not a number, an AccessLocation given twice with
    // different texts, and a second block with a login address of its own.
    const QString twice = QStringLiteral(
        "<WISPAccessGatewayParam><Redirect><LoginURL>https://one/</LoginURL><ResponseCode>x</ResponseCode>"
        "</Redirect><Proxy><AccessLocation>a</AccessLocation><AccessLocation>b</AccessLocation></Proxy>"
        "</WISPAccessGatewayParam>"
        "<WISPAccessGatewayParam><LoginURL>https://two/</LoginURL></WISPAccessGatewayParam>");
    const std::optional<WisprBlock> block = wisprBlockFromReply(twice);
    ASSERT_TRUE(block);
    EXPECT_EQ(block->field(kWisprLoginUrlField), QStringLiteral("https://one/"));
    // Neither a nor b is picked: with two values there is no telling which one holds, so the field
    // is reported as absent.
    EXPECT_FALSE(block->field(kWisprAccessLocationField));
    // The code occurs once, so it is missing because x is not a number and not because of
    // repetition.
    EXPECT_FALSE(block->responseCode());
}

// A redirect's body answers the request only with a code in its block;
// anything else is a page the browser is merely sent to.
TEST(WisprBlockTest, ARedirectAnswersWhenItsBlockHoldsACode) {
    // A block alone is not enough: the second and third rows both hold a well-formed block, but
    // one lacks a code and the other's code is the text ok.
    const struct {
        const char* what;
        QString body;
        bool answer;
    } cases[] = {
        {"a refused login", kRefusedLogin, true},
        {"a block without a code",
         QStringLiteral("<WISPAccessGatewayParam><Redirect><LoginURL>https://gw.example.net/login</LoginURL>"
                        "</Redirect></WISPAccessGatewayParam>"),
         false},
        {"a code that is not a number",
         QStringLiteral("<WISPAccessGatewayParam><AuthenticationReply><ResponseCode>ok</ResponseCode>"
                        "</AuthenticationReply></WISPAccessGatewayParam>"),
         false},
        {"no block", QStringLiteral("moved to https://gw.example.net/welcome.html"), false},
    };
    for (const auto& c : cases) EXPECT_EQ(isAnswerInRedirect(c.body), c.answer) << c.what;
}

TEST(WisprBlockTest, PartnersPartnerLocationsAreOwfchAndThreeDigits) {
    // The whole text must match, in lower case. Two or four digits, a letter in front, capitals,
    // letters in place of digits and the empty text each fail.
    const struct {
        const char* location;
        bool partner;
    } cases[] = {{"owfch123", true},   {"owfch000", true},  {"owfch12", false},  {"owfch1234", false},
                 {"xowfch123", false}, {"OWFCH123", false}, {"owfchabc", false}, {"", false}};
    for (const auto& c : cases)
        EXPECT_EQ(isPartnersPartnerLocation(QString::fromLatin1(c.location)), c.partner) << c.location;
}

}  // namespace
}  // namespace pn::hotspots
