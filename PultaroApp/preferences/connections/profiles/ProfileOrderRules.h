#pragma once
// How the WWAN profiles view reorders the names of "profilesOrder": moving
// one row by the buttons and dropping dragged rows between others. The
// first name is the default profile, so each change says whether the
// default becomes the new first name.

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <optional>

namespace pn::profiles {

struct OrderChange {
    QStringList order;
    int selectedRow = -1;
    // The new first name is to be made the default profile.
    bool makesFirstDefault = false;
    bool operator==(const OrderChange&) const = default;
};

// The name at `row` moved by `offset`; nothing when either row is outside
// the list. The default follows when the first row takes part.
std::optional<OrderChange> moveProfile(const QStringList& order, int row, int offset);

// Where a drop lands: between rows (above `row`) or onto a row.
enum class DropPlace { Between, OnRow };

// The dragged rows (in any order, each once) put together above `row`
// (0..count), keeping their old order; the first name is always made the
// default. Nothing for a drop onto a row or rows that are not in the list.
std::optional<OrderChange> dropProfiles(const QStringList& order, QList<int> dragged, int row, DropPlace place);

// The dragged rows as a drag carries them, and back; reading refuses
// anything but distinct rows of a list of `count` rows.
QByteArray encodeDraggedRows(const QList<int>& rows);
std::optional<QList<int>> decodeDraggedRows(const QByteArray& data, int count);

}  // namespace pn::profiles
