/*
 * Checks the billing rules as plain functions of a region and a SIM's state: which controls are on
 * at start, after a SIM registers and after a contract switch, plus the region's text keys and its
 * billing day list. Most tests are tables whose rows carry a region and the full expected value,
 * so a change to one flag fails just the rows it touches. The day list rules depend on each other:
 * titles, selection and choice must agree on the same index for the same day.
 */
#include <gtest/gtest.h>

#include "PultaroApp/preferences/general/sections/BillingRules.h"

using namespace pn::sections;

namespace {

// The arguments come subzone first, because most rows differ only in that, while SectionRegion
// takes the zone first. The last member is true for every region built here.
SectionRegion region(const char* subzone, const char* zone = "other", bool isDE = false) {
    return {QString::fromLatin1(zone), QString::fromLatin1(subzone), isDE, true};
}

TEST(BillingRulesTest, InitialStateByRegionAndRememberedSim) {
    // The two Spanish contract rows differ only in the fixed day, which turns the first control
    // flag from true to false. For de, pay and go gives the same state as a SIM never seen,
    // whereas mx with an unseen SIM starts like a seen contract SIM. The third flag is optional,
    // and nullopt does not equal false, so a row tells a flag without a value from one that is
    // off.
    const struct {
        const char* name;
        SectionRegion region;
        RememberedSim sim;  // seen, seen prepaid, pay and go, day fixed
        InitialBilling expected;
    } cases[] = {
        {"es seen prepaid", region("es"), {true, true, false, false}, {{false, false, std::nullopt, true}, true}},
        {"gb never seen", region("gb"), {false, false, false, false}, {{false, false, false, true}, false}},
        {"de never seen", region("de", "rovidu", true), {}, {{false, false, false, true}, false}},
        {"es seen contract, custom day", region("es"), {true, false, false, false}, {{true, true, std::nullopt, false}, false}},
        {"es seen contract, fixed day", region("es"), {true, false, false, true}, {{false, true, std::nullopt, false}, false}},
        {"de seen contract, pay and go", region("de", "rovidu", true), {true, false, true, false},
         {{false, false, false, true}, false}},
        {"de seen contract", region("de", "rovidu", true), {true, false, false, false}, {{true, true, false, false}, false}},
        {"gb seen contract", region("gb"), {true, false, false, false}, {{true, true, std::nullopt, false}, false}},
        {"mx never seen", region("mx", "latam"), {}, {{true, true, std::nullopt, false}, false}},
    };
    for (const auto& c : cases) EXPECT_EQ(initialBillingState(c.region, c.sim), c.expected) << c.name;
}

TEST(BillingRulesTest, ASpanishSimSeenBeforeKeepsTheUsersChoice) {
    // The first two calls differ only in whether the SIM was seen before. A seen SIM keeps the
    // remembered choice, here contract, although the SIM itself reports prepaid; an unseen one
    // follows the SIM.
    EXPECT_FALSE(prepaidAtRegistration(region("es"), true, false, true));
    EXPECT_TRUE(prepaidAtRegistration(region("es"), false, false, true));
    EXPECT_TRUE(prepaidAtRegistration(region("gb"), true, false, true)) << "only Spain remembers the choice";
}

TEST(BillingRulesTest, ControlsAfterRegistrationByRegion) {
    // A nullopt for the whole result differs from controls that are all false: the first leaves
    // the controls as they are, the second turns them off. For es the prepaid flag has no effect
    // in these rows; the first control follows the fixed day alone. The third control is false for
    // de and true in the other rows that return controls.
    const struct {
        const char* name;
        SectionRegion region;
        bool prepaid, fixed;
        std::optional<BillingControls> expected;
    } cases[] = {
        {"gb prepaid", region("gb"), true, false, BillingControls{false, false, true, true}},
        {"gb contract", region("gb"), false, false, BillingControls{true, true, true, false}},
        {"cr keeps the controls", region("cr"), true, false, std::nullopt},
        {"es fixed day", region("es"), true, true, BillingControls{false, true, true, false}},
        {"es custom day", region("es"), false, false, BillingControls{true, true, true, false}},
        {"de prepaid", region("de", "rovidu", true), true, false, BillingControls{false, false, false, false}},
        {"de contract", region("de", "rovidu", true), false, false, BillingControls{true, true, false, false}},
        {"mx prepaid", region("mx", "latam"), true, false, BillingControls{true, true, true, false}},
    };
    for (const auto& c : cases) EXPECT_EQ(registrationControls(c.region, c.prepaid, c.fixed), c.expected) << c.name;
}

TEST(BillingRulesTest, SwitchingContractTypeByRegion) {
    using D = DockPrepayItem;
    // The dock item is created or deleted for es alone; the other regions leave it unchanged.
    // Spanish prepaid turns the first control off even with no fixed day, since that row passes
    // fixed as false. In gb prepaid the last control is on, but in mx prepaid it is off. The third
    // control has no value in any row, unlike after registration.
    const struct {
        const char* name;
        SectionRegion region;
        bool prepaid, fixed;
        ContractChange expected;
    } cases[] = {
        {"es prepaid", region("es"), true, false, {{false, true, std::nullopt, false}, false, true, D::Create}},
        {"es contract, fixed day", region("es"), false, true, {{false, true, std::nullopt, false}, false, false, D::Delete}},
        {"es contract, custom day", region("es"), false, false, {{true, true, std::nullopt, false}, false, false, D::Delete}},
        {"gb prepaid", region("gb"), true, false, {{false, false, std::nullopt, true}, false, false, D::Unchanged}},
        {"gb contract", region("gb"), false, false, {{true, true, std::nullopt, false}, true, false, D::Unchanged}},
        {"de contract", region("de", "rovidu", true), false, false, {{true, true, std::nullopt, false}, true, false, D::Unchanged}},
        {"mx prepaid", region("mx", "latam"), true, false, {{false, false, std::nullopt, false}, false, false, D::Unchanged}},
    };
    for (const auto& c : cases) EXPECT_EQ(contractChange(c.region, c.prepaid, c.fixed), c.expected) << c.name;
}

TEST(BillingRulesTest, RegionTextsAndTheBillingTab) {
    // The rules return text keys, not translated text, so the expected strings are keys with a
    // region suffix where the region has its own wording.
    const RegionTexts es = regionTexts(region("es"));
    EXPECT_EQ(es.prepay, "window.general.preferences.prepay.string.es");
    EXPECT_EQ(es.dataAllowance, "window.general.preferences.data.allowance.es");
    EXPECT_EQ(es.billingPeriod, "window.preferences.settings.billing.day.is.es");
    EXPECT_EQ(es.introNumbers, "window.general.preferences.text.intro.MBN.es");
    EXPECT_TRUE(es.showBillingInfo);

    // Suffixes are chosen per text, not once per region: here postpay takes the zone's name, the
    // billing period takes none, and the number intro takes Kyra.
    const RegionTexts de = regionTexts(region("de", "rovidu", true));
    EXPECT_EQ(de.postpay, "window.general.preferences.postpay.string.rovidu");
    EXPECT_EQ(de.billingPeriod, "window.preferences.settings.billing.day.is");
    EXPECT_EQ(de.introNumbers, "window.general.preferences.text.intro.MBN.Kyra");

    const RegionTexts latam = regionTexts(region("mx", "latam"));
    EXPECT_EQ(latam.prepay, "window.general.preferences.prepay.string");
    // The details intro takes the Spanish key in the latam zone too, although prepay stays on the
    // plain key there.
    EXPECT_EQ(latam.introMyDetails, "window.preferences.settings.intro.text.es");
    EXPECT_FALSE(latam.showBillingInfo) << "outside Spain, the UK and Germany there is no billing tab";

    EXPECT_EQ(regionTexts(region("cz")).introNumbers, "window.general.preferences.text.intro.MBN.Kyra");
    EXPECT_EQ(regionTexts(region("gb")).introMyDetails, "window.preferences.settings.intro.text");
}

// Titles sit at index day minus one. The cases include 11 to 13, which take th although they end
// in 1, 2 and 3, and 21 to 23, which do not.
TEST(BillingRulesTest, BillingDayListIsEnglishOrdinalsOnlyInEnglishText) {
    const QStringList english = billingDayTitles("gb", true);
    ASSERT_EQ(english.size(), 31);
    const struct {
        int day;
        const char* title;
    } ordinals[] = {{1, "1st"},   {2, "2nd"},   {3, "3rd"},   {4, "4th"},   {11, "11th"}, {12, "12th"},
                    {13, "13th"}, {21, "21st"}, {22, "22nd"}, {23, "23rd"}, {24, "24th"}, {31, "31st"}};
    for (const auto& o : ordinals) EXPECT_EQ(english[o.day - 1], o.title);
    const QStringList spanishText = billingDayTitles("mx", false);
    EXPECT_EQ(spanishText.first(), "1");
    EXPECT_EQ(spanishText.last(), "31");
    // The es list has four plain days even when English text is asked for, so there an index is
    // not the day minus one.
    EXPECT_EQ(billingDayTitles("es", true), QStringList({"1", "10", "18", "24"}));
}

TEST(BillingRulesTest, BillingDaySelectionAndWhatAChoiceStores) {
    EXPECT_EQ(billingDaySelection("es", "24"), 3) << "a refill keeps 24";
    EXPECT_EQ(billingDaySelection("es", ""), 2) << "no day yet selects 18";
    // Day 5 is not among the four es days, so the selection falls back to index 2, which is 18, as
    // it does for an empty day.
    EXPECT_EQ(billingDaySelection("es", "5"), 2);
    EXPECT_EQ(billingDaySelection("gb", "31"), 30);

    // A choice gives the day as stored and its ordinal. No language is passed in, so mx gets 22nd
    // even though its list may show plain numbers. Index 9 lies past the end of the es list and
    // falls back to 18, the same day an unknown stored day selects.
    const struct {
        const char* subzone;
        int index;
        BillingDayChoice expected;
    } choices[] = {
        {"gb", 30, {"31", "31st"}}, {"gb", 10, {"11", "11th"}}, {"mx", 21, {"22", "22nd"}},
        {"es", 0, {"1", "1"}},      {"es", 3, {"24", "24"}},    {"es", 2, {"18", "18"}},
        {"es", 9, {"18", "18"}},
    };
    for (const auto& c : choices)
        EXPECT_EQ(billingDayChoice(c.subzone, c.index), c.expected) << c.subzone << " " << c.index;
}

}  // namespace
