/*
 * Keeps the traffic of the latest billing periods in the defaults, home and roaming apart, and
 * turns it into a chart of six bands. A rebuild sums the sessions into the periods and replaces
 * the store; between rebuilds, single amounts can be added to a stored period. Loading reads the
 * store, fills gaps, drops periods out of range and leaves the result in data_, which labels, band
 * styles and tooltips read, so they show the last load. The text export reads the store itself. A
 * period is keyed by the month it begins in, and the billing day turns that key back into a date.
 */
#include "PultaroApp/expenses/PNHistoricController.h"

#include <QDateTime>
#include <QLocale>
#include <algorithm>
#include <cmath>

#include "PultaroApp/expenses/ExpenseCalendar.h"
#include "PultaroApp/foundation/strings/LocalizedFormat.h"
#include "PultaroApp/foundation/strings/TrafficText.h"
#include "logcore/LCLogMacros.h"
#include "platform/defaults/Defaults.h"

using namespace expenses;

namespace {
// Keys inside the stored dictionary, and kRoaming is also the type that addBytes() compares with.
// Changing either would make values already stored unreadable.
const char* const kNorvane = "norvane";
const char* const kRoaming = "roaming";
}  // namespace

PNHistoricController::PNHistoricController(platform::Defaults& defaults, QString subzone, Localize localize)
    : defaults_(defaults), subzone_(std::move(subzone).toLower()), localize_(std::move(localize)) {}

QString PNHistoricController::localize(const QString& key) const { return localize_ ? localize_(key) : key; }

// Once rebuild() has handed in a date it stays in force until the next rebuild; before that the
// system's date counts.
QDate PNHistoricController::today() const { return today_ ? *today_ : QDate::currentDate(); }

// ---- Store ----

std::vector<PNHistoricController::Stored> PNHistoricController::readStored() const {
    std::vector<Stored> stored;
    const auto history = defaults_.dictionary(kHistoryKey);
    if (!history) return stored;
    for (const auto& [key, value] : *history) {
        Stored slot{QString::fromStdString(key)};
        // A value that is not a number counts as 0, and the slot is still kept.
        if (const plist::Value* home = value.find(kNorvane)) slot.norvane = home->asReal().value_or(0);
        if (const plist::Value* roaming = value.find(kRoaming)) slot.roaming = roaming->asReal().value_or(0);
        stored.push_back(slot);
    }
    return stored;  // ascending: "YYYY/MM" keys sort by date
}

// Replaces the whole dictionary: a slot missing from the list is gone, so callers pass the full
// set to be kept.
void PNHistoricController::writeStored(const std::vector<Stored>& stored) {
    plist::Dictionary history;
    for (const Stored& slot : stored)
        history[slot.key.toStdString()] = plist::Dictionary{{kNorvane, slot.norvane}, {kRoaming, slot.roaming}};
    // The totals move with every traffic step and are rebuilt from the
    // sessions at start: they need not reach the file each time.
    defaults_.setRebuildable(kHistoryKey, std::move(history));
}

void PNHistoricController::removeHistoric() { defaults_.remove(kHistoryKey); }

QDate PNHistoricController::beginOfCurrentPeriod() const { return periodStart(today(), billingday_); }

QString PNHistoricController::keyForSlotOfDate(const QDate& date) const { return slotKey(date); }

// Gives the billing date in the key's month: with billing day 15, a key ending in "/03" gives 15
// March. toInt() turns unreadable text into 0, which the range test below rejects.
std::optional<QDate> PNHistoricController::slotKeyToDate(const QString& key) const {
    const QStringList parts = key.split(QLatin1Char('/'));
    if (parts.size() < 2) return std::nullopt;
    const int year = parts[0].toInt();
    const int month = parts[1].toInt();
    if (year <= 0 || month < 1 || month > 12) return std::nullopt;
    return billingDateInMonth(year, month, billingday_);
}

// Accepts the current period and the five before it. When the current one begins in June, keys
// from January to June pass, while December and July fail.
bool PNHistoricController::isValidPeriodKey(const QString& key) const {
    if (key.size() != 7) {
        LC_LOG_VERBOSE("Period key (%s) lenght invalid ", qUtf8Printable(key));
        return false;
    }
    const auto date = slotKeyToDate(key);
    if (!date) return false;
    const QDate begin = beginOfCurrentPeriod();
    // The 5 is kBands - 1 and has to move with it, or the store and the chart would cover
    // different periods.
    if (*date < periodStartShifted(begin, billingday_, -5)) return false;
    return *date <= begin;
}

// Adds to the period the date falls in: with billing day 15, traffic of 10 March goes to the
// February slot. A type other than "roaming" counts as home. Only the store changes; the chart
// follows at the next loadData().
void PNHistoricController::addBytes(std::int64_t bytes, const QString& type, const QDate& date) {
    const QString key = slotKey(periodStart(date, billingday_));
    std::vector<Stored> stored = readStored();
    auto found = std::find_if(stored.begin(), stored.end(), [&](const Stored& s) { return s.key == key; });
    if (found == stored.end()) {
        stored.push_back({key});
        std::sort(stored.begin(), stored.end(), [](const Stored& a, const Stored& b) { return a.key < b.key; });
        // push_back() and the sort both make the earlier iterator useless, so the new slot is
        // looked up again.
        found = std::find_if(stored.begin(), stored.end(), [&](const Stored& s) { return s.key == key; });
    }
    (type == QLatin1String(kRoaming) ? found->roaming : found->norvane) += megabytes(bytes);
    writeStored(stored);
}

// Computes the six periods afresh, so amounts from addBytes() survive only if the sessions contain
// them too. A session is not split: all its bytes go to the period of its last instant.
void PNHistoricController::rebuild(const std::vector<KVExpenseSession>& sessions, const std::optional<Millis>& reset,
                                   std::int64_t runningSessionId, std::int64_t runningBytes, const QDate& todayDate) {
    // Has to come first, since beginOfCurrentPeriod() reads this date through today().
    today_ = todayDate;
    // The six valid periods, oldest first, as instants [begin[i], begin[i + 1]).
    const QDate current = beginOfCurrentPeriod();
    // Six periods need seven bounds: i runs from five periods back to the start of the next one,
    // which closes the current period.
    Millis bounds[kBands + 1];
    QString keys[kBands];
    for (int i = 0; i <= kBands; ++i) {
        const QDate begin = periodStartShifted(current, billingday_, i - (kBands - 1));
        bounds[i] = localMidnight(begin);
        if (i < kBands) keys[i] = slotKey(begin);
    }
    std::int64_t home[kBands] = {};
    std::int64_t roaming[kBands] = {};
    bool used[kBands] = {};
    // The current period is stored even without traffic, so there is always a newest slot.
    used[kBands - 1] = true;
    for (const KVExpenseSession& session : sessions) {
        // An id of 0 never counts as running, so a running id of 0 matches no session. The running
        // session goes to the current period with the bytes handed in, whatever its dates, and
        // skips the reset test.
        const bool running = session.id != 0 && session.id == runningSessionId;
        int slot = kBands - 1;
        std::int64_t bytes = runningBytes;
        if (!running) {
            const Millis last = session.endDate ? *session.endDate : session.checkpointDate;
            // A session that ended exactly at the reset is left out too.
            if (reset && last <= *reset) continue;
            // A session's end is not part of it: one that ends at a period's
            // start belongs to the period before.
            const Millis lastInstant = std::max(session.startDate, last - 1);
            if (lastInstant < bounds[0] || lastInstant >= bounds[kBands]) continue;
            // upper_bound() finds the first bound after the instant, and the one before it opens
            // the period; the test above keeps the result within 0 to 5. With bounds[1] at 5000, a
            // session ending at 5000 counts at 4999 and lands in slot 0, while one that also
            // started at 5000 lands in slot 1.
            slot = static_cast<int>(std::upper_bound(bounds, bounds + kBands + 1, lastInstant) - bounds) - 1;
            bytes = session.totalBytes();
        }
        if (bytes <= 0) continue;
        (session.roaming ? roaming : home)[slot] += bytes;
        used[slot] = true;
    }
    std::vector<Stored> stored;
    for (int i = 0; i < kBands; ++i) {
        // Bytes become megabytes only here, after summing, so conversion errors do not add up.
        // Unused periods are left out; loadData() puts back those after the oldest slot as zeros.
        if (used[i]) stored.push_back({keys[i], megabytes(home[i]), megabytes(roaming[i])});
    }
    writeStored(stored);
    loadData(false);
}

// ---- Chart ----

QString PNHistoricController::loadData(bool shift) {
    const QDate begin = beginOfCurrentPeriod();
    std::vector<Stored> stored = readStored();
    if (stored.empty()) stored.push_back({slotKey(begin)});
    // Back-fill the months between the oldest slot and now.
    const std::optional<QDate> oldest = slotKeyToDate(stored.front().key);
    // Goes back from the period before the current one and stops once past the oldest slot, so no
    // month older than the history is made up. The front slot is the oldest because readStored()
    // returns the keys ascending. An unreadable oldest key means no back-fill.
    for (int i = 1; i <= kBands - 1 && oldest; ++i) {
        const QDate month = periodStartShifted(begin, billingday_, -i);
        if (month < *oldest) break;
        const QString key = slotKey(month);
        if (std::none_of(stored.begin(), stored.end(), [&](const Stored& s) { return s.key == key; }))
            stored.push_back({key});
    }
    std::sort(stored.begin(), stored.end(), [](const Stored& a, const Stored& b) { return a.key < b.key; });

    std::vector<Stored> kept;
    std::vector<Slot> chart;
    double maximum = 0;
    deletemonths_ = 0;
    bool leading = true;
    for (const Stored& slot : stored) {
        if (!isValidPeriodKey(slot.key)) {
            LC_LOG_VERBOSE("Invalid period key %s ", qUtf8Printable(slot.key));
            continue;
        }
        kept.push_back(slot);
        // Counts only the empty slots ahead of the first traffic: 0, 0, 12, 0, 3, 8 gives 2, and
        // the later zero stays in its place.
        if (shift && leading && slot.norvane + slot.roaming == 0) ++deletemonths_;
        if (slot.norvane + slot.roaming != 0) leading = false;
        const double slotMaximum = std::max(slot.norvane, slot.roaming);
        maximum = std::max(maximum, slotMaximum);
        if (chart.empty() && slotMaximum < 0) continue;
        chart.push_back({slot.key, slot.norvane, slot.roaming});
    }
    // The axis ends above the highest bar: a maximum of 12.3 or of 12 gives 13, and anything below
    // 1 gives 1. The defaults get the unrounded maximum.
    maximumY_ = maximum < 1 ? 1.0f : static_cast<float>(std::floor(maximum) + 1);
    defaults_.setRebuildable("KVPNMaxValueHistoric", maximum);
    if (shift && deletemonths_ > 0) {
        const int dropped = std::min<int>(deletemonths_, static_cast<int>(chart.size()));
        // The chart keeps its length: two empty months dropped in front are made up by two coming
        // months at the end, with zero traffic.
        chart.erase(chart.begin(), chart.begin() + dropped);
        for (int i = 1; i <= deletemonths_; ++i)
            chart.push_back({slotKey(periodStartShifted(begin, billingday_, i)), 0, 0});
    }
    // For gb the newest period comes first; labelForTickNumber() and styleForBand() count on this
    // order.
    if (subzone_ == QLatin1String("gb")) std::reverse(chart.begin(), chart.end());
    data_ = chart;
    // The store gets the valid slots with the back-filled ones, in ascending order. The coming
    // months added for a shift exist only in the chart.
    writeStored(kept);
    return data_.empty() ? QString() : data_.front().key;
}

QStringList PNHistoricController::dataKeys() const {
    QStringList keys;
    for (const Slot& slot : data_) keys << slot.key;
    return keys;
}

// Takes the place of the axis maximum only until the next loadData(), which computes it anew.
void PNHistoricController::setAlertlimit(float megabytesLimit) {
    maximumY_ = megabytesLimit;
    defaults_.set("KVPNAlertLimitHistoric", static_cast<double>(megabytesLimit));
}

QString PNHistoricController::graphTitle() const { return localize(QStringLiteral("history.graph.title")); }

QString PNHistoricController::legendLabelForDataSetKey(const QString& key) const {
    return localize(QStringLiteral("graph.history.legend.%1").arg(key));
}

QString PNHistoricController::labelForTickNumber(int n, const QString& suggested, int axis) const {
    if (axis != 0) return suggested;
    // In the reversed gb order the tick number is the number of months back, so no key is looked
    // up.
    if (subzone_ == QLatin1String("gb")) {
        if (n == 0) return localize(QStringLiteral("window.expenses.hostiry.graph.legend.thismonth"));
        if (n == 1) return localize(QStringLiteral("window.expenses.hostiry.graph.legend.lastmonth"));
        return pn::fillLocalizedFormat(localize(QStringLiteral("window.expenses.hostiry.graph.legend.restmonth")),
                                       {QString::number(n)});
    }
    if (n < 0 || n >= static_cast<int>(data_.size())) return {};
    const QString& key = data_[static_cast<std::size_t>(n)].key;
    const QStringList parts = key.split(QLatin1Char('/'));
    if (parts.size() < 2) return key;
    // The month is clamped to 1 to 12 to keep the date valid; day 1 is enough because only month
    // and year are shown.
    const QDate date(parts[0].toInt(), std::clamp(parts[1].toInt(), 1, 12), 1);
    return QLocale().toString(date, QStringLiteral("MMM ''yy"));
}

PNHistoricController::BarStyle PNHistoricController::styleForBand(int band, int bar) const {
    // The current period is the last band, or band 0 for gb. Without data the index is -1 and no
    // band matches.
    const int current = subzone_ == QLatin1String("gb") ? 0 : static_cast<int>(data_.size()) - 1;
    return {bar % 2 == 1, band == current ? 1.0 : 0.7};
}

QString PNHistoricController::calculateTooltip(double x) const {
    if (data_.empty()) return {};
    struct Band {
        double from, to;
        bool inclusiveEnd;
    };
    // Fixed x ranges for six bands with gaps between them: 177 hits none and gives an empty text.
    // An end belongs to its band only in the last one, so 605 counts and 175 does not.
    static constexpr Band kBandsX[] = {{110, 175, false}, {180, 255, false}, {260, 345, false},
                                       {350, 430, false}, {435, 515, false}, {520, 605, true}};
    int band = -1;
    for (int i = 0; i < kBands; ++i) {
        const Band& b = kBandsX[i];
        if (x >= b.from && (x < b.to || (b.inclusiveEnd && x == b.to))) band = i;
    }
    return calculateTooltipForBand(band);
}

QString PNHistoricController::calculateTooltipForBand(int band) const {
    // Also catches the -1 that calculateTooltip() passes for a gap, and bands beyond the loaded
    // data.
    if (band < 0 || band >= static_cast<int>(data_.size())) return {};
    const Slot& slot = data_[static_cast<std::size_t>(band)];
    return pn::fillLocalizedFormat(
        localize(QStringLiteral("window.expenses.history.graph.tooltip.v2")),
        {labelForTickNumber(band, QStringLiteral("0"), 0), pn::trafficTextOneDecimal(slot.norvane),
         pn::trafficTextOneDecimal(slot.roaming)});
}

QString PNHistoricController::labelForKey(const QString& key) const {
    const QStringList parts = key.split(QLatin1Char('/'));
    if (parts.size() != 2) return key;
    // The year loses its first two digits: month 03 of 2024 becomes that month's label followed by
    // '24.
    return QStringLiteral("%1'%2").arg(localize(QStringLiteral("graph.label.month.%1").arg(parts[1])),
                                       parts[0].mid(2));
}

QString PNHistoricController::getGraphDataAsString(const QString& templateText) const {
    QStringList homes;
    QStringList roamings;
    QStringList labels;
    double maximum = 0;
    // Read from the store, not from data_, so the order is oldest first for gb as well.
    for (const Stored& slot : readStored()) {
        homes << QString::number(slot.norvane);
        roamings << QString::number(slot.roaming);
        labels << labelForKey(slot.key);
        if (slot.norvane > maximum) maximum = std::ceil(slot.norvane);
        if (slot.roaming > maximum) maximum = std::ceil(slot.roaming);
    }
    // The arg() with six texts fills their placeholders in one pass, so a text put in is not
    // searched for the others. The second arg() then fills the lowest placeholder left with the
    // maximum, rounded up to a whole number.
    return templateText.arg(localize(QStringLiteral("graph.history.title")),
                            localize(QStringLiteral("graph.history.legend.norvane")),
                            localize(QStringLiteral("graph.history.legend.roaming")), homes.join(','),
                            roamings.join(','), labels.join(','))
        .arg(maximum);
}
