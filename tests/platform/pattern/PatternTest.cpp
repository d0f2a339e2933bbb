/*
 * Checks patterns and the functions that use them: finding a match and its range, filling slots
 * from captures, expanding templates and walking through successive matches. Many subjects are
 * modem answers, whose lines end in CR LF, so the treatment of line ends matters throughout. Slots
 * are written only when the pattern matches, and a pattern that does not compile is an ordinary
 * value that reports its error and matches nothing.
 */
#include <gtest/gtest.h>

#include <climits>

#include "platform/pattern/PatternFunctions.h"

using platform::Pattern;
using platform::PatternRange;

TEST(Pattern, MatchesAnywhereUnlessTheExpressionAnchorsItself) {
    struct Case {
        const char* pattern;
        const char* text;
        Pattern::Option option;
        bool matches;
    };
    // Without MultiLine, ^ and $ bind to the whole text, so ^OK$ fails after an AT line. With it a
    // lone CR ends a line as well. The dot matches neither CR nor LF, which is why AT.OK fails
    // even with a single CR between.
    const Case cases[] = {
        {"\\+CME ERROR:", "AT+CPIN?\r\n+CME ERROR: 10\r\n", Pattern::Option::None, true},
        {"^21407", "214070123456789", Pattern::Option::None, true},
        {"^21407", "302214070", Pattern::Option::None, false},
        {"OK\\s*$", "AT\r\nOK\r\n", Pattern::Option::None, true},
        {"^OK$", "AT\r\nOK\r\n", Pattern::Option::None, false},
        {"^OK$", "AT\r\nOK\r\n", Pattern::Option::MultiLine, true},
        {"^OK$", "AT\rOK\r", Pattern::Option::MultiLine, true},
        {"AT.OK", "AT\r\nOK", Pattern::Option::None, false},
        {"AT.OK", "AT\rOK", Pattern::Option::None, false},
        {"\\$\\:", "price $: 3", Pattern::Option::None, true},
        {"ERROR|NO CARRIER", "\r\nNO CARRIER\r\n", Pattern::Option::None, true},
        {"[0-9]+", "no digits", Pattern::Option::None, false},
        {"%[a-z]+%", "Hello %name%!", Pattern::Option::None, true},
    };
    for (const Case& c : cases) {
        const Pattern pattern = Pattern::patternWithString(c.pattern, c.option);
        ASSERT_TRUE(pattern.isValid()) << c.pattern;
        EXPECT_EQ(platform::matchesPattern(c.text, pattern), c.matches) << c.pattern << " in " << c.text;
    }
    // The pattern can also be given as plain text.
    EXPECT_TRUE(platform::matchesPattern("+CPIN: SIM PIN", QStringLiteral("SIM PIN")));
}

TEST(Pattern, DotStopsBeforeTheCarriageReturnOfAModemLine) {
    QString status;
    // The greedy .* would take the CR into the status if the dot matched it. As it does not, the
    // capture ends after READY.
    ASSERT_TRUE(platform::capturesWithPatternAndReferences(
        "\r\n+CPIN: READY\r\n\r\nOK\r\n", "\\+CPIN: (?<pinstatus>.*)", {{"${pinstatus}", &status}}));
    EXPECT_EQ(status, "READY");
}

TEST(Pattern, RangeOfTheFirstMatch) {
    const Pattern pattern = Pattern::patternWithString("\\d+");
    // Four characters, "abc ", come before the match and 123 is three long; the later 45 is not
    // looked at. No match is nullopt, which differs from an empty range.
    EXPECT_EQ(platform::rangeOfPattern("abc 123 45", pattern), (PatternRange{4, 3}));
    EXPECT_EQ(platform::rangeOfPattern("none", pattern), std::nullopt);
}

TEST(Pattern, CaptureReferencesByNumberNameAndInteger) {
    // On the subject below group 1 is 17 and group 2 is 99. Group 3 takes no part, while group 4
    // takes part with empty text. There is no group 9.
    const Pattern pattern =
        Pattern::patternWithString("\\+CSQ: (?<rssi>-?\\d+),(\\d+)(?<extra>,x)?(?<word>[a-z]*)");
    struct Case {
        const char* reference;
        QString text;
        int integer;
    };
    // Each reference fills a string slot and an integer slot. The integer is read from the
    // expanded text, so 17/99 gives 17. With %d the string slot gets a number too, hence "0" for
    // the empty word.
    const Case cases[] = {
        {"${1}", "17", 17},
        {"${rssi}", "17", 17},
        {"${2:%d}", "99", 99},
        {"${rssi:%d}", "17", 17},
        {"${1}/${2}", "17/99", 17},
        {"${extra}", QString(), 0},       // the group took no part
        {"${word:%d}", "0", 0},           // nothing numeric
        {"${nosuchname}", QString(), 0},  // unknown groups give nothing
        {"${9}", QString(), 0},
        {"${1", "${1", 0},  // unclosed: kept as written
        {"plain", "plain", 0},
    };
    for (const Case& c : cases) {
        // Starting values that no case expects, so a slot left unwritten after a match would show.
        QString text = "untouched";
        int integer = -12345;
        ASSERT_TRUE(platform::capturesWithPatternAndReferences(
            "+CSQ: 17,99", pattern, {{c.reference, &text}, {c.reference, &integer}}))
            << c.reference;
        EXPECT_EQ(text, c.text.isNull() ? QString("") : c.text) << c.reference;
        EXPECT_EQ(integer, c.integer) << c.reference;
    }
}

TEST(Pattern, IntegerConversionReadsLeadingDigitsAndClampsToTheIntRange) {
    struct Case {
        const char* text;
        int value;
    };
    // Leading blanks and a sign are accepted, and reading stops at the first character that is not
    // a digit. 2147483648 is one above INT_MAX and is clamped, while -2147483648 is INT_MIN itself
    // and fits.
    const Case cases[] = {
        {"42", 42},
        {"  -7 dBm", -7},
        {"+3", 3},
        {"12abc", 12},
        {"abc", 0},
        {"", 0},
        {"99999999999999999999", INT_MAX},
        {"-99999999999999999999", INT_MIN},
        {"2147483648", INT_MAX},
        {"-2147483648", INT_MIN},
    };
    for (const Case& c : cases) EXPECT_EQ(platform::leadingInteger(QString(c.text)), c.value) << c.text;
}

TEST(Pattern, NoMatchLeavesTheSlotsAlone) {
    QString text = "before";
    int number = 5;
    // A caller can therefore preset defaults, but must look at the result to tell them from
    // captured values.
    EXPECT_FALSE(platform::capturesWithPatternAndReferences("OK", "\\+CREG: (\\d)",
                                                            {{"${1}", &text}, {"${1:%d}", &number}}));
    EXPECT_EQ(text, "before");
    EXPECT_EQ(number, 5);
}

TEST(Pattern, CaptureNamesInGroupOrderWithNullForUnnamedGroups) {
    // Entry i belongs to group i + 1. The null entry keeps later names in place, and the (?: group
    // is not counted.
    const QStringList names =
        Pattern::patternWithString("(?<mode>\\d),(\\d)(?:,(?<stat>\\d))?").captureNames();
    ASSERT_EQ(names.size(), 3);
    EXPECT_EQ(names[0], "mode");
    EXPECT_TRUE(names[1].isNull());
    EXPECT_EQ(names[2], "stat");
    EXPECT_TRUE(Pattern::patternWithString("no groups").captureNames().isEmpty());
}

TEST(Pattern, SuccessiveMatchesDoNotOverlap) {
    // MultiLine lets ^ and $ bind to each line of the listing, so the lines between the headers
    // are passed over.
    const Pattern pattern =
        Pattern::patternWithString("^\\+CMGL: (?<index>\\d+),(?<stat>\\d+)$", Pattern::Option::MultiLine);
    const QString listing = "\r\n+CMGL: 1,0\r\n0791...\r\n+CMGL: 4,1\r\n0791...\r\n+CMGL: 12,1\r\n\r\nOK\r\n";
    const QList<platform::PatternMatch> matches = platform::matchesOfPattern(listing, pattern);
    ASSERT_EQ(matches.size(), 3);
    EXPECT_EQ(matches[0].captured("index"), "1");
    EXPECT_EQ(matches[1].captured("index"), "4");
    EXPECT_EQ(matches[2].expand(u"${index}:${stat}"), "12:1");
    EXPECT_EQ(matches[2].text(), "+CMGL: 12,1");

    // The matches start at 0 and 2; one at 1 would overlap the first.
    EXPECT_EQ(platform::matchesOfPattern("aaaa", Pattern::patternWithString("aa")).size(), 2);
    // x* matches empty text at 0, 1 and at the end, 2. After an empty match the search has to move
    // on, or it would find the same one for ever.
    EXPECT_EQ(platform::matchesOfPattern("ab", Pattern::patternWithString("x*")).size(), 3)
        << "empty matches end";
}

TEST(Pattern, AnInvalidPatternIsAValueThatMatchesNothing) {
    for (const char* text : {"(?<pin", "a)", "[z-a]", "*x", "\\"}) {
        const Pattern pattern = Pattern::patternWithString(text);
        EXPECT_FALSE(pattern.isValid()) << text;
        EXPECT_FALSE(pattern.errorString().isEmpty()) << text;
        // The offset may equal the length of the text, since an error such as a missing bracket
        // may show only at its end.
        EXPECT_GE(pattern.errorOffset(), 0) << text;
        EXPECT_LE(pattern.errorOffset(), qsizetype(strlen(text))) << text;
        // The subject contains some of these patterns letter for letter, so treating a bad pattern
        // as literal text would be noticed.
        EXPECT_FALSE(platform::matchesPattern("anything (?<pin a) *x", pattern));
        EXPECT_TRUE(pattern.captureNames().isEmpty());
        QString slot = "kept";
        EXPECT_FALSE(platform::capturesWithPatternAndReferences("x", pattern, {{"${0}", &slot}}));
        EXPECT_EQ(slot, "kept");
    }
    // A default-constructed pattern counts as invalid too, whereas one that compiles has no error
    // text and offset -1.
    EXPECT_FALSE(Pattern().isValid());
    EXPECT_TRUE(Pattern::patternWithString("ok").errorString().isEmpty());
    EXPECT_EQ(Pattern::patternWithString("ok").errorOffset(), -1);
}

TEST(Pattern, RunawayBacktrackingOnAHostileAnswerEndsAsNoMatch) {
    // Without the engine's match limit this would run for years.
    const QString answer = QString(64, u'a') + u'!';
    // The 64 letters can be split among the groups in 2^63 ways, and the final ! makes each of
    // them fail at $.
    EXPECT_FALSE(platform::matchesPattern(answer, QStringLiteral("^(a+)+$")));
    EXPECT_FALSE(platform::matchesPattern(answer, QStringLiteral("(a|aa)*(a|aa)*(a|aa)*b")));
}
