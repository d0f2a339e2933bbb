#pragma once
// The accounting model: per SIM (found by its exact IMSI) one expense record
// with its billing day, its home and roaming limits and alert switches, and
// its sessions, one per WWAN connection and one per SMS sent. The manager
// settles the billing day, computes the period totals, opens a session when
// a WWAN connection comes up, feeds it from the data session's counters
// (with checkpoints, see ExpenseSessionRecorder) and closes it when the
// connection ends. It keeps its records in the object store's "Expenses"
// configuration, which it registers when the shared store is about to be
// built ("KVCoreDataManangerWillConfigureNotification").
//
// Without its store (a store that cannot be opened) the accounting is off:
// nothing is loaded, counted or written, and the shared store has told the
// user. Amounts are megabytes; traffic is kept in bytes. Main thread only.

#include <QDate>
#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "PultaroApp/expenses/ExpenseRecords.h"
#include "PultaroApp/expenses/ExpenseSessionRecorder.h"
#include "PultaroApp/expenses/ExpenseStore.h"
#include "PultaroApp/expenses/ExpenseTotals.h"
#include "PultaroApp/expenses/KVExpensesNotifications.h"
#include "PultaroApp/foundation/errors/Error.h"
#include "PultaroApp/modem/contracts/KVWWANDeviceNotifications.h"
#include "PultaroApp/sms/contracts/SMSNotifications.h"

class KVCoreDataManager;
class KVExpensesDevices;
class KVRegionalQueries;
class PNHistoricController;

namespace platform {
class Defaults;
class NotificationCenter;
class Scheduler;
}  // namespace platform

namespace pn {
inline const QString kExpensesStoreConfiguration = QStringLiteral("Expenses");
}  // namespace pn

// The settled billing day: the day as text and "fixed" or "custom".
struct billingdayData {
    QString billingdayString;
    QString typeofbilling;
};

// The limits and switches copied into the open session, and the period
// totals (MB) before it, which the usage alerts read.
struct KVSessionAlertSettings {
    double expenseAlertAmount = 0;
    double expenseAlertAmountRoaming = 0;
    expenses::AlertSwitches home;
    expenses::AlertSwitches roaming;
    double acumulate = 0;
    double acumulateRoaming = 0;
};

class KVExpensesManager final : public QObject {
    Q_OBJECT
  public:
    struct Services {
        platform::NotificationCenter& notifications;
        platform::Defaults& defaults;
        platform::Scheduler& scheduler;
        const KVRegionalQueries& regional;
        KVCoreDataManager& coreDataManager;
        KVExpensesDevices* devices = nullptr;
        // A failed write of the store, to present to the user.
        std::function<void(const Error&)> presentError = {};
        // The installed application's file; its date is the UK billing day.
        QString installationPath = {};
    };

    explicit KVExpensesManager(Services services, QObject* parent = nullptr);
    ~KVExpensesManager() override;

    void setHistoricController(PNHistoricController* history) { historyController_ = history; }
    PNHistoricController* historyController() const { return historyController_; }

    // The store is open and the accounting works.
    bool isAvailable();
    // The installed application file's modification date; none without the file.
    std::optional<QDate> installationDate() const;

    // ---- Records ----
    QString getImsi();
    void loadOnlyExpensesWithoutCreate();
    void loadOnlyExpenses();
    void loadExpenses(const QString& imsi, const QString& billingDay, bool history);
    const expenses::KVExpense* actualexpense() const { return actual_ ? &*actual_ : nullptr; }
    const std::vector<expenses::KVExpenseSession>& expenseSessions() const { return sessions_; }

    // ---- Connection life ----
    void crearNuevaSesionExpenseTrasConnect();
    // The running session's figures so far (bytes since it opened).
    void feedSessionTraffic(std::int64_t bytesReceived, std::int64_t bytesSent);
    // Stores the running session's figures when a checkpoint is due.
    void checkpointIfDue();
    // The roaming state of the running connection changed: its session ends
    // and one with the new state takes what follows.
    void roamingChanged(bool roaming);
    void procesarDidDisconnect();
    void darAltaAlertas();
    const expenses::KVExpenseSession* actualexpenseSession() const {
        return recorder_ ? recorder_->session() : nullptr;
    }
    const std::optional<KVSessionAlertSettings>& sessionAlerts() const { return sessionAlerts_; }
    bool roaming() const { return roaming_; }
    void deviceRegistered();

    // ---- SMS ----
    void smsPduSent();

    // ---- Limits and switches ----
    bool relativeSwitch(bool roamingAlert, int level) const;
    void changeRelativeCheckBox(bool roamingAlert, int level, bool on);
    void changeAmountNormalNoTranslation(double megabytes);
    void changeAmountRoamingNoTranslation(double megabytes);
    void changeAmountNormal(int index);
    void changeAmountRoaming(int index);
    void changePercentageNormal(double value);
    void changePercentageRoaming(double value);
    // The amounts the pop-up indexes stand for (tables by region).
    double amountForNormalIndex(int index) const;
    double amountForRoamingIndex(int index) const;

    // ---- Totals (MB) ----
    // The home total of the period, with the running home session's traffic
    // beyond the offsets.
    double getTotalTraffic() const;
    double getTotalTrafficRoaming() const;
    int getsmssent() const { return totals_.smsHome; }
    int getsmssentroaming() const { return totals_.smsRoaming; }
    int getAmountAlert() const;
    const expenses::PeriodTotals& periodTotals() const { return totals_; }
    double totalOffset() const { return sessionBytesReceOffset_ + sessionBytesSendOffest_; }
    void setSessionBytesSendOffest(double megabytes) { sessionBytesSendOffest_ = megabytes; }
    void setSessionBytesReceOffset(double megabytes) { sessionBytesReceOffset_ = megabytes; }
    // Recomputes the period totals (and the history) from the sessions.
    void calculateexpenses();

    // ---- Billing day ----
    billingdayData loadBillingDay();
    std::optional<QString> regionalBillingday() const;
    void setTheBillingday(int day);
    void setResetHistory();
    // The SIM's own broadband number and the user's mobile number, stored on the record.
    void setmbnValue(const QString& number);
    void setmpnValue(const QString& number);
    static QString ordinalString(const QString& dayText);
    void readAlertsFromRegionalInfo();
    QString myalertdefault() const { return myalertdefault_; }
    QString myalertdefaultRoaming() const { return myalertdefaultRoaming_; }

  signals:
    // The running session's figures or the totals changed.
    void trafficChanged();
    // The traffic crossed a 0.15 MB step.
    void historyStep();
    // The running connection went on into a new billing period: its session
    // was split at the period's start.
    void periodBegan();

  private:
    void registerForNotifications();
    objectstore::Database* database();
    expenses::ExpenseStore* store();
    void loadRecord(const QString& imsi, bool create, const QString& billingDay);
    // A new alert with the region's default amount and switches.
    expenses::KVExpenseAlert regionalAlert(bool roamingAlert) const;
    std::optional<expenses::KVExpense> createNewKVExpense(const QString& imsi, const QString& billingDay);
    QString rememberedImsi() const;
    bool rememberedIsPrepaid() const;
    QString subzone() const;
    std::optional<QString> installationDay() const;
    expenses::Millis now() const;
    // Tells the user that a step (a key of the strings table) could not be
    // stored; `when` adds to the log what led to it.
    void saveFailed(const QString& stepKey, const char* when = nullptr);
    void checkpointFailed();
    void updateAlert(expenses::KVExpenseAlert& alert);
    expenses::KVExpenseAlert& alert(bool roamingAlert);
    void post(const QString& name);
    void refreshHistory();
    int billingDay() const;
    void splitRunningSessionAtPeriodStart();
    bool restartRunningSession(expenses::Millis instant, bool roaming, const char* why);

    Services services_;
    PNHistoricController* historyController_ = nullptr;
    std::unique_ptr<expenses::ExpenseStore> store_;
    std::unique_ptr<expenses::ExpenseSessionRecorder> recorder_;
    std::optional<expenses::KVExpense> actual_;
    std::vector<expenses::KVExpenseSession> sessions_;
    expenses::PeriodTotals totals_;
    std::optional<KVSessionAlertSettings> sessionAlerts_;
    billingdayData thebillingdayData_;
    QString myalertdefault_ = QStringLiteral("-1");
    QString myalertdefaultRoaming_ = QStringLiteral("-1");
    bool roaming_ = false;
    bool checkpointFailureShown_ = false;
    double sessionBytesSendOffest_ = 0;
    double sessionBytesReceOffset_ = 0;
    // The running connection's bytes that a reset took out of the count.
    std::int64_t feedBaselineReceived_ = 0;
    std::int64_t feedBaselineSent_ = 0;
};
