// USSD answers: the +CUSD line with texts over several lines, and the
// decoding of its text by data coding scheme.
#include <gtest/gtest.h>

#include "PultaroApp/modem/answers/UssdAnswer.h"

namespace {

using namespace pn::answers;

// An absent text and an empty one are different results: a line with only a status expects
// nullopt, while a pair of quotes with nothing between them expects an empty string. The same goes
// for dcs, where nullopt means that no readable coding scheme was given.
struct ParseCase {
    const char* name;
    const char* answer;
    int status;
    std::optional<QString> text;
    std::optional<int> dcs;
};

TEST(UssdAnswer, ReadsTheCusdLine) {
    // The quotes inside a text are not escaped, so the first closing quote need not be the end:
    // the menu row keeps "Offers" with its quotes and drops only the last one before ",15". Hex
    // texts come back undecoded here, since decoding is a separate step that needs the coding
    // scheme. A text that is cut short loses the text but keeps the status.
    const std::vector<ParseCase> cases = {
        {"textAfterOk", "\r\nOK\r\n\r\n+CUSD: 0,\"Your balance is 5.00 EUR\",15\r\n", 0,
         QStringLiteral("Your balance is 5.00 EUR"), 15},
        {"textBeforeOk", "\r\n+CUSD: 2,\"Saldo: 3,20\",15\r\n\r\nOK\r\n", 2, QStringLiteral("Saldo: 3,20"), 15},
        {"menuOverLines", "\r\nOK\r\n\r\n+CUSD: 1,\"1. Balance\r\n2. Top up\r\n3. \"Offers\"\",15\r\n", 1,
         QStringLiteral("1. Balance\r\n2. Top up\r\n3. \"Offers\""), 15},
        {"packed", "\r\n+CUSD: 0,\"C8329BFD06\",15\r\n", 0, QStringLiteral("C8329BFD06"), 15},
        {"ucs2", "\r\nOK\r\n\r\n+CUSD: 0,\"00420061002020AC\",72\r\n", 0, QStringLiteral("00420061002020AC"), 72},
        {"withoutDcs", "\r\n+CUSD: 0,\"Saldo\"\r\nOK\r\n", 0, QStringLiteral("Saldo"), std::nullopt},
        {"blanks", "+CUSD:  0 , \"Saldo\" , 15 \r\n", 0, QStringLiteral("Saldo"), 15},
        {"notSupported", "\r\nOK\r\n\r\n+CUSD: 4\r\n", 4, std::nullopt, std::nullopt},
        {"terminated", "\r\n+CUSD: 2\r\n", 2, std::nullopt, std::nullopt},
        {"textCutShort", "\r\nOK\r\n\r\n+CUSD: 0,\"Your bal", 0, std::nullopt, std::nullopt},
        // A quote left open never takes in the lines the modem writes after it.
        {"openQuoteBeforeAReport", "+CUSD: 0,\"Saldo 5\r\n+CREG: 1,\"00A1\",\"1234\"\r\n", 0, std::nullopt,
         std::nullopt},
        {"openQuoteBeforeTheNextCusd", "+CUSD: 1,\"Saldo 5\r\nOK\r\n\r\n+CUSD: 2,\"Fin\",15\r\n", 1, std::nullopt,
         std::nullopt},
        {"openQuoteBeforeAVendorReport", "+CUSD: 1,\"Menu\r\n^RSSI:12,\"x\",15\r\n", 1, std::nullopt, std::nullopt},
        {"menuLinesThatLookLikeReports", "+CUSD: 1,\"Bonos:\r\n+50 MB: 1 EUR\r\n+1 GB: 5 EUR\",15\r\nOK\r\n", 1,
         QStringLiteral("Bonos:\r\n+50 MB: 1 EUR\r\n+1 GB: 5 EUR"), 15},
        {"emptyText", "+CUSD: 0,\"\",15\r\n", 0, QString(), 15},
        // USB sticks: packed hex without quotes, with or without a coding scheme.
        {"bareWithoutDcs", "\r\nOK\r\n\r\n+CUSD: 0,C8329BFD06\r\n", 0, QStringLiteral("C8329BFD06"), std::nullopt},
        {"bareWithDcs", "\r\n+CUSD: 2, C8329BFD06 ,15\r\n\r\nOK\r\n", 2, QStringLiteral("C8329BFD06"), 15},
        {"bareAtTheEnd", "+CUSD: 1,C8329BFD06", 1, QStringLiteral("C8329BFD06"), std::nullopt},
        {"bareWithUnreadableDcs", "+CUSD: 0,C8329BFD06,x\r\n", 0, QStringLiteral("C8329BFD06"), std::nullopt},
    };
    for (const ParseCase& c : cases) {
        // The rows share one test, so the trace is what tells which of them failed.
        SCOPED_TRACE(c.name);
        const auto answer = parseUssdResponse(QString::fromLatin1(c.answer));
        // A row that gives no answer ends the whole loop, because the checks after it dereference
        // the result; the rows behind it are then not run.
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, c.status);
        EXPECT_EQ(answer->text, c.text);
        EXPECT_EQ(answer->dcs, c.dcs);
    }
}

TEST(UssdAnswer, NoCusdLineIsNoAnswer) {
    // The echo of the request holds "+CUSD" too, but with "=" instead of ":", and must not pass
    // for an answer. A status that is missing or not a number also gives no answer, unlike a
    // missing text.
    for (const char* answer : {"", "\r\nOK\r\n", "\r\nERROR\r\n", "AT+CUSD=1,\"*100#\",15\r\r\nOK\r\n",
                               "+CUSD: x,\"a\",15\r\n", "+CUSD: \r\n"}) {
        EXPECT_FALSE(parseUssdResponse(QString::fromLatin1(answer))) << answer;
    }
}

TEST(UssdAnswer, ATextBeyondTheBoundIsNoText) {
    // One character above kLongestUssdText is the smallest length that has to be refused.
    const QString answer = QStringLiteral("+CUSD: 0,\"") + QString(kLongestUssdText + 1, u'a') +
                           QStringLiteral("\",15\r\n");
    const auto parsed = parseUssdResponse(answer);
    // Only the text is dropped for its length; the line still counts as an answer.
    ASSERT_TRUE(parsed);
    EXPECT_FALSE(parsed->text);
}

TEST(UssdAnswer, AlphabetOfTheDataCodingScheme) {
    // 0x40, 0x44, 0x48 and 0x4C differ only in bits 2 and 3 and give Gsm7, EightBit, Ucs2 and Gsm7
    // again. Those bits do not decide everywhere: 0x0F has both set and is Gsm7, and 0x11 is Ucs2
    // where 0x10 is Gsm7, although only the lowest bit differs.
    const std::vector<std::pair<int, UssdAlphabet>> cases = {
        {0x0F, UssdAlphabet::Gsm7},     {0x00, UssdAlphabet::Gsm7},   {0x10, UssdAlphabet::Gsm7},
        {0x11, UssdAlphabet::Ucs2},     {0x40, UssdAlphabet::Gsm7},   {0x44, UssdAlphabet::EightBit},
        {0x48, UssdAlphabet::Ucs2},     {0x4C, UssdAlphabet::Gsm7},   {0x94, UssdAlphabet::EightBit},
        {0xF0, UssdAlphabet::Gsm7},     {0xF4, UssdAlphabet::EightBit}, {0x80, UssdAlphabet::Gsm7},
    };
    for (const auto& [dcs, alphabet] : cases) EXPECT_EQ(ussdAlphabet(dcs), alphabet) << dcs;
}

struct DecodeCase {
    const char* name;
    QString text;
    int dcs;
    // With packed true a Gsm7 text has to be hex, and anything else gives no text. With false the
    // text is kept as it is unless it is recognised as packed hex.
    bool packed;
    std::optional<QString> decoded;
};

TEST(UssdAnswer, DecodesByAlphabet) {
    // Packed septets fill the octets from the low bits up: "H" is 0x48 and "e" is 0x65, whose
    // lowest bit goes into the top bit of the first octet, which makes 0xC8. In the ucs2 rows four
    // digits make one unit, so 0031 0030 20AC reads as "10€", while six digits or half a surrogate
    // pair give no text.
    const std::vector<DecodeCase> cases = {
        {"textAsSent", QStringLiteral("Saldo 5 EUR"), 15, false, QStringLiteral("Saldo 5 EUR")},
        // Packed hex in answer to a text request is decoded; texts that only look like hex are not.
        {"packedAnsweringText", QStringLiteral("C8329BFD06"), 15, false, QStringLiteral("Hello")},
        {"packedBalanceAnsweringText", QStringLiteral("D3309BFC06D540C5AA14"), 15, false,
         QStringLiteral("Saldo 5 EUR")},
        {"digitsAnsweringText", QStringLiteral("1234"), 15, false, QStringLiteral("1234")},
        {"oddHexAnsweringText", QStringLiteral("C8329BFD0"), 15, false, QStringLiteral("C8329BFD0")},
        {"hexWordAnsweringText", QStringLiteral("1000"), 15, false, QStringLiteral("1000")},
        // Codes and numbers that would decode to readable nonsense stay as they are.
        {"amountAnsweringText", QStringLiteral("3000"), 15, false, QStringLiteral("3000")},
        {"oneTimeCodeAnsweringText", QStringLiteral("305512"), 15, false, QStringLiteral("305512")},
        {"phoneNumberAnsweringText", QStringLiteral("541123456789"), 15, false, QStringLiteral("541123456789")},
        {"packedSeptets", QStringLiteral("C8329BFD06"), 15, true, QStringLiteral("Hello")},
        {"packedLowerCase", QStringLiteral("c8329bfd06"), 15, true, QStringLiteral("Hello")},
        {"packedNotHex", QStringLiteral("Hello"), 15, true, std::nullopt},
        {"ucs2", QStringLiteral("00420061006C0061006E0063006500200031003000200045"), 72, false,
         QStringLiteral("Balance 10 E")},
        {"ucs2Euro", QStringLiteral("0031003020AC"), 72, true, QStringLiteral("10€")},
        {"ucs2Surrogates", QStringLiteral("D83DDE00"), 72, false, QStringLiteral("😀")},
        {"ucs2LoneSurrogate", QStringLiteral("D83D0041"), 72, false, std::nullopt},
        {"ucs2NotWholeUnits", QStringLiteral("004200"), 72, false, std::nullopt},
        {"ucs2NotHex", QStringLiteral("Saldo"), 72, false, std::nullopt},
        {"eightBit", QStringLiteral("48656C6C6F"), 0x44, false, QStringLiteral("Hello")},
        {"eightBitUtf8", QStringLiteral("C3A9"), 0x44, true, QStringLiteral("é")},
        {"eightBitOdd", QStringLiteral("486"), 0x44, false, std::nullopt},
    };
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decodeUssdText(c.text, c.dcs, c.packed), c.decoded);
    }
}

TEST(UssdAnswer, OnlyABareErrorIsARefusedRequest) {
    // The echo in front of the final ERROR does not matter, but the word must be a result line of
    // its own: an ERROR within the quotes of a network text is not a refusal, and neither is a
    // +CME ERROR with its code.
    EXPECT_TRUE(ussdRequestRefused(QStringLiteral("\r\nERROR\r\n")));
    EXPECT_TRUE(ussdRequestRefused(QStringLiteral("AT+CUSD=1,\"*100#\",15\r\r\nERROR\r\n")));
    EXPECT_FALSE(ussdRequestRefused(QStringLiteral("\r\n+CME ERROR: 258\r\n")));
    EXPECT_FALSE(ussdRequestRefused(QStringLiteral("\r\nOK\r\n\r\n+CUSD: 0,\"ERROR\",15\r\n")));
    EXPECT_FALSE(ussdRequestRefused(QString()));
}

}  // namespace
