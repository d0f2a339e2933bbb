/*
 * Checks the three forms given to a phone number: without its country code, as a list of
 * variations, and with the code in front. The code may be passed with or without its "+", and both
 * must give the same result.
 */
#include <gtest/gtest.h>

#include "PultaroApp/foundation/strings/PhoneNumbers.h"
#include "PultaroApp/foundation/strings/QtPrinters.h"

namespace {

// The ends are trimmed first, so that the code is at the start when it is looked for: "(+52)
// 5512345678" loses "(" and then "+52". Digits, "+", "*" and "#" end the trimming, which keeps
// "*#06#" whole.
TEST(PhoneNumbers, WithoutCountryCodeTrimsOnlyTheEndsThenDropsTheCode) {
    const struct {
        const char* number;
        const char* code;
        const char* expected;
    } cases[] = {
        {"", "52", ""},
        {"+52 55 1234 5678", "52", " 55 1234 5678"},  // inner and leading blanks stay
        {"+52 55 1234 5678", "+52", " 55 1234 5678"},
        {"525512345678", "52", "5512345678"},
        {"(+52) 5512345678", "52", ") 5512345678"},  // the "(" goes, the ")" after the code stays
        {"  5512345678 ", "52", "5512345678"},       // no code: ends trimmed only
        {"Tel: *#06#.", "52", "*#06#"},
        {"+5255", "", "+5255"},  // no code, not even a "+" is removed
        {"abc", "52", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pn::asNormalizedPhoneWithoutCountryCode(c.number, c.code), c.expected)
            << c.number << " / " << c.code;
    }
}

TEST(PhoneNumbers, VariationsAreLocalPlusCodeAndBareCode) {
    EXPECT_EQ(pn::phoneVariationsWithCountryCode("+52 55 1234", "52"),
              (QStringList{" 55 1234", "+52 55 1234", "52 55 1234"}));
    // A code given with its "+" gives the same forms, never "++52".
    EXPECT_EQ(pn::phoneVariationsWithCountryCode("0055 1234", "+52"),
              (QStringList{"0055 1234", "+520055 1234", "520055 1234"}));
}

// Here blanks and brackets go from the inside too. A number that already has "+52" does not get it
// twice, and an empty number gives the code alone.
TEST(PhoneNumbers, WithCountryCodeKeepsDigitsAndPlusAndAddsTheCode) {
    const struct {
        const char* number;
        const char* code;
        const char* expected;
    } cases[] = {
        {"(55) 1234-5678", "52", "+525512345678"},
        {"+52 55 1234", "52", "+52551234"},
        {"+52 55 1234", "+52", "+52551234"},
        {"", "52", "+52"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pn::asNormalizedPhoneWithCountryCode(c.number, c.code), c.expected) << c.number;
    }
}

}  // namespace
