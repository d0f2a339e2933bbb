/*
 * Checks the packing of texts into GSM 7-bit septets written as hex, the way back, and the
 * swapping of digit pairs. Each text is encoded and then decoded from lower and upper case hex.
 */
#include <gtest/gtest.h>

#include "PultaroApp/foundation/strings/Gsm7Text.h"
#include "PultaroApp/foundation/strings/QtPrinters.h"

namespace {

TEST(Gsm7Text, HexFormsOfUssdTexts) {
    const struct {
        QString text;
        const char* hex;
    } cases[] = {
        {"hellohello", "e8329bfd4697d9ec37"},
        {"*100#", "aa180c3602"},
        {"*133*1#", "aad86ca68a8d1a"},  // a CR, not zeros, fills the last seven bits
        {QString::fromUtf8("Saldo: 10€ {ok}"), nullptr},
        {"", ""},
    };
    for (const auto& c : cases) {
        const QString hex = pn::hexGSM7String(c.text);
        // A row without hex checks only the round trip.
        if (c.hex) {
            EXPECT_EQ(hex, c.hex) << c.text.toStdString();
        }
        EXPECT_EQ(pn::stringWithHexGSM7String(hex), c.text) << c.text.toStdString();
        EXPECT_EQ(pn::stringWithHexGSM7String(hex.toUpper()), c.text) << c.text.toStdString();
    }
}

TEST(Gsm7Text, SwapNibblesExchangesPairs) {
    EXPECT_EQ(pn::kova_swapNibbles("123456"), "214365");
    EXPECT_EQ(pn::kova_swapNibbles("1234567F"), "214365F7");
    EXPECT_EQ(pn::kova_swapNibbles(""), "");
    // An odd length leaves the last digit without a partner, so there is no result.
    EXPECT_EQ(pn::kova_swapNibbles("123"), std::nullopt);
}

}  // namespace
