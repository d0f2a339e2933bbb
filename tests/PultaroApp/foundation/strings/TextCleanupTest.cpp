/*
 * Checks the shortening of a text to its first words, the trimming of white space and the test for
 * emptiness.
 */
#include <gtest/gtest.h>

#include "PultaroApp/foundation/strings/QtPrinters.h"
#include "PultaroApp/foundation/strings/TextCleanup.h"

namespace {

// Two blanks in a row enclose an empty word. "one  two three" is thus "one", "", "two", "three",
// and its first two words joined give "one ".
TEST(TextCleanup, EllipsizeKeepsTheFirstWords) {
    const struct {
        const char* text;
        int n;
        const char* expected;
    } cases[] = {
        {"one two three four", 3, "one two three"},
        {"one two", 3, "one two"},
        {"one  two three", 2, "one "},  // words are pieces between single blanks
        {"one two", 0, ""},
        {"", 2, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(pn::ellipsizeAfterNWords(c.text, c.n), c.expected) << c.text;
}

// A null QString counts as empty too.
TEST(TextCleanup, EmptinessIgnoresWhiteSpaceAndLineEnds) {
    EXPECT_TRUE(pn::stringIsEmpty(QString()));
    EXPECT_TRUE(pn::stringIsEmpty(""));
    EXPECT_TRUE(pn::stringIsEmpty(" \t \t"));
    EXPECT_TRUE(pn::stringIsEmpty("\r\n "));
    EXPECT_FALSE(pn::stringIsEmpty(" x "));
    EXPECT_EQ(pn::trimWhiteSpace("\n\t text here \r\n"), "text here");
}

}  // namespace
