/*
 * Checks how a billing day and a date give the current billing period, and how the sessions of
 * that period add up. The calendar functions turn today and the billing day into a start date,
 * shortened to the month's length where needed; the period's bounds then decide by a session's
 * start whether periodTotals counts it. Dates are local, while sessions and bounds are
 * milliseconds since the epoch. Today is passed in throughout, so the results do not depend on the
 * clock.
 */
#include <gtest/gtest.h>

#include <QDateTime>

#include "ExpensesTestSupport.h"
#include "PultaroApp/expenses/ExpenseCalendar.h"
#include "PultaroApp/expenses/ExpenseTotals.h"

using namespace expenses;
using expensestest::at;

namespace {

// One question to the calendar: with this billing day and this today, does a session begun on
// sessionStart belong to the current period?
struct PeriodCase {
    const char* what;
    int billingDay;
    QDate today;
    QDate sessionStart;
    bool counts;
};

class BillingPeriod : public testing::TestWithParam<PeriodCase> {};

TEST_P(BillingPeriod, HoldsTheSessionsThatStartedInIt) {
    const PeriodCase& c = GetParam();
    const PeriodBounds period = currentPeriod(c.today, c.billingDay);
    // The session is placed at noon, well away from the midnights where periods meet, so a clock
    // change cannot push it onto a neighbouring day.
    EXPECT_EQ(period.contains(QDateTime(c.sessionStart, QTime(12, 0)).toMSecsSinceEpoch()), c.counts) << c.what;
}

// With day 10 and today 5 May, the period runs from 10 April up to 10 May: 15 April is in, 5 April
// is out. Day 31 is shortened to 30 April, so a session on that day opens a period that lasts
// through 30 May. The cases are named by index because GoogleTest does not accept blanks and
// punctuation in test names.
INSTANTIATE_TEST_SUITE_P(
    Days, BillingPeriod,
    testing::Values(
        PeriodCase{"day 10, 5 May: 15 April", 10, QDate(2011, 5, 5), QDate(2011, 4, 15), true},
        PeriodCase{"day 10, 5 May: 5 April", 10, QDate(2011, 5, 5), QDate(2011, 4, 5), false},
        PeriodCase{"day 10, 15 May: 3 May", 10, QDate(2011, 5, 15), QDate(2011, 5, 3), false},
        PeriodCase{"day 10, 15 May: 12 May", 10, QDate(2011, 5, 15), QDate(2011, 5, 12), true},
        PeriodCase{"day 10, 5 January: 20 December before", 10, QDate(2012, 1, 5), QDate(2011, 12, 20), true},
        PeriodCase{"day 10, 5 January: 20 December two years before", 10, QDate(2012, 1, 5), QDate(2010, 12, 20),
                   false},
        PeriodCase{"day 10, 5 March: 20 February of the year before", 10, QDate(2012, 3, 5), QDate(2011, 2, 20),
                   false},
        PeriodCase{"day 10, 5 January: 9 December", 10, QDate(2012, 1, 5), QDate(2011, 12, 9), false},
        PeriodCase{"day 1: this month", 1, QDate(2011, 5, 20), QDate(2011, 5, 1), true},
        PeriodCase{"day 1: last day of the month before", 1, QDate(2011, 5, 20), QDate(2011, 4, 30), false},
        PeriodCase{"day 31 in a leap February: the 29th begins it", 31, QDate(2012, 3, 5), QDate(2012, 2, 29), true},
        PeriodCase{"day 31 in a leap February: the 28th is before it", 31, QDate(2012, 3, 5), QDate(2012, 2, 28),
                   false},
        PeriodCase{"day 30 in February: the 28th begins it", 30, QDate(2011, 3, 1), QDate(2011, 2, 28), true},
        PeriodCase{"day 31 in April: the 30th begins the next", 31, QDate(2011, 4, 30), QDate(2011, 4, 29), false},
        PeriodCase{"day 31, 30 April: 30 April itself", 31, QDate(2011, 4, 30), QDate(2011, 4, 30), true},
        PeriodCase{"day 31, 1 May: a session on 30 April", 31, QDate(2011, 5, 1), QDate(2011, 4, 30), true},
        PeriodCase{"day 31, 31 May: a session on 30 May is the period before", 31, QDate(2011, 5, 31),
                   QDate(2011, 5, 30), false}),
    [](const testing::TestParamInfo<PeriodCase>& param) { return "case" + std::to_string(param.index); });

// Days and their bounds in the system's zone are those Qt's local time gives,
// at each month's first day (a daylight-saving change falls on some) and on
// either side of a midnight.
TEST(ExpenseCalendar, LocalDaysAndMidnightsAreTheSystemZones) {
    for (int month = 1; month <= 12; ++month) {
        for (const int day : {1, 15, 28}) {
            const QDate date(2026, month, day);
            const expenses::Millis midnight = expenses::localMidnight(date);
            EXPECT_EQ(midnight, date.startOfDay().toMSecsSinceEpoch()) << date.toString(Qt::ISODate).toStdString();
            EXPECT_EQ(expenses::localDate(midnight), date);
            // One millisecond earlier must already be the day before, which pins midnight to the
            // exact start of the day.
            EXPECT_EQ(expenses::localDate(midnight - 1), date.addDays(-1));
            // Twelve elapsed hours are not 12 o'clock on a day whose clock changes in the morning,
            // so the expected date is worked out through Qt from the same instant.
            const expenses::Millis noon = midnight + 12 * 3600 * 1000;
            EXPECT_EQ(expenses::localDate(noon), QDateTime::fromMSecsSinceEpoch(noon).toLocalTime().date());
        }
    }
}

TEST(ExpenseCalendar, PeriodStartsStepByMonthWithoutDrift) {
    // Day 31 through a year: clamped where a month is shorter, back on 31 after.
    QDate start = periodStart(QDate(2012, 1, 31), 31);
    QStringList seen;
    for (int i = 0; i < 4; ++i) {
        seen << start.toString(Qt::ISODate);
        // The billing day is passed on each step because the shortened date has lost it: from 29
        // February, the 31 is what leads to 31 March and not to 29 March.
        start = nextPeriodStart(start, 31);
    }
    EXPECT_EQ(seen, QStringList({"2012-01-31", "2012-02-29", "2012-03-31", "2012-04-30"}));
    EXPECT_EQ(periodStartShifted(QDate(2012, 1, 10), 10, -1), QDate(2011, 12, 10));
}

TEST(ExpenseCalendar, APeriodCountsFromTheInstallationWhenThatCameLater) {
    // With day 10 and today 5 March, the period began on 10 February. An installation on the 9th
    // or 10th changes nothing, one on the 11th moves the start to the 11th. In the day 31 rows the
    // installation on 2 March counts until 31 March, when a new period begins after it.
    const struct {
        int billingDay;
        std::optional<QDate> installed;
        QDate today;
        QDate counted;
    } cases[] = {
        {10, std::nullopt, {2011, 3, 5}, {2011, 2, 10}},
        {10, QDate(2011, 2, 9), {2011, 3, 5}, {2011, 2, 10}},
        {10, QDate(2011, 2, 10), {2011, 3, 5}, {2011, 2, 10}},
        {10, QDate(2011, 2, 11), {2011, 3, 5}, {2011, 2, 11}},
        {10, QDate(2011, 3, 5), {2011, 3, 5}, {2011, 3, 5}},
        // Day 31 began the period on 28 February; the installation on 2 March came after.
        {31, QDate(2027, 3, 2), {2027, 3, 2}, {2027, 3, 2}},
        {31, QDate(2027, 3, 2), {2027, 3, 20}, {2027, 3, 2}},
        {31, QDate(2027, 3, 2), {2027, 3, 31}, {2027, 3, 31}},
        // An installation dated after today (a clock set back) changes nothing.
        {10, QDate(2011, 3, 9), {2011, 3, 5}, {2011, 2, 10}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(periodStartSinceInstallation(c.today, c.billingDay, c.installed), c.counted)
            << c.billingDay << " " << c.today.toString(Qt::ISODate).toStdString();
    }
}

// A leading zero does not make the text octal, so "09" is 9. Anything unreadable or outside 1 to
// 31 falls back to the first.
TEST(ExpenseCalendar, BillingDayTextsOutsideTheMonthCountAsTheFirst) {
    EXPECT_EQ(billingDayFromText("09"), 9);
    EXPECT_EQ(billingDayFromText("31"), 31);
    for (const char* text : {"", "0", "32", "x", "-4"}) EXPECT_EQ(billingDayFromText(text), 1) << text;
}

TEST(ExpenseCalendar, SlotKeysNameTheMonthThePeriodBegins) {
    // Day 18 has not come by 10 May, so the period began on 18 April and its key is 2011/04. The
    // second case crosses the year the same way, from January 2012 back to December 2011.
    EXPECT_EQ(slotKey(periodStart(QDate(2011, 5, 10), 18)), "2011/04");
    EXPECT_EQ(slotKey(periodStart(QDate(2012, 1, 5), 10)), "2011/12");
}

// An empty end marks a session still running; its checkpoint then falls back to the start. The
// bytes are all entered as received, so a total can be compared with them directly.
KVExpenseSession session(std::int64_t id, Millis start, std::optional<Millis> end, std::int64_t bytes, bool roaming,
                         int sms = 0) {
    KVExpenseSession s;
    s.id = id;
    s.startDate = start;
    s.endDate = end;
    s.checkpointDate = end.value_or(start);
    s.bytesReceived = bytes;
    s.roaming = roaming;
    s.smssent = sms;
    return s;
}

TEST(PeriodTotals, KeepHomeAndRoamingApartAndSkipTheRunningSessionsTraffic) {
    const PeriodBounds period = currentPeriod(QDate(2011, 5, 20), 10);
    const std::vector<KVExpenseSession> sessions{
        session(1, at(2011, 5, 11), at(2011, 5, 11, 13), 3 << 20, false),
        session(2, at(2011, 5, 12), at(2011, 5, 12, 13), 5 << 20, true),
        session(3, at(2011, 5, 13), at(2011, 5, 13), 0, true, 1),
        session(4, at(2011, 5, 9), at(2011, 5, 9, 13), 7 << 20, false),  // the period before
        session(5, at(2011, 5, 14), std::nullopt, 9 << 20, false, 0),    // running
    };
    // The last argument is the id of the running session. Its 9 MiB are left out, so home stays at
    // 3 MiB and not 12. Session 4 drops out because it began on 9 May, a day before the period,
    // and session 3 adds its message without any traffic.
    const PeriodTotals totals = periodTotals(sessions, period, std::nullopt, 5);
    EXPECT_EQ(totals.homeBytes, 3 << 20);
    EXPECT_EQ(totals.roamingBytes, 5 << 20);
    EXPECT_EQ(totals.smsRoaming, 1);
    EXPECT_EQ(totals.smsHome, 0);
}

TEST(PeriodTotals, ASessionThatEndedAtTheResetInstantIsNotCounted) {
    const PeriodBounds period = currentPeriod(QDate(2011, 5, 20), 1);
    const Millis reset = at(2011, 5, 15);
    // Both sessions began before the reset, so the end decides. The one that ended a millisecond
    // after it counts with all of its 2 MiB, not just the part after the reset.
    const std::vector<KVExpenseSession> sessions{session(1, at(2011, 5, 14), reset, 1 << 20, false),
                                                 session(2, at(2011, 5, 14), reset + 1, 2 << 20, false)};
    EXPECT_EQ(periodTotals(sessions, period, reset, 0).homeBytes, 2 << 20);
}

}  // namespace
