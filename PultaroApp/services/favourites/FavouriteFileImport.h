#pragma once
// A favourites file from outside as an import takes it, before any question
// to the user: the file read within its bounds, its first favourite complete,
// the user's portal login never sent with it, and a target it may open.

#include <QString>
#include <memory>

#include "PultaroApp/services/favourites/KVUserDefinedFavourite.h"

class KVFavouriteXMLCodec;

namespace pn::favouriteimport {

struct FavouriteFileRead {
    std::shared_ptr<KVUserDefinedFavourite> favourite;  // set when the file is taken
    QString problem;                                    // why not, for the log
};

FavouriteFileRead readFavouriteFile(const KVFavouriteXMLCodec& codec, const QString& path);

}  // namespace pn::favouriteimport
