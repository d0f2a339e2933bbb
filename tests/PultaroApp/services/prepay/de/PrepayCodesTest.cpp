// The top-up codes and the voucher and USSD field rules: vouchers stay digit
// strings (leading zeros, more digits than a 32-bit number holds), and only
// codes of the USSD alphabet may leave.
#include <gtest/gtest.h>

#include "PultaroApp/services/prepay/de/PrepayCodes.h"

namespace {

using namespace pn::prepay;

TEST(PrepayCodes, RechargeCodeKeepsTheVoucherAsTyped) {
    // One wrong character refuses the whole voucher; nothing is trimmed or cut, unlike in
    // tarvoVoucherField(). So " 1234" gives no code, although it differs from the first row only
    // by a blank.
    const struct {
        const char* voucher;
        std::optional<QString> code;
    } cases[] = {
        {"1234", QStringLiteral("*103*1234#")},
        {"0012", QStringLiteral("*103*0012#")},
        {"98765432109876543210", QStringLiteral("*103*98765432109876543210#")},  // past any integer
        {"", std::nullopt},
        {"12a4", std::nullopt},
        {" 1234", std::nullopt},
        {"12#34", std::nullopt},
        {"\u0661\u0662\u0663", std::nullopt},  // digits of another script
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rechargeCode(QString::fromUtf8(c.voucher)), c.code) << c.voucher;
    }
    // These are all digits, so only the length can refuse them: with "*103*" and "#" the code
    // would have 206 characters.
    EXPECT_EQ(rechargeCode(QString(200, QLatin1Char('7'))), std::nullopt) << "longer than a USSD request";
    EXPECT_EQ(kBalanceCode, QStringLiteral("*101#"));
}

TEST(PrepayCodes, TarvoVoucherFieldKeepsTheLeadingDigits) {
    // Keeping stops at the first character that is no digit, so "ab12" leaves nothing. At most
    // sixteen digits stay: the 9 at the end of twenty digits is cut off and sixteen zeros remain.
    // 4294967296 is 2 to the power of 32, one more than an unsigned 32-bit number holds, and must
    // come back unchanged.
    const struct {
        const char* typed;
        const char* kept;
    } cases[] = {
        {"", ""},
        {"a", ""},
        {"7", "7"},
        {"0123", "0123"},
        {"12ab", "12"},
        {"ab12", ""},
        {"12345678901234567", "1234567890123456"},
        {"00000000000000000009", "0000000000000000"},
        {"4294967296", "4294967296"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tarvoVoucherField(QString::fromUtf8(c.typed)), QString::fromUtf8(c.kept)) << c.typed;
    }
}

TEST(PrepayCodes, OnlyUssdAlphabetCodesMayBeSent) {
    // Blanks, letters, quotes and line breaks each refuse the code, as does an empty one. The 183
    // digits are all allowed characters and are refused for their number alone.
    const struct {
        QString code;
        bool sendable;
    } cases[] = {
        {QStringLiteral("*101#"), true},         {QStringLiteral("*100*0049#"), true},
        {QStringLiteral("+49*1#"), true},        {QString(), false},
        {QStringLiteral("*10 1#"), false},       {QStringLiteral("*101#\r\nAT+CFUN=0"), false},
        {QStringLiteral("*101#\""), false},      {QStringLiteral("*1o1#"), false},
        {QString(183, QLatin1Char('1')), false},
    };
    for (const auto& c : cases) EXPECT_EQ(isSendableUssdCode(c.code), c.sendable) << qPrintable(c.code);
}

}  // namespace
