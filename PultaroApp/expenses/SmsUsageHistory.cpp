/*
 * Adds one record of a service and a time to a numbered dictionary in the defaults, dropping the
 * oldest records once the limit is reached. PNStatisticsController empties that dictionary after
 * reporting it, and numbering then starts again at 1.
 */
#include "PultaroApp/expenses/SmsUsageHistory.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/defaults/Defaults.h"

namespace expenses {

namespace {

// A record's number; a key that is not one counts as the oldest.
std::int64_t recordNumber(const std::string& key) {
    std::int64_t number = 0;
    const auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), number);
    // The whole key has to be digits: "12x" parses as 12 but stops early, so it gives 0.
    return error == std::errc() && end == key.data() + key.size() ? number : 0;
}

// The newest `keep` records, numbered again from 1 in their order.
plist::Dictionary newestRecords(plist::Dictionary history, std::size_t keep) {
    std::vector<std::pair<std::int64_t, plist::Value*>> ordered;
    ordered.reserve(history.size());
    for (auto& [key, record] : history) ordered.emplace_back(recordNumber(key), &record);
    // Sorted by number because text order would put "10" before "2". Equal numbers keep their
    // dictionary order.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    plist::Dictionary kept;
    std::int64_t number = 0;
    for (auto it = ordered.end() - std::ptrdiff_t(std::min(keep, ordered.size())); it != ordered.end(); ++it) {
        const std::string key = std::to_string(++number);
        it->second->set("KVPNID", key);
        kept.emplace(key, std::move(*it->second));
    }
    return kept;
}

}  // namespace

void appendSmsUsageRecord(platform::Defaults& defaults, const char* serviceId,
                          std::chrono::system_clock::time_point when) {
    plist::Dictionary history = defaults.dictionary(kSmsHistoryKey).value_or(plist::Dictionary{});
    // Trimming to one below the limit leaves room for the new record. The kept ones are renumbered
    // from 1 without gaps, so size + 1 is a free key.
    if (history.size() >= kSmsHistoryLimit) history = newestRecords(std::move(history), kSmsHistoryLimit - 1);
    const std::string number = std::to_string(history.size() + 1);
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(when.time_since_epoch());
    history[number] = plist::Dictionary{{"KVPNID", number},
                                        {"serviceID", serviceId},
                                        {"KVPNTimeStamp", std::to_string(std::int64_t(seconds.count()) * 1000)}};
    defaults.set(kSmsHistoryKey, std::move(history));
}

}  // namespace expenses
