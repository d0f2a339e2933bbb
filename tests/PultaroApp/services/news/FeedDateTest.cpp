// Dates as real feeds write them, and texts that are not dates.
#include <gtest/gtest.h>

#include "PultaroApp/services/news/FeedDate.h"

namespace {

// Feeds a table of date texts to parseFeedDate and compares each result, written as ISO 8601, with
// the UTC time expected. A row whose utc is null expects an empty optional. The rows cover the RFC
// 822 form with its looser variants and the ISO form, each with texts that must be refused.
struct DateCase {
    const char* text;
    const char* utc;  // ISO 8601; nullptr: not a date
};

// Adds nothing to the base class: every row becomes a test of its own, and no state passes between
// them.
class FeedDate : public testing::TestWithParam<DateCase> {};

TEST_P(FeedDate, ReadsAsUtc) {
    const DateCase& c = GetParam();
    const std::optional<QDateTime> date = pn::news::parseFeedDate(QString::fromUtf8(c.text));
    // Handled first, because a refused text leaves no date to read below.
    if (c.utc == nullptr) {
        EXPECT_FALSE(date) << c.text;
        return;
    }
    // Stops the test here if the text was refused, before the empty optional is dereferenced.
    ASSERT_TRUE(date) << c.text;
    // Qt::ISODate ends in "Z" only for a UTC time, so this also checks that the result was
    // converted. It writes whole seconds, which is why the row with .250 expects none.
    EXPECT_EQ(date->toString(Qt::ISODate), QString::fromLatin1(c.utc)) << c.text;
}

// The offset is subtracted: 13:00 +0100 is 12:00 UTC, and 08:00 EST, five hours behind, is 13:00.
// A missing zone counts as UTC, but an unknown one such as XYZ refuses the date. The two-digit
// year 02 is 2002. An ISO date without a time means midnight, while "Mon, 01 Jun 2026" without one
// is refused. Values out of range, such as 31 Feb, hour 24 or an offset of +25:00, are refused and
// not carried over.
INSTANTIATE_TEST_SUITE_P(
    Cases, FeedDate,
    testing::Values(DateCase{"Tue, 10 Jun 2003 04:00:00 GMT", "2003-06-10T04:00:00Z"},
                    DateCase{"Tue, 03 Jun 2003 09:39:21 GMT", "2003-06-03T09:39:21Z"},
                    DateCase{"Sat, 07 Sep 2002 00:00:01 GMT", "2002-09-07T00:00:01Z"},
                    DateCase{"Wed, 02 Oct 2002 13:00:00 +0100", "2002-10-02T12:00:00Z"},
                    DateCase{"Wed, 02 Oct 2002 08:00:00 EST", "2002-10-02T13:00:00Z"},
                    DateCase{"Wed, 02 Oct 2002 15:00:00 -0300", "2002-10-02T18:00:00Z"},
                    DateCase{"Wed, 02 Oct 2002 08:00:00 PDT", "2002-10-02T15:00:00Z"},
                    DateCase{"2 Oct 2002 15:00:00 UT", "2002-10-02T15:00:00Z"},
                    DateCase{"Wed, 02 Oct 02 15:00 GMT", "2002-10-02T15:00:00Z"},
                    DateCase{"  Mon,  1 Jun 2026\t10:00:00   GMT ", "2026-06-01T10:00:00Z"},
                    // A weekday that does not match the date is not worth refusing the date for.
                    DateCase{"Mon, 10 Jun 2003 04:00:00 GMT", "2003-06-10T04:00:00Z"},
                    DateCase{"Mon, 31 Feb 2026 10:00:00 GMT", nullptr},
                    // One-digit hours, months in any case, European and Latin American zone names.
                    DateCase{"Fri, 13 Jun 2025 9:05:00 GMT", "2025-06-13T09:05:00Z"},
                    DateCase{"fri, 13 jun 2025 09:00:00 gmt", "2025-06-13T09:00:00Z"},
                    DateCase{"Fri, 13 JUNE 2025 09:00:00 +01:00", "2025-06-13T08:00:00Z"},
                    DateCase{"Fri, 13 Jun 2025 10:00:00 CET", "2025-06-13T09:00:00Z"},
                    DateCase{"Fri, 13 Jun 2025 10:00:00 BST", "2025-06-13T09:00:00Z"},
                    DateCase{"Fri, 13 Jun 2025 06:00:00 ART", "2025-06-13T09:00:00Z"},
                    DateCase{"Friday, 13 Jun 2025 09:00:00", "2025-06-13T09:00:00Z"},
                    // ISO 8601, as RSS 1.0's dc:date writes it.
                    DateCase{"2025-06-13T09:00:00Z", "2025-06-13T09:00:00Z"},
                    DateCase{"2025-06-13T10:00:00+01:00", "2025-06-13T09:00:00Z"},
                    DateCase{"2025-06-13T04:00:00.250-05:00", "2025-06-13T09:00:00Z"},
                    DateCase{"2025-06-13T09:00+0000", "2025-06-13T09:00:00Z"},
                    DateCase{"2025-06-13", "2025-06-13T00:00:00Z"},
                    DateCase{"2025-13-01T09:00:00Z", nullptr},
                    DateCase{"2025-06-13T25:00:00Z", nullptr},
                    DateCase{"2025-06-13T09:00:00+25:00", nullptr},
                    DateCase{"Fri, 13 Jun 2025 24:00:00 GMT", nullptr},
                    DateCase{"Fri, 13 Foo 2025 09:00:00 GMT", nullptr},
                    DateCase{"Mon, 01 Jun 2026 10:00:00 XYZ", nullptr},
                    DateCase{"Mon, 01 Jun 2026", nullptr},
                    DateCase{"1 Jun 2026 10:00:00 CESTX", nullptr},
                    DateCase{"", nullptr},
                    DateCase{"sometime in June", nullptr}));

}  // namespace
