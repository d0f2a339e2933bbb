/*
 * Turns the region's limit elements into the amounts the alert list offers, and converts between
 * an amount, a list position and the free field's text. The functions keep no state: the caller
 * passes in the levels from readAlertLevels() and the amount in question. The amount -1 stands for
 * none, so it is replaced by the default, refused or raised to 0 here.
 */
#include "PultaroApp/preferences/general/sections/AlertLevelRules.h"

#include <algorithm>
#include <cmath>

#include "PultaroApp/foundation/strings/TrafficText.h"
#include "PultaroApp/regional/XmlElementView.h"

namespace pn::sections {

namespace {
constexpr int kTypedDigits = 5;  // up to 99999 MB

bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
}  // namespace

AlertLevels readAlertLevels(const std::vector<XmlElementView>& monthlyLimits) {
    AlertLevels levels;
    for (const XmlElementView& list : monthlyLimits) {
        for (const XmlElementView& limit : list.childElementsNamed("limit")) {
            const QString text = limit.stringValue().trimmed();
            // Taken before the number check, so a default of "-1" is kept as text though it gets
            // no item; of several marked limits the last wins.
            if (limit.attribute("default") == QStringLiteral("1")) levels.defaultLevel = text;
            bool number = false;
            const double value = text.toDouble(&number);
            if (!number || value < 0 || !std::isfinite(value) || levels.items.contains(value)) continue;
            levels.items.append(value);
        }
    }
    return levels;
}

QStringList alertLevelTitles(const AlertLevels& levels) {
    QStringList titles;
    for (const double value : levels.items) titles.append(pn::limitText(value));
    return titles;
}

double effectiveAmount(const AlertLevels& levels, double stored) {
    if (stored != -1) return stored;
    bool number = false;
    const double fallback = levels.defaultLevel.toDouble(&number);
    return number && fallback >= 0 && std::isfinite(fallback) ? fallback : 0;
}

AlertLevelView alertLevelView(const AlertLevels& levels, double megabytes) {
    const qsizetype index = levels.items.indexOf(megabytes);
    if (index >= 0) return {static_cast<int>(index), false, {}};
    return {std::nullopt, true, pn::limitFigure(std::max(0.0, megabytes))};
}

std::optional<double> amountForItem(const AlertLevels& levels, int index) {
    if (index < 0 || index >= levels.items.size()) return std::nullopt;
    return levels.items[index];
}

std::optional<double> steppedAmount(double current, int step) {
    // From 0 a step down gives -1 and is refused; from 0.5 it gives -0.5, which becomes 0.
    const double next = current + (step == 0 ? -1 : step);
    if (next == -1) return std::nullopt;
    return std::max(0.0, next);
}

TypedAmount filterTypedAmount(const QString& typed) {
    QString text = typed;
    if (text.size() == 1 && !isDigit(text[0])) text = QStringLiteral("0");
    // "100000" becomes "10000". toLongLong() gives 0 for mixed text, so "1a234567" passes here and
    // ends as "12345" below.
    if (text.size() >= 2 && (!isDigit(text.back()) || text.toLongLong() >= 100000)) text.chop(1);
    // A pasted text: its digits, no more than the largest amount holds.
    QString digits;
    for (const QChar c : text)
        if (isDigit(c)) digits.append(c);
    digits.truncate(kTypedDigits);
    if (digits.isEmpty()) return {};
    return {digits, digits.toInt()};
}

}  // namespace pn::sections
