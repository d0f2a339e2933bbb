#pragma once
// What the application shell asks of the favourites: a favourites exchange
// file that the user opens (or hands to the running copy) becomes a new user
// favourite.

#include <QString>

class FavouriteDocumentImport {
  public:
    virtual ~FavouriteDocumentImport() = default;
    // Imports and saves the file as a new user favourite; false when it was not
    // taken (refused, with the reason shown to the user, or discarded by the
    // user over a name clash) or could not be saved.
    virtual bool importFavouriteDocument(const QString& path) = 0;
};
