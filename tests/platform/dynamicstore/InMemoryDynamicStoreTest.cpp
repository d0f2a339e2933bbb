// Watches of a dynamic store: which keys reach which callback, and ending a
// watch from inside a callback.
#include <gtest/gtest.h>

#include "platform/dynamicstore/InMemoryDynamicStore.h"

using platform::DynamicStore;
using platform::InMemoryDynamicStore;
using Keys = std::vector<std::string>;

TEST(InMemoryDynamicStore, WatchesHearOfTheirKeysAndPatternsOnly) {
    InMemoryDynamicStore store;
    // Each vector gets one entry per callback, so the comparisons below check how often a watch
    // was called as well as which keys it heard.
    std::vector<Keys> byKey;
    std::vector<Keys> byPattern;
    store.watch({"State:/Network/Interface/eth0/Link", "State:/Network/Interface/eth0/IPv4"}, {},
                [&](const Keys& keys) { byKey.push_back(keys); });
    // [^/]+ spans exactly one path segment, so this pattern takes the Link key of every interface
    // but not one nested deeper.
    store.watch({}, {"State:/Network/Interface/[^/]+/Link"},
                [&](const Keys& keys) { byPattern.push_back(keys); });

    store.setLink("eth0", true);
    store.setLink("eth0", true);  // the same value: no change
    store.setIPv4Addresses("eth0", {"192.168.1.5"});
    store.setLink("wlan0", false);
    store.set("State:/Network/Interface/eth0/Link/Extra",
              plist::Dictionary{});  // a pattern matches whole keys only
    store.remove("State:/Network/Interface/eth0/Link");
    store.remove("State:/Network/Interface/eth0/Link");  // already gone

    // eth0's Link is heard when set and again when removed, with its IPv4 in between. The repeated
    // set and the second remove add no entry, and wlan0 reaches the pattern watch only.
    EXPECT_EQ(byKey, (std::vector<Keys>{{"State:/Network/Interface/eth0/Link"},
                                        {"State:/Network/Interface/eth0/IPv4"},
                                        {"State:/Network/Interface/eth0/Link"}}));
    EXPECT_EQ(byPattern, (std::vector<Keys>{{"State:/Network/Interface/eth0/Link"},
                                            {"State:/Network/Interface/wlan0/Link"},
                                            {"State:/Network/Interface/eth0/Link"}}));
    EXPECT_EQ(store.get("State:/Network/Interface/eth0/IPv4")->find("Addresses")->asArray()->front(),
              plist::Value("192.168.1.5"));
    EXPECT_FALSE(store.get("State:/Network/Interface/eth0/Link"));
}

TEST(InMemoryDynamicStore, AReplacementNamesEveryKeyThatCameChangedOrWentOnce) {
    InMemoryDynamicStore store;
    // Filled before the watch exists, so these three keys are not heard as additions.
    store.replace({{"A", plist::Value(1)}, {"B", plist::Value(2)}, {"C", plist::Value(3)}});
    std::vector<Keys> heard;
    store.watch({}, {".*"}, [&](const Keys& keys) { heard.push_back(keys); });
    // A goes, C turns from 3 to 4 and D is new, while B keeps 2 and is left out. All three arrive
    // in one call, in key order.
    store.replace({{"B", plist::Value(2)}, {"C", plist::Value(4)}, {"D", plist::Value(5)}});
    EXPECT_EQ(heard, (std::vector<Keys>{{"A", "C", "D"}}));
}

TEST(InMemoryDynamicStore, AWatchEndedInACallbackIsNotCalledAgain) {
    InMemoryDynamicStore store;
    int first = 0;
    int second = 0;
    DynamicStore::WatchId secondId = 0;
    // Both ids are captured by reference and assigned only once watch returns, so the callback
    // must not run before the first set below.
    DynamicStore::WatchId firstId = store.watch({"K"}, {}, [&](const Keys&) {
        ++first;
        store.unwatch(secondId);  // another watch of the same change
        store.unwatch(firstId);   // itself
    });
    secondId = store.watch({"K"}, {}, [&](const Keys&) { ++second; });
    store.set("K", plist::Value(1));
    store.set("K", plist::Value(2));
    EXPECT_EQ(first, 1);
    // Zero here relies on the first watch being called before the second for the same change; its
    // unwatch must then also hold for a call already due.
    EXPECT_EQ(second, 0);
}

TEST(InMemoryDynamicStore, ABadPatternWatchesNothing) {
    InMemoryDynamicStore store;
    // The group is never closed, so the whole watch is refused with id 0, and even its valid exact
    // key K stays unheard.
    EXPECT_EQ(store.watch({"K"}, {"State:/("}, [](const Keys&) { FAIL(); }), 0u);
    store.set("K", plist::Value(1));
}
