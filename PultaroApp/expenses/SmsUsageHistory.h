#pragma once
// The SMS usage records the statistics report carries: the user default
// "KVPNSMSHistory", a dictionary of records keyed by their number as text
// (from 1), each with "KVPNID" (the same number), "serviceID" and
// "KVPNTimeStamp" (whole seconds since 1970, times 1000, as text).

#include <chrono>
#include <cstddef>

namespace platform {
class Defaults;
}

namespace expenses {

inline constexpr const char* kSmsHistoryKey = "KVPNSMSHistory";
inline constexpr const char* kSmsReceivedServiceId = "90";
inline constexpr const char* kSmsSentServiceId = "100";

// The records wait for the next statistics report, which empties them.
// Without reports (none sent, never online) they would grow without end, and
// the settings file with them until it could no longer be written: at this
// many the oldest go, and those kept are numbered again from 1.
inline constexpr std::size_t kSmsHistoryLimit = 10000;

// Adds one record of the service at `when`, numbered after those stored.
void appendSmsUsageRecord(platform::Defaults& defaults, const char* serviceId,
                          std::chrono::system_clock::time_point when);

}  // namespace expenses
