// The expenses window's figures: the whole refresh from the SIM's record,
// the no-SIM display, the limit and SMS figures, showing the window and the
// reset of the period's counters.

#include <QLocale>

#include "PultaroApp/expenses/ExpenseCalendar.h"
#include "PultaroApp/expenses/PNHistoricController.h"
#include "PultaroApp/expenses/window/ExpensesQuestions.h"
#include "PultaroApp/expenses/window/KVPNExpensesController.h"
#include "PultaroApp/foundation/strings/LocalizedFormat.h"
#include "PultaroApp/foundation/strings/TrafficText.h"
#include "PultaroApp/regional/KVRegionalQueries.h"
#include "logcore/LCLogMacros.h"
#include "platform/defaults/Defaults.h"

namespace {
const char* const kLastImsiKey = "ultimaIMSIRegistrado";
const char* const kLastImsiPrepaidKey = "ultimaIMSIRegistradoisPrePay";
// Not the billing_day key that the sheet writes: a value here takes the place of the record's day
// in calculateViewElements, both for the summary and for loading the expenses.
const char* const kBillingDayOverrideKey = "billingDay";
}  // namespace

KVPNExpensesController::FiguresTab KVPNExpensesController::figuresTab() const {
    // Tested before the alerts, so gb keeps the session figures even where alerts are available;
    // showRestartHistoryButton depends on this answer too.
    if (subzone() == QLatin1String("gb")) return FiguresTab::Session;
    return services_.regional.isAlertsAvailable() ? FiguresTab::Alerts : FiguresTab::NoAlerts;
}

QString KVPNExpensesController::windowTitle() const {
    const char* key = subzone() == QLatin1String("gb") ? "window.expenses.cabecera.gb"
                                                        : "expenses.global.nogb.window.title";
    return services_.regional.appName() + tr_(key);
}

bool KVPNExpensesController::alertOn() const {
    const expenses::KVExpense* record = services_.manager.actualexpense();
    // No loaded record counts as no alert; otherwise one switch of the normal alert is enough.
    return record != nullptr && record->normalAlert.switches.any();
}

double KVPNExpensesController::getTotalTrafficAmount() const { return services_.manager.getTotalTraffic(); }

void KVPNExpensesController::applyLimitTexts() {
    // Reads sessionTotalTraffic_ as it stands, so the total must be refreshed before this is
    // called.
    limit_ = expenses::limitTexts(alertOn(), services_.manager.getAmountAlert(), sessionTotalTraffic_,
                                  tr_("expenses.nolimit.text"));
}

void KVPNExpensesController::applySmsFigures() {
    sms_ = expenses::smsFigures(services_.manager.getsmssent(), services_.manager.getsmssentroaming());
}

void KVPNExpensesController::refreshRoaming() {
    sessionTotalTrafficRoaming_ = services_.manager.getTotalTrafficRoaming();
    totalTrafficPeriodRoaming_ =
        pn::trafficText(sessionTotalTrafficRoaming_, pn::TrafficPrecision::UpToTwoDecimals);
}

void KVPNExpensesController::settleImsi() {
    theimsi_ = services_.manager.getImsi();
    if (!theimsi_.isEmpty()) return;
    // The last SIM's number stands in when the model has none, but not if that SIM was prepaid. A
    // missing flag counts as not prepaid. If theimsi_ is still empty afterwards, the caller shows
    // the no-SIM display.
    const bool prepaid = services_.defaults.boolean(kLastImsiPrepaidKey).value_or(false);
    const auto remembered = services_.defaults.string(kLastImsiKey);
    if (remembered && !prepaid) theimsi_ = QString::fromStdString(*remembered);
}

void KVPNExpensesController::showNoSim() {
    cantchangebillingday_ = true;
    summary_ = tr_("expenses.viewelement.nosiminserted");
    sessionTotalTraffic_ = 0;
    sms_ = {};
    // Clears every limit figure, the level indicator included, before the texts below are filled
    // in.
    limit_ = {};
    limit_.totalLevel = QStringLiteral("0 MB");
    limit_.totalTrafficPeriod = pn::trafficText(0, pn::TrafficPrecision::UpToTwoDecimals);
    sessionTotalTrafficRoaming_ = 0;
    totalTrafficPeriodRoaming_ = pn::trafficText(0, pn::TrafficPrecision::UpToTwoDecimals);
    // The region's default limit when it has an active home alarm.
    services_.manager.readAlertsFromRegionalInfo();
    bool activeAlarm = false;
    // One active level out of the four is enough for the regional limit to be shown.
    for (const char* level : {"100", "90", "75", "50"})
        activeAlarm = activeAlarm || services_.regional.isActiveAlarm(true, QString::fromLatin1(level));
    // Text that is not a number converts to 0, which the test below treats as no limit.
    const double regionalLimit = services_.manager.myalertdefault().toDouble();
    const QString limitText = activeAlarm && regionalLimit > 0
                                  ? pn::trafficText(regionalLimit, pn::TrafficPrecision::UpToTwoDecimals)
                                  : tr_("expenses.nolimit.text");
    limit_.currentTrafficLimit = limitText;
    // Nothing has been used without a SIM, so the data left equals the whole limit: an active
    // alarm with a default of 500 puts the text for 500 in both places, and a default of 0 puts
    // the no-limit text in both.
    limit_.resttotalTrafficPeriod = limitText;
}

void KVPNExpensesController::calculateViewElements() {
    mybillingdaydata_ = services_.manager.loadBillingDay();
    services_.manager.setHistoricController(&services_.history);
    // Runs once per controller; later changes of the day reach the history through the billing-day
    // methods. The flag also lets deviceRegistered act, which ignores a SIM until the figures have
    // been computed once.
    if (!registered_) {
        registered_ = true;
        services_.history.setBillingday(expenses::billingDayFromText(mybillingdaydata_.billingdayString));
    }
    settleImsi();
    if (theimsi_.isEmpty()) {
        showNoSim();
        emit figuresChanged();
        return;
    }
    const QString zone = subzone();
    // The day is locked for gb and for a billing type that contains "fixed" in upper or lower
    // case.
    cantchangebillingday_ = zone == QLatin1String("gb") ||
                            mybillingdaydata_.typeofbilling.contains(QLatin1String("fixed"), Qt::CaseInsensitive);
    QString day = mybillingdaydata_.billingdayString;
    // The sheet's selection comes from the model's own day, before the override on the next line
    // can replace it.
    enteroSelectedTag_ = expenses::billingDayIndex(zone, day);
    if (const auto chosen = services_.defaults.string(kBillingDayOverrideKey)) day = QString::fromStdString(*chosen);
    summary_ = summaryFor(day);

    // Must come before the getters below, which read the totals of the record loaded here.
    services_.manager.loadExpenses(theimsi_, day, false);
    sessionTotalTraffic_ = services_.manager.getTotalTraffic();
    // The graph is wiped only when no expense session runs and the followed device is not Wi-Fi
    // with a link; otherwise a refresh would erase a live graph.
    if (services_.manager.actualexpenseSession() == nullptr && !monitoredIsWifiWithLink()) {
        maxSpeedText_ = pn::noSpeedText();
        clearGraph();
    }
    refreshRoaming();
    applySmsFigures();
    applyLimitTexts();
    refreshHistoryCaption();
    emit figuresChanged();
    emit historyChanged();
}

void KVPNExpensesController::refreshHistoryCaption() {
    const QString key = services_.history.loadData(false);
    const std::optional<QDate> month = services_.history.slotKeyToDate(key);
    // A key that gives no date leaves the previous caption in place.
    if (!month) return;
    QString name = QLocale().standaloneMonthName(month->month());
    // Some locales write months in lower case: Spanish "marzo" becomes "Marzo", and with the year
    // of 2024 the name reads Marzo'24. The check keeps the index off an empty string.
    if (!name.isEmpty()) name[0] = name[0].toUpper();
    name += QStringLiteral("'") + month->toString(QStringLiteral("yy"));
    const char* format = subzone() == QLatin1String("gb") ? "window.expenses.history.graph.text.gb"
                                                           : "window.expenses.history.graph.text";
    historyText_ = pn::fillLocalizedFormat(tr_(format), {name});
}

void KVPNExpensesController::deviceRegistered() {
    if (!registered_) return;
    const QString imsi = services_.manager.getImsi();
    // Without a number from the model the figures on display stay as they are; the remembered SIM
    // is not consulted here.
    if (imsi.isEmpty()) return;
    theimsi_ = imsi;
    // The new SIM's record first: the billing day is read from it before
    // the view reloads it, and the dock hears of its alerts.
    services_.manager.loadOnlyExpenses();
    calculateViewElements();
}

bool KVPNExpensesController::prepareToShow() {
    const QString zone = subzone();
    // Both prepaid cases leave before any figure is computed, and false tells the caller not to
    // show the window.
    if (zone == QLatin1String("gb") && isUkPrepaid()) {
        openWebAddress(ukPrepaidAddress());
        return false;
    }
    if (services_.regional.isDE() && services_.defaults.boolean("billing_is_pay_and_go").value_or(false)) {
        openWebAddress(services_.regional.prepayUrlUnderPrepayMethod());
        return false;
    }
    if (zone == QLatin1String("gb")) {
        // The gb note has no link, so its label and address stay empty.
        legalNote_ = {tr_("expenses.billing.period.information.format.uk"), {}, {}};
    } else {
        rebuildLegalNote();
    }
    calculateViewElements();
    services_.history.setNameTraffic(historyNameTraffic());
    // calculateViewElements signalled the chart before the traffic name was set, and not at all
    // without a SIM, so the chart is told again now that the name is in place.
    emit historyChanged();
    return true;
}

void KVPNExpensesController::resetHistory() {
    if (services_.questions == nullptr) return;
    const int answer = services_.questions->runAlert(
        tr_("alert.reset.history.confirmation.title"), tr_("alert.reset.history.confirmation.text"),
        {tr_("ca.cancelar"), tr_("alert.reset.history.confirmation.title.confirm")});
    // Answers follow the order of the buttons: 0 is cancel, 1 is confirm. Anything but 1 leaves
    // the counters untouched.
    if (answer != 1) return;
    // The model ends the running connection's session at the reset and
    // counts what follows from zero, at home and in roaming.
    services_.manager.setResetHistory();
    LC_LOG_INFO("Expenses: the period's counters were reset");
    // Recomputes before posting, so that whoever hears of the reset finds this controller's
    // figures already up to date.
    calculateViewElements();
    post(KVHistoryDidResetNotification);
}
