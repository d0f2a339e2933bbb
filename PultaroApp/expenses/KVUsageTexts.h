#pragma once
// The texts of the dock's expenses button: the short usage line (used, and of
// what limit), its tooltip with the billing period, the data left and the
// renewal date, and the speed figure with its tooltip. Built from the
// period total (the stored total plus the running home session), the SIM's
// limit and the regional flags. The period's dates come from the calendar
// (ExpenseCalendar), so a renewal date is always a real date.

#include <QString>
#include <functional>

class KVExpensesDevices;
class KVExpensesManager;
class KVRegionalQueries;

namespace platform {
class Defaults;
class Clock;
}  // namespace platform

class KVUsageTexts {
  public:
    using Localize = std::function<QString(const QString& key)>;

    struct Services {
        KVExpensesManager& manager;
        const KVRegionalQueries& regional;
        platform::Defaults& defaults;
        const platform::Clock& clock;
        KVExpensesDevices* devices = nullptr;
        Localize localize = {};
    };

    explicit KVUsageTexts(Services services) : services_(std::move(services)) {}

    QString calculateNewText();
    QString calculateNewTextOnline();
    QString calculatetooltip();
    QString calculatetooltipOnline();
    QString instantspeed() const;
    QString calculatespeedtooltip() const;

  private:
    enum class Sim { Found, Prepaid, None };
    Sim settleSim(bool fetch);
    QString label() const;
    QString separator() const;
    QString shortText(bool afterReload);
    QString tooltip(bool online);
    QString localize(const QString& key) const;
    QString subzone() const;

    Services services_;
    QString theimsi_;
};
