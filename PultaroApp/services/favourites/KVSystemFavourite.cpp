/*
 * Builds an operator favourite's id from its name and owns its sub-favourites, handing out plain
 * pointers to them.
 */
#include "PultaroApp/services/favourites/KVSystemFavourite.h"

QString pn::systemFavouriteID(const QString& name) { return QStringLiteral("x-kova-favourite://") + name; }

KVSystemFavourite::KVSystemFavourite(const QString& name) : name_(name.trimmed()) {}

KVSubFavourite* KVSystemFavourite::addEmptySubFavourite() {
    subFavourites_.push_back(std::make_unique<KVSystemSubFavourite>());
    return subFavourites_.back().get();
}

QString KVSystemFavourite::favouriteID() const { return pn::systemFavouriteID(name_); }

KVSubFavourite* KVSystemFavourite::subFavourite() const {
    return subFavourites_.empty() ? nullptr : subFavourites_.front().get();
}
