// Key paths into nested dictionaries, merging, traversal and conversions.

#include <gtest/gtest.h>

#include "sysconfig/PListHelpers.h"
#include "sysconfig/SysconfigStatus.h"

namespace {

using namespace sysconfig;

// Each call builds a new tree, so a test may change one and compare it with another. The paths in
// the tests run to a.b.c (a text three levels down), a.n (a number) and s (a text at the top).
plist::Value nested() {
    return plist::Dictionary{{"a", plist::Dictionary{{"b", plist::Dictionary{{"c", plist::Value("leaf")}}},
                                                     {"n", plist::Value(7)}}},
                             {"s", plist::Value("text")}};
}

struct PathCase {
    // Becomes part of the test's name, so it must be unique among the cases and keep to characters
    // googletest accepts there, with no spaces or hyphens.
    const char* name;
    KeyPath keys;
    std::int32_t get;     // status of reading
    std::int32_t set;     // status of storing a value there
    std::int32_t remove;  // status of removing it (on a fresh copy)
};

class KeyPathCases : public testing::TestWithParam<PathCase> {};

TEST_P(KeyPathCases, AnswerTheStatusAndChangeNothingOnFailure) {
    const PathCase& c = GetParam();
    const plist::Value original = nested();

    // Starts at an address that is not null. A getter that reports a failure but leaves the
    // pointer alone would otherwise go unnoticed at the check for null below.
    const plist::Value* found = reinterpret_cast<const plist::Value*>(&original);  // must be cleared
    EXPECT_EQ(PListDictionaryGetValueAtPath(original, c.keys, found), c.get);
    EXPECT_EQ(found != nullptr, c.get == kNoErr);

    plist::Value forSet = nested();
    EXPECT_EQ(PListDictionarySetValueAtPath(forSet, c.keys, plist::Value("new")), c.set);
    if (c.set != kNoErr) {
        // Comparing the whole tree catches half-done work: for the path x, b a setter that first
        // added a dictionary under x and then failed would differ here.
        EXPECT_EQ(forSet, original);
    }

    plist::Value forRemove = nested();
    EXPECT_EQ(PListDictionaryRemoveValueAtPath(forRemove, c.keys), c.remove);
    if (c.remove != kNoErr) {
        EXPECT_EQ(forRemove, original);
    }
}

// LastKeyMissing shows where the statuses part. The path a, zz finds the dictionary a but no zz:
// reading and removing fail, while setting succeeds because the last key may be new. With x, b the
// parent is missing, and setting fails too, since parents are not created on the way.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeyPathCases,
    testing::Values(
        PathCase{"Leaf", {"a", "b", "c"}, kNoErr, kNoErr, kNoErr},
        PathCase{"FirstKeyMissing", {"x", "b"}, kKeyPathMissingErr, kKeyPathMissingErr, kKeyPathMissingErr},
        PathCase{"LastKeyMissing", {"a", "zz"}, kKeyPathMissingErr, kNoErr, kKeyPathMissingErr},
        PathCase{"ThroughANumber",
                 {"a", "n", "c"},
                 kKeyPathNotDictionaryErr,
                 kKeyPathNotDictionaryErr,
                 kKeyPathNotDictionaryErr},
        PathCase{"ThroughAText",
                 {"s", "x"},
                 kKeyPathNotDictionaryErr,
                 kKeyPathNotDictionaryErr,
                 kKeyPathNotDictionaryErr},
        PathCase{"EmptyPath", {}, kParamErr, kParamErr, kParamErr}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(KeyPath, SettingAtTwoKeysReplacesTheInnerDictionaryAndLeavesOldCopiesAlone) {
    plist::Value outer = plist::Dictionary{{"inner", plist::Dictionary{{"k", plist::Value(1)}}}};
    // Taken before the change. If this value shared its storage with the tree, the last check
    // would read 2 instead of 1.
    const plist::Value formerInner = *outer.find("inner");
    ASSERT_EQ(PListDictionarySetValueAtPath(outer, {"inner", "k"}, plist::Value(2)), kNoErr);
    EXPECT_EQ(*outer.find("inner")->find("k")->asInteger(), 2);
    EXPECT_EQ(*formerInner.find("k")->asInteger(), 1);
}

// A root that is no dictionary gives kParamErr, whereas a text met further along a path, as with
// s, x in the table above, gives kKeyPathNotDictionaryErr.
TEST(KeyPath, OnAValueThatIsNotADictionaryIsAParameterError) {
    plist::Value text("no dictionary");
    const plist::Value* found = nullptr;
    EXPECT_EQ(PListDictionaryGetValueAtPath(text, {"a"}, found), kParamErr);
    EXPECT_EQ(PListDictionarySetValueAtPath(text, {"a"}, plist::Value(1)), kParamErr);
}

TEST(KeyPath, ArrayFormTakesTextsOnly) {
    plist::Value d = nested();
    const plist::Value* found = nullptr;
    EXPECT_EQ(PListDictionaryGetValueAtPathArray(d, plist::Array{"a", "b", "c"}, found), kNoErr);
    EXPECT_EQ(*found->asString(), "leaf");
    // The first key is valid and the second is a number, so the array is refused as a parameter
    // and not reported as a missing key.
    EXPECT_EQ(PListDictionaryGetValueAtPathArray(d, plist::Array{"a", plist::Value(3)}, found), kParamErr);
    EXPECT_EQ(PListDictionarySetValueAtPathArray(d, plist::Array{"a", "m"}, plist::Value(5)), kNoErr);
    EXPECT_EQ(PListDictionaryRemoveValueAtPathArray(d, plist::Array{"a", "m"}), kNoErr);
    // Setting a.m to 5 and removing it again must leave a with just its b and n, as before.
    EXPECT_EQ(d, nested());
}

TEST(Merge, SourceValuesReplaceTheDestinations) {
    plist::Value destination = plist::Dictionary{{"keep", plist::Value(1)}, {"both", plist::Value("old")}};
    const plist::Value source =
        plist::Dictionary{{"both", plist::Value("new")}, {"added", plist::Value(true)}};
    ASSERT_EQ(PListDictionaryMerge(destination, source), kNoErr);
    EXPECT_EQ(destination,
              (plist::Value(plist::Dictionary{
                  {"keep", plist::Value(1)}, {"both", plist::Value("new")}, {"added", plist::Value(true)}})));
    // The source is valid here, so the error comes from the destination, which is an array.
    plist::Value notADictionary(plist::Array{});
    EXPECT_EQ(PListDictionaryMerge(notADictionary, source), kParamErr);
}

TEST(Apply, DeepVisitsDepthFirstInKeyOrderAndShallowGivesKeysOrIndexes) {
    // Written with b before a on purpose: the visit must follow key order, not the order of
    // writing. It gives the root, then a's "x", then b's array, and after that its elements 1 and
    // 2.
    const plist::Value tree =
        plist::Dictionary{{"b", plist::Array{plist::Value(1), plist::Value(2)}}, {"a", plist::Value("x")}};
    std::vector<std::string> seen;
    PListPropertyListDeepApplyFunction(tree, [&](const plist::Value& node) {
        if (node.isDictionary()) seen.push_back("dict");
        if (node.isArray()) seen.push_back("array");
        if (node.isString()) seen.push_back(*node.asString());
        if (auto n = node.asInteger()) seen.push_back(std::to_string(*n));
    });
    // The extra parentheses are needed because the preprocessor splits macro arguments at commas
    // inside braces.
    EXPECT_EQ(seen, (std::vector<std::string>{"dict", "x", "array", "1", "2"}));

    std::vector<std::int64_t> indexes;
    // For an array the callback's first argument is the position, wrapped as an integer value; the
    // element itself comes second and is not used here.
    PListPropertyListShallowApplyFunction(
        *tree.find("b"),
        [&](const plist::Value& index, const plist::Value&) { indexes.push_back(*index.asInteger()); });
    EXPECT_EQ(indexes, (std::vector<std::int64_t>{0, 1}));
    EXPECT_TRUE(PListPropertyListIsLeaf(plist::Value(3)));
    EXPECT_FALSE(PListPropertyListIsLeaf(tree));
}

// Keys and values come from two separate calls and are paired by position, so both must list the
// entries in the same order. They cover the top level alone: two keys, a and s, with a's whole
// dictionary as one value.
TEST(Containers, KeysAndValuesPairUpAndCountsMustAgree) {
    plist::Array keys, values;
    ASSERT_EQ(PListArrayCreateWithDictionaryKeys(nested(), keys), kNoErr);
    ASSERT_EQ(PListArrayCreateWithDictionaryValues(nested(), values), kNoErr);
    plist::Dictionary rebuilt;
    ASSERT_EQ(PListDictionaryCreateWithArrayOfKeysAndValues(keys, values, rebuilt), kNoErr);
    EXPECT_EQ(plist::Value(rebuilt), nested());
    // Leaves two keys against one value. The result still holds the tree rebuilt above, so finding
    // it empty shows that a failure clears it.
    values.pop_back();
    EXPECT_EQ(PListDictionaryCreateWithArrayOfKeysAndValues(keys, values, rebuilt), kParamErr);
    EXPECT_TRUE(rebuilt.empty());
}

TEST(Conversions, TextThatTheEncodingCannotHoldIsRefused) {
    std::string bytes = "stale";
    // The é is two bytes in UTF-8, c3 a9, and the single byte e9 in Latin-1. ASCII has no such
    // character, and the lone c3 further down is the start of a sequence that never ends. Both
    // failures must also empty the output.
    EXPECT_EQ(PListStringCopyCString("caf\xc3\xa9", TextEncoding::Latin1, bytes), kNoErr);
    EXPECT_EQ(bytes, "caf\xe9");
    EXPECT_EQ(PListStringCopyCString("caf\xc3\xa9", TextEncoding::ASCII, bytes), kKeyPathNotDictionaryErr);
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(PListStringCopyCString("\xc3", TextEncoding::UTF8, bytes), kKeyPathNotDictionaryErr);

    plist::Value d = plist::Dictionary{};
    ASSERT_EQ(PListDictionarySetNumber(d, "n", -5), kNoErr);
    EXPECT_EQ(*d.find("n")->asInteger(), -5);
}

}  // namespace
