/*
 * Copies a favourite's editable values into a plain struct and writes them back, which is how
 * FavouritesList undoes a cancelled edit.
 */
#include "PultaroApp/services/favourites/ui/FavouriteValues.h"

#include "PultaroApp/services/favourites/KVFavourite.h"

namespace pn::favourites {

FavouriteValues FavouriteValues::of(const KVFavourite& favourite) {
    FavouriteValues values;
    values.name = favourite.name();
    values.sendUserData = favourite.sendUserData();
    // Without a sub-favourite the remaining fields keep their defaults, and hasSubFavourite stays
    // false so that restoreInto does not write those defaults over real values.
    if (const KVSubFavourite* sub = favourite.subFavourite()) {
        values.hasSubFavourite = true;
        values.connectionName = sub->connectionName();
        values.file = sub->file();
        values.url = sub->url();
        values.urlOrFile = sub->urlOrFile();
        values.type = sub->type();
        values.showAsService = sub->showAsService();
        values.useConnection = sub->useConnection();
    }
    return values;
}

void FavouriteValues::restoreInto(KVFavourite& favourite) const {
    favourite.setName(name);
    favourite.setSendUserData(sendUserData);
    KVSubFavourite* sub = favourite.subFavourite();
    // The name and the send flag are already back here; the rest needs a sub-favourite both at the
    // time of copying and now.
    if (!hasSubFavourite || !sub) return;
    sub->setConnectionName(connectionName);
    sub->setFile(file);
    sub->setUrl(url);
    sub->setUrlOrFile(urlOrFile);
    sub->setType(type);
    sub->setShowAsService(showAsService);
    sub->setUseConnection(useConnection);
}

}  // namespace pn::favourites
