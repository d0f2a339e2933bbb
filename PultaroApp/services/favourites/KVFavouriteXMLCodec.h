#pragma once
// Favourites as XML: the `favorite` element of the regional document, of the
// operator's update file and of exchange files (".kova", written with the
// favourite's connection profile when it uses one). Stateless.
//
// Files come from outside: they are read as bounded documents within the
// limits below (size checked before parsing, depth, number of favourites,
// length of every text); a file that does not parse is refused, never
// repaired.

#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "PultaroApp/regional/XmlElementView.h"
#include "PultaroApp/services/favourites/KVFavourite.h"
#include "PultaroApp/services/favourites/KVSystemFavourite.h"

class KVProfilev2;

namespace pn::favouritexml {

inline constexpr qint64 kMaximumFileSize = 4 * 1024 * 1024;
inline constexpr int kMaximumDepth = 64;
inline constexpr int kMaximumTextLength = 4096;
inline constexpr int kMaximumFavourites = 1000;  // `favorite` elements in one file

}  // namespace pn::favouritexml

class KVFavouriteXMLCodec {
  public:
    // Reads a `favorite` element into the favourite: "userdata" into
    // sendUserData, the name trimmed, then its sub-favourite (added when it has
    // none). False when a required element (url, file, connection-name,
    // use-connection) is missing or a number is not one; whatever was read
    // before stays set, so a caller that wants all or nothing reads into a
    // fresh favourite.
    bool loadFavourite(KVFavourite& favourite, const XmlElementView& element) const;
    bool loadSubFavourite(KVSubFavourite& subFavourite, const XmlElementView& element) const;

    // True when the file reads within the limits and holds a `favorite`.
    bool isValidFavouriteFile(const QString& path, QString* error = nullptr) const;
    // Reads the file's first `favorite` into the favourite; false, saying why
    // in `error`, when the file is refused or the favourite incomplete.
    bool importFavourite(KVFavourite& favourite, const QString& path, QString* error = nullptr) const;
    // The favourites of an operator update file in document order; a
    // favourite that lacks a required element is left out whole. Nothing,
    // with the reason, when the file cannot be read or parsed.
    std::optional<std::vector<std::unique_ptr<KVSystemFavourite>>> UpdateFavourites(
        const QString& path, QString* error = nullptr) const;

    // Writes an exchange file (UTF-8) with this favourite and, when it uses a
    // connection and `profile` is given, that profile after it; `zone` becomes
    // the root's "country". The file is replaced atomically; a leading "~" is
    // the home folder.
    bool exportFavourite(const KVFavourite& favourite, const KVProfilev2* profile, const QString& path,
                         const QString& zone, QString* error = nullptr) const;
};
