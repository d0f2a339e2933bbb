// The ICCID from the bytes of the SIM's identity file.

#include <gtest/gtest.h>

#include "tools/wwanctl/IccidText.h"

namespace {

struct IccidCase {
    const char* hex;
    std::optional<const char*> iccid;
};

class IccidTextTest : public testing::TestWithParam<IccidCase> {};

TEST_P(IccidTextTest, DecodesTheSwappedDigits) {
    const auto decoded = decodeIccid(QByteArray::fromHex(GetParam().hex));
    if (!GetParam().iccid) {
        EXPECT_FALSE(decoded) << decoded->toStdString();
        return;
    }
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->toStdString(), *GetParam().iccid);
}

INSTANTIATE_TEST_SUITE_P(Files, IccidTextTest,
                         testing::Values(
                             // 19 digits: the last byte holds one digit and the F filler.
                             IccidCase{"989909010000000010F9", "8999901000000000019"},
                             // 20 digits fill all ten bytes.
                             IccidCase{"98430721436587092143", "89347012345678901234"},
                             // Shorter numbers leave whole bytes of filler.
                             IccidCase{"9843072143F5FFFFFFFF", "89347012345"}, IccidCase{"", std::nullopt},
                             IccidCase{"FFFFFFFFFFFFFFFFFFFF", std::nullopt},
                             // A nibble that is no digit, and a digit after the filler, make no ICCID.
                             IccidCase{"98A99910000000000091", std::nullopt},
                             IccidCase{"98F99910", std::nullopt}));

}  // namespace
