#pragma once
// The favourites' table: the manager's list in its order, a picture column
// (see FavouriteImages.h) and the name. Read-only; reloaded whenever the
// list changes.

#include <QAbstractTableModel>

#include "PultaroApp/services/favourites/ui/FavouriteImages.h"

class KVFavourite;
class KVFavouriteManager;

namespace pn::favourites {

class FavouritesTableModel final : public QAbstractTableModel {
  public:
    enum Column { ImageColumn = 0, NameColumn = 1, ColumnCount = 2 };
    // The row's picture, a KVImage, under this role.
    static constexpr int ImageRole = Qt::UserRole + 1;

    FavouritesTableModel(KVFavouriteManager& favourites, FavouriteRowImages images, QObject* parent = nullptr);

    void reload();
    void setImages(FavouriteRowImages images);
    KVFavourite* favouriteAt(int row) const;
    int rowOf(const KVFavourite* favourite) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

  private:
    KVFavouriteManager& favourites_;
    FavouriteRowImages images_;
};

}  // namespace pn::favourites

Q_DECLARE_METATYPE(pn::KVImage)
