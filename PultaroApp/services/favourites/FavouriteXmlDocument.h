#pragma once
// Reading a favourites file from disk (exchange files, operator updates) as
// a bounded document that holds a bounded number of favourites. Anything
// that does not parse is refused: there is no repair pass.

#include <QString>
#include <memory>
#include <pugixml.hpp>
#include <vector>

#include "PultaroApp/regional/XmlElementView.h"

namespace pn::favouritexml {

struct FavouriteDocument {
    std::shared_ptr<const pugi::xml_document> document;  // set when read
    QString error;                                       // what is wrong, for the user and the log

    explicit operator bool() const { return document != nullptr; }
    // Every `favorite` element at any depth, in document order.
    std::vector<XmlElementView> favouriteElements() const;
};

FavouriteDocument readFavouriteDocument(const QString& path);
FavouriteDocument parseFavouriteDocument(const char* bytes, size_t size);

}  // namespace pn::favouritexml
