#pragma once
// Every value of a favourite the editor may change, kept aside when an edit
// begins so that a cancelled edit puts back exactly what was there.

#include <QString>

class KVFavourite;

namespace pn::favourites {

struct FavouriteValues {
    QString name;
    bool sendUserData = false;
    bool hasSubFavourite = false;
    QString connectionName;
    QString file;
    QString url;
    QString urlOrFile;
    int type = 0;
    bool showAsService = false;
    bool useConnection = false;

    static FavouriteValues of(const KVFavourite& favourite);
    // Writes them back (the sub-favourite's only when it had one).
    void restoreInto(KVFavourite& favourite) const;
    friend bool operator==(const FavouriteValues&, const FavouriteValues&) = default;
};

}  // namespace pn::favourites
