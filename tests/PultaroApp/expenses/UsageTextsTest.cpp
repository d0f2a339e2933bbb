/*
 * Checks the texts about used data that KVUsageTexts builds from the expenses manager, the
 * regional data, the stored defaults and the devices. The fixture fixes the date and replaces the
 * text lookup by one that exposes the key or a short format, so each expected string shows which
 * text was chosen and which values went into it. Tests with traffic load the expenses and set the
 * limit first, then record a session, and read the texts last.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "ExpensesTestSupport.h"
#include "PultaroApp/expenses/KVUsageTexts.h"
#include "PultaroApp/expenses/DigitFields.h"

using namespace expensestest;

namespace {

// 64 bits wide, so that multiplying a count of megabytes by 1048576 is done in 64 bits.
constexpr std::int64_t MB = 1 << 20;

// The dock text's prefix is 25 characters long, so only the rest of the key remains: "[.es]" for a
// regional text, "[3]" for a numbered one. Size keys become "%@ " and the unit, and other keys
// come back unchanged.
QString keys(const QString& key) {
    if (key.startsWith("expenses.dock.simple.text")) return "[" + key.mid(25) + "]";
    if (key == "expenses.billing.period.tooltip.format.global") return "limit %@, used %@, renews %@, left %@";
    if (key.startsWith("formatter.prettysize.")) return "%@ " + key.mid(21);
    return key;
}

class UsageTextsTest : public testing::Test {
  protected:
    // The billing day is 10 and the clock stands at 20 May 2011, so the current period runs from
    // 10 May to 10 June.
    explicit UsageTextsTest(QString zone = "dax", QString subzone = "es") : model(trafficBody("fixed", "10"), zone, subzone) {
        model.setNow(2011, 5, 20, 9);
        manager = model.makeManager();
        texts = std::make_unique<KVUsageTexts>(KVUsageTexts::Services{*manager, model.regional, model.defaults,
                                                                       model.scheduler.clock(), &model.devices, keys});
    }
    // Records one finished session: traffic is fed between connect and disconnect, and the second
    // count stays 0, so the total is exactly the megabytes given.
    void used(std::int64_t megabytes) {
        manager->crearNuevaSesionExpenseTrasConnect();
        manager->feedSessionTraffic(megabytes * MB, 0);
        manager->procesarDidDisconnect();
    }

    // The order of these members matters: texts is built on manager and manager on model, and
    // destruction runs in reverse, so each goes before what it was built on.
    Model model;
    std::unique_ptr<KVExpensesManager> manager;
    std::unique_ptr<KVUsageTexts> texts;
};

TEST_F(UsageTextsTest, TheShortTextShowsTheUseAndTheLimit) {
    manager->loadOnlyExpenses();
    manager->changeAmountNormalNoTranslation(1024);
    used(150);
    EXPECT_EQ(texts->calculateNewText(), "[.es]150 MB / 1 GB");
}

TEST_F(UsageTextsTest, WithoutASimTheRegionsDefaultLimitIsShown) {
    model.devices.present = false;
    // Sizes step at 1024, so a limit of 1000 MB is not turned into gigabytes, while 1024 MB reads
    // as 1 GB.
    EXPECT_EQ(texts->calculateNewText(), "[.es]0 Bytes / 1000 MB");
    EXPECT_EQ(texts->calculatetooltip(), "expenses.connect.tooltip");
    model.defaults.set("ultimaIMSIRegistrado", "214010000000001");
    model.defaults.set("ultimaIMSIRegistradoisPrePay", true);
    // The same object answers differently after the defaults change, so they must be read at each
    // call and not kept from construction.
    EXPECT_EQ(texts->calculateNewText(), "[3]") << "a prepaid SIM shows the label only";
}

TEST_F(UsageTextsTest, TheTooltipGivesTheLimitTheUseTheRenewalAndTheRest) {
    manager->loadOnlyExpenses();
    manager->changeAmountNormalNoTranslation(1024);
    used(1000);
    // 1024 - 1000 leaves 24 MB, and the 20th is past billing day 10, so renewal falls in the next
    // month.
    EXPECT_EQ(texts->calculatetooltip(), "limit 1 GB, used 1000 MB, renews 10-06-2011, left 24 MB");
}

// Without alerts the tooltip names the period's first day, counted as the
// expenses window counts it: never from before the installation.
TEST(UsageTextsNoAlerts, ThePeriodStartsNoEarlierThanTheInstallation) {
    QTemporaryDir folder;
    const QString program = folder.filePath("pultaro");
    // On 10 March, billing day 31 points back to February, which has 28 days in 2027, hence 28/02.
    // An installation on 2 March is later and replaces it.
    const struct {
        const char* what;
        QDate today;
        QDate installed;
        const char* billingDay;
        const char* start;
    } cases[] = {
        {"day 31, installed on 2 March", {2027, 3, 10}, {2027, 3, 2}, "31", "02/03/2027"},
        {"day 31, installed long before", {2027, 3, 10}, {2026, 1, 5}, "31", "28/02/2027"},
        {"day 10, installed after the day", {2027, 3, 20}, {2027, 3, 15}, "10", "15/03/2027"},
        {"day 10, installed before the period", {2027, 3, 20}, {2027, 2, 1}, "10", "10/03/2027"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile file(program);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The program file's modification time serves as the installation date, so it must be set
        // before the manager is given the path.
        ASSERT_TRUE(file.setFileTime(QDateTime(c.installed, QTime(12, 0)), QFileDevice::FileModificationTime));
        file.close();
        Model model(trafficBody("fixed", c.billingDay, "0"), "dax", "es");
        model.setNow(c.today.year(), c.today.month(), c.today.day());
        auto manager = model.makeManager(program);
        KVUsageTexts texts(KVUsageTexts::Services{*manager, model.regional, model.defaults, model.scheduler.clock(),
                                                  &model.devices, [](const QString& key) {
                                                      // Only the key for no alerts gets a format, so a
                                                      // tooltip that starts with "from" also proves that
                                                      // this text was chosen.
                                                      return key.endsWith(".noalerts") ? QString("from %@, used %@")
                                                                                       : key;
                                                  }});
        EXPECT_TRUE(texts.calculatetooltip().startsWith(QString("from ") + c.start)) << texts.calculatetooltip().toStdString();
    }
}

TEST_F(UsageTextsTest, SpeedTexts) {
    EXPECT_EQ(texts->instantspeed(), " (0 Kbits/s)");
    model.devices.present = false;
    EXPECT_EQ(texts->calculatespeedtooltip(), "");
}

TEST(DigitFields, AcceptedTextsAndDigitsKept) {
    // Length 0 means no limit, as the eight nines show. Empty text passes, but a blank, a letter
    // or a line feed is refused.
    const std::tuple<const char*, int, bool> cases[] = {{"1234", 4, true}, {"12345", 4, false}, {" 12", 4, false},
                                                        {"", 4, true},     {"12a", 0, false},   {"12\n", 0, false},
                                                        {"99999999", 0, true}};
    for (const auto& [text, length, accepted] : cases)
        EXPECT_EQ(expenses::integerFieldAccepts(text, length), accepted) << text;
    EXPECT_EQ(expenses::digitsOnly("12a4"), "124");
}

}  // namespace
