/*
 * Turns the period's raw totals into what the window shows, and maps billing days to positions in
 * the sheet's list and back. limitTexts relies on levelIndicatorCalcs for its gauge;
 * billingDayChoices, billingDayIndex and billingDayForIndex must agree on one order of days, as an
 * index from one is read by another.
 */
#include "PultaroApp/expenses/window/ExpensesFigures.h"

#include <algorithm>
#include <cmath>

#include "PultaroApp/expenses/ExpenseCalendar.h"
#include "PultaroApp/foundation/strings/TrafficText.h"

namespace expenses {

namespace {
const QStringList kSpanishDays = {QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("18"),
                                  QStringLiteral("24")};
// Points into kSpanishDays, so it must move with the list's order.
constexpr int kSpanishDefaultIndex = 2;  // "18"
bool isSpain(const QString& subzone) { return subzone == QLatin1String("es"); }
}  // namespace

int levelIndicatorCalcs(int limitMegabytes, double usedMegabytes) {
    if (limitMegabytes <= 0 || usedMegabytes <= 0) return 0;
    const double limit = limitMegabytes;
    // This range is raised to 1, where the tenths below would mostly give 0: of 1000 MB, 50 gives
    // 1, but 5 gives 0 and 250 gives 2.
    if (usedMegabytes >= limit / 100.0 && usedMegabytes <= limit / 10.0) return 1;
    return static_cast<int>(usedMegabytes * 10.0 / limit);
}

LimitTexts limitTexts(bool alertOn, int limitMegabytes, double periodTotal, const QString& noLimitText) {
    LimitTexts texts;
    const int limit = std::max(0, limitMegabytes);
    texts.totalLevel = QStringLiteral("%1 MB").arg(limit);
    texts.totalTrafficPeriod = pn::trafficText(periodTotal, pn::TrafficPrecision::UpToTwoDecimals);
    if (!alertOn || limit == 0) {
        // Without a limit the indicator stays empty.
        texts.levelIndicator = 0;
        texts.currentTrafficLimit = noLimitText;
        texts.resttotalTrafficPeriod = noLimitText;
        return texts;
    }
    texts.levelIndicator = levelIndicatorCalcs(limit, periodTotal);
    texts.currentTrafficLimit = pn::trafficText(limit, pn::TrafficPrecision::UpToTwoDecimals);
    // Use beyond the limit leaves 0, not a negative rest, as with 1200 used of 1000.
    texts.resttotalTrafficPeriod =
        pn::trafficText(std::max(0.0, limit - periodTotal), pn::TrafficPrecision::UpToTwoDecimals);
    return texts;
}

SmsFigures smsFigures(int home, int roaming) {
    SmsFigures figures;
    figures.sent = home + roaming;
    figures.roaming = roaming;
    figures.local = std::max(0, figures.sent - figures.roaming);
    return figures;
}

QStringList billingDayChoices(const QString& subzone) {
    if (isSpain(subzone)) return kSpanishDays;
    QStringList days;
    for (int day = 1; day <= 31; ++day) days << QString::number(day);
    return days;
}

int billingDayIndex(const QString& subzone, const QString& day) {
    const int number = billingDayFromText(day);
    if (!isSpain(subzone)) return number - 1;
    const int index = kSpanishDays.indexOf(QString::number(number));
    // Day 15 has no entry in Spain and lands on index 2, so converting back gives 18; elsewhere it
    // is index 14 and comes back as 15.
    return index < 0 ? kSpanishDefaultIndex : index;
}

int billingDayForIndex(const QString& subzone, int index) {
    if (!isSpain(subzone)) return std::clamp(index + 1, 1, 31);
    if (index < 0 || index >= kSpanishDays.size()) return kSpanishDays[kSpanishDefaultIndex].toInt();
    return kSpanishDays[index].toInt();
}

}  // namespace expenses
