/*
 * Checks that an object id survives the trip to URI text and back, and that text of another shape
 * is refused.
 */
#include <gtest/gtest.h>

#include "platform/objectstore/ObjectId.h"

using objectstore::ObjectId;

TEST(ObjectIdTest, UriRoundTrips) {
    ObjectId id{"UserDefinedProfiles", "Profile", 42};
    EXPECT_EQ(id.uri(), "x-pn-object://UserDefinedProfiles/Profile/p42");
    EXPECT_EQ(ObjectId::fromUri(id.uri()), id);
}

TEST(ObjectIdTest, RefusesTextThatIsNotAnObjectUri) {
    // The key is p and a positive number in range: p0, p-3 and twenty nines are refused.
    for (const char* text :
         {"", "x-kova-profile://Home", "x-pn-object://Store/Profile", "x-pn-object://Store/Profile/42",
          "x-pn-object://Store/Profile/p", "x-pn-object://Store/Profile/p4x", "x-pn-object:///Profile/p1",
          "x-pn-object://Store//p1", "x-pn-object://Store/Pro/file/p1", "x-pn-object://S/P/p0",
          "x-pn-object://S/P/p-3", "x-pn-object://S/P/p99999999999999999999"}) {
        EXPECT_FALSE(ObjectId::fromUri(text)) << text;
    }
}
