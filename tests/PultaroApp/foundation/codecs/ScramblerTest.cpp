/*
 * Checks that scrambled text reads back, that its length is predictable and that repeated calls
 * differ. The webmail form is the same Base64 with three characters exchanged, which must be put
 * back before descrambling.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "PultaroApp/foundation/codecs/Scrambler.h"

namespace {

TEST(Scrambler, ReadsTheUploadFormat) {
    // "hi" with filler bytes 00 00: 68 00 69 00, chained by XOR: 68 68 01 01.
    EXPECT_EQ(pn::descramble("aGgBAQ=="), "hi");
}

TEST(Scrambler, RoundTripsAtTwiceTheTextLengthInBase64) {
    for (const std::string text : {"abc", "x", "data=<zorv-stats/>", "año"}) {
        SCOPED_TRACE(text);
        const std::string scrambled = pn::scramble(text);
        const size_t bytes = 2 * text.size();
        // Lengths count UTF-8 bytes: "año" has 4, doubled to 8, which Base64 writes as 12
        // characters.
        EXPECT_EQ(scrambled.size(), 4 * ((bytes + 2) / 3));
        EXPECT_EQ(pn::descramble(scrambled), text);
    }
    EXPECT_EQ(pn::scramble("abc").size(), 8u);
}

TEST(Scrambler, EveryCallGivesADifferentForm) {
    std::set<std::string> forms;
    for (int i = 0; i < 100; ++i) forms.insert(pn::scramble("password"));
    // The set keeps equal forms once, so 100 entries mean no form came up twice.
    EXPECT_EQ(forms.size(), 100u);
}

TEST(Scrambler, EmptyTextGivesEmptyText) {
    EXPECT_EQ(pn::scramble(""), "");
    EXPECT_EQ(pn::descramble(""), "");
}

TEST(Scrambler, WebmailFormAvoidsUrlSpecialCharacters) {
    for (int i = 0; i < 50; ++i) {
        std::string form = pn::encodeForWebmail("user@example");
        EXPECT_EQ(form.find_first_of("/+="), std::string::npos) << form;
        // Undoes the exchange in one pass, after the check above has seen the original form.
        for (char& c : form) c = c == '_' ? '/' : c == '@' ? '+' : c == '(' ? '=' : c;
        EXPECT_EQ(pn::descramble(form), "user@example");
    }
}

}  // namespace
