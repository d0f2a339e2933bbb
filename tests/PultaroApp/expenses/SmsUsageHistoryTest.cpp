// The SMS usage records kept for the statistics report: bounded, and
// numbered so that the next record never takes the place of another.

#include <gtest/gtest.h>

#include <string>

#include "PultaroApp/expenses/SmsUsageHistory.h"
#include "platform/defaults/Defaults.h"

namespace {

// The number doubles as the time stamp with three zeros added, so record "2" carries "2000".
// Renumbering leaves the stamp alone, which is how a test can tell afterwards which record an
// entry used to be.
plist::Value record(const std::string& number, const char* service) {
    return plist::Dictionary{{"KVPNID", number}, {"serviceID", service}, {"KVPNTimeStamp", number + "000"}};
}

TEST(SmsUsageHistory, AtTheLimitTheOldestGoAndTheRestAreNumberedAgainFromOne) {
    platform::Defaults defaults = platform::Defaults::inMemory();
    plist::Dictionary full;
    // Fills the history exactly to the limit, so that a single append forces one record out. Odd
    // numbers get service "90" and even ones "100".
    for (std::size_t n = 1; n <= expenses::kSmsHistoryLimit; ++n)
        full.emplace(std::to_string(n), record(std::to_string(n), n % 2 ? "90" : "100"));
    defaults.set(expenses::kSmsHistoryKey, full);

    expenses::appendSmsUsageRecord(defaults, expenses::kSmsSentServiceId,
                                   std::chrono::system_clock::time_point(std::chrono::seconds(1765000123)));
    const auto history = defaults.dictionary(expenses::kSmsHistoryKey);
    ASSERT_TRUE(history);
    ASSERT_EQ(history->size(), expenses::kSmsHistoryLimit);
    // Record 1 went; 2 is now 1, in numeric (not text) order, and the new one is the last.
    const plist::Value& first = history->at("1");
    EXPECT_EQ(*first.find("KVPNID")->asString(), "1");
    EXPECT_EQ(*first.find("KVPNTimeStamp")->asString(), "2000");
    // Text order would put "10" before "2" and mix up the neighbours. Here the former record
    // 10000, with stamp "10000" plus "000", has to be found at 9999.
    EXPECT_EQ(*history->at("9999").find("KVPNTimeStamp")->asString(), "10000000");
    const plist::Value& newest = history->at(std::to_string(expenses::kSmsHistoryLimit));
    EXPECT_EQ(*newest.find("KVPNID")->asString(), std::to_string(expenses::kSmsHistoryLimit));
    EXPECT_EQ(*newest.find("serviceID")->asString(), "100");
    // The time is stored in milliseconds: 1765000123 s becomes "1765000123000".
    EXPECT_EQ(*newest.find("KVPNTimeStamp")->asString(), "1765000123000");
}

// Two records are stored, so the new one takes number 3 and nothing is renumbered. Its time of 5 s
// is kept as 5000 ms.
TEST(SmsUsageHistory, BelowTheLimitRecordsAreKeptAsStored) {
    platform::Defaults defaults = platform::Defaults::inMemory();
    defaults.set(expenses::kSmsHistoryKey, plist::Dictionary{{"1", record("1", "90")}, {"2", record("2", "100")}});
    expenses::appendSmsUsageRecord(defaults, expenses::kSmsReceivedServiceId,
                                   std::chrono::system_clock::time_point(std::chrono::seconds(5)));
    const auto history = defaults.dictionary(expenses::kSmsHistoryKey);
    ASSERT_EQ(history->size(), 3u);
    EXPECT_EQ(history->at("2"), record("2", "100"));
    EXPECT_EQ(*history->at("3").find("KVPNTimeStamp")->asString(), "5000");
}

}  // namespace
