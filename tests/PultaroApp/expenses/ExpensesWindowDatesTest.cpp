// The expenses window's pure rules: dates of the billing period, the
// summary line, the level indicator, the speed texts, the billing-day
// sheet's days and the speed history's bounds.

#include <gtest/gtest.h>

#include "PultaroApp/expenses/window/ExpensesFigures.h"
#include "PultaroApp/expenses/window/ExpensesWindowDates.h"
#include "PultaroApp/expenses/window/SpeedHistory.h"

using namespace expenses;

// Table-driven checks of functions that take all their inputs as arguments, today's date included,
// so these tests need no clock, store or window. The date tests supply their own text lookup,
// which returns the key followed by two placeholders; an expected string therefore shows which
// text was chosen and which values filled it, in order. The figures tests turn limits, message
// counts and list positions into what is displayed. The speed history tests are the exception to
// the stateless pattern: they build up one object call by call, so their order matters.
TEST(ExpensesWindowDates, MonthTexts) {
    EXPECT_EQ(getIntFromMonth(9), "09");
    EXPECT_EQ(getIntFromMonth(10), "10");
    const struct {
        const char* day;
        const char* language;
        const char* expected;
    } ordinals[] = {
        {"1", "gb", "1st"},   {"2", "gb", "2nd"},   {"3", "gb", "3rd"},   {"4", "gb", "4th"},
        {"11", "GB", "11th"}, {"12", "gb", "12th"}, {"13", "gb", "13th"}, {"21", "gb", "21st"},
        {"22", "gb", "22nd"}, {"23", "gb", "23rd"}, {"30", "gb", "30th"}, {"31", "gb", "31st"},
        {"2", "es", "2"},     {"31", "", "31"},
    };
    // Only English gets a suffix, and "GB" shows that the language's case does not matter. The
    // days 11 to 13 take "th" although they end in 1, 2 and 3, while 21 to 23 follow their last
    // digit. Another language, or an empty one, gives the day back unchanged.
    for (const auto& c : ordinals) EXPECT_EQ(theliteralday(c.day, c.language), c.expected) << c.day << " " << c.language;
}

TEST(ExpensesWindowDates, SummaryString) {
    struct Case {
        QString day;
        QString subzone;
        DateStyle style;
        QDate today;
        QString expected;
    };
    // A period starts on the latest billing day that is not after today, and the number is the
    // plain difference in days: from 20 December to 5 January is 16. On the first day that
    // difference is 0, but the text says 1 and uses the singular key. The "gb" text takes the date
    // as its first value and leaves the second empty, and an empty subzone gives no text at all.
    const Case cases[] = {
        {"5", "mx", DateStyle::MonthFirstDash, {2011, 3, 5}, "expenses.summarystring.text.format.1day|1|03-05-2011"},
        {"20", "es", DateStyle::DayFirstDash, {2011, 1, 5}, "expenses.summarystring.text.format|16|20-12-2010"},
        {"20", "es", DateStyle::DayFirstDash, {2011, 2, 5}, "expenses.summarystring.text.format|16|20-01-2011"},
        {"10", "de", DateStyle::DayFirstDot, {2011, 6, 14}, "expenses.summarystring.text.format|4|10.06.2011"},
        // A billing day February lacks starts on its last day.
        {"31", "es", DateStyle::DayFirstDash, {2011, 3, 5}, "expenses.summarystring.text.format|5|28-02-2011"},
        // In a leap year February has its 29th, and the days count it.
        {"31", "es", DateStyle::DayFirstDash, {2012, 3, 5}, "expenses.summarystring.text.format|5|29-02-2012"},
        {"29", "es", DateStyle::DayFirstDash, {2012, 3, 5}, "expenses.summarystring.text.format|5|29-02-2012"},
        {"20", "es", DateStyle::DayFirstDash, {2012, 3, 5}, "expenses.summarystring.text.format|14|20-02-2012"},
        // The first day of a period that begins on a short month's last day.
        {"31", "mx", DateStyle::DayFirstDash, {2027, 2, 28}, "expenses.summarystring.text.format.1day|1|28-02-2027"},
        {"29", "mx", DateStyle::DayFirstDash, {2027, 2, 28}, "expenses.summarystring.text.format.1day|1|28-02-2027"},
        {"31", "es", DateStyle::DayFirstDash, {2028, 2, 29}, "expenses.summarystring.text.format.1day|1|29-02-2028"},
        {"31", "mx", DateStyle::MonthFirstDash, {2027, 4, 30}, "expenses.summarystring.text.format.1day|1|04-30-2027"},
        {"20", "gb", DateStyle::MonthFirstDash, {2011, 2, 5}, "expenses.summarystring.text.format.gb|01-20-2011|"},
        {"20", "", DateStyle::MonthFirstDash, {2011, 2, 5}, ""},
    };
    for (const Case& c : cases) {
        // The fields are filled by position, so their order in SummaryInputs matters here. With
        // nullopt there is no installation date and the billing day alone decides the start.
        SummaryInputs in{c.day, c.subzone, c.style, c.today, std::nullopt,
                         [](const QString& key) { return key + "|%@|%@"; }};
        EXPECT_EQ(buildSumaryString(in), c.expected) << c.day.toStdString() << " " << c.subzone.toStdString();
    }
}

TEST(ExpensesWindowDates, SummaryCountsFromTheInstallationWhenThePeriodBeganBefore) {
    struct Case {
        QString day;
        QDate installed;
        QDate today;
        QString expected;
    };
    // The count runs from the later of two dates, the period's start and the installation.
    // Installed on 12 March with billing day 1, 20 March is day 8; installed on 12 February, the
    // period's own start on 1 March wins and gives 19. Once a new period begins, as on 31 March
    // 2027, the installation date no longer counts.
    const Case cases[] = {
        {"1", {2011, 3, 12}, {2011, 3, 20}, "expenses.summarystring.text.format|8|12-03-2011"},
        {"1", {2011, 2, 12}, {2011, 3, 20}, "expenses.summarystring.text.format|19|01-03-2011"},
        // Installed before a clamped period began, on its first day: the billing day starts it.
        {"31", {2027, 2, 25}, {2027, 2, 28}, "expenses.summarystring.text.format.1day|1|28-02-2027"},
        // The period began on 28 February, the installation came after it.
        {"31", {2027, 3, 2}, {2027, 3, 2}, "expenses.summarystring.text.format.1day|1|02-03-2027"},
        {"31", {2027, 3, 2}, {2027, 3, 10}, "expenses.summarystring.text.format|8|02-03-2027"},
        {"31", {2027, 3, 2}, {2027, 3, 30}, "expenses.summarystring.text.format|28|02-03-2027"},
        {"31", {2027, 3, 2}, {2027, 3, 31}, "expenses.summarystring.text.format.1day|1|31-03-2027"},
        // Installed on the 31st, the next period begins on a short month's last day.
        {"15", {2027, 1, 31}, {2027, 2, 10}, "expenses.summarystring.text.format|10|31-01-2027"},
        {"15", {2027, 1, 31}, {2027, 2, 20}, "expenses.summarystring.text.format|5|15-02-2027"},
    };
    const auto keys = [](const QString& key) { return key + "|%@|%@"; };
    for (const Case& c : cases) {
        const SummaryInputs in{c.day, "mx", DateStyle::DayFirstDash, c.today, c.installed, keys};
        EXPECT_EQ(buildSumaryString(in).toStdString(), c.expected.toStdString())
            << c.day.toStdString() << " installed " << c.installed.toString(Qt::ISODate).toStdString()
            << " today " << c.today.toString(Qt::ISODate).toStdString();
    }
}

TEST(ExpensesWindowDates, TimeIntervalText) {
    // 3725 seconds are 1 hour (3600), 2 minutes (120) and 5 seconds. Hours are not padded but
    // minutes and seconds are, and a negative interval loses its sign.
    EXPECT_EQ(stringFromTimeInterval(3725), "1:02:05");
    EXPECT_EQ(stringFromTimeInterval(-61), "0:01:01");
    EXPECT_EQ(stringFromTimeInterval(0), "0:00:00");
}

TEST(ExpensesWindowFigures, LevelIndicator) {
    struct Case {
        int limit;
        double used;
        int level;
    };
    // The level is the number of whole tenths of the limit used, cut and not rounded: 750 of 1000
    // gives 7. Small use is special, since 10 of 1000 already gives 1 while 5 gives 0. Nothing
    // caps the level at 10, so 1500 gives 15, and a limit of zero or less gives 0 instead of a
    // division.
    const Case cases[] = {{1000, 5, 0}, {1000, 10, 1}, {1000, 100, 1}, {1000, 150, 1}, {1000, 500, 5},
                          {1000, 750, 7}, {1000, 1000, 10}, {1000, 1500, 15}, {0, 150, 0}, {1000, 0, 0},
                          {-1, 150, 0}};
    for (const Case& c : cases) EXPECT_EQ(levelIndicatorCalcs(c.limit, c.used), c.level) << c.limit << " " << c.used;
}

TEST(ExpensesWindowFigures, LimitTexts) {
    const LimitTexts on = limitTexts(true, 1000, 150, "none");
    EXPECT_EQ(on.levelIndicator, 1);
    EXPECT_EQ(on.totalLevel, "1000 MB");
    EXPECT_EQ(on.currentTrafficLimit, "1000 MB");
    EXPECT_EQ(on.resttotalTrafficPeriod, "850 MB");
    EXPECT_EQ(on.totalTrafficPeriod, "150 MB");
    // Past the limit the remainder stops at zero, where 1000 - 1200 would give -200, but the level
    // goes on to 12.
    const LimitTexts over = limitTexts(true, 1000, 1200, "none");
    EXPECT_EQ(over.resttotalTrafficPeriod, "0 Bytes");
    EXPECT_EQ(over.levelIndicator, 12);
    // With the limit off, the last argument replaces both the limit and the remainder; the traffic
    // used is still shown.
    const LimitTexts off = limitTexts(false, 1000, 150, "none");
    EXPECT_EQ(off.levelIndicator, 0);
    EXPECT_EQ(off.currentTrafficLimit, "none");
    EXPECT_EQ(off.resttotalTrafficPeriod, "none");
    EXPECT_EQ(off.totalTrafficPeriod, "150 MB");
    // A zero limit reads as no limit even while switched on, yet totalLevel still prints the
    // number.
    const LimitTexts zero = limitTexts(true, 0, 150, "none");
    EXPECT_EQ(zero.currentTrafficLimit, "none");
    EXPECT_EQ(zero.totalLevel, "0 MB");
    EXPECT_EQ(zero.levelIndicator, 0);
}

TEST(ExpensesWindowFigures, SentLocalAndRoamingSms) {
    // The arguments are the local and the roaming count, and the total sent is their sum, 7 + 2 =
    // 9.
    const SmsFigures sms = smsFigures(7, 2);
    EXPECT_EQ(sms.sent, 9);
    EXPECT_EQ(sms.roaming, 2);
    EXPECT_EQ(sms.local, 7);
    EXPECT_EQ(smsFigures(0, 0).local, 0);
}

TEST(ExpensesWindowFigures, BillingDaySheetDays) {
    EXPECT_EQ(billingDayChoices("es"), QStringList({"1", "10", "18", "24"}));
    EXPECT_EQ(billingDayChoices("mx").size(), 31);
    struct Case {
        QString subzone;
        int index;
        int day;
    };
    // An index outside the list never fails. The four-day list falls back to 18 for both 4 and -1,
    // while the full month goes to its nearest end: 40 gives 31 and -3 gives 1.
    const Case cases[] = {{"es", 0, 1}, {"es", 1, 10}, {"es", 2, 18}, {"es", 3, 24}, {"es", 4, 18},
                          {"es", -1, 18}, {"mx", 0, 1}, {"mx", 30, 31}, {"mx", 40, 31}, {"mx", -3, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(billingDayForIndex(c.subzone, c.index), c.day) << c.subzone.toStdString() << " " << c.index;
    EXPECT_EQ(billingDayIndex("es", "24"), 3);
    // Day 5 is not among the four choices, so the index is that of the fallback day 18. In the
    // full list below, day 5 sits at the zero-based index 4.
    EXPECT_EQ(billingDayIndex("es", "5"), 2);
    EXPECT_EQ(billingDayIndex("mx", "5"), 4);
}

TEST(ExpensesWindowSpeedHistory, KeepsThreeHundredSecondsNewestAtTheRight) {
    SpeedHistory history;
    // The output is twice the input, so a mix-up of the two series would show in the values.
    for (int i = 1; i <= SpeedHistory::kCapacity; ++i) history.append(i, 2 * i);
    ASSERT_EQ(history.input().size(), 300);
    EXPECT_EQ(history.input().front(), QPointF(1, 1));
    EXPECT_EQ(history.input().back(), QPointF(300, 300));
    // The insertion index is the number of columns still free at the left: 0 when the history is
    // full, 300 once it is cleared.
    EXPECT_EQ(history.xAxisInsertionIndex(), 0);
    history.append(301, 602);
    ASSERT_EQ(history.input().size(), 300);
    ASSERT_EQ(history.output().size(), 300);
    // The x values are positions, not times. After the 301st sample the second one has moved to x
    // = 1 and kept its value 2.
    EXPECT_EQ(history.input().front(), QPointF(1, 2)) << "the oldest went";
    EXPECT_EQ(history.output().back(), QPointF(300, 602));
    // The peak spans both series: the output's 602 beats the input's 301.
    EXPECT_EQ(history.peak(), 602);
    history.clear();
    EXPECT_TRUE(history.isEmpty());
    EXPECT_EQ(history.xAxisInsertionIndex(), 300);
}

TEST(ExpensesWindowSpeedHistory, PaddingIsBounded) {
    SpeedHistory history;
    history.pad(5);
    EXPECT_EQ(history.input().size(), 5);
    // Padding adds zero samples at the right edge, so five of them occupy x = 296 to 300.
    EXPECT_EQ(history.input().front(), QPointF(296, 0));
    // A huge request must stop at the capacity and not add points one by one for ever longer.
    history.pad(1e12);
    EXPECT_EQ(history.input().size(), 300);
    history.clear();
    // A negative or NaN amount adds nothing. NaN needs its own check, because converting it to an
    // integer is undefined in C++.
    history.pad(-4);
    history.pad(std::nan(""));
    EXPECT_TRUE(history.isEmpty());
}
