#pragma once
// The SMS usage records the statistics report carries: the user default
// "KVPNSMSHistory", a dictionary of records keyed by their number as text
// (from 1), each with "KVPNID" (the same number), "serviceID" and
// "KVPNTimeStamp" (whole seconds since 1970, times 1000, as text).

#include <chrono>

namespace platform {
class Defaults;
}

namespace expenses {

inline constexpr const char* kSmsHistoryKey = "KVPNSMSHistory";
inline constexpr const char* kSmsReceivedServiceId = "90";
inline constexpr const char* kSmsSentServiceId = "100";

// Adds one record of the service at `when`, numbered after those stored.
void appendSmsUsageRecord(platform::Defaults& defaults, const char* serviceId,
                          std::chrono::system_clock::time_point when);

}  // namespace expenses
