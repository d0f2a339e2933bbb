// The parts of a long message joined as other phones and gateways send them:
// each part decoded from its PDU, the parts joined in part order.

#include <gtest/gtest.h>

#include <QStringList>
#include <vector>

#include "PultaroApp/foundation/codecs/Gsm7NationalTables.h"
#include "PultaroApp/sms/codec/LongMessageJoin.h"
#include "PultaroApp/sms/codec/PduDecoder.h"
#include "support/SmsDeliverPdus.h"

namespace {

using pn::sms::DecodedPdu;
using smsdeliver::concatenation;
using smsdeliver::escaped;
using smsdeliver::septets;

constexpr int kUcs2 = 0x08;

// The arguments 3, 2 and part are the reference, the total and the part number, so the parts of a
// case belong to one message. moreElements goes into the same header after the concatenation
// element; that is how a part names its own language table.
smsdeliver::Deliver gsm7Part(int part, const QByteArray& moreElements, const QByteArray& userData) {
    return {.elements = concatenation(3, 2, part) + moreElements, .userData = userData};
}

smsdeliver::Deliver ucs2Part(int part, const char* hexOctets) {
    // hexOctets may hold an odd number of octets: the five of 0061006200 make two UCS-2 units with
    // one octet over.
    return {.scheme = kUcs2, .elements = concatenation(3, 2, part), .userData = QByteArray::fromHex(hexOctets)};
}

// Appending the parts' texts or raw octets is not enough. The escape that ends the first Spanish
// part needs the "i" opening the second to give "í", and D83D and DE00 make one character once the
// stray 00 between them is gone. A language table holds just for the part that names it, so the
// second part's escaped "a" stays a plain "a" in "biena".
TEST(LongMessageJoin, PartsJoinAsTheyWereSent) {
    const QByteArray spanish = smsdeliver::singleShift(pn::gsm7::kLanguageSpanish);
    const struct {
        const char* name;
        std::vector<smsdeliver::Deliver> parts;  // in part order
        QString text;
    } cases[] = {
        // Joined raw, the stray octet shifted the next part: "ab\0挀".
        {"a UCS-2 part ending in a stray octet", {ucs2Part(1, "0061006200"), ucs2Part(2, "00630064")}, "abcd"},
        {"every UCS-2 part ending in a stray octet",
         {ucs2Part(1, "006100"), ucs2Part(2, "0062FF")},
         "ab"},
        {"the halves of a surrogate pair beside a stray octet",
         {ucs2Part(1, "0061D83D00"), ucs2Part(2, "DE000062")},
         QStringLiteral("a\U0001F600b")},
        {"the Spanish table named in each part, an escape split between them",
         {gsm7Part(1, spanish, septets(u"aqu\x1B")), gsm7Part(2, spanish, septets(u"i est") + escaped('a'))},
         QStringLiteral("aqu\u00ED est\u00E1")},
        {"the Spanish table named in the first part only",
         {gsm7Part(1, spanish, septets(u"est") + escaped('a')), gsm7Part(2, {}, septets(u" bien") + escaped('a'))},
         QStringLiteral("est\u00E1 biena")},
        {"parts in different alphabets",
         {gsm7Part(1, {}, septets(u"uno ")), ucs2Part(2, "0064006F0073")},
         "uno dos"},
    };
    for (const auto& c : cases) {
        std::vector<DecodedPdu> parts;
        for (const smsdeliver::Deliver& part : c.parts) {
            QString reason;
            std::optional<DecodedPdu> decoded = pn::sms::decodePdu(smsdeliver::pduHex(part), &reason);
            // Fatal, because the next statement takes the value out of the optional.
            ASSERT_TRUE(decoded) << c.name << ": " << qPrintable(reason);
            parts.push_back(std::move(*decoded));
        }
        const DecodedPdu whole = pn::sms::joinedParts(parts);
        EXPECT_EQ(whole.text, c.text) << c.name;
        // Each part carries concatenation data; the joined message must not, or it would still
        // pass for one part of several.
        EXPECT_FALSE(whole.multipart) << c.name;
    }
}

}  // namespace
