/*
 * Checks the rules behind the alert amount: reading a region's levels from XML, matching an amount
 * to a list item, and limiting what can be typed or stepped to. Small XML bodies are parsed into
 * an AlertLevels value that is handed to the other rules, so item positions follow from the levels
 * that were kept. No widget or stored setting takes part.
 */
#include <gtest/gtest.h>

#include "PultaroApp/preferences/general/sections/AlertLevelRules.h"
#include "PultaroApp/regional/XmlElementView.h"

using namespace pn::sections;

namespace {

// The root element's name plays no part: the cases use both regional-info and r around
// monthly-limits.
AlertLevels levelsFrom(const char* body) {
    auto document = std::make_shared<pugi::xml_document>();
    document->load_string(body);
    return readAlertLevels(XmlElementView::documentElement(document).childElementsNamed("monthly-limits"));
}

// Three usable levels plus -1, which stands for no limit. The default mark is on 1024, so the
// default is not simply the first item.
const char* const kLevels =
    "<regional-info><monthly-limits><limit>500</limit><limit default=\"1\">1024</limit><limit>3072</limit>"
    "<limit>-1</limit></monthly-limits></regional-info>";

TEST(AlertLevelRulesTest, TheRegionsLevelsBecomeItemsWithoutNoLimit) {
    const AlertLevels levels = levelsFrom(kLevels);
    EXPECT_EQ(levels.items, QList<double>({500, 1024, 3072}));
    EXPECT_EQ(levels.defaultLevel, "1024");
    EXPECT_EQ(alertLevelTitles(levels), QStringList({"500 MB", "1 GB", "3 GB"}));

    // "-1" ahead of the real levels shifts nothing: items carry their amounts.
    const AlertLevels early = levelsFrom(
        "<r><monthly-limits><limit>-1</limit><limit>200</limit><limit>x</limit><limit>200</limit></monthly-limits></r>");
    // The -1, the non-numeric x and the second 200 all drop out, which leaves one item at index 0.
    EXPECT_EQ(early.items, QList<double>({200}));
    EXPECT_EQ(amountForItem(early, 0), 200);
}

TEST(AlertLevelRulesTest, AnAmountSelectsTheItemOfThatValueOrShowsTheFreeAmount) {
    const AlertLevels levels = levelsFrom(kLevels);
    // An expected view holds the item index, whether the free amount shows, and its text. Matching
    // is by exact value, so 1536 gets no index although it lies between two levels. 100.04 is cut
    // to one decimal and the zero decimal is dropped, giving 100.
    const struct {
        double amount;
        AlertLevelView expected;
    } cases[] = {
        {500, {0, false, ""}},
        {1024, {1, false, ""}},
        {3072, {2, false, ""}},
        {1536, {std::nullopt, true, "1536"}},  // never "1 GB"
        {2048, {std::nullopt, true, "2048"}},
        {1500.5, {std::nullopt, true, "1500"}},  // whole megabytes above 1023 MB
        {100.5, {std::nullopt, true, "100.5"}},
        {100.04, {std::nullopt, true, "100"}},
        {0, {std::nullopt, true, "0"}},
    };
    for (const auto& c : cases) EXPECT_EQ(alertLevelView(levels, c.amount), c.expected) << c.amount;
    EXPECT_EQ(effectiveAmount(levels, -1), 1024) << "no amount falls back to the default level";
    EXPECT_EQ(effectiveAmount(levels, 700), 700);
    // Without levels there is no default to fall back to, so the result is 0.
    EXPECT_EQ(effectiveAmount(AlertLevels{}, -1), 0);
}

TEST(AlertLevelRulesTest, TheOtherItemStoresNothing) {
    // Three levels take indexes 0 to 2, which puts the separator at 3 and Other at 4.
    const AlertLevels levels = levelsFrom(kLevels);
    EXPECT_EQ(amountForItem(levels, 2), 3072);
    EXPECT_EQ(amountForItem(levels, 3), std::nullopt) << "the separator";
    EXPECT_EQ(amountForItem(levels, 4), std::nullopt) << "other";
    EXPECT_EQ(amountForItem(levels, -1), std::nullopt);
}

TEST(AlertLevelRulesTest, StepsRefuseNoLimit) {
    // A step of 1 adds one, while 0 and -1 both take one away, so 100 becomes 99 for either. From
    // 0 that would reach -1, the value for no limit, hence nullopt.
    const struct {
        double current;
        int step;
        std::optional<double> expected;
    } cases[] = {
        {0, -1, std::nullopt}, {0, 0, std::nullopt}, {-1, 1, 0}, {100, 1, 101}, {100, 0, 99}, {100, -1, 99},
    };
    for (const auto& c : cases) EXPECT_EQ(steppedAmount(c.current, c.step), c.expected) << c.current << " " << c.step;
}

TEST(AlertLevelRulesTest, TypingFilter) {
    // Five digits is the ceiling, so 99999 is the largest amount. Text with no digit in it becomes
    // 0, but an empty field stays empty.
    const struct {
        const char* typed;
        TypedAmount expected;
    } cases[] = {
        {"", {}},
        {"a", {"0", 0}},
        {"7", {"7", 7}},
        {"99999", {"99999", 99999}},
        {"999999", {"99999", 99999}},  // a sixth digit is removed
        {"12a", {"12", 12}},
        {"1 ", {"1", 1}},
        {"12a4", {"124", 124}},         // a letter typed inside goes too
        {"1234567890", {"12345", 12345}},  // pasted
    };
    for (const auto& c : cases) EXPECT_EQ(filterTypedAmount(c.typed), c.expected) << c.typed;
}

}  // namespace
