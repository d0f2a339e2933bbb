// Records of the own-number file as SIMs hold them.
#include <gtest/gtest.h>

#include "PultaroApp/modem/answers/MsisdnRecord.h"

namespace {

using pn::answers::parseMsisdnRecord;

QByteArray hex(const char* digits) { return QByteArray::fromHex(digits); }

TEST(MsisdnRecord, ReadsTheNumber) {
    struct Case {
        const char* name;
        const char* record;
        int tonNpi;
        const char* number;
    };
    const std::vector<Case> cases = {
        // Alpha identifier of eight octets (unused), then the fixed part.
        {"national", "FFFFFFFFFFFFFFFF" "0781" "7021436587F9FFFFFFFF" "FFFF", 0x81, "07123456789"},
        {"international", "FFFFFFFFFFFFFFFF" "0791" "4306101122F3FFFFFFFF" "FFFF", 0x91, "+34600111223"},
        {"withAlpha", "4F776E" "FFFFFFFFFF" "0681" "2143658709FFFFFFFFFF" "FFFF", 0x81, "1234567890"},
        {"noAlpha", "0381" "21F3FFFFFFFFFFFFFFFF" "FFFF", 0x81, "123"},
        {"starAndHash", "0381" "1AFBFFFFFFFFFFFFFFFF" "FFFF", 0x81, "*1#"},
        {"twentyDigits", "0B91" "21436587092143658709" "FFFF", 0x91, "+12345678901234567890"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto record = parseMsisdnRecord(hex(c.record));
        ASSERT_TRUE(record);
        EXPECT_EQ(record->tonNpi, c.tonNpi);
        EXPECT_EQ(record->number, QString::fromLatin1(c.number));
    }
}

TEST(MsisdnRecord, EmptyOrBrokenRecordsHoldNoNumber) {
    for (const char* record : {
             "FFFFFFFFFFFFFFFF" "FFFFFFFFFFFFFFFFFFFFFFFFFFFF",  // empty
             "",                                                  // nothing read
             "0781" "7021436587F9FFFFFF",                          // shorter than the fixed part
             "0C91" "21436587092143658709" "FFFF",                 // more than ten octets of digits
             "0181" "FFFFFFFFFFFFFFFFFFFF" "FFFF",                 // no digits
             "0281" "FFFFFFFFFFFFFFFFFFFF" "FFFF",                 // only filler
             "0381" "F123FFFFFFFFFFFFFFFF" "FFFF",                 // a digit after the filler
             "0381" "C1F2FFFFFFFFFFFFFFFF" "FFFF",                 // a pause is no own number
         }) {
        EXPECT_FALSE(parseMsisdnRecord(hex(record))) << record;
    }
}

}  // namespace
