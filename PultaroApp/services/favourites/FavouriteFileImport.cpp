/*
 * Reads a favourites file in stages, each able to end the read: the codec validates it, fills a
 * fresh favourite from it, and the target is checked last.
 */
#include "PultaroApp/services/favourites/FavouriteFileImport.h"

#include "PultaroApp/services/favourites/FavouriteTarget.h"
#include "PultaroApp/services/favourites/KVFavouriteXMLCodec.h"

namespace pn::favouriteimport {

FavouriteFileRead readFavouriteFile(const KVFavouriteXMLCodec& codec, const QString& path) {
    FavouriteFileRead read;
    if (!codec.isValidFavouriteFile(path, &read.problem)) return read;
    auto favourite = std::make_shared<KVUserDefinedFavourite>();
    favourite->addEmptySubFavourite();
    if (!codec.importFavourite(*favourite, path, &read.problem)) return read;
    // The user's portal login goes only to the operator's own addresses,
    // never where a file from outside points.
    favourite->setSendUserData(false);
    const KVSubFavourite* sub = favourite->subFavourite();
    read.problem = sub ? pn::favouritetarget::problemWithTarget(sub->file(), sub->url()) : QString();
    if (!read.problem.isEmpty()) {
        // One arg call inserts both texts at once, so a "%2" inside the path stays literal.
        read.problem = QStringLiteral("the favourite of %1 is refused: %2").arg(path, read.problem);
        return read;
    }
    // Set only after the last check, so each early return leaves the pointer null.
    read.favourite = std::move(favourite);
    return read;
}

}  // namespace pn::favouriteimport
