// The own-number answers kept as the SIM's number.

#include <gtest/gtest.h>

#include "PultaroApp/sms/pipeline/OwnNumberRule.h"

namespace {

TEST(OwnNumberRule, KeepsOnlyPlainNumbersOfTheZone) {
    struct Case {
        const char16_t* answer;
        const char* subzone;
        bool accepted;
    };
    const Case cases[] = {
        {u"612345678", "es", true},
        {u"012345678", "es", true},  // a leading zero is a digit like any other
        {u"61234567", "es", false},
        {u"6123456789", "es", false},
        {u"+61234567", "es", false},  // nine characters, but a sign
        {u"-61234567", "es", false},
        {u"61234567a", "es", false},
        {u"6123 4567", "es", false},
        {u"６１２３４５６７８", "es", false},  // full-width digits
        {u"", "es", false},
        {u"5215599999999", "mx", true},
        {u"612345678", "", true},
        {u"1234567890123456", "mx", false},  // longer than any international number
        {u"+5215599999999", "mx", false},
        {u"Su número es", "mx", false},
    };
    for (const Case& c : cases) {
        const QString answer = QString::fromUtf16(c.answer);
        EXPECT_EQ(pn::sms::isAcceptedOwnNumber(answer, QString::fromUtf8(c.subzone)), c.accepted)
            << answer.toStdString() << " in " << c.subzone;
    }
}

}  // namespace
