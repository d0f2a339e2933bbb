/*
 * Keeps the accounting of one SIM at a time: its record, its sessions in memory, the recorder of
 * the running session and the period totals. A connection loads or creates the record and opens a
 * session, the feed passes counters to the recorder, and a disconnect closes the session. Totals
 * are summed from the sessions in memory, and the running session's traffic is added when a figure
 * is read. A period start, a roaming change or a reset splits a running connection into two
 * sessions. Changed settings are set in memory first and then stored; a failed write is reported
 * and the value in memory stays.
 */
#include "PultaroApp/expenses/KVExpensesManager.h"

#include <QDateTime>
#include <QFileInfo>
#include <cmath>

#include "PultaroApp/connection/devices/KVNetworkDevice.h"
#include "PultaroApp/expenses/ExpenseCalendar.h"
#include "PultaroApp/expenses/KVExpensesDevices.h"
#include "PultaroApp/expenses/PNHistoricController.h"
#include "PultaroApp/expenses/SmsUsageHistory.h"
#include "PultaroApp/foundation/strings/LocalizedFormat.h"
#include "PultaroApp/foundation/strings/StringsTables.h"
#include "PultaroApp/regional/KVRegionalQueries.h"
#include "PultaroApp/regional/profiles/KVCoreDataManager.h"
#include "logcore/LCLogMacros.h"
#include "platform/defaults/Defaults.h"
#include "platform/notifications/NotificationCenter.h"
#include "platform/scheduler/Scheduler.h"

using namespace expenses;

namespace {
const char* const kBillingDayKey = "billing_day";
const char* const kBillingDayUKKey = "billing_dayUK";
const char* const kPayAndGoKey = "billing_is_pay_and_go";
// The last IMSI the modem gave, kept in the defaults so that its record can be found while there
// is no modem or the SIM has not answered.
const char* const kLastImsiKey = "ultimaIMSIRegistrado";
const char* const kLastImsiPrepaidKey = "ultimaIMSIRegistradoisPrePay";

// An absent value becomes a null string, which callers see as an empty one.
QString fromStd(const std::optional<std::string>& text) {
    return text ? QString::fromStdString(*text) : QString();
}
}  // namespace

KVExpensesManager::KVExpensesManager(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {
    registerForNotifications();
}

// The observers hold `this`, so they have to be gone before the object is.
KVExpensesManager::~KVExpensesManager() { services_.notifications.removeObserver(this); }

void KVExpensesManager::registerForNotifications() {
    auto& center = services_.notifications;
    center.addObserver(this, KVCoreDataManangerWillConfigureNotification, {}, [this](const platform::Notification&) {
        services_.coreDataManager.addConfiguration(pn::kExpensesStoreConfiguration, ExpenseStore::model(),
                                                   objectstore::StoreType::SQLite);
    });
    center.addObserver(this, SMSPDUSentNotification, {}, [this](const platform::Notification&) { smsPduSent(); });
    center.addObserver(this, kPNDeviceRegistered, {},
                       [this](const platform::Notification&) { deviceRegistered(); });
    // The day is read again before the sums, because it sets the bounds of the period they cover.
    center.addObserver(this, BillingDayModifiedNotification, {}, [this](const platform::Notification&) {
        loadBillingDay();
        calculateexpenses();
    });
}

// ---- Store ----

objectstore::Database* KVExpensesManager::database() {
    // Building the shared stack here would shut out the configurations of
    // managers that have not registered yet: the launch builds it.
    if (!services_.coreDataManager.isBuilt()) return nullptr;
    return services_.coreDataManager.managedObjectContext().database(pn::kExpensesStoreConfiguration.toStdString());
}

// Opens the store on first use and keeps it. The recorder is made in the same step, so a store
// that answers means recorder_ is set. Methods that check only actual_ before using recorder_ or
// store() rely on this: loadRecord sets actual_ only after store() has answered.
ExpenseStore* KVExpensesManager::store() {
    if (!store_) {
        objectstore::Database* db = database();
        if (db == nullptr) return nullptr;
        store_ = std::make_unique<ExpenseStore>(*db);
        recorder_ = std::make_unique<ExpenseSessionRecorder>(*store_);
    }
    return store_.get();
}

bool KVExpensesManager::isAvailable() { return store() != nullptr; }

// The step's key appears as it is in the log, and its translation fills the message for the user.
// `when` goes to the log only. Without a presenter the log entry is all that remains.
void KVExpensesManager::saveFailed(const QString& stepKey, const char* when) {
    // The store's own words go to the log only: the user reads the table's.
    const std::string detail = store_ ? store_->lastError() : std::string();
    LC_LOG_ERROR("Expenses: %s failed%s%s: %s", qUtf8Printable(stepKey), when ? " " : "", when ? when : "",
                 detail.c_str());
    if (!services_.presentError) return;
    const pn::StringsTables& strings = pn::StringsTables::shared();
    Error error{Error::kPultaroErrorDomain, KVStoreUnavailableErrorCode, {}};
    error.userInfo.insert(Error::kLocalizedDescriptionKey,
                          pn::fillLocalizedFormat(strings.localizedString(QStringLiteral("error.expenses.not.saved")),
                                                  {strings.localizedString(stepKey)}));
    error.userInfo.insert(Error::kLocalizedRecoverySuggestionKey,
                          strings.localizedString(QStringLiteral("error.expenses.not.saved.msg")));
    error.userInfo.insert(KVStoreConfigurationKey, pn::kExpensesStoreConfiguration);
    services_.presentError(error);
}

// Session, period and reset instants all come from this one clock, so they can be compared with
// each other. It is wall time and may jump; the recorder is given the monotonic time besides.
Millis KVExpensesManager::now() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               services_.scheduler.clock().now().time_since_epoch())
        .count();
}

// Lower case, because the zone is compared with literals such as "gb" and "es".
QString KVExpensesManager::subzone() const { return services_.regional.subZone().toLower(); }

void KVExpensesManager::post(const QString& name) { services_.notifications.post(name, platform::senderOf(this)); }

// ---- Records ----

QString KVExpensesManager::getImsi() {
    if (services_.devices == nullptr || services_.devices->wwanDevice() == nullptr) return {};
    const QString imsi = services_.devices->wwanImsi();
    if (imsi.isEmpty()) return {};
    // Only a real answer is remembered; the early returns above leave the earlier IMSI in place.
    services_.defaults.set(kLastImsiKey, imsi.toStdString());
    return imsi;
}

QString KVExpensesManager::rememberedImsi() const { return fromStd(services_.defaults.string(kLastImsiKey)); }

bool KVExpensesManager::rememberedIsPrepaid() const {
    return services_.defaults.boolean(kLastImsiPrepaidKey).value_or(false);
}

// Makes the record of this IMSI the current one, creating it if asked to. Without a store or an
// IMSI the current record stays as it is, whereas an IMSI that has no record clears it together
// with its sessions.
void KVExpensesManager::loadRecord(const QString& imsi, bool create, const QString& billingDay) {
    ExpenseStore* expenseStore = store();
    if (expenseStore == nullptr || imsi.isEmpty()) return;
    if (actual_ && actual_->imsi == imsi && recorder_->isOpen()) return;  // the running session's record
    // Has to come before the lookup and the creation: regionalAlert takes its amounts from what
    // this reads.
    readAlertsFromRegionalInfo();
    std::optional<KVExpense> found = expenseStore->findExpense(imsi, regionalAlert(false), regionalAlert(true));
    if (!found && create) found = createNewKVExpense(imsi, billingDay);
    if (!found) {
        actual_.reset();
        sessions_.clear();
        return;
    }
    // Compared before actual_ is replaced below. The answer decides whether open sessions are
    // closed and whether the list is read from the store again.
    const bool sameRecord = actual_ && actual_->id == found->id;
    // Sessions left open by a run that ended abruptly end at their last
    // checkpoint, when the record is first loaded.
    if (!sameRecord && !recorder_->isOpen()) {
        // Closing comes before the sessions are read, so that the list in memory already holds the
        // end dates set here.
        const int closed = expenseStore->closeUnfinishedSessions(found->id);
        if (closed > 0) LC_LOG_INFO("Expenses: %d unfinished session(s) closed at their last checkpoint", closed);
        if (closed < 0) saveFailed(QStringLiteral("error.expenses.step.unfinished.sessions"));
    }
    // The sessions in memory follow every change this process makes; they
    // are read from the store once per record.
    actual_ = std::move(found);
    // Only the last billing periods count for the totals and the history:
    // seven calendar months back cover them for any billing day.
    if (!sameRecord)
        sessions_ = expenseStore->sessions(actual_->id, localMidnight(localDate(now()).addMonths(-7)));
}

// Makes an alert from the regional amounts last read. The text "-1", used when the region lists no
// limit, becomes the amount -1, and text that is not a number becomes 0.
KVExpenseAlert KVExpensesManager::regionalAlert(bool roamingAlert) const {
    KVExpenseAlert made;
    made.amount = (roamingAlert ? myalertdefaultRoaming_ : myalertdefault_).toDouble();
    // isActiveAlarm is asked with true for the home alert, hence the negated flag.
    for (int level : kAlertLevels)
        made.switches.set(level, services_.regional.isActiveAlarm(!roamingAlert, QString::number(level)));
    return made;
}

std::optional<KVExpense> KVExpensesManager::createNewKVExpense(const QString& imsi, const QString& billingDay) {
    QString day = billingDay;
    // Only a null day is replaced by a default; an empty one that is not null would be stored as
    // given. A default that cannot be found is stored as an empty day.
    if (day.isNull()) {
        if (subzone() == QLatin1String("gb"))
            day = installationDay().value_or(QString());
        else
            day = regionalBillingday().value_or(QString());
    }
    std::optional<KVExpense> created = store()->createExpense(imsi, day, regionalAlert(false), regionalAlert(true));
    if (!created) {
        saveFailed(QStringLiteral("error.expenses.step.record"));
        return std::nullopt;
    }
    services_.defaults.registerDefaults({{"pduSentCount", 0}, {"pduSentCountRoaming", 0}});
    return created;
}

// Finds a record but never creates one. The prepaid flag blocks only the remembered IMSI here,
// while loadOnlyExpenses obeys it even when the modem gives an IMSI.
void KVExpensesManager::loadOnlyExpensesWithoutCreate() {
    QString imsi = getImsi();
    if (imsi.isEmpty()) {
        if (rememberedIsPrepaid()) return;
        imsi = rememberedImsi();
    }
    loadRecord(imsi, false, QString());
}

void KVExpensesManager::loadOnlyExpenses() {
    QString imsi = getImsi();
    if (imsi.isEmpty()) imsi = rememberedImsi();
    if (!imsi.isEmpty() && !rememberedIsPrepaid()) loadRecord(imsi, true, QString());
    // Posted even when no record was loaded, so observers must cope with there being none.
    post(kNotificationTrafficAlertChanged);
}

void KVExpensesManager::loadExpenses(const QString& imsiGiven, const QString& billingDay, bool history) {
    const QString imsi = imsiGiven.isEmpty() ? rememberedImsi() : imsiGiven;
    // A load without an IMSI finds and creates nothing.
    loadRecord(imsi, true, QString());
    // Set before the totals are computed, because billingDay() prefers this text to the record's
    // own day. It is not written to the store here.
    if (!billingDay.isEmpty()) thebillingdayData_.billingdayString = billingDay;
    // The history is rebuilt with the totals whatever the flag says.
    Q_UNUSED(history);
    calculateexpenses();
    if (subzone() == QLatin1String("gb") && actual_) {
        const KVExpenseAlert& normal = actual_->normalAlert;
        // Reaching the limit is enough: with a limit of 1024 MB, a total of exactly 1024 posts the
        // warning. The total includes the running home session, and the 100 percent switch has to
        // be on.
        if (normal.hasLimit() && normal.switches.percent100 && getTotalTraffic() >= normal.amount)
            post(ShowWarningTrafficExceeded);
    }
}

// ---- Totals ----

int KVExpensesManager::billingDay() const {
    // Reads the record when no day has been loaded, so callers must check actual_ first.
    const QString dayText =
        thebillingdayData_.billingdayString.isEmpty() ? actual_->thebillingday : thebillingdayData_.billingdayString;
    return billingDayFromText(dayText);
}

void KVExpensesManager::calculateexpenses() {
    // Cleared before the check, so that without a record the totals are zero and not those of the
    // previous one.
    totals_ = {};
    if (!actual_) return;
    const int day = billingDay();
    const QDate today = localDate(now());
    // 0 means that no session runs; periodTotals never takes id 0 for the running one.
    const std::int64_t running = recorder_ && recorder_->session() ? recorder_->session()->id : 0;
    totals_ = expenses::periodTotals(sessions_, currentPeriod(today, day), actual_->resetHistoryDate, running);
    refreshHistory();
}

void KVExpensesManager::refreshHistory() {
    if (historyController_ == nullptr || !actual_) return;
    const KVExpenseSession* running = recorder_ ? recorder_->session() : nullptr;
    // The history gets the running session's bytes separately, because its entry in sessions_ is a
    // copy made at opening. The offset is in megabytes and is turned into bytes before it is taken
    // off; the result never goes below 0.
    std::int64_t runningBytes = 0;
    if (running != nullptr)
        runningBytes = std::max<std::int64_t>(
            0, running->totalBytes() - static_cast<std::int64_t>(std::llround(totalOffset() * pn::kBytesPerMegabyte)));
    // The day goes in first, since rebuild takes no day of its own.
    historyController_->setBillingday(billingDay());
    historyController_->rebuild(sessions_, actual_->resetHistoryDate, running ? running->id : 0, runningBytes,
                                localDate(now()));
}

// Home traffic of the period in megabytes. The totals count the running session as 0 bytes, so its
// live figure is added here without counting twice: 500 from finished sessions and a running 120
// with an offset of 20 give 600. An offset above the running figure adds 0, not a negative amount.
double KVExpensesManager::getTotalTraffic() const {
    if (!actual_) return 0;
    double total = totals_.homeMegabytes();
    const KVExpenseSession* running = recorder_ ? recorder_->session() : nullptr;
    if (running != nullptr && !running->roaming) total += std::max(0.0, running->totalTraffic() - totalOffset());
    return total;
}

double KVExpensesManager::getTotalTrafficRoaming() const {
    if (!actual_) return 0;
    double total = totals_.roamingMegabytes();
    const KVExpenseSession* running = recorder_ ? recorder_->session() : nullptr;
    // The running session goes to one side only: here while it is a roaming one, otherwise to
    // getTotalTraffic.
    if (running != nullptr && running->roaming) total += running->totalTraffic();
    return total;
}

int KVExpensesManager::getAmountAlert() const {
    if (!actual_) return 0;
    // Cut to whole megabytes, not rounded: 199.9 gives 199.
    return static_cast<int>(actual_->normalAlert.amount);
}

// ---- Connection life ----

void KVExpensesManager::deviceRegistered() {
    KVNetworkDevice* device = services_.devices ? services_.devices->wwanDevice() : nullptr;
    // Without a modem the state counts as home. The next session opened and each SMS sent are
    // booked under this value.
    roaming_ = device != nullptr && device->isRoaming();
}

// Refreshes the roaming state and the record before opening a session, since the session is stored
// with both. If one is already open it goes on, and only its alert settings are renewed.
void KVExpensesManager::crearNuevaSesionExpenseTrasConnect() {
    deviceRegistered();
    loadOnlyExpenses();
    if (!actual_) return;
    if (!recorder_->isOpen()) {
        // darAltaAlertas below copies these totals as the traffic gathered before this session, so
        // they have to be current.
        calculateexpenses();
        if (!recorder_->open(actual_->id, roaming_, now(), services_.scheduler.clock().monotonicNow())) {
            saveFailed(QStringLiteral("error.expenses.step.session.open"));
            return;
        }
        // The list gets a copy that does not follow the live figures; those are read from
        // recorder_ until the session closes and its entry is replaced.
        sessions_.push_back(*recorder_->session());
        sessionBytesSendOffest_ = 0;
        sessionBytesReceOffset_ = 0;
        // The session takes the connection's counters as they come until a restart raises these
        // baselines.
        feedBaselineReceived_ = 0;
        feedBaselineSent_ = 0;
        checkpointFailureShown_ = false;
        LC_LOG_VERBOSE("Expenses session opened (%s)", roaming_ ? "roaming" : "home");
    }
    darAltaAlertas();
}

// Takes the connection's counters since it began, not increments, and turns them into the figures
// of the running session.
void KVExpensesManager::feedSessionTraffic(std::int64_t bytesReceived, std::int64_t bytesSent) {
    if (!recorder_ || !recorder_->isOpen()) return;
    // What came before the period's start was counted before it.
    splitRunningSessionAtPeriodStart();
    // The split may have closed the session and then failed to open the next, which leaves nothing
    // to feed.
    if (!recorder_->isOpen()) return;
    // After a reset the connection's counters go on from where they were:
    // the session counts what came after it, and never less than it had.
    const KVExpenseSession* running = recorder_->session();
    // If the session before a restart had received 700 bytes, the baseline is 700. A counter of
    // 1000 then gives this session 300, and a counter of 600 leaves it at the figure it already
    // had.
    bytesReceived = std::max(running->bytesReceived, bytesReceived - feedBaselineReceived_);
    bytesSent = std::max(running->bytesSent, bytesSent - feedBaselineSent_);
    const auto result = recorder_->feed(bytesReceived, bytesSent, now(), services_.scheduler.clock().monotonicNow());
    if (result.storeFailed) checkpointFailed();
    if (result.historyStep) {
        refreshHistory();
        emit historyStep();
    }
    // Sent even when the checkpoint could not be stored, because the figures in memory have moved
    // on.
    emit trafficChanged();
}

// Needs no new counters, so a connection that carries no traffic is still split at a period's
// start.
void KVExpensesManager::checkpointIfDue() {
    if (!recorder_ || !recorder_->isOpen()) return;
    splitRunningSessionAtPeriodStart();
    if (!recorder_->isOpen()) return;
    if (recorder_->tick(now(), services_.scheduler.clock().monotonicNow()).storeFailed) checkpointFailed();
}

void KVExpensesManager::checkpointFailed() {
    // Told once per session; the next checkpoints keep trying.
    if (checkpointFailureShown_) {
        LC_LOG_ERROR("Expenses: storing the session's traffic failed again");
        return;
    }
    // Cleared when a new connection opens its session. Sessions made by a restart within the same
    // connection share this one showing.
    checkpointFailureShown_ = true;
    saveFailed(QStringLiteral("error.expenses.step.traffic"));
}

// Each session lies in one billing period, as the period totals and the
// history book it: a connection that runs past a period's start ends its
// session there, with the figures counted so far, and a new one takes what
// follows (a connection over several periods leaves one, maybe empty, in each).
void KVExpensesManager::splitRunningSessionAtPeriodStart() {
    if (!actual_) return;
    const int day = billingDay();
    bool split = false;
    // Each round closes the session at the end of the period it started in and opens the next at
    // that instant, so the start moves forward until it reaches the current period. With periods
    // starting on the 5th, a session begun on 20 March and checked on 10 May is cut at 5 April and
    // again at 5 May, which makes three sessions.
    while (recorder_->isOpen()) {
        const KVExpenseSession* running = recorder_->session();
        const Millis periodEnd = currentPeriod(localDate(running->startDate), day).end;
        if (now() < periodEnd) break;
        if (!restartRunningSession(periodEnd, running->roaming, "at the billing period's start")) break;
        split = true;
    }
    if (!split) return;
    LC_LOG_INFO("Expenses: the connection goes on into a new billing period");
    calculateexpenses();
    // Comes after calculateexpenses because it copies the totals, which now cover the new period.
    darAltaAlertas();
    emit periodBegan();
    emit trafficChanged();
}

void KVExpensesManager::roamingChanged(bool roaming) {
    roaming_ = roaming;
    // The state is kept above even when no session runs, since SMS are booked by it. A repeated
    // report of the same state must not cut the session.
    if (!actual_ || !recorder_ || !recorder_->isOpen() || recorder_->session()->roaming == roaming) return;
    LC_LOG_INFO("Expenses: the connection goes on %s", roaming ? "in roaming" : "at home");
    // If the wall clock was set back, now() may lie before the session's start; the later of the
    // two keeps the end from preceding the start.
    if (!restartRunningSession(std::max(now(), recorder_->session()->startDate), roaming, "at the roaming change"))
        return;
    calculateexpenses();
    darAltaAlertas();
    emit trafficChanged();
}

void KVExpensesManager::procesarDidDisconnect() {
    LC_LOG_VERBOSE("Expenses disconected");
    if (!recorder_ || !recorder_->isOpen()) return;
    const std::int64_t id = recorder_->session()->id;
    // Copied while the session is still open: the entry in sessions_ dates from its opening, and
    // this copy brings it the final figures.
    KVExpenseSession closed = *recorder_->session();
    if (!recorder_->close(now())) saveFailed(QStringLiteral("error.expenses.step.session.close"));
    // Set in memory even if the store reported a failure, and never earlier than the start.
    closed.endDate = std::max(now(), closed.startDate);
    for (KVExpenseSession& session : sessions_) {
        if (session.id == id) session = closed;
    }
    // The alert settings belong to a running session, so they go when it ends.
    sessionAlerts_.reset();
    calculateexpenses();
    post(kNotificationTrafficAlertChanged);
}

// Takes a snapshot of the limits, the switches and the period's traffic for the running session's
// alerts. It does not follow later changes by itself: a changed alert, a roaming change and a
// period split each call this again. Without a record, an open session or regional alerts the
// earlier snapshot stays.
void KVExpensesManager::darAltaAlertas() {
    if (!actual_ || !recorder_->isOpen() || !services_.regional.isAlertsAvailable()) return;
    KVSessionAlertSettings settings;
    settings.home = actual_->normalAlert.switches;
    settings.roaming = actual_->roamingAlert.switches;
    settings.expenseAlertAmount = actual_->normalAlert.amount;
    settings.expenseAlertAmountRoaming = actual_->roamingAlert.amount;
    settings.acumulate = totals_.homeMegabytes();
    settings.acumulateRoaming = totals_.roamingMegabytes();
    sessionAlerts_ = settings;
}

// ---- SMS ----

void KVExpensesManager::smsPduSent() {
    LC_LOG_VERBOSE("smsPDUSent");
    if (!actual_) loadOnlyExpenses();
    if (actual_) {
        // An SMS is stored as a session of its own with no length, apart from any running data
        // session. Start, end and checkpoint share one instant, so it lies in a single period and
        // a later reset leaves it out.
        KVExpenseSession sms;
        sms.startDate = now();
        sms.endDate = sms.startDate;
        sms.checkpointDate = sms.startDate;
        sms.name = QDateTime::fromMSecsSinceEpoch(sms.startDate).toString(Qt::ISODate);
        sms.roaming = roaming_;
        sms.smssent = 1;
        if (store()->insertSession(actual_->id, sms)) {
            // Added to both the list and the counter, so that the next calculateexpenses, which
            // sums the list anew, arrives at the same number.
            sessions_.push_back(sms);
            (sms.roaming ? totals_.smsRoaming : totals_.smsHome) += 1;
        } else {
            saveFailed(QStringLiteral("error.expenses.step.sms"));
        }
        // Posted whether or not the store took the SMS, as long as there is a record.
        post(NotificationSMSModified);
    }
    // One usage record per SMS sent, for the statistics report.
    appendSmsUsageRecord(services_.defaults, kSmsSentServiceId, services_.scheduler.clock().now());
}

// ---- Limits and switches ----

KVExpenseAlert& KVExpensesManager::alert(bool roamingAlert) {
    // Needs a loaded record; changeRelativeCheckBox checks for one before it calls this.
    return roamingAlert ? actual_->roamingAlert : actual_->normalAlert;
}

// Stores an alert already changed in memory. The running session's settings are renewed even if
// the write fails, because the new value is in force in memory either way.
void KVExpensesManager::updateAlert(KVExpenseAlert& changed) {
    if (store() == nullptr || !store()->updateAlert(changed)) saveFailed(QStringLiteral("error.expenses.step.alert"));
    darAltaAlertas();
}

bool KVExpensesManager::relativeSwitch(bool roamingAlert, int level) const {
    // Without a record each switch reads as off.
    if (!actual_) return false;
    return (roamingAlert ? actual_->roamingAlert : actual_->normalAlert).switches.at(level);
}

void KVExpensesManager::changeRelativeCheckBox(bool roamingAlert, int level, bool on) {
    if (!actual_) return;
    KVExpenseAlert& changed = alert(roamingAlert);
    changed.switches.set(level, on);
    updateAlert(changed);
}

// Takes the megabytes themselves, whereas changeAmountNormal takes a position in the zone's list.
void KVExpensesManager::changeAmountNormalNoTranslation(double megabytes) {
    if (!actual_) return;
    actual_->normalAlert.amount = megabytes;
    updateAlert(actual_->normalAlert);
}

void KVExpensesManager::changeAmountRoamingNoTranslation(double megabytes) {
    if (!actual_) return;
    actual_->roamingAlert.amount = megabytes;
    updateAlert(actual_->roamingAlert);
}

// Turns a position in the zone's list of limits into megabytes. A position outside the list gives
// the current limit in whole megabytes: in "gb", 1 gives 3072 and 2 changes nothing but a
// fraction.
double KVExpensesManager::amountForNormalIndex(int index) const {
    const QString zone = subzone();
    const double current = getAmountAlert();
    if (zone == QLatin1String("gb")) {
        static constexpr double kGb[] = {1024, 3072};
        return index >= 0 && index < 2 ? kGb[index] : current;
    }
    // "es", "lt" and "cz" use the general list whatever isDE() answers; other zones use it unless
    // isDE() is true.
    const bool general = zone == QLatin1String("es") || zone == QLatin1String("lt") || zone == QLatin1String("cz") ||
                         !services_.regional.isDE();
    if (general) {
        static constexpr double kGeneral[] = {200, 1024, 3072, 5120, 10240};
        return index >= 0 && index < 5 ? kGeneral[index] : current;
    }
    static constexpr double kDE[] = {30, 200, 5120};
    return index >= 0 && index < 3 ? kDE[index] : current;
}

double KVExpensesManager::amountForRoamingIndex(int index) const {
    const QString zone = subzone();
    const double current = getAmountAlert();
    if (zone == QLatin1String("gb")) return index == 0 ? 0 : current;
    const bool general = zone == QLatin1String("es") || zone == QLatin1String("lt") || zone == QLatin1String("cz") ||
                         !services_.regional.isDE();
    // General zones offer two roaming limits, so index 0 gives 10 and index 1 gives 50. Outside
    // them index 0 gives 0 in "gb" and 5 in the remaining zones.
    if (general) {
        static constexpr double kGeneral[] = {10, 50};
        return index >= 0 && index < 2 ? kGeneral[index] : current;
    }
    return index == 0 ? 5 : current;
}

void KVExpensesManager::changeAmountNormal(int index) { changeAmountNormalNoTranslation(amountForNormalIndex(index)); }
void KVExpensesManager::changeAmountRoaming(int index) {
    changeAmountRoamingNoTranslation(amountForRoamingIndex(index));
}

namespace {
// Accepts either a choice of 0, 1 or 2 or a percentage: 1 becomes 50, while 80 stays 80.
// Percentages of exactly 0, 1 or 2 therefore cannot be set.
double percentageFor(double value) {
    if (value == 0) return 25;
    if (value == 1) return 50;
    if (value == 2) return 75;
    return value;
}
}  // namespace

void KVExpensesManager::changePercentageNormal(double value) {
    if (!actual_) return;
    actual_->normalAlert.percent = percentageFor(value);
    updateAlert(actual_->normalAlert);
}

void KVExpensesManager::changePercentageRoaming(double value) {
    if (!actual_) return;
    actual_->roamingAlert.percent = percentageFor(value);
    updateAlert(actual_->roamingAlert);
}

// ---- Billing day ----

QString KVExpensesManager::ordinalString(const QString& dayText) {
    // Drops one leading zero, so "07" gives "7th" and "21" gives "21st". 11, 12 and 13 take "th"
    // through the last line.
    QString day = dayText;
    if (day.startsWith(QLatin1Char('0'))) day.remove(0, 1);
    if (day == "1" || day == "21" || day == "31") return day + "st";
    if (day == "2" || day == "22") return day + "nd";
    if (day == "3" || day == "23") return day + "rd";
    return day + "th";
}

std::optional<QDate> KVExpensesManager::installationDate() const {
    const QFileInfo info(services_.installationPath);
    if (services_.installationPath.isEmpty() || !info.exists()) return std::nullopt;
    // The last change of the installation path stands for the installation date; an unset or
    // absent path gives none.
    return info.lastModified().date();
}

std::optional<QString> KVExpensesManager::installationDay() const {
    const std::optional<QDate> installed = installationDate();
    if (!installed) return std::nullopt;
    // Two digits, so the 7th gives "07".
    return installed->toString(QStringLiteral("dd"));
}

std::optional<QString> KVExpensesManager::regionalBillingday() const {
    const bool payAndGo = services_.defaults.boolean(kPayAndGoKey).value_or(false);
    if (payAndGo && subzone() == QLatin1String("es")) return QStringLiteral("1");
    const auto elements = services_.regional.billingDayXMLElements();
    if (elements.empty()) return QStringLiteral("1");
    // Only the first element is looked at; the result has no value if that element gives no day
    // text.
    return elements.front().textForUniqueChildNamed("billing-day");
}

// Settles the billing day and whether it is fixed or custom, then writes it to the defaults. In
// "gb" the record's day counts, else the installation day. Pay and go in "es" is fixed at 1.
// Elsewhere the regional elements decide: a fixed day is imposed on the record, while a custom one
// gives way to the record's own day or, before any record exists, to the day kept in the defaults.
billingdayData KVExpensesManager::loadBillingDay() {
    const QString zone = subzone();
    const bool payAndGo = services_.defaults.boolean(kPayAndGoKey).value_or(false);
    // Writes only a day that differs, so loading again causes no needless transaction. Without a
    // record it does nothing.
    auto giveRecordDay = [this](const QString& day) {
        if (!actual_ || actual_->thebillingday == day) return;
        actual_->thebillingday = day;
        if (!store()->setBillingDay(actual_->id, day)) saveFailed(QStringLiteral("error.expenses.step.billing.day"));
        LC_LOG_VERBOSE("Expense es %s y billingday %s", qUtf8Printable(actual_->imsi), qUtf8Printable(day));
    };
    if (zone == QLatin1String("gb")) {
        thebillingdayData_.typeofbilling = QStringLiteral("custom");
        if (!actual_) loadOnlyExpensesWithoutCreate();
        // If neither the record nor the installation gives a day, the text loaded earlier stays.
        if (actual_ && !actual_->thebillingday.isEmpty()) {
            thebillingdayData_.billingdayString = actual_->thebillingday;
        } else if (const auto installed = installationDay()) {
            thebillingdayData_.billingdayString = *installed;
        }
        giveRecordDay(thebillingdayData_.billingdayString);
        // One key holds the ordinal form and the other the plain text: day "21" is written as
        // "21st" and "21".
        services_.defaults.set(kBillingDayUKKey, ordinalString(thebillingdayData_.billingdayString).toStdString());
        services_.defaults.set(kBillingDayKey, thebillingdayData_.billingdayString.toStdString());
        return thebillingdayData_;
    }
    if (zone == QLatin1String("es") && payAndGo) {
        // The record's own day is left alone here; only the loaded day and the defaults change.
        thebillingdayData_ = {QStringLiteral("1"), QStringLiteral("fixed")};
        services_.defaults.set(kBillingDayKey, "1");
        services_.defaults.set(kBillingDayUKKey, "1");
        return thebillingdayData_;
    }
    // Elements are taken in turn, so the day set by a later one replaces that of an earlier one.
    for (const XmlElementView& element : services_.regional.billingDayXMLElements()) {
        const QString dayText = element.textForUniqueChildNamed("billing-day").value_or(QString());
        const XmlElementView dayElement = element.firstDescendantNamed("billing-day");
        const QString type = dayElement ? dayElement.attribute("type").value_or(QString()) : QString();
        if (type.contains(QLatin1String("fixed"), Qt::CaseInsensitive)) {
            thebillingdayData_ = {dayText, QStringLiteral("fixed")};
            giveRecordDay(dayText);
        } else if (type.contains(QLatin1String("custom"), Qt::CaseInsensitive)) {
            thebillingdayData_.typeofbilling = QStringLiteral("custom");
            // The record has to be loaded before its day is asked for, but reading the billing day
            // must not create one.
            if (!actual_) loadOnlyExpensesWithoutCreate();
            const QString own = actual_ ? actual_->thebillingday : QString();
            bool numeric = false;
            const int ownDay = own.toInt(&numeric);
            // Before any SIM's record exists, the day the user chose in the
            // preferences is kept in the defaults alone: it stands until then.
            const QString chosen = QString::fromStdString(services_.defaults.string(kBillingDayKey).value_or(""));
            bool chosenNumeric = false;
            const int chosenDay = chosen.toInt(&chosenNumeric);
            // An empty text, one that is not a number or one below 1 does not count as the user's
            // choice.
            if (numeric && ownDay >= 1) {
                thebillingdayData_.billingdayString = own;  // the user's choice wins
            } else if (!actual_ && chosenNumeric && chosenDay >= 1 && chosenDay <= 31) {
                thebillingdayData_.billingdayString = chosen;
            } else {
                // The regional day is the last resort. It is also given to the record, if there is
                // one, which then has it as its own day on the next load.
                thebillingdayData_.billingdayString = dayText;
                giveRecordDay(dayText);
            }
        } else {
            // A type that is neither fixed nor custom ends the loop at once and leaves the
            // defaults as they were.
            return thebillingdayData_;
        }
    }
    services_.defaults.set(kBillingDayKey, thebillingdayData_.billingdayString.toStdString());
    // "es" gets the plain number under this key as well; other zones get the ordinal form.
    services_.defaults.set(kBillingDayUKKey, zone == QLatin1String("es")
                                                 ? thebillingdayData_.billingdayString.toStdString()
                                                 : ordinalString(thebillingdayData_.billingdayString).toStdString());
    return thebillingdayData_;
}

void KVExpensesManager::setTheBillingday(int day) {
    if (!actual_) return;
    const QString text = QString::number(day);
    // Compared as text, so a stored "07" counts as different from 7 and is replaced by "7".
    if (text == actual_->thebillingday) return;
    actual_->thebillingday = text;
    // Both copies have to change: billingDay() prefers this one, and with the old text here the
    // totals would still follow the old day.
    thebillingdayData_.billingdayString = text;
    if (!store()->setBillingDay(actual_->id, text)) saveFailed(QStringLiteral("error.expenses.step.billing.day"));
    calculateexpenses();
}

void KVExpensesManager::setResetHistory() {
    if (!actual_) return;
    // One instant serves the cut and the reset. The session closed at it does not end after the
    // reset and so drops out, while the new one counts from there. Without the cut, the running
    // session would keep counting its earlier traffic, because it passes the reset test whatever
    // its dates.
    const Millis instant = now();
    if (recorder_ && recorder_->isOpen()) restartRunningSession(instant, recorder_->session()->roaming, "at the reset");
    actual_->resetHistoryDate = instant;
    if (!store()->setResetHistoryDate(actual_->id, *actual_->resetHistoryDate))
        saveFailed(QStringLiteral("error.expenses.step.reset"));
    calculateexpenses();
}

// The running connection's session ends at `instant` with its figures so
// far, and a new one (in the given roaming state) takes what follows: the
// connection's counters go on, so what the closed one holds becomes the
// baseline of the feed. Used by the reset (a session that ended at the reset
// instant no longer counts), at a billing period's start and when roaming
// starts or ends.
bool KVExpensesManager::restartRunningSession(Millis instant, bool roaming, const char* why) {
    KVExpenseSession closed = *recorder_->session();
    // The baselines add up over several restarts. After closed sessions of 700 and 300 received
    // bytes the baseline is 1000, so a counter of 1200 gives the third session 200.
    feedBaselineReceived_ += closed.bytesReceived;
    feedBaselineSent_ += closed.bytesSent;
    if (!recorder_->close(instant)) saveFailed(QStringLiteral("error.expenses.step.session.close"), why);
    closed.endDate = std::max(instant, closed.startDate);
    for (KVExpenseSession& session : sessions_) {
        if (session.id == closed.id) session = closed;
    }
    // The new session starts at the very instant the old one ended, which leaves no gap between
    // them. On failure the old entry is already closed in memory and no new one is added.
    if (!recorder_->open(actual_->id, roaming, instant, services_.scheduler.clock().monotonicNow())) {
        saveFailed(QStringLiteral("error.expenses.step.session.open"), why);
        return false;
    }
    sessions_.push_back(*recorder_->session());
    // The offsets were measured against the closed session and would take too much off the new
    // one.
    sessionBytesSendOffest_ = 0;
    sessionBytesReceOffset_ = 0;
    return true;
}

// The value in memory changes first and stays even if the store refuses it; the failure is then
// reported.
void KVExpensesManager::setmbnValue(const QString& number) {
    if (!actual_) return;
    actual_->mbn = number;
    if (!store()->setMbn(actual_->id, number)) saveFailed(QStringLiteral("error.expenses.step.mbn"));
}

void KVExpensesManager::setmpnValue(const QString& number) {
    if (!actual_) return;
    actual_->mpn = number;
    if (!store()->setMpn(actual_->id, number)) saveFailed(QStringLiteral("error.expenses.step.mpn"));
}

void KVExpensesManager::readAlertsFromRegionalInfo() {
    // Picks one limit across all the lists. The last one marked default="1" wins, without a mark
    // the last limit does, and "-1" stands for no limit at all. From 200, 1024 (marked) and 3072
    // it picks 1024; with no mark it would pick 3072.
    auto pick = [](const std::vector<XmlElementView>& lists) {
        QString chosen;
        QString last;
        for (const XmlElementView& list : lists) {
            for (const XmlElementView& limit : list.childElementsNamed("limit")) {
                if (limit.attribute("default") == QStringLiteral("1")) chosen = limit.stringValue();
                last = limit.stringValue();
            }
        }
        if (!chosen.isNull()) return chosen;
        return last.isNull() ? QStringLiteral("-1") : last;
    };
    // Kept as text; regionalAlert turns it into an amount when a record is looked up or created.
    myalertdefault_ = pick(services_.regional.alertXMLElements());
    myalertdefaultRoaming_ = pick(services_.regional.alertXMLElementsRoaming());
    LC_LOG_VERBOSE("myalertdefault es %s", qUtf8Printable(myalertdefault_));
    LC_LOG_VERBOSE("myalertdefaultRoaming es %s", qUtf8Printable(myalertdefaultRoaming_));
}
