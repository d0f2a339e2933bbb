/*
 * Gives a user favourite its id from the object store and insists on a single sub-favourite.
 */
#include "PultaroApp/services/favourites/KVUserDefinedFavourite.h"

#include "logcore/LCLogMacros.h"

QVariantMap KVUserDefinedSubFavourite::asDictionary() const {
    QVariantMap d = KVSubFavouriteValues::asDictionary();
    d.insert(QStringLiteral("name"), QStringLiteral(""));
    return d;
}

KVSubFavourite* KVUserDefinedFavourite::addEmptySubFavourite() {
    subFavourites_.push_back(std::make_unique<KVUserDefinedSubFavourite>());
    return subFavourites_.back().get();
}

// Empty until an object id is set, which save does for a new favourite after its commit.
QString KVUserDefinedFavourite::favouriteID() const {
    return objectId_ ? QString::fromStdString(objectId_->uri()) : QString();
}

KVSubFavourite* KVUserDefinedFavourite::subFavourite() const {
    // None is refused like two, so a fresh favourite needs addEmptySubFavourite first.
    if (subFavourites_.size() != 1) {
        LC_LOG_ERROR("ERROR: Invalid subprofile count for user defined Favourite");
        return nullptr;
    }
    return subFavourites_.front().get();
}
