// The billing period of the expenses window: the summary line, the legal
// note with the self-care link, the billing-day sheet and a billing day
// changed elsewhere.

#include <QDateTime>

#include "PultaroApp/expenses/ExpenseCalendar.h"
#include "PultaroApp/expenses/PNHistoricController.h"
#include "PultaroApp/expenses/TrafficScaling.h"
#include "PultaroApp/expenses/window/ExpensesWindowDates.h"
#include "PultaroApp/expenses/window/KVPNExpensesController.h"
#include "PultaroApp/foundation/strings/LocalizedFormat.h"
#include "PultaroApp/regional/KVRegionalQueries.h"
#include "platform/defaults/Defaults.h"

namespace {
// The billing day travels through this store in both directions: savesetCustomBillingDay writes it
// as plain digits, and billingDayModified reads it back and passes it to the model and the
// history.
const char* const kBillingDayKey = "billing_day";
const char* const kBillingDayUKKey = "billing_dayUK";
const char* const kPayAndGoKey = "billing_is_pay_and_go";
const char* const kLanguagesKey = "AppleLanguages";
}  // namespace

QString KVPNExpensesController::summaryFor(const QString& day) const {
    expenses::SummaryInputs in;
    in.billingDay = day;
    in.subzone = subzone();
    in.style = expenses::dateStyleFor(in.subzone, services_.regional.isLATAM(), services_.regional.isDE());
    // The date comes from the scheduler's clock, not the system's, so whatever clock the scheduler
    // runs on also decides what the summary calls today.
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
        services_.scheduler.clock().now().time_since_epoch());
    // The local date matters near midnight: 23:30 UTC on 31 March is already 1 April at UTC+2, and
    // the period is counted from the user's day.
    in.today = QDateTime::fromMSecsSinceEpoch(now.count()).toLocalTime().date();
    if (services_.installationDate) in.installDate = services_.installationDate();
    in.localize = services_.localize;
    return expenses::buildSumaryString(in);
}

QString KVPNExpensesController::billingDayButtonTitle() const {
    return tr_(subzone() == QLatin1String("de") ? "expenses.button.title.billing.day.de"
                                                 : "expenses.button.title.billing.day");
}

void KVPNExpensesController::rebuildLegalNote() {
    mybillingdaydata_ = services_.manager.loadBillingDay();
    const int day = expenses::billingDayFromText(mybillingdaydata_.billingdayString);
    // The period ends the day before it starts again: billing day 15 gives 15 to 14. Day 1 has no
    // day before it in the month, so the note says 31, whatever the month's length.
    const QString last = day == 1 ? QStringLiteral("31") : QString::number(day - 1);
    QString language;
    // The language stays empty when the list is missing, empty or does not start with a string;
    // theliteralday then gets that empty language.
    if (const auto languages = services_.defaults.array(kLanguagesKey); languages && !languages->empty()) {
        if (const std::string* first = languages->front().asString()) language = QString::fromStdString(*first);
    }
    const char* format = services_.regional.isDE() ? "expenses.billing.period.information.format.de"
                                                   : "expenses.billing.period.information.format";
    // Starts from an empty note so that a link set for an earlier region does not survive when the
    // present one has no self-care address.
    legalNote_ = {};
    legalNote_.text = pn::fillLocalizedFormat(
        tr_(format), {expenses::theliteralday(QString::number(day), language), expenses::theliteralday(last, language)});
    const QString selfcare = services_.regional.selfcareUrl();
    if (!selfcare.isEmpty()) {
        legalNote_.linkLabel = tr_("expenses.billing.perid.information.selfurl");
        legalNote_.url = selfcare;
    }
    emit figuresChanged();
}

QStringList KVPNExpensesController::billingDayChoices() const { return expenses::billingDayChoices(subzone()); }

void KVPNExpensesController::cancelsetCustomBillingDay() {
    // Nothing was stored while the sheet was open, so putting the selection back to the last
    // loaded day is all a cancel needs.
    enteroSelectedTag_ = expenses::billingDayIndex(subzone(), mybillingdaydata_.billingdayString);
    emit figuresChanged();
}

void KVPNExpensesController::savesetCustomBillingDay(int index) {
    const QString zone = subzone();
    const int day = expenses::billingDayForIndex(zone, index);
    const QString dayText = QString::number(day);
    // The model takes the day first, because rebuildLegalNote and calculateViewElements both load
    // it back from there.
    services_.manager.setTheBillingday(day);
    summary_ = summaryFor(dayText);
    // The gb note is a fixed text set by prepareToShow; rebuilding it here would replace it with
    // the day-to-day format.
    if (zone != QLatin1String("gb")) rebuildLegalNote();
    services_.defaults.set(kBillingDayKey, dayText.toStdString());
    const QString ordinal = zone == QLatin1String("es") ? dayText : expenses::ordinalDay(day);
    services_.defaults.set(kBillingDayUKKey, ordinal.toStdString());
    // The history is told here because calculateViewElements hands it the day on its first run
    // only.
    services_.history.setBillingday(day);
    // Reloads the record and its totals with the new day.
    calculateViewElements();
    post(kNotificationTrafficAlertChanged);
}

void KVPNExpensesController::billingDayModified() {
    // Without a stored day the period starts on the 1st.
    const QString day = QString::fromStdString(services_.defaults.string(kBillingDayKey).value_or("1"));
    const bool payAndGo = services_.defaults.boolean(kPayAndGoKey).value_or(false);
    // With pay and go in the es subzone the model keeps its own day; the summary and the history
    // below still follow the stored one.
    if (!(subzone() == QLatin1String("es") && payAndGo))
        services_.manager.setTheBillingday(expenses::billingDayFromText(day));
    summary_ = summaryFor(day);
    services_.history.setBillingday(expenses::billingDayFromText(day));
    if (subzone() != QLatin1String("gb")) rebuildLegalNote();
    // A hidden window skips the full recompute, since prepareToShow does it before the window is
    // shown again.
    if (windowVisible_) calculateViewElements();
    // For a hidden gb window this is the one signal that announces the new summary, as neither
    // step above has run.
    emit figuresChanged();
    post(kNotificationTrafficAlertChanged);
}
