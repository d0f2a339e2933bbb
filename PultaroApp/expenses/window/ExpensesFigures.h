#pragma once
// The figures of the expenses window computed from the period's totals: the
// level of use against the limit, the limit and rest texts, the SMS counts,
// the peak speed text and the billing days the sheet offers. Pure functions.

#include <QString>
#include <QStringList>

namespace expenses {

// 0 without a limit or use; 1 from 1 % up to 10 % of the limit; otherwise
// the tenths of the limit used (10 at the limit, more above it).
int levelIndicatorCalcs(int limitMegabytes, double usedMegabytes);

// The texts of the limit and of the data left.
struct LimitTexts {
    double levelIndicator = 0;
    QString totalLevel;            // "1000 MB"
    QString currentTrafficLimit;   // the limit, or the no-limit text
    QString totalTrafficPeriod;    // the period's home traffic
    QString resttotalTrafficPeriod;  // what is left, or the no-limit text
};
// `alertOn`: any alert threshold of the SIM is switched on. A limit of 0 or
// less is no limit.
LimitTexts limitTexts(bool alertOn, int limitMegabytes, double periodTotal, const QString& noLimitText);

struct SmsFigures {
    int sent = 0;     // home and roaming
    int roaming = 0;
    int local = 0;    // never below 0
};
SmsFigures smsFigures(int home, int roaming);

// The days the billing-day sheet offers: "1", "10", "18", "24" in subzone
// "es", every day of the month elsewhere.
QStringList billingDayChoices(const QString& subzone);
// The sheet's index of a settled day ("18"'s in Spain for a day it lacks).
int billingDayIndex(const QString& subzone, const QString& day);
// The day an index of the sheet stands for: in Spain 1, 10, 18 or 24 (18
// for any other index); elsewhere index + 1, kept within 1..31.
int billingDayForIndex(const QString& subzone, int index);

}  // namespace expenses
