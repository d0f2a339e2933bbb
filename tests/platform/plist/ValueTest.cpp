/*
 * Checks plist::Value on its own, without XML: typed reads, dictionary editing and equality. The
 * reading and writing tests compare whole trees with that equality, so a change to it changes what
 * they prove.
 */
#include <gtest/gtest.h>

#include <limits>

#include "platform/plist/PropertyList.h"

namespace {

using plist::Value;

TEST(PropertyListValue, TypedReadsAnswerOnlyTheirType) {
    const Value integer(7), real(2.5), text("7"), flag(false);
    EXPECT_EQ(integer.asReal(), 7.0);  // integers also read as reals
    EXPECT_EQ(real.asInteger(), std::nullopt);
    EXPECT_EQ(text.asInteger(), std::nullopt);
    EXPECT_EQ(flag.asInteger(), std::nullopt);
    EXPECT_EQ(flag.asBoolean(), false);
    EXPECT_EQ(integer.asString(), nullptr);
    EXPECT_EQ(Value().type(), Value::Type::Dictionary);
    // A string literal is a string, not a boolean.
    EXPECT_EQ(Value("NO").type(), Value::Type::String);
}

TEST(PropertyListValue, DictionaryAccessOnOtherTypesDoesNothing) {
    Value array(plist::Array{Value(1)});
    EXPECT_FALSE(array.set("k", Value(1)));
    EXPECT_FALSE(array.remove("k"));
    EXPECT_EQ(array.find("k"), nullptr);
    EXPECT_EQ(array, Value(plist::Array{Value(1)}));

    // Setting a key again replaces its value, even by one of another type, and still returns true;
    // remove returns true only while the key is there, so the second call returns false.
    Value dict;
    EXPECT_TRUE(dict.set("k", Value(1)));
    EXPECT_TRUE(dict.set("k", Value("replaced")));
    EXPECT_EQ(*dict.find("k"), Value("replaced"));
    EXPECT_TRUE(dict.remove("k"));
    EXPECT_FALSE(dict.remove("k"));
}

TEST(PropertyListValue, EqualityIsDeepTypedAndReflexiveForNaN) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Value tree(plist::Dictionary{{"a", Value(plist::Array{Value(nan), Value(1)})}});
    EXPECT_EQ(tree, tree);
    EXPECT_EQ(tree, Value(plist::Dictionary{{"a", Value(plist::Array{Value(nan), Value(1)})}}));
    // Only the last element differs here: integer 1 against real 1.0, which are unequal although
    // asReal answers 1.0 for both.
    EXPECT_NE(tree, Value(plist::Dictionary{{"a", Value(plist::Array{Value(nan), Value(1.0)})}}));
    EXPECT_NE(Value(1), Value(true));
    EXPECT_NE(Value(0), Value(0.0));
}

}  // namespace
