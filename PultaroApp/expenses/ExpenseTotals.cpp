/*
 * Sums sessions into home and roaming figures for one billing period. A session has to pass two
 * tests: its start lies in the period, and it still counts after the last history reset.
 */
#include "PultaroApp/expenses/ExpenseTotals.h"

namespace expenses {

bool countsAfterReset(const KVExpenseSession& session, const std::optional<Millis>& reset,
                      std::int64_t runningSessionId) {
    // Callers pass 0 when no session runs, so id 0 must never match as the running one.
    if (session.id != 0 && session.id == runningSessionId) return true;
    if (!reset) return true;
    // Strictly later: a session that ended exactly at the reset instant drops out.
    const Millis last = session.endDate ? *session.endDate : session.checkpointDate;
    return last > *reset;
}

PeriodTotals periodTotals(const std::vector<KVExpenseSession>& sessions, const PeriodBounds& period,
                          const std::optional<Millis>& reset, std::int64_t runningSessionId) {
    PeriodTotals totals;
    for (const KVExpenseSession& session : sessions) {
        if (!period.contains(session.startDate) || !countsAfterReset(session, reset, runningSessionId)) continue;
        const bool running = session.id != 0 && session.id == runningSessionId;
        const std::int64_t bytes = running ? 0 : session.totalBytes();
        if (session.roaming) {
            totals.roamingBytes += bytes;
            totals.smsRoaming += session.smssent;
        } else {
            totals.homeBytes += bytes;
            totals.smsHome += session.smssent;
        }
    }
    return totals;
}

}  // namespace expenses
