/*
 * Builds the dock's usage line, its tooltips and the speed figure from the manager's totals, the
 * regional flags and the monitored device. The usage line and both usage tooltips settle the SIM
 * with a fresh query first; the online line reuses the remembered SIM and the figures the manager
 * already holds. Wording and layout then depend on the subzone and on whether alerts are
 * available. The SIM's id is the one thing that changes here between calls, and a reload of the
 * expenses relies on it being settled.
 */
#include "PultaroApp/expenses/KVUsageTexts.h"

#include <QDateTime>

#include "PultaroApp/connection/devices/KVNetworkDevice.h"
#include "PultaroApp/connection/session/KVDataSession.h"
#include "PultaroApp/expenses/ExpenseCalendar.h"
#include "PultaroApp/expenses/KVExpensesDevices.h"
#include "PultaroApp/expenses/KVExpensesManager.h"
#include "PultaroApp/expenses/TrafficScaling.h"
#include "PultaroApp/foundation/strings/LocalizedFormat.h"
#include "PultaroApp/foundation/strings/TrafficText.h"
#include "PultaroApp/regional/KVRegionalQueries.h"
#include "platform/defaults/Defaults.h"
#include "platform/scheduler/Clock.h"

using namespace expenses;

QString KVUsageTexts::localize(const QString& key) const { return services_.localize ? services_.localize(key) : key; }

QString KVUsageTexts::subzone() const { return services_.regional.subZone().toLower(); }

// With fetch the manager is asked for the id, and an empty answer falls back to the last
// registered one in the defaults. Without fetch the remembered id stands, and the defaults are
// read only while it is empty.
KVUsageTexts::Sim KVUsageTexts::settleSim(bool fetch) {
    if (fetch || theimsi_.isEmpty()) {
        const QString fetched = fetch ? services_.manager.getImsi() : QString();
        theimsi_ = !fetched.isEmpty()
                       ? fetched
                       : QString::fromStdString(services_.defaults.string("ultimaIMSIRegistrado").value_or(""));
    }
    // An empty id is decided before the prepaid flag, so a flag left in the defaults means nothing
    // without a SIM.
    if (theimsi_.isEmpty()) return Sim::None;
    if (services_.defaults.boolean("ultimaIMSIRegistradoisPrePay").value_or(false)) return Sim::Prepaid;
    return Sim::Found;
}

// The gb test comes first because that subzone has one label with or without alerts. LATAM shares
// the Spanish wording only while alerts are available.
QString KVUsageTexts::label() const {
    const QString zone = subzone();
    const bool alerts = services_.regional.isAlertsAvailable();
    if (zone == QLatin1String("gb")) return localize(QStringLiteral("expenses.dock.simple.text3"));
    if (alerts && (zone == QLatin1String("es") || services_.regional.isLATAM()))
        return localize(QStringLiteral("expenses.dock.simple.text.es"));
    if (alerts) return localize(QStringLiteral("expenses.dock.simple.text"));
    if (zone == QLatin1String("es")) return localize(QStringLiteral("expenses.dock.simple.text2.es"));
    return localize(QStringLiteral("expenses.dock.simple.text2"));
}

QString KVUsageTexts::separator() const {
    const QString zone = subzone();
    if (zone == QLatin1String("es") || services_.regional.isLATAM() || zone == QLatin1String("de"))
        return QStringLiteral(" / ");
    if (zone == QLatin1String("gb")) return {};
    return localize(QStringLiteral("expenses.dock.simple.text.of"));
}

// A reload loads the expenses of theimsi_, so settleSim() has to run before. An empty billing day
// ends it with an empty text before anything is loaded. Without reload the manager's present
// figures are shown.
QString KVUsageTexts::shortText(bool reload) {
    if (reload) {
        const billingdayData day = services_.manager.loadBillingDay();
        if (day.billingdayString.isEmpty()) return {};
        services_.manager.loadExpenses(theimsi_, day.billingdayString, false);
    }
    QString text = label() + pn::trafficTextOneDecimal(services_.manager.getTotalTraffic());
    if (!services_.regional.isAlertsAvailable()) return text;
    const double limit = services_.manager.getAmountAlert();
    // For gb the limit follows the used figure directly and with one decimal; elsewhere a
    // separator stands between them and the limit is shown whole.
    if (subzone() == QLatin1String("gb")) return text + pn::trafficTextOneDecimal(limit);
    return text + separator() + pn::trafficText(limit, pn::TrafficPrecision::Whole);
}

QString KVUsageTexts::calculateNewText() {
    switch (settleSim(true)) {
        case Sim::Prepaid:
            return localize(QStringLiteral("expenses.dock.simple.text3"));
        case Sim::None: {
            // Without a SIM the line shows 0 used against the default alert, not the limit of a
            // SIM. The regional info is read before that default is taken.
            services_.manager.readAlertsFromRegionalInfo();
            QString text = label() + pn::trafficTextOneDecimal(0);
            if (services_.regional.isAlertsAvailable())
                text += separator() + pn::trafficText(services_.manager.myalertdefault().toInt(),
                                                      pn::TrafficPrecision::Whole);
            return text;
        }
        case Sim::Found:
            return shortText(true);
    }
    return {};
}

QString KVUsageTexts::calculateNewTextOnline() {
    // A prepaid SIM and no SIM give the same text here, unlike in calculateNewText(), which shows
    // a zero line when there is none.
    if (settleSim(false) != Sim::Found) return localize(QStringLiteral("expenses.dock.simple.text3"));
    return shortText(false);
}

QString KVUsageTexts::calculatetooltip() { return tooltip(false); }
QString KVUsageTexts::calculatetooltipOnline() { return tooltip(true); }

// Both tooltips fetch the SIM again; online only decides what happens when the limit is 0.
QString KVUsageTexts::tooltip(bool online) {
    if (settleSim(true) != Sim::Found) return localize(QStringLiteral("expenses.connect.tooltip"));
    const billingdayData day = services_.manager.loadBillingDay();
    const double limit = services_.manager.getAmountAlert();
    const double total = services_.manager.getTotalTraffic();
    // Never negative: with a limit of 500 and 620 used, 0 is left, not -120.
    const double rest = std::max(0.0, limit - total);
    // Without a limit there is no remainder to tell, so the online tooltip gives the total alone
    // and needs no dates.
    if (online && limit == 0)
        return pn::fillLocalizedFormat(
            localize(QStringLiteral("expenses.billing.period.simple.tooltip.format.global")),
            {pn::trafficTextOneDecimal(total)});
    const int billingDay = billingDayFromText(day.billingdayString);
    // The day is the local date of the injected clock's time, so the period turns at local
    // midnight.
    const QDate today =
        QDateTime::fromMSecsSinceEpoch(std::chrono::duration_cast<std::chrono::milliseconds>(
                                           services_.clock.now().time_since_epoch())
                                           .count())
            .date();
    // The period as the expenses window counts it: never from before the installation.
    const QDate start = periodStartSinceInstallation(today, billingDay, services_.manager.installationDate());
    const QString startText = start.toString(QStringLiteral("dd-MM-yyyy"));
    // The renewal is counted from the period's start, not from today.
    const QString renewal = nextPeriodStart(start, billingDay).toString(QStringLiteral("dd-MM-yyyy"));
    // The gb text is joined from separate pieces and closes with the renewal date, a colon and the
    // data left.
    if (subzone() == QLatin1String("gb")) {
        const QString restText = QStringLiteral(": ") + pn::trafficTextRounded(rest);
        return localize(QStringLiteral("window.expenses.dock.data_purchased")) +
               pn::fillLocalizedFormat(localize(QStringLiteral("window.expenses.alert.limit1_f.gb")),
                                       {pn::trafficTextOneDecimal(limit)}) +
               pn::fillLocalizedFormat(localize(QStringLiteral("window.expenses.alert.limit2_f.gb")),
                                       {pn::trafficTextOneDecimal(total)}) +
               renewal + restText;
    }
    if (services_.regional.isAlertsAvailable())
        return pn::fillLocalizedFormat(
            localize(QStringLiteral("expenses.billing.period.tooltip.format.global")),
            {pn::trafficText(limit, pn::TrafficPrecision::Whole), pn::trafficTextOneDecimal(total), renewal,
             pn::trafficTextOneDecimal(rest)});
    // QString's replace() changes the text in place, so it works on a copy of the const start
    // date.
    return pn::fillLocalizedFormat(
        localize(QStringLiteral("expenses.billing.period.tooltip.format.global.noalerts")),
        {QString(startText).replace(QLatin1Char('-'), QLatin1Char('/')), pn::trafficTextOneDecimal(total)});
}

// A missing service, device or session all lead to the same bracketed text for no speed.
QString KVUsageTexts::instantspeed() const {
    KVNetworkDevice* device = services_.devices ? services_.devices->monitorizedForExpensesDevice() : nullptr;
    KVDataSession* session = device ? device->dataSession() : nullptr;
    if (session == nullptr) return QStringLiteral(" (%1)").arg(pn::noSpeedText());
    return speedText(session->instantSpeedInKilobits());
}

QString KVUsageTexts::calculatespeedtooltip() const {
    KVNetworkDevice* device = services_.devices ? services_.devices->monitorizedForExpensesDevice() : nullptr;
    if (device == nullptr) return {};
    const QString technology = device->technology();
    // Other technologies get an empty tooltip. A WWAN or WiFi device without a session still gets
    // one, with 0.0 for all three figures.
    if (technology != KVWWANTechnology && technology != KVWIFITechnology) return {};
    KVDataSession* session = device->dataSession();
    const double input = session ? session->instantInputSpeedInKilobits() : 0;
    const double output = session ? session->instantOutputSpeedInKilobits() : 0;
    const double both = session ? session->instantSpeedInKilobits() : 0;  // the figure the status line shows
    const auto kilobits = [](double value) { return QString::number(value, 'f', 1); };
    // The format receives both, output, input, which is not the order they are read in above.
    return pn::fillLocalizedFormat(localize(QStringLiteral("expenses.speed.tooltip.format")),
                                   {kilobits(both), kilobits(output), kilobits(input)});
}
