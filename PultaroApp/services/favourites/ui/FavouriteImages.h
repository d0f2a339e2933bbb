#pragma once
// The pictures of the favourites' rows: an operator favourite shows the
// window's own picture, a user web favourite the picture of a web page, and a
// user file favourite the picture of its file type (everything after the
// first point of the file's name, so "notes.tar.gz" is "tar.gz").

#include <QString>

#include "PultaroApp/widgets/image/KVImage.h"

class KVFavourite;

namespace pn::favourites {

// The file type of a path's file name: what follows its first point; empty
// when the name has none.
QString fileTypeOfPath(const QString& path);

// The desktop's picture for files of that type, or, when its icon theme has
// none, a page drawn with the type written on it (no type: a blank page).
KVImage fileTypeImage(const QString& type);

struct FavouriteRowImages {
    KVImage operatorImage;  // operator favourites
    KVImage webImage;       // user web favourites: fileTypeImage("html")
};

// The picture of the favourite's row.
KVImage favouriteRowImage(const KVFavourite& favourite, const FavouriteRowImages& images);

}  // namespace pn::favourites
