#pragma once
// The user favourites' tables in the object store: the configuration
// "UserDefinedFavourites" with the model "KVFavourites" ("Favourite": name;
// "SubFavourite": the launch data and "favourite", the key of its favourite).

#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "PultaroApp/services/favourites/KVUserDefinedFavourite.h"
#include "platform/objectstore/Database.h"
#include "platform/objectstore/StoreStack.h"

inline const QString KVFavouritesConfigurationName = QStringLiteral("UserDefinedFavourites");
inline const QString KVUserDefinedFavouriteEntityName = QStringLiteral("Favourite");
inline const QString KVUserDefinedSubFavouriteEntityName = QStringLiteral("SubFavourite");

namespace pn::favouritestore {

objectstore::StoreModel favouritesModel();

// Every stored favourite with its sub-favourites, in the order stored;
// nothing, with the reason, when the store cannot be read.
std::optional<std::vector<std::unique_ptr<KVUserDefinedFavourite>>> fetchAll(objectstore::Database& db,
                                                                             QString* error = nullptr);
// Stores the favourites in one transaction: new ones (without an id) are
// inserted and get their id, the others are written over; `removed` are
// deleted with their sub-favourites. All or nothing.
bool save(objectstore::Database& db, const std::vector<KVUserDefinedFavourite*>& favourites,
          const std::vector<objectstore::ObjectId>& removed, QString* error = nullptr);

}  // namespace pn::favouritestore
