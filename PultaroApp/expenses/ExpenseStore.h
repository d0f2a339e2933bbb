#pragma once
// The accounting records in their SQLite store (configuration "Expenses" of
// the object model "KVTraffic"). Every change is one transaction: it lands
// whole or not at all. Records are found by their exact IMSI, always bound as
// a parameter.

#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "PultaroApp/expenses/ExpenseRecords.h"
#include "platform/objectstore/Database.h"
#include "platform/objectstore/StoreStack.h"
#include "platform/objectstore/Transaction.h"

namespace expenses {

inline const QString kExpensesModelName = QStringLiteral("KVTraffic");

class ExpenseStore {
  public:
    // The tables of the "Expenses" configuration.
    static objectstore::StoreModel model();

    explicit ExpenseStore(objectstore::Database& db) : db_(db) {}

    // The record of exactly this IMSI, with its alerts; nothing when there is
    // none (or for an empty IMSI). A record whose alerts are damaged (missing,
    // doubled, misnamed) is repaired to one "normal" and one "roaming" alert:
    // the first of each name stays, the others go, a missing one is made with
    // `missing`'s amount and switches.
    std::optional<KVExpense> findExpense(const QString& imsi, const KVExpenseAlert& missingNormal,
                                         const KVExpenseAlert& missingRoaming);
    // A new record with its two alerts; nothing when the IMSI is empty or
    // the write fails.
    std::optional<KVExpense> createExpense(const QString& imsi, const QString& billingDay,
                                           const KVExpenseAlert& normal, const KVExpenseAlert& roaming);

    bool setBillingDay(std::int64_t expenseId, const QString& day);
    bool setMbn(std::int64_t expenseId, const QString& number);
    bool setMpn(std::int64_t expenseId, const QString& number);
    bool setResetHistoryDate(std::int64_t expenseId, Millis instant);
    bool updateAlert(const KVExpenseAlert& alert);

    // The record's sessions, oldest start first (without their names, which
    // only describe the creation instant and are never read back). With
    // `since`, only those that started or ended from then on, or are open.
    std::vector<KVExpenseSession> sessions(std::int64_t expenseId, std::optional<Millis> since = std::nullopt);
    // Stores a new session; its id is set.
    bool insertSession(std::int64_t expenseId, KVExpenseSession& session);
    // Stores the session's figures, checkpoint instant and end date at once;
    // the running session's checkpoints need only survive the program's crash.
    bool checkpointSession(const KVExpenseSession& session,
                           objectstore::Durability durability = objectstore::Durability::kPowerLoss);
    // Sessions left open by a run that ended without closing them end at
    // their last checkpoint; answers how many there were (-1 on failure).
    int closeUnfinishedSessions(std::int64_t expenseId);

    const std::string& lastError() const { return db_.lastError(); }
    objectstore::Database& database() { return db_; }

  private:
    std::vector<KVExpenseAlert> alertsOf(std::int64_t expenseId);
    bool insertAlert(std::int64_t expenseId, KVExpenseAlert& alert);
    bool setText(const char* column, std::int64_t expenseId, const QString& value);

    objectstore::Database& db_;
};

}  // namespace expenses
