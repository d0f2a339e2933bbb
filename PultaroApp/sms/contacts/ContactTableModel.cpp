/*
 * Serves a list of people to a Qt view as a flat, read-only table. setPeople() replaces the whole
 * list, and the row number is the position in it, which personAt() and rowOf() translate to and
 * from a person. Cell texts are read through PNContact on each request, so nothing is cached.
 */
#include "PultaroApp/sms/contacts/ContactTableModel.h"

#include "PultaroApp/foundation/strings/PlainHtml.h"
#include "PultaroApp/sms/contacts/PNContact.h"

namespace pn::sms {

ContactTableModel::ContactTableModel(std::function<QString(const QString&)> localize, QObject* parent)
    : QAbstractTableModel(parent), localize_(std::move(localize)) {}

void ContactTableModel::setPeople(std::vector<platform::Person> people) {
    // The reset makes views drop their indexes and selection; a caller that wants to keep the
    // selection can note the person's id and look it up with rowOf() afterwards.
    beginResetModel();
    people_ = std::move(people);
    endResetModel();
}

std::optional<platform::Person> ContactTableModel::personAt(int row) const {
    if (row < 0 || row >= int(people_.size())) return std::nullopt;
    return people_[size_t(row)];
}

// A linear search; if an id occurs twice the first row is returned.
std::optional<int> ContactTableModel::rowOf(const QString& id) const {
    for (size_t row = 0; row < people_.size(); ++row) {
        if (people_[row].id == id) return int(row);
    }
    return std::nullopt;
}

int ContactTableModel::rowCount(const QModelIndex& parent) const {
    // Cells have no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : int(people_.size());
}

int ContactTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant ContactTableModel::data(const QModelIndex& index, int role) const {
    // Qt shows a tooltip that looks like HTML as rich text, so the cell's own text goes through
    // plainHtml() first.
    if (role == Qt::ToolTipRole) return pn::plainHtml(data(index, Qt::DisplayRole).toString());
    if (role != Qt::DisplayRole) return {};
    // An invalid index has row -1, which personAt() turns into no person and so an empty value.
    const std::optional<platform::Person> person = personAt(index.row());
    if (!person) return {};
    const PNContact contact(*person);
    switch (index.column()) {
        case FirstNameColumn:
            return contact.firstName();
        case LastNameColumn:
            return contact.lastName();
        case MobileColumn:
            return contact.mobilePhone();
        case EmailColumn:
            return contact.email();
        default:
            return {};
    }
}

QVariant ContactTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    switch (section) {
        case FirstNameColumn:
            return localize_(QStringLiteral("window.contacts.column.first.name"));
        case LastNameColumn:
            return localize_(QStringLiteral("window.contacts.column.last.name"));
        case MobileColumn:
            return localize_(QStringLiteral("window.contacts.column.mobile"));
        case EmailColumn:
            return localize_(QStringLiteral("window.contacts.column.email"));
        default:
            return {};
    }
}

}  // namespace pn::sms
