#pragma once
// What the data-allowance alert level decides, as pure functions over
// megabytes: the region's levels, which item a stored amount selects, what
// a choice, a step or a keystroke stores. Items are matched to amounts by
// value, never by title or position, so an amount no item holds exactly
// (1536 MB) is shown as a free amount instead of selecting a neighbour.

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class XmlElementView;

namespace pn::sections {

// The operator's levels: the amounts the list offers, in the document's
// order, and the level marked as default (its text, empty when none).
struct AlertLevels {
    QList<double> items;
    QString defaultLevel;
};
// Reads the `limit` elements of each `monthly-limits` element; "-1" (no
// limit), repeats and anything that is not an amount get no item.
AlertLevels readAlertLevels(const std::vector<XmlElementView>& monthlyLimits);

// The list's item titles ("500 MB", "1 GB"), without the separator and the
// "other" item.
QStringList alertLevelTitles(const AlertLevels& levels);

// What the controls show for an amount.
struct AlertLevelView {
    std::optional<int> item;  // the selected level; empty: the "other" item
    bool freeAmountShown = false;
    QString freeAmount;       // the free field's text, empty when hidden
    bool operator==(const AlertLevelView&) const = default;
};
AlertLevelView alertLevelView(const AlertLevels& levels, double megabytes);

// The amount the view starts from: the stored one, or the default level when
// none is stored (-1).
double effectiveAmount(const AlertLevels& levels, double stored);

// The amount a choice from the list stores; empty for the "other" item
// (index past the levels), which stores and announces nothing.
std::optional<double> amountForItem(const AlertLevels& levels, int index);

// A step of the free amount (+1 or -1, 0 taken as -1); empty when the
// result would be -1 (no limit), which is refused.
std::optional<double> steppedAmount(double current, int step);

// The free amount as typed: one character that is not a digit becomes "0";
// a longer text loses a last character that is not a digit or that takes it
// to 100000 or more; a pasted text keeps its first five digits. `amount` is
// the text's value, empty for an empty field.
struct TypedAmount {
    QString text;
    std::optional<int> amount;
    bool operator==(const TypedAmount&) const = default;
};
TypedAmount filterTypedAmount(const QString& text);

}  // namespace pn::sections
