#pragma once
// The accounting records of one SIM as the store keeps them: the expense
// record, its two limit alerts and its sessions (one per connection, one per
// SMS). Traffic is counted in bytes, as 64-bit integers; megabytes are derived.

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "PultaroApp/expenses/ExpenseCalendar.h"
#include "PultaroApp/foundation/strings/TrafficText.h"

namespace expenses {

inline const QString kNormalAlertName = QStringLiteral("normal");
inline const QString kRoamingAlertName = QStringLiteral("roaming");

inline double megabytes(std::int64_t bytes) { return static_cast<double>(bytes) / pn::kBytesPerMegabyte; }

// The four thresholds of an alert, in percent of its amount.
inline constexpr int kAlertLevels[] = {50, 75, 90, 100};

struct AlertSwitches {
    bool percent100 = false;
    bool percent90 = false;
    bool percent75 = false;
    bool percent50 = false;

    bool any() const { return percent100 || percent90 || percent75 || percent50; }
    // The switch of one level (50, 75, 90 or 100); false for any other.
    bool at(int level) const;
    void set(int level, bool on);
};

struct KVExpenseAlert {
    std::int64_t id = 0;
    QString name;           // kNormalAlertName or kRoamingAlertName
    double amount = -1;     // limit in MB; 0 or less means none
    double percent = 0;     // the user's relative limit, in percent
    AlertSwitches switches;
    std::int64_t absoluteLimitNotifiedNumber = 0;

    bool hasLimit() const { return amount > 0; }
};

struct KVExpenseSession {
    std::int64_t id = 0;
    QString name;
    Millis startDate = 0;
    std::optional<Millis> endDate;  // none while the connection runs
    Millis checkpointDate = 0;      // when its figures were last stored
    bool roaming = false;
    std::int64_t bytesSent = 0;
    std::int64_t bytesReceived = 0;
    int smssent = 0;

    std::int64_t totalBytes() const { return bytesSent + bytesReceived; }
    double totalTraffic() const { return megabytes(totalBytes()); }
};

struct KVExpense {
    std::int64_t id = 0;
    QString imsi;
    QString mbn;
    QString mpn;
    QString thebillingday;
    // Traffic that ended at or before this instant is not counted; none: count all.
    std::optional<Millis> resetHistoryDate;
    KVExpenseAlert normalAlert;
    KVExpenseAlert roamingAlert;
};

}  // namespace expenses
