/*
 * Checks the table from a version value to a small code, the packing of a kernel release string
 * into such a value, and what both give on the Linux machine that runs the tests.
 */
#include <gtest/gtest.h>

#include "PultaroApp/foundation/system/OSVersion.h"

TEST(OSVersion, CodeTable) {
    struct Case {
        int value;
        int code;
    };
    const Case cases[] = {
        {0x102F, -1}, {0x1030, 14}, {0x1039, 14}, {0x103F, 14}, {0x1040, 15},
        {0x1050, 26}, {0x1068, 31}, {0x1070, 33}, {0x107F, 33}, {0x1080, 35},
        {0x108F, 35}, {0x1090, -1}, {-1, -1},     {0, -1},      {0x060100, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(pn::osVersionIdForValue(c.value), c.code) << std::hex << c.value;
}

TEST(OSVersion, KernelReleaseEncodedOneBytePerPart) {
    struct Case {
        const char* release;
        int value;
    };
    // 5.15.0 packs to the bytes 5, 15 and 0, that is 0x050F00. The release 0.16.56 would pack to
    // 0x1038, between the table's 0x1030 and 0x1039, so it must answer -1 instead.
    const Case cases[] = {
        {"6.1.0-18-amd64", 0x060100},
        {"5.15.0-91-generic", 0x050F00},
        {"6.8", 0x060800},
        {"4.19.300", 0x0413FF},  // parts are capped at 255
        {"3.10.0.el7", 0x030A00},
        {"1000.1.1", 0xFF0101},
        {"0.16.56", -1},  // would fall into the table
        {"6", -1},
        {"6.", -1},
        {"v6.1", -1},
        {"", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(pn::osVersionValueFromRelease(c.release), c.value) << c.release;
}

TEST(OSVersion, ThisLinuxLiesAboveTheTableAndHasNoCode) {
    // A major number of 1 or more packs to at least 0x010000, past the table's end.
    EXPECT_GT(osVersion(), 0x108F);
    EXPECT_EQ(osVersionId(), -1);
    EXPECT_FALSE(isPantherOS());
    EXPECT_FALSE(isTigerOS());
    EXPECT_FALSE(isLeopard());
}
