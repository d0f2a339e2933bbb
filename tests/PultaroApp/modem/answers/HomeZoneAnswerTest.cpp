// The home-zone bits of the service table and the zone record.
#include <gtest/gtest.h>

#include "PultaroApp/modem/answers/HomeZoneAnswer.h"

namespace {

using namespace pn::answers;

// The index counts bytes, so byte n is read from characters 2n and 2n + 1: index 4 of "8E2A3A0000"
// takes the last two. Half a byte, as at index 1 of "8E2", gives nothing.
TEST(HomeZoneAnswer, ByteOfAHexText) {
    EXPECT_EQ(byteValueInHexString(u"8E2A3A0000", 0), 0x8E);
    EXPECT_EQ(byteValueInHexString(u"8E2A3A0000", 4), 0x00);
    EXPECT_EQ(byteValueInHexString(u"8e2a", 1), 0x2A);
    EXPECT_FALSE(byteValueInHexString(u"8E2A3A0000", 5));
    EXPECT_FALSE(byteValueInHexString(u"8E2A3A0000", -1));
    EXPECT_FALSE(byteValueInHexString(u"8E2", 1));
    EXPECT_FALSE(byteValueInHexString(u"8EXA", 1));
    EXPECT_FALSE(byteValueInHexString(u"", 0));
}

TEST(HomeZoneAnswer, MultiZoneSupport) {
    // The third byte decides between 20 and 30 in the pair 3A and 3E, which differ only in bit
    // 0x04. A text of four bytes is too short and gives -1, which is not the 0 of a readable
    // table.
    const std::vector<std::pair<const char16_t*, int>> cases = {
        {u"4000000001", 10}, {u"4000000002", 10}, {u"4000000004", 0}, {u"0000040000", 30},
        {u"8E2A3A0000", 20}, {u"8E2A3E0000", 30}, {u"40000000", -1},  {u"", -1},
        {u"40000000ZZ", -1},
    };
    for (const auto& [hex, code] : cases) EXPECT_EQ(decodeMultiZoneSupport(hex), code) << QString::fromUtf16(hex).toStdString();
    EXPECT_TRUE(isMultiZoneSupport(10));
    EXPECT_TRUE(isMultiZoneSupport(30));
    EXPECT_FALSE(isMultiZoneSupport(20));
    EXPECT_FALSE(isMultiZoneSupport(-1));
}

// A home zone needs both the flag "01" and a zone text in front of the filler; without either, the
// zone comes back empty.
TEST(HomeZoneAnswer, CurrentZone) {
    struct Case {
        const char* raw;
        const char* flags;
        bool home;
        const char* zone;
    };
    // The zone stays hexadecimal text, "3132" and not "12". In "313FFF..." the first "FF" starts
    // at character 3, so the cut moves to 4 and keeps "313F".
    const std::vector<Case> cases = {
        {"3132FFFFFFFFFFFFFFFFFFFFFFFFFFFF", "01", true, "3132"},
        {"3132FFFFFFFFFFFFFFFFFFFFFFFFFFFF", "00", false, ""},
        {"313FFFFFFFFFFFFFFFFFFFFFFFFFFFFF", "01", true, "313F"},  // "FF" from an odd place: cut one later
        {"FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF", "01", false, ""},
        {"31323334353637383930313233343536", "01", false, ""},  // no filler: no zone
        {"3132ffffffffffffffffffffffffffff", "01", true, "3132"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.raw);
        const CurrentZone zone = currentZoneFromRecord(QString::fromLatin1(c.raw), QString::fromLatin1(c.flags));
        EXPECT_EQ(zone.isHomeZone, c.home);
        EXPECT_EQ(zone.zone, QString::fromLatin1(c.zone));
    }
}

}  // namespace
