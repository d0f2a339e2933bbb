#pragma once
// The period totals of one SIM: the traffic and SMS of the sessions that
// started in the current billing period and ended after the reset instant,
// home and roaming apart. The running session counts its SMS but not its
// traffic, which the live feed adds.

#include <cstdint>
#include <optional>
#include <vector>

#include "PultaroApp/expenses/ExpenseRecords.h"

namespace expenses {

struct PeriodTotals {
    std::int64_t homeBytes = 0;
    std::int64_t roamingBytes = 0;
    int smsHome = 0;
    int smsRoaming = 0;

    double homeMegabytes() const { return megabytes(homeBytes); }
    double roamingMegabytes() const { return megabytes(roamingBytes); }
};

// Whether the session counts after the reset: a finished session when it
// ended after the reset instant, the running one always, one left without an
// end when its last checkpoint lies after the reset.
bool countsAfterReset(const KVExpenseSession& session, const std::optional<Millis>& reset,
                      std::int64_t runningSessionId);

PeriodTotals periodTotals(const std::vector<KVExpenseSession>& sessions, const PeriodBounds& period,
                          const std::optional<Millis>& reset, std::int64_t runningSessionId);

}  // namespace expenses
