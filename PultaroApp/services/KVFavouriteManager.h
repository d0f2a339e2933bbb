#pragma once

#include <QString>

// The user's favourites, as the application shell asks of them: a
// favourite exchange file that the user opens becomes a new favourite.
class KVFavouriteManager {
  public:
    virtual ~KVFavouriteManager() = default;
    // Imports the file as a new user favourite; false when it was not taken
    // (the manager itself tells the user why).
    virtual bool createNewUserDefinedFavouriteFromFile(const QString& path) = 0;
};
