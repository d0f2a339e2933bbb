/*
 * Presents the manager's favourites as a flat two-column table without keeping rows of its own:
 * row numbers are the manager's indexes, and the cells are read from it on demand. The manager's
 * insert and remove signals lead to a model reset, after which views ask again. The model holds
 * only a reference to the manager, which must outlive it.
 */
#include "PultaroApp/services/favourites/ui/FavouritesTableModel.h"

#include "PultaroApp/foundation/strings/PlainHtml.h"
#include "PultaroApp/services/favourites/KVFavouriteManager.h"

namespace pn::favourites {

FavouritesTableModel::FavouritesTableModel(KVFavouriteManager& favourites, FavouriteRowImages images,
                                           QObject* parent)
    : QAbstractTableModel(parent), favourites_(favourites), images_(std::move(images)) {
    QObject::connect(&favourites_, &KVFavouriteManager::favouriteInserted, this, [this] { reload(); });
    QObject::connect(&favourites_, &KVFavouriteManager::favouriteRemoved, this, [this] { reload(); });
}

void FavouritesTableModel::reload() {
    // No cached rows need refetching between the two calls; the reset makes views drop their
    // selection and current row.
    beginResetModel();
    endResetModel();
}

void FavouritesTableModel::setImages(FavouriteRowImages images) {
    images_ = std::move(images);
    // With no rows the last index would be row -1, so an empty table emits nothing; with 3 rows
    // the range is 0 to 2.
    if (rowCount() > 0) emit dataChanged(index(0, ImageColumn), index(rowCount() - 1, ImageColumn));
}

KVFavourite* FavouritesTableModel::favouriteAt(int row) const {
    // Also gives null for row -1, the row of an invalid index, which data() relies on.
    return row >= 0 && row < favourites_.countOfFavourites() ? favourites_.objectInFavouritesAtIndex(row) : nullptr;
}

int FavouritesTableModel::rowOf(const KVFavourite* favourite) const { return favourites_.indexOfFavourite(favourite); }

int FavouritesTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : favourites_.countOfFavourites();
}

int FavouritesTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant FavouritesTableModel::data(const QModelIndex& index, int role) const {
    const KVFavourite* favourite = favouriteAt(index.row());
    if (!favourite) return {};
    if (index.column() == NameColumn && role == Qt::DisplayRole) return favourite->name();
    if (index.column() == NameColumn && role == Qt::ToolTipRole) return pn::plainHtml(favourite->name());
    if (index.column() == ImageColumn && role == ImageRole)
        return QVariant::fromValue(favouriteRowImage(*favourite, images_));
    return {};
}

}  // namespace pn::favourites
