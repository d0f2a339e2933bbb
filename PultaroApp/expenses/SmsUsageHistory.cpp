#include "PultaroApp/expenses/SmsUsageHistory.h"

#include <cstdint>
#include <string>

#include "platform/defaults/Defaults.h"

namespace expenses {

void appendSmsUsageRecord(platform::Defaults& defaults, const char* serviceId,
                          std::chrono::system_clock::time_point when) {
    plist::Dictionary history = defaults.dictionary(kSmsHistoryKey).value_or(plist::Dictionary{});
    const std::string number = std::to_string(history.size() + 1);
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(when.time_since_epoch());
    history[number] = plist::Dictionary{{"KVPNID", number},
                                        {"serviceID", serviceId},
                                        {"KVPNTimeStamp", std::to_string(std::int64_t(seconds.count()) * 1000)}};
    defaults.set(kSmsHistoryKey, std::move(history));
}

}  // namespace expenses
