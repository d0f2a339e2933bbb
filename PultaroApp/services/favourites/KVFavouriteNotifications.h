#pragma once
// Names of the favourites' notifications (sender: the manager, except the
// update's, which the update downloads post).

#include <QString>

// The list was rebuilt from an update file.
inline const QString KVFavouritesDidLoadNotification = QStringLiteral("FavouritesDidLoad");
// A new default favourite was chosen.
inline const QString KVFavouritesDefaultChangedNotification = QStringLiteral("FavouritesDefaultChanged");
// A downloaded update file is at the path of "PNRSSFavoriteUpdateFile".
inline const QString KVNewUpdateFavoritoAvailableNotification = QStringLiteral("NewUpdateFavoritoAvailable");

// User defaults.
inline const QString KVDefaultFavouriteIDKey = QStringLiteral("default.favourite.id");
inline const QString KVRSSDidFavoriteUpdateKey = QStringLiteral("PNRSSDidFavoriteUpdate");
inline const QString KVRSSFavoriteUpdateFileKey = QStringLiteral("PNRSSFavoriteUpdateFile");
