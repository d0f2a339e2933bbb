// The single fields of a received PDU: the data-coding scheme and the time stamp.

#include <gtest/gtest.h>

#include <QTimeZone>
#include <array>

#include "PultaroApp/sms/codec/DataCodingScheme.h"
#include "PultaroApp/sms/codec/PduTimeStamp.h"

namespace {

using pn::sms::DataCoding;

TEST(PduDataCoding, SchemesTakenApart) {
    struct Case {
        int scheme;
        // dcstype, alphabet, class, compression, class validity, activity, indication type
        DataCoding coding;
    };
    const std::vector<Case> cases = {
        {0x00, {0, 0, 2, 1, 1, -1, -1}},     // GSM 7-bit, no class
        {0x08, {0, 1, 2, 1, 1, -1, -1}},     // UCS-2
        {0x04, {0, 2, 2, 1, 1, -1, -1}},     // 8-bit data
        {0x0C, {0, 4, 2, 1, 1, -1, -1}},     // reserved alphabet
        {0x11, {0, 0, 1, 1, 0, -1, -1}},     // class 1 given
        {0x26, {0, 2, 2, 0, 1, -1, -1}},     // compressed 8-bit data
        {0x40, {0, 0, 2, 1, 1, -1, -1}},     // automatic deletion: as 0x00
        {0x48, {0, 1, 2, 1, 1, -1, -1}},     // automatic deletion: as 0x08
        {0x52, {0, 0, 2, 1, 0, -1, -1}},     // automatic deletion: as 0x12
        {0x7E, {0, 4, 2, 0, 0, -1, -1}},     // automatic deletion: as 0x3E
        {0x80, {5, 0, -1, -1, -1, -1, -1}},  // reserved groups: the default alphabet
        {0xB4, {5, 0, -1, -1, -1, -1, -1}},  // reserved, whatever the low bits say
        {0xC8, {1, 0, -1, 1, -1, 1, 0}},     // voice mail waiting, discard: the default alphabet
        {0xD9, {2, 0, -1, 1, -1, 1, 1}},     // fax waiting, store
        {0xE2, {3, 1, -1, 1, -1, 0, 2}},     // e-mail waiting cleared, store in UCS-2
        {0xF0, {4, 0, 0, -1, -1, -1, -1}},   // flash
        {0xF6, {4, 2, 2, -1, -1, -1, -1}},   // 8-bit data to the SIM
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pn::sms::decodeDataCoding(static_cast<std::uint8_t>(c.scheme)), c.coding)
            << std::hex << c.scheme;
    }
}

TEST(PduTimeStampField, DateTimeAndZone) {
    struct Case {
        const char* name;
        std::array<std::uint8_t, 7> octets;
        QDateTime expected;
    };
    const QDate day(2026, 12, 13);
    const QTime time(10, 32, 5);
    const std::vector<Case> cases = {
        {"32 quarters east",
         {0x62, 0x21, 0x31, 0x01, 0x23, 0x50, 0x23},
         QDateTime(day, time, QTimeZone(8 * 3600))},
        {"32 quarters west (sign bit)",
         {0x62, 0x21, 0x31, 0x01, 0x23, 0x50, 0x2B},
         QDateTime(day, time, QTimeZone(-8 * 3600))},
        {"12 quarters west",
         {0x62, 0x21, 0x31, 0x01, 0x23, 0x50, 0x29},
         QDateTime(day, time, QTimeZone(-3 * 3600))},
        {"a quarter past: 23 quarters east",
         {0x62, 0x21, 0x31, 0x01, 0x23, 0x50, 0x32},
         QDateTime(day, time, QTimeZone(5 * 3600 + 45 * 60))},
        {"zone that does not read counts as UTC",
         {0x62, 0x21, 0x31, 0x01, 0x23, 0x50, 0xA0},
         QDateTime(day, time, QTimeZone(0))},
        {"zone beyond fourteen hours counts as UTC",
         {0x62, 0x21, 0x31, 0x01, 0x23, 0x50, 0x07},
         QDateTime(day, time, QTimeZone(0))},
        {"year 69 is 2069",
         {0x96, 0x10, 0x10, 0x00, 0x00, 0x00, 0x00},
         QDateTime(QDate(2069, 1, 1), QTime(0, 0), QTimeZone(0))},
        {"year 70 is 1970",
         {0x07, 0x10, 0x10, 0x00, 0x00, 0x00, 0x00},
         QDateTime(QDate(1970, 1, 1), QTime(0, 0), QTimeZone(0))},
        {"month 13 gives no date", {0x62, 0x31, 0x31, 0x01, 0x23, 0x50, 0x00}, QDateTime()},
        {"a digit that is not decimal gives no date",
         {0x6F, 0x21, 0x31, 0x01, 0x23, 0x50, 0x00},
         QDateTime()},
        {"hour 25 gives no date", {0x62, 0x21, 0x31, 0x52, 0x23, 0x50, 0x00}, QDateTime()},
    };
    for (const Case& c : cases) {
        const QDateTime stamp = pn::sms::decodeTimeStamp(c.octets);
        EXPECT_EQ(stamp.isValid(), c.expected.isValid()) << c.name;
        if (!c.expected.isValid()) continue;
        EXPECT_EQ(stamp, c.expected) << c.name;
        EXPECT_EQ(stamp.offsetFromUtc(), c.expected.offsetFromUtc()) << c.name;
    }
}

}  // namespace
