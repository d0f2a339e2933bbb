#pragma once
// The monthly history: the traffic of the last six billing periods, home
// ("norvane") and roaming apart, kept in the user default "ExpensesHistory"
// as slots "2011/04" -> {"norvane": MB, "roaming": MB}. A slot is named after
// the month in which its billing period begins. The history is derived: it
// is rebuilt from the sessions (each booked once, in bytes), with the running
// session's traffic so far, so a refresh never counts anything twice.
//
// It is also the data source of the history chart: its slots, labels,
// tooltips and the text series of the web page. Main thread only.

#include <QDate>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "PultaroApp/expenses/ExpenseRecords.h"

namespace platform {
class Defaults;
}

class PNHistoricController {
  public:
    // The localised text of a key (the key itself when there is none).
    using Localize = std::function<QString(const QString& key)>;

    struct Slot {
        QString key;
        double norvane = 0;  // MB
        double roaming = 0;  // MB
    };
    struct BarStyle {
        bool roaming = false;  // red bar; home bars are blue
        double alpha = 0.7;
    };

    static constexpr int kBands = 6;
    static inline const char* const kHistoryKey = "ExpensesHistory";

    PNHistoricController(platform::Defaults& defaults, QString subzone, Localize localize = {});

    void setBillingday(int day) { billingday_ = day; }
    int billingday() const { return billingday_; }
    // Today's date, for the current period; the local date of the clock by default.
    void setToday(const QDate& today) { today_ = today; }

    // Clears the stored history and books every session again: a session
    // counts when it ended after the reset instant (the running one always),
    // in the slot of the period its last moment before its end (or, running,
    // today) falls in.
    void rebuild(const std::vector<expenses::KVExpenseSession>& sessions, const std::optional<expenses::Millis>& reset,
                 std::int64_t runningSessionId, std::int64_t runningBytes, const QDate& today);

    // Adds bytes of a type ("norvane" or "roaming") to the slot of the period
    // that holds `date`.
    void addBytes(std::int64_t bytes, const QString& type, const QDate& date);
    void removeHistoric();

    QDate beginOfCurrentPeriod() const;
    QString keyForSlotOfDate(const QDate& date) const;
    std::optional<QDate> slotKeyToDate(const QString& key) const;
    bool isValidPeriodKey(const QString& key) const;

    // Loads the chart's slots; with `shift`, leading empty months give way to
    // the coming ones. Answers the first key.
    QString loadData(bool shift);
    const std::vector<Slot>& data() const { return data_; }
    QStringList dataKeys() const;
    float maximunY() const { return maximumY_; }
    int deletemonths() const { return deletemonths_; }
    void setAlertlimit(float megabytes);

    // The chart's bands on the X axis, its title, its data sets and their
    // legend texts; the home legend may be replaced by the traffic's own name.
    static int maximunX() { return kBands; }
    QString graphTitle() const;
    static QStringList dataSetKeys() { return {QStringLiteral("norvane"), QStringLiteral("roaming")}; }
    QString legendLabelForDataSetKey(const QString& key) const;
    void setNameTraffic(const QString& name) { nameTraffic_ = name; }
    const QString& getNameTraffic() const { return nameTraffic_; }

    QString labelForTickNumber(int n, const QString& suggested, int axis) const;
    BarStyle styleForBand(int band, int bar) const;
    // The tooltip of the band under x, in the window coordinates of the
    // original layout (bands between 110 and 605); empty outside them.
    QString calculateTooltip(double x) const;
    // The tooltip of a band (0 the chart's first): its month with the home
    // and roaming traffic; empty for a band without a loaded month.
    QString calculateTooltipForBand(int band) const;
    // The template filled with the title, the legends, the home, roaming and
    // label series and the maximum.
    QString getGraphDataAsString(const QString& templateText) const;
    QString labelForKey(const QString& key) const;

  private:
    struct Stored {
        QString key;
        double norvane = 0;
        double roaming = 0;
    };
    std::vector<Stored> readStored() const;
    void writeStored(const std::vector<Stored>& stored);
    QString localize(const QString& key) const;
    QDate today() const;

    platform::Defaults& defaults_;
    QString subzone_;
    Localize localize_;
    int billingday_ = 1;
    std::optional<QDate> today_;
    std::vector<Slot> data_;
    float maximumY_ = 1;
    int deletemonths_ = 0;
    QString nameTraffic_;
};
