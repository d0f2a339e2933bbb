// Path access with links: lookups, writes through links, and stores whose
// links loop or point nowhere.

#include <gtest/gtest.h>

#include "platform/netprefs/NetPrefsStatus.h"
#include "platform/netprefs/PrefsPath.h"

namespace {

// Exercises path lookups, writes and removals on a preferences tree in which a dictionary holding
// "__LINK__" stands for the dictionary at the path it names. Most tests start from a small fixed
// tree with good, looping and broken links, and check both the status returned and what became of
// the tree. The rest generate stores whose links multiply, to show that following them is bounded
// by a budget, and check the limit on path length.
plist::Value fixture() {
    auto link = [](const char* target) { return plist::Dictionary{{"__LINK__", plist::Value(target)}}; };
    // Under the set's services, 5 is a good link, 6 enters a loop of two links, 7 has a number
    // where the target path belongs, and 8 names a path that doesn't exist.
    plist::Dictionary services{{"5", link("/NetworkServices/5")},
                               {"6", link("/Loop/a")},
                               {"7", plist::Dictionary{{"__LINK__", plist::Value(42)}}},
                               {"8", link("/NetworkServices/missing")}};
    return plist::Dictionary{
        {"Sets",
         plist::Dictionary{{"1", plist::Dictionary{{"Network", plist::Dictionary{{"Service", services}}}}}}},
        {"NetworkServices",
         plist::Dictionary{
             {"5", plist::Dictionary{{"Interface", plist::Dictionary{{"DeviceName", "ttyUSB0"}}}}}}},
        {"Loop", plist::Dictionary{{"a", link("/Loop/b")}, {"b", link("/Loop/a")}}},
        {"Text", plist::Value("x")}};
}

struct GetCase {
    const char* path;
    std::int32_t status;
    const char* key;  // a key the found dictionary holds
};

class PathGet : public testing::TestWithParam<GetCase> {};

TEST_P(PathGet, FollowsLinksAndAnswersTheStatus) {
    const plist::Value prefs = fixture();
    const plist::Dictionary* found = nullptr;
    EXPECT_EQ(netprefs::pathGetValue(prefs, GetParam().path, found), GetParam().status);
    if (GetParam().status == netprefs::kOK) {
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->count(GetParam().key), 1u);
    } else {
        // A failed lookup must leave the caller with a null pointer, not with a dictionary reached
        // halfway.
        EXPECT_EQ(found, nullptr);
    }
}

// Three kinds of failure are kept apart. A missing key, a broken link or a value that isn't a
// dictionary gives kNoKey; a loop gives kMaxLink; a path that is empty, lacks its leading slash or
// has an empty component gives kInvalidArgument.
INSTANTIATE_TEST_SUITE_P(
    Cases, PathGet,
    testing::Values(GetCase{"/Sets/1/Network/Service/5", netprefs::kOK, "Interface"},
                    GetCase{"/Sets/1/Network/Service/5/Interface", netprefs::kOK, "DeviceName"},
                    GetCase{"/", netprefs::kOK, "Sets"}, GetCase{"/Sets/9", netprefs::kNoKey, ""},
                    GetCase{"/Text", netprefs::kNoKey, ""}, GetCase{"/Text/deeper", netprefs::kNoKey, ""},
                    GetCase{"/Sets/1/Network/Service/6", netprefs::kMaxLink, ""},
                    GetCase{"/Sets/1/Network/Service/7", netprefs::kNoKey, ""},
                    GetCase{"/Sets/1/Network/Service/8", netprefs::kNoKey, ""},
                    GetCase{"Sets/1", netprefs::kInvalidArgument, ""},
                    GetCase{"/Sets//1", netprefs::kInvalidArgument, ""},
                    GetCase{"", netprefs::kInvalidArgument, ""}));

TEST(PathLink, AnswersTheLinkItselfNotItsTarget) {
    const plist::Value prefs = fixture();
    std::string link;
    EXPECT_EQ(netprefs::pathGetLink(prefs, "/Sets/1/Network/Service/5", link), netprefs::kOK);
    EXPECT_EQ(link, "/NetworkServices/5");
    EXPECT_EQ(netprefs::pathGetLink(prefs, "/NetworkServices/5", link), netprefs::kNoKey);
    // The string still held "/NetworkServices/5" from the call before, so this shows that a
    // failure clears it.
    EXPECT_TRUE(link.empty());
}

TEST(PathSet, WritesThroughALinkAndLeavesTheLinkAlone) {
    plist::Value prefs = fixture();
    ASSERT_EQ(netprefs::pathSetValue(prefs, "/Sets/1/Network/Service/5/DNS", plist::Dictionary{{"x", 1}}),
              netprefs::kOK);
    // The new dictionary has to appear at the link's target, where other paths to the same service
    // see it too.
    EXPECT_NE(prefs.find("NetworkServices")->find("5")->find("DNS"), nullptr);
    std::string link;
    EXPECT_EQ(netprefs::pathGetLink(prefs, "/Sets/1/Network/Service/5", link), netprefs::kOK);
    // A size of 1 means the entry still holds nothing but its "__LINK__"; a write that ignored the
    // link would have added DNS beside it.
    EXPECT_EQ(
        prefs.find("Sets")->find("1")->find("Network")->find("Service")->find("5")->asDictionary()->size(),
        1u);
}

TEST(PathSet, MakesMissingDictionariesButNeverReplacesOtherValues) {
    plist::Value prefs = fixture();
    // Neither A nor B exists beforehand; both are made on the way to C.
    ASSERT_EQ(netprefs::pathSetValue(prefs, "/A/B/C", plist::Dictionary{{"k", 1}}), netprefs::kOK);
    const plist::Dictionary* made = nullptr;
    EXPECT_EQ(netprefs::pathGetValue(prefs, "/A/B/C", made), netprefs::kOK);

    const plist::Value before = prefs;
    // "/Text" holds a string, and making a dictionary there would destroy it, so the write is
    // refused.
    EXPECT_EQ(netprefs::pathSetValue(prefs, "/Text/inner", plist::Dictionary{}), netprefs::kNoKey);
    EXPECT_EQ(netprefs::pathSetValue(prefs, "/Sets/1/Network/Service/6/x", plist::Dictionary{}),
              netprefs::kMaxLink);
    // Both refused writes must leave the tree exactly as it was, with no dictionaries made
    // halfway.
    EXPECT_EQ(prefs, before);
}

TEST(PathRemove, RemovesThroughLinksAndReportsWhatIsMissing) {
    plist::Value prefs = fixture();
    EXPECT_EQ(netprefs::pathRemoveValue(prefs, "/Sets/1/Network/Service/5/Interface"), netprefs::kOK);
    EXPECT_EQ(prefs.find("NetworkServices")->find("5")->find("Interface"), nullptr);
    EXPECT_EQ(netprefs::pathRemoveValue(prefs, "/Sets/1/Network/Service/5/Interface"), netprefs::kNoKey);
    // The key exists but holds a string, and only dictionaries count as found by path.
    EXPECT_EQ(netprefs::pathRemoveValue(prefs, "/Text"), netprefs::kNoKey);
    EXPECT_EQ(netprefs::pathRemoveValue(prefs, "/"), netprefs::kInvalidArgument);
}

}  // namespace

namespace {

plist::Dictionary linkTo(const std::string& target) { return {{"__LINK__", plist::Value(target)}}; }

// "/L0" leads to "/End" through `levels` links, each of which names the next
// level and then goes `fanOut` times through "End"'s "u<level>", a link back
// to that level: a lookup follows about (fanOut + 1) ^ levels links, a
// store of a few hundred bytes that would keep a walker busy for ages.
plist::Value fanOutStore(int levels, int fanOut) {
    plist::Dictionary top, end{{"DeviceName", plist::Value("ttyUSB0")}};
    for (int level = 0; level < levels; ++level) {
        // With 2 levels and a fan-out of 2, L0 links to "/L1/u1/u1", L1 to "/L2/u2/u2" and L2 to
        // "/End", while End holds u1 back to L1 and u2 back to L2. Each u is resolved again every
        // time it is passed, which is what multiplies the work.
        const std::string next = "L" + std::to_string(level + 1), back = "u" + std::to_string(level + 1);
        std::string target = "/" + next;
        for (int i = 0; i < fanOut; ++i) target += "/" + back;
        top.emplace("L" + std::to_string(level), linkTo(target));
        // Added even when the fan-out is 0, so that "/L0/u1" exists in every store with at least
        // one level.
        end.emplace(back, linkTo("/" + next));
    }
    // The last level has no detours and ends the chain, so the store contains no true loop: only
    // the number of follows can make a lookup fail.
    top.emplace("L" + std::to_string(levels), linkTo("/End"));
    top.emplace("End", end);
    return top;
}

struct FanOutCase {
    int levels;
    int fanOut;
    std::int32_t status;
};

class LinkBudget : public testing::TestWithParam<FanOutCase> {};

TEST_P(LinkBudget, ResolvesWithinTheBudgetOrFailsAtOnce) {
    const plist::Value prefs = fanOutStore(GetParam().levels, GetParam().fanOut);
    const plist::Dictionary* found = nullptr;
    EXPECT_EQ(netprefs::pathGetValue(prefs, "/L0", found), GetParam().status);
    if (GetParam().status == netprefs::kOK) {
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->count("DeviceName"), 1u);
    }
    std::string link;
    // u1 is itself the link asked for and isn't followed, but L0 before it is, so this call meets
    // the same budget as the lookup above.
    EXPECT_EQ(netprefs::pathGetLink(prefs, "/L0/u1", link), GetParam().status);
    // Written to a copy, so that a write that runs out of budget can be compared with the
    // untouched store.
    plist::Value written = prefs;
    EXPECT_EQ(netprefs::pathSetValue(written, "/L0/Added", plist::Dictionary{}), GetParam().status);
    if (GetParam().status != netprefs::kOK) {
        EXPECT_EQ(written, prefs);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Stores, LinkBudget,
    testing::Values(FanOutCase{1, 0, netprefs::kOK},        // a set's entry for its service
                    FanOutCase{2, 2, netprefs::kOK},        // a few follows more
                    FanOutCase{40, 0, netprefs::kMaxLink},  // a chain longer than the budget
                    FanOutCase{3, 4, netprefs::kMaxLink},   // 5 * 5 * 5 follows
                    FanOutCase{12, 30, netprefs::kMaxLink}  // 31 ^ 12: never ends unbounded
                    ));

// Each "/a" adds one component, so exactly plist::kMaxDepth of them pass and one more is refused.
TEST(PathSplit, RefusesMoreComponentsThanAStoreNests) {
    std::string deep;
    for (int i = 0; i < plist::kMaxDepth; ++i) deep += "/a";
    std::vector<std::string> components;
    EXPECT_EQ(netprefs::splitPath(deep, components), netprefs::kOK);
    EXPECT_EQ(netprefs::splitPath(deep + "/a", components), netprefs::kInvalidArgument);
}

}  // namespace
