/*
 * Checks how the monthly traffic history is keyed, trimmed, filled from sessions and turned into
 * labels, tooltips and a data string for the web page. The tests put slots into an in-memory
 * defaults store under "ExpensesHistory", or hand sessions to rebuild, and read the result back
 * from the controller or the store. Billing day and today's date come first, because together they
 * decide which slot is current and which older ones are still in range. Translation is replaced by
 * functions that mostly hand back the key, so expectations can name keys.
 */
#include <gtest/gtest.h>

#include "ExpensesTestSupport.h"
#include "PultaroApp/expenses/PNHistoricController.h"

using namespace expensestest;
using expenses::KVExpenseSession;

namespace {

constexpr std::int64_t MB = 1 << 20;

class HistoryTest : public testing::Test {
  protected:
    void store(const plist::Dictionary& stored) { defaults.set("ExpensesHistory", stored); }
    // Figures are in megabytes, the unit that rebuild makes out of session bytes.
    static plist::Value slot(double home, double roaming = 0) {
        return plist::Dictionary{{"norvane", home}, {"roaming", roaming}};
    }
    std::vector<std::string> storedKeys() const {
        std::vector<std::string> keys;
        for (const auto& [key, value] : defaults.dictionary("ExpensesHistory").value_or(plist::Dictionary{}))
            keys.push_back(key);
        return keys;
    }
    QStringList chartKeys() const { return history.dataKeys(); }

    platform::Defaults defaults = platform::Defaults::inMemory();
    // Declared after defaults because it is handed that object here, and members are initialised
    // in declaration order.
    PNHistoricController history{defaults, "mx", [](const QString& key) {
        return key == "window.expenses.history.graph.tooltip.v2" ? QStringLiteral("%@: %@ / %@") : key;
    }};
};

TEST_F(HistoryTest, TheCurrentSlotAndTheFiveBeforeItAreValid) {
    history.setBillingday(18);
    history.setToday(QDate(2011, 5, 10));
    // On 10 May the period that began on 18 April is still running, so the slot is April's and the
    // range reaches back to 2010/11.
    EXPECT_EQ(history.keyForSlotOfDate(history.beginOfCurrentPeriod()), "2011/04");
    EXPECT_TRUE(history.isValidPeriodKey("2011/04"));
    EXPECT_TRUE(history.isValidPeriodKey("2010/11"));
    EXPECT_FALSE(history.isValidPeriodKey("2010/10"));
    EXPECT_FALSE(history.isValidPeriodKey("2011/05"));
    // The month needs two digits, and 00 is no month.
    EXPECT_FALSE(history.isValidPeriodKey("2011/4"));
    EXPECT_FALSE(history.isValidPeriodKey("2011/00"));
}

TEST_F(HistoryTest, LoadingBackFillsOnlyFromTheOldestSlotAndDropsStaleOnes) {
    history.setBillingday(1);
    history.setToday(QDate(2011, 6, 20));
    store({{"2011/03", slot(5)}, {"2011/06", slot(1)}, {"bogus", slot(1)}});
    // March is the oldest slot, so April and May are added; January and February are not, though
    // they would be in range.
    history.loadData(false);
    EXPECT_EQ(chartKeys(), QStringList({"2011/03", "2011/04", "2011/05", "2011/06"}));
    EXPECT_EQ(storedKeys(), (std::vector<std::string>{"2011/03", "2011/04", "2011/05", "2011/06"}));
    // The top lies above the largest figure even when that is a whole number: 5 gives 6.
    EXPECT_EQ(history.maximunY(), 6);
    store({{"2010/01", slot(9)}, {"2011/06", slot(1)}});
    history.loadData(false);
    EXPECT_EQ(storedKeys().front(), "2011/01") << "older than five months before now is dropped";
}

TEST_F(HistoryTest, ShiftingDropsLeadingEmptyMonthsForComingOnes) {
    history.setBillingday(1);
    history.setToday(QDate(2011, 6, 20));
    store({{"2011/01", slot(0)}, {"2011/02", slot(0)}, {"2011/03", slot(0)}, {"2011/04", slot(2)},
           {"2011/05", slot(0, 1)}, {"2011/06", slot(3)}});
    history.loadData(true);
    // May counts as used through its roaming alone. January to March are zero in both figures, and
    // July to September take their places, so the chart keeps six bands.
    EXPECT_EQ(history.deletemonths(), 3);
    EXPECT_EQ(chartKeys(), QStringList({"2011/04", "2011/05", "2011/06", "2011/07", "2011/08", "2011/09"}));
}

TEST_F(HistoryTest, RebuildingBooksEachSessionOnceInBytes) {
    history.setBillingday(10);
    auto session = [](std::int64_t id, expenses::Millis end, std::int64_t bytes, bool roaming) {
        KVExpenseSession s;
        s.id = id;
        s.startDate = end - 1000;
        s.endDate = end;
        s.bytesReceived = bytes;
        s.roaming = roaming;
        return s;
    };
    std::vector<KVExpenseSession> sessions{
        session(1, at(2012, 1, 5), 2 * MB, false),    // booked to December
        session(2, at(2012, 1, 12), MB / 2, true),    // January, roaming
        session(3, at(2011, 12, 20), 3 * MB, false),  // December
        session(4, at(2011, 6, 1), 7 * MB, false),    // too old for the chart
    };
    KVExpenseSession running;
    running.id = 5;
    running.startDate = at(2012, 1, 14);
    sessions.push_back(running);
    // Repeated on one controller to show that rebuild starts over: December stays at 2 + 3 = 5 and
    // does not grow to 10 on the second pass.
    for (int refresh = 0; refresh < 3; ++refresh) {
        // The 5 is the running session's id and MB its byte count so far; having no end date, it
        // is booked to the slot of 15 January.
        history.rebuild(sessions, std::nullopt, 5, MB, QDate(2012, 1, 15));
        const auto& data = history.data();
        ASSERT_EQ(data.size(), 2u);
        EXPECT_EQ(data[0].key, "2011/12");
        EXPECT_DOUBLE_EQ(data[0].norvane, 5);
        EXPECT_EQ(data[1].key, "2012/01");
        EXPECT_DOUBLE_EQ(data[1].norvane, 1) << "the running session, not added again on refresh";
        EXPECT_DOUBLE_EQ(data[1].roaming, 0.5);
    }
    // The reset hides what ended at or before it.
    history.rebuild(sessions, at(2012, 1, 5), 5, 0, QDate(2012, 1, 15));
    // The running session now brings 0 bytes, while the roaming one ended on 12 January, after the
    // reset, and stays.
    EXPECT_EQ(history.data().back().norvane, 0);
    EXPECT_EQ(history.data().back().roaming, 0.5);
}

TEST_F(HistoryTest, TooltipBandsAndBarStyles) {
    history.setBillingday(1);
    history.setToday(QDate(2011, 6, 20));
    store({{"2011/01", slot(1)}, {"2011/02", slot(2)}, {"2011/03", slot(3)}, {"2011/04", slot(4)},
           {"2011/05", slot(5)}, {"2011/06", slot(1536, 0.5)}});
    history.loadData(false);
    // Positions between or beyond the bands give an empty text. 605 still hits the last band,
    // where 1536 MB reads 1.5 GB and 0.5 MB reads 512.0 KB.
    EXPECT_EQ(history.calculateTooltip(177), "");
    EXPECT_EQ(history.calculateTooltip(605.5), "");
    EXPECT_EQ(history.calculateTooltip(100), "");
    const QString tooltip = history.calculateTooltip(605);
    EXPECT_TRUE(tooltip.contains("1.5 GB")) << tooltip.toStdString();
    EXPECT_TRUE(tooltip.contains("512.0 KB")) << tooltip.toStdString();
    EXPECT_EQ(history.styleForBand(5, 1).alpha, 1.0);
    EXPECT_TRUE(history.styleForBand(5, 1).roaming);
    EXPECT_EQ(history.styleForBand(4, 0).alpha, 0.7);
    EXPECT_EQ(history.labelForKey("2011/04"), "graph.label.month.04'11");
}

TEST_F(HistoryTest, TheWebPageSeriesAndTheUkLabels) {
    history.setBillingday(1);
    history.setToday(QDate(2011, 6, 20));
    store({{"2011/05", slot(2.5, 0)}, {"2011/06", slot(1, 7.2)}});
    // The slots were stored after setToday and loadData was not called, so this call has to read
    // them itself. The last field is the top of the axis, 8 for a largest figure of 7.2.
    EXPECT_EQ(history.getGraphDataAsString("%1|%2|%3|%4|%5|%6|%7"),
              "graph.history.title|graph.history.legend.norvane|graph.history.legend.roaming|2.5,1|0,7.2|"
              "graph.label.month.05'11,graph.label.month.06'11|8");
    PNHistoricController uk(defaults, "gb", [](const QString& key) { return key + "(%@)"; });
    uk.setBillingday(1);
    uk.setToday(QDate(2011, 6, 20));
    uk.loadData(false);
    EXPECT_EQ(uk.data().front().key, "2011/06") << "newest first";
    EXPECT_EQ(uk.labelForTickNumber(0, "0", 0), "window.expenses.hostiry.graph.legend.thismonth(%@)");
    EXPECT_EQ(uk.labelForTickNumber(3, "0", 0), "window.expenses.hostiry.graph.legend.restmonth(3)");
    EXPECT_EQ(uk.labelForTickNumber(3, "12.5", 1), "12.5");
    // With the newest month first, full strength moves from band 5 to band 0.
    EXPECT_EQ(uk.styleForBand(0, 0).alpha, 1.0);
}

}  // namespace
