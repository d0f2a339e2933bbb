/*
 * Checks how a UK number is shaped while it is typed, and whether the typed broadband and phone
 * numbers may be stored on leaving the tab or closing the window. Both checks compare typed values
 * with the stored ones and answer with a verdict plus the field at fault. Leaving the tab is the
 * stricter of the two, since closing lets empty fields pass.
 */
#include <gtest/gtest.h>

#include "PultaroApp/preferences/general/sections/MyDetailsRules.h"

using namespace pn::sections;

namespace {

TEST(MyDetailsRulesTest, UkNumberWhileTyped) {
    // A result is empty, 0, or starts with 07. A lone wrong digit is dropped, but in longer input
    // the first two digits are overwritten: 47123 becomes 07123.
    const struct {
        const char* typed;
        const char* shown;
    } cases[] = {
        {"", ""},
        {"7", ""},
        {"0", "0"},
        {"08", "0"},
        {"07", "07"},
        {"07a", "07"},
        {"071", "071"},
        {"47123", "07123"},
        {"08123", "07123"},
        {"0712345678x", "0712345678"},
        {"07123456789", "07123456789"},
        {"44 7123 456789", "07712345678"},  // twelve digits: 07 over the first two, cut to eleven
        {"071234567890", "07123456789"},
        {"abcdefghijklm", ""},
        {"a1bcdefghijkl", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(typedUkNumber(c.typed), c.shown) << c.typed;
    EXPECT_EQ(digitsOnly("0a1-2 3"), "0123");
}

// Both are eleven digits starting with 07, so a row that uses them can only fail on its other
// values.
const QString kValid = "07123456789";
const QString kOther = "07999999999";

TEST(MyDetailsRulesTest, LeavingTheTab) {
    using V = DetailsVerdict;
    using E = DetailsError;
    // The given details are typed broadband, typed phone, stored broadband and stored phone.
    // Prepaid ignores the phone, so junk there still counts as unchanged. Validity comes before
    // comparison: a contract without a phone is refused even though nothing changed. An empty
    // prepaid broadband number has its own verdict, apart from a plain refusal.
    const struct {
        const char* name;
        GivenDetails given;
        bool prepaid;
        DetailsCheck expected;
    } cases[] = {
        {"prepaid, empty", {"", "", kValid, ""}, true, {V::RefusedGoesOn, E::BroadbandNumber}},
        {"prepaid, ten characters", {"0712345678", "", "", ""}, true, {V::Refused, E::BroadbandNumber}},
        {"prepaid, 08", {"08123456789", "", "", ""}, true, {V::Refused, E::BroadbandNumber}},
        {"prepaid, a letter", {"0712345678a", "", "", ""}, true, {V::Refused, E::BroadbandNumber}},
        {"prepaid, unchanged", {kValid, "junk", kValid, ""}, true, {V::Unchanged, E::None}},
        {"prepaid, changed", {kOther, "", kValid, ""}, true, {V::Store, E::None}},
        {"contract, no phone", {kValid, "", kValid, ""}, false, {V::Refused, E::PhoneNumber}},
        {"contract, bad broadband", {"0712", kValid, "", ""}, false, {V::Refused, E::BroadbandNumber}},
        {"contract, unchanged", {kValid, kOther, kValid, kOther}, false, {V::Unchanged, E::None}},
        {"contract, one digit changed", {kValid, "07999999998", kValid, kOther}, false, {V::Store, E::None}},
    };
    for (const auto& c : cases) EXPECT_EQ(checkOnLeavingTab(c.given, c.prepaid), c.expected) << c.name;
}

TEST(MyDetailsRulesTest, ClosingTheWindow) {
    using V = DetailsVerdict;
    using E = DetailsError;
    // No prepaid flag is passed here, and a field may be empty. Emptying both fields counts as
    // unchanged, so closing the window does not store the loss of two numbers.
    const struct {
        const char* name;
        GivenDetails given;
        DetailsCheck expected;
    } cases[] = {
        {"both empty", {"", "", "", ""}, {V::Unchanged, E::None}},
        {"both emptied", {"", "", kValid, kOther}, {V::Unchanged, E::None}},
        {"invalid phone", {kValid, "0799", kValid, ""}, {V::Refused, E::PhoneNumber}},
        {"invalid broadband", {"123", "", "", ""}, {V::Refused, E::BroadbandNumber}},
        {"unchanged", {kValid, kOther, kValid, kOther}, {V::Unchanged, E::None}},
        {"phone given", {kValid, kOther, kValid, ""}, {V::Store, E::None}},
    };
    for (const auto& c : cases) EXPECT_EQ(checkOnClosing(c.given), c.expected) << c.name;
}

}  // namespace
