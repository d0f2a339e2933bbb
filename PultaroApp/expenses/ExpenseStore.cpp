/*
 * Reads and writes the accounting tables with prepared statements. Alert and session rows belong
 * to an expense row through their `expense` column, and findExpense and createExpense return a
 * record with one alert of each name. Changes that take several statements run in one transaction,
 * which an early return leaves uncommitted. Inserts write the new row id back into the caller's
 * struct, and later updates find the row by that id.
 */
#include "PultaroApp/expenses/ExpenseStore.h"

#include <algorithm>

#include "platform/objectstore/Transaction.h"

namespace expenses {

namespace {

std::string utf8(const QString& text) { return text.toStdString(); }
// A NULL column reads as empty text, so a billing day that was never set comes back empty.
QString fromColumn(const objectstore::Statement& st, int column) {
    return QString::fromStdString(st.text(column).value_or(std::string()));
}

// The IMSI index is not unique, so the schema itself doesn't prevent two records for one SIM. A
// session without an endDate is still running. The two session indexes serve the lookups by start
// and by end in sessions(), which names session_end in its SQL; renaming that index would break
// the query.
constexpr const char* kSchema = R"(
CREATE TABLE expense (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  imsi TEXT NOT NULL,
  mbn TEXT NOT NULL DEFAULT '',
  mpn TEXT NOT NULL DEFAULT '',
  thebillingday TEXT,
  resetHistoryDate INTEGER
);
CREATE INDEX expense_imsi ON expense(imsi);
CREATE TABLE alert (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  expense INTEGER NOT NULL REFERENCES expense(id),
  name TEXT NOT NULL,
  amount REAL NOT NULL,
  percent REAL NOT NULL DEFAULT 0,
  percent100 INTEGER NOT NULL DEFAULT 0,
  percent90 INTEGER NOT NULL DEFAULT 0,
  percent75 INTEGER NOT NULL DEFAULT 0,
  percent50 INTEGER NOT NULL DEFAULT 0,
  absoluteLimitNotifiedNumber INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX alert_expense ON alert(expense);
CREATE TABLE session (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  expense INTEGER NOT NULL REFERENCES expense(id),
  name TEXT NOT NULL DEFAULT '',
  startDate INTEGER NOT NULL,
  endDate INTEGER,
  checkpointDate INTEGER NOT NULL,
  roaming INTEGER NOT NULL DEFAULT 0,
  bytesSent INTEGER NOT NULL DEFAULT 0,
  bytesReceived INTEGER NOT NULL DEFAULT 0,
  smssent INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX session_expense ON session(expense, startDate);
CREATE INDEX session_end ON session(expense, endDate);
)";

}  // namespace

objectstore::StoreModel ExpenseStore::model() {
    return {kExpensesModelName.toStdString(), 1, [](objectstore::Database& db, int fromVersion, std::string& error) {
                // Version 0 is a store without tables and gets the whole schema. Any other version
                // is accepted as it is, so a change to kSchema alone doesn't reach stores that
                // already exist.
                if (fromVersion == 0 && !db.execute(kSchema)) {
                    error = db.lastError();
                    return false;
                }
                return true;
            }};
}

// The order by id matters to findExpense, which keeps the first alert of each name and so the
// oldest row.
std::vector<KVExpenseAlert> ExpenseStore::alertsOf(std::int64_t expenseId) {
    std::vector<KVExpenseAlert> alerts;
    auto st = db_.prepare(
        "SELECT id, name, amount, percent, percent100, percent90, percent75, percent50, "
        "absoluteLimitNotifiedNumber FROM alert WHERE expense = ?1 ORDER BY id");
    st.bind(1, expenseId);
    while (st.step() == objectstore::Statement::Step::Row) {
        KVExpenseAlert alert;
        alert.id = st.integer(0);
        alert.name = fromColumn(st, 1);
        alert.amount = st.real(2);
        alert.percent = st.real(3);
        // The values fill AlertSwitches in the order of its fields, from 100 down to 50, so the
        // column list and the struct must keep the same order. Only a stored 1 counts as on.
        alert.switches = {st.integer(4) == 1, st.integer(5) == 1, st.integer(6) == 1, st.integer(7) == 1};
        alert.absoluteLimitNotifiedNumber = st.integer(8);
        alerts.push_back(alert);
    }
    return alerts;
}

bool ExpenseStore::insertAlert(std::int64_t expenseId, KVExpenseAlert& alert) {
    auto st = db_.prepare(
        "INSERT INTO alert (expense, name, amount, percent, percent100, percent90, percent75, percent50, "
        "absoluteLimitNotifiedNumber) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
    st.bind(1, expenseId)
        .bind(2, utf8(alert.name))
        .bind(3, alert.amount)
        .bind(4, alert.percent)
        .bind(5, alert.switches.percent100 ? 1 : 0)
        .bind(6, alert.switches.percent90 ? 1 : 0)
        .bind(7, alert.switches.percent75 ? 1 : 0)
        .bind(8, alert.switches.percent50 ? 1 : 0)
        .bind(9, alert.absoluteLimitNotifiedNumber);
    if (!st.run()) return false;
    // Read straight after the insert, before another one on this connection replaces it.
    alert.id = db_.lastInsertRowId();
    return true;
}

std::optional<KVExpense> ExpenseStore::findExpense(const QString& imsi, const KVExpenseAlert& missingNormal,
                                                   const KVExpenseAlert& missingRoaming) {
    if (imsi.isEmpty()) return std::nullopt;
    // If several records share the IMSI, the one with the lowest id is used every time.
    auto st = db_.prepare(
        "SELECT id, imsi, mbn, mpn, thebillingday, resetHistoryDate FROM expense WHERE imsi = ?1 ORDER BY id LIMIT 1");
    st.bind(1, utf8(imsi));
    if (st.step() != objectstore::Statement::Step::Row) return std::nullopt;
    KVExpense expense;
    expense.id = st.integer(0);
    expense.imsi = fromColumn(st, 1);
    expense.mbn = fromColumn(st, 2);
    expense.mpn = fromColumn(st, 3);
    expense.thebillingday = fromColumn(st, 4);
    // NULL has to stay "none": an instant of 0 would be a real date in 1970.
    if (!st.isNull(5)) expense.resetHistoryDate = st.integer(5);

    std::optional<KVExpenseAlert> normal;
    std::optional<KVExpenseAlert> roaming;
    std::vector<std::int64_t> extra;
    // Sorts the alerts into the two wanted and the rest. With rows 1 "normal", 2 "roaming" and 3
    // "normal", row 3 lands in `extra`, as does a row with an unknown name.
    for (const KVExpenseAlert& alert : alertsOf(expense.id)) {
        if (alert.name == kNormalAlertName && !normal) {
            normal = alert;
        } else if (alert.name == kRoamingAlertName && !roaming) {
            roaming = alert;
        } else {
            extra.push_back(alert.id);
        }
    }
    // A record that already has just its two alerts skips the transaction, so the usual lookup
    // only reads. Otherwise the surplus rows are deleted and the missing ones added together, and
    // any failure gives no record at all.
    if (!normal || !roaming || !extra.empty()) {
        objectstore::Transaction tx(db_);
        if (!tx.active()) return std::nullopt;
        for (std::int64_t id : extra) {
            auto remove = db_.prepare("DELETE FROM alert WHERE id = ?1");
            remove.bind(1, id);
            if (!remove.run()) return std::nullopt;
        }
        if (!normal) {
            normal = missingNormal;
            // The name is set here, whatever the caller's default carries, because the next lookup
            // recognises the alert by it.
            normal->name = kNormalAlertName;
            if (!insertAlert(expense.id, *normal)) return std::nullopt;
        }
        if (!roaming) {
            roaming = missingRoaming;
            roaming->name = kRoamingAlertName;
            if (!insertAlert(expense.id, *roaming)) return std::nullopt;
        }
        if (!tx.commit()) return std::nullopt;
    }
    // Both are set by now: found above, or inserted in the repair.
    expense.normalAlert = *normal;
    expense.roamingAlert = *roaming;
    return expense;
}

// Doesn't look for an existing record. A second call for the same IMSI adds another row, which
// findExpense then passes over in favour of the first.
std::optional<KVExpense> ExpenseStore::createExpense(const QString& imsi, const QString& billingDay,
                                                     const KVExpenseAlert& normal, const KVExpenseAlert& roaming) {
    if (imsi.isEmpty()) return std::nullopt;
    objectstore::Transaction tx(db_);
    if (!tx.active()) return std::nullopt;
    auto st = db_.prepare("INSERT INTO expense (imsi, thebillingday) VALUES (?1, ?2)");
    st.bind(1, utf8(imsi));
    // A null string is stored as NULL and an empty one as empty text; fromColumn reads both back
    // as empty.
    if (billingDay.isNull())
        st.bindNull(2);
    else
        st.bind(2, utf8(billingDay));
    if (!st.run()) return std::nullopt;
    KVExpense expense;
    // Must be read before the alerts are inserted, since their rows change the last row id.
    expense.id = db_.lastInsertRowId();
    expense.imsi = imsi;
    expense.thebillingday = billingDay;
    expense.normalAlert = normal;
    expense.normalAlert.name = kNormalAlertName;
    expense.roamingAlert = roaming;
    expense.roamingAlert.name = kRoamingAlertName;
    // The record and its alerts are committed together, so findExpense doesn't meet a half-made
    // record from here.
    if (!insertAlert(expense.id, expense.normalAlert) || !insertAlert(expense.id, expense.roamingAlert))
        return std::nullopt;
    if (!tx.commit()) return std::nullopt;
    return expense;
}

// A column name can't be bound as a parameter, so it is joined into the SQL. Pass only fixed names
// from this class, as the three setters below do; the value itself is bound.
bool ExpenseStore::setText(const char* column, std::int64_t expenseId, const QString& value) {
    auto st = db_.prepare(std::string("UPDATE expense SET ") + column + " = ?1 WHERE id = ?2");
    st.bind(1, utf8(value)).bind(2, expenseId);
    return st.run();
}

bool ExpenseStore::setBillingDay(std::int64_t expenseId, const QString& day) {
    return setText("thebillingday", expenseId, day);
}
bool ExpenseStore::setMbn(std::int64_t expenseId, const QString& number) { return setText("mbn", expenseId, number); }
bool ExpenseStore::setMpn(std::int64_t expenseId, const QString& number) { return setText("mpn", expenseId, number); }

// Only the mark on the record changes; the session rows from before it stay in the table.
bool ExpenseStore::setResetHistoryDate(std::int64_t expenseId, Millis instant) {
    auto st = db_.prepare("UPDATE expense SET resetHistoryDate = ?1 WHERE id = ?2");
    st.bind(1, instant).bind(2, expenseId);
    return st.run();
}

// The row is found by the alert's id alone, so the alert must come from findExpense or
// createExpense. Its name and its expense are not written.
bool ExpenseStore::updateAlert(const KVExpenseAlert& alert) {
    auto st = db_.prepare(
        "UPDATE alert SET amount = ?1, percent = ?2, percent100 = ?3, percent90 = ?4, percent75 = ?5, "
        "percent50 = ?6, absoluteLimitNotifiedNumber = ?7 WHERE id = ?8");
    st.bind(1, alert.amount)
        .bind(2, alert.percent)
        .bind(3, alert.switches.percent100 ? 1 : 0)
        .bind(4, alert.switches.percent90 ? 1 : 0)
        .bind(5, alert.switches.percent75 ? 1 : 0)
        .bind(6, alert.switches.percent50 ? 1 : 0)
        .bind(7, alert.absoluteLimitNotifiedNumber)
        .bind(8, alert.id);
    return st.run();
}

// With `since`, the query joins three parts that can't overlap: sessions started at or after it,
// those started earlier but ended at or after it, and those started earlier and still running.
// UNION ALL therefore gives no duplicates. For since = 1000, a session from 900 to 1000 is
// included and one from 900 to 999 is not.
std::vector<KVExpenseSession> ExpenseStore::sessions(std::int64_t expenseId, std::optional<Millis> since) {
    std::vector<KVExpenseSession> sessions;
    sessions.reserve(1024);
    // The order of these columns fixes the numbers used in the loop below. The name isn't among
    // them, so it stays empty in the result. In the query for all sessions, the plus sign before
    // `expense` keeps SQLite from using an index for that condition.
    const char* const columns =
        "SELECT id, startDate, endDate, checkpointDate, roaming, bytesSent, bytesReceived, smssent FROM session ";
    // All of them in one pass in key order; the recent ones through the
    // indexes on the start and the end.
    auto st = db_.prepare(
        since ? std::string(columns) + "WHERE expense = ?1 AND startDate >= ?2 UNION ALL " + columns +
                    "INDEXED BY session_end WHERE expense = ?1 AND endDate >= ?2 AND startDate < ?2 UNION ALL " +
                    columns + "INDEXED BY session_end WHERE expense = ?1 AND endDate IS NULL AND startDate < ?2"
              : std::string(columns) + "WHERE +expense = ?1");
    // The numbered parameters are shared by all parts of the union, so each is bound once. The
    // query without `since` has no second parameter.
    st.bind(1, expenseId);
    if (since) st.bind(2, *since);
    while (st.step() == objectstore::Statement::Step::Row) {
        KVExpenseSession session;
        session.id = st.integer(0);
        session.startDate = st.integer(1);
        // No end date means that the session was never closed, which differs from an end at 0.
        if (!st.isNull(2)) session.endDate = st.integer(2);
        session.checkpointDate = st.integer(3);
        session.roaming = st.integer(4) != 0;
        // Figures are never negative, whatever a damaged row holds.
        session.bytesSent = std::max<std::int64_t>(0, st.integer(5));
        session.bytesReceived = std::max<std::int64_t>(0, st.integer(6));
        session.smssent = static_cast<int>(std::max<std::int64_t>(0, st.integer(7)));
        sessions.push_back(session);
    }
    // Neither query asks for an order, and the union's parts follow one another, so the start
    // order is made here. Sessions with equal starts keep the order in which they were read.
    std::stable_sort(sessions.begin(), sessions.end(),
                     [](const KVExpenseSession& a, const KVExpenseSession& b) { return a.startDate < b.startDate; });
    return sessions;
}

bool ExpenseStore::insertSession(std::int64_t expenseId, KVExpenseSession& session) {
    auto st = db_.prepare(
        "INSERT INTO session (expense, name, startDate, endDate, checkpointDate, roaming, bytesSent, "
        "bytesReceived, smssent) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
    st.bind(1, expenseId).bind(2, utf8(session.name)).bind(3, session.startDate);
    // A session that is just opening has no end, and the NULL stored for it is what
    // closeUnfinishedSessions looks for.
    if (session.endDate)
        st.bind(4, *session.endDate);
    else
        st.bindNull(4);
    st.bind(5, session.checkpointDate)
        .bind(6, session.roaming ? 1 : 0)
        .bind(7, session.bytesSent)
        .bind(8, session.bytesReceived)
        .bind(9, session.smssent);
    if (!st.run()) return false;
    // checkpointSession finds the row by this id, so a caller that copies the session must do so
    // after the insert.
    session.id = db_.lastInsertRowId();
    return true;
}

// Overwrites the row with the session's totals so far, so repeating a checkpoint doesn't count
// traffic twice. Start, name, roaming flag and SMS count are left as they were inserted.
bool ExpenseStore::checkpointSession(const KVExpenseSession& session, objectstore::Durability durability) {
    // The single update is wrapped in a transaction so that it carries the caller's durability:
    // the recorder asks for kProgramCrash while the session runs and takes the default at its
    // close.
    objectstore::Transaction tx(db_, durability);
    if (!tx.active()) return false;
    auto st = db_.prepare(
        "UPDATE session SET bytesSent = ?1, bytesReceived = ?2, checkpointDate = ?3, endDate = ?4 WHERE id = ?5");
    st.bind(1, session.bytesSent).bind(2, session.bytesReceived).bind(3, session.checkpointDate);
    // Without an end date NULL is written again, so a running checkpoint leaves the session open;
    // the closing call sets both dates to the same instant.
    if (session.endDate)
        st.bind(4, *session.endDate);
    else
        st.bindNull(4);
    st.bind(5, session.id);
    if (!st.run()) return false;
    return tx.commit();
}

// Returns how many sessions were closed, 0 when none was open, and -1 on failure. It closes every
// open session of the record, a running one included, so it belongs before the recorder opens a
// new one.
int ExpenseStore::closeUnfinishedSessions(std::int64_t expenseId) {
    // Reading first spares the write (and its sync) when there is nothing to close.
    auto any = db_.prepare("SELECT EXISTS (SELECT 1 FROM session WHERE expense = ?1 AND endDate IS NULL)");
    any.bind(1, expenseId);
    if (any.step() != objectstore::Statement::Step::Row) return -1;
    if (any.integer(0) == 0) return 0;
    // The last checkpoint is the latest moment for which figures are stored. A session started at
    // 1000 and last checkpointed at 31000 gets the end 31000, however much later this runs.
    auto st = db_.prepare("UPDATE session SET endDate = checkpointDate WHERE expense = ?1 AND endDate IS NULL");
    st.bind(1, expenseId);
    if (!st.run()) return -1;
    // Counts the rows of the update just run, so no other write may come between the two.
    return db_.changes();
}

}  // namespace expenses
