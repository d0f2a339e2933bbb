#include "PultaroApp/services/favourites/FavouriteXmlDocument.h"

#include <cstring>

#include "PultaroApp/foundation/xml/BoundedXmlDocument.h"
#include "PultaroApp/services/favourites/KVFavouriteXMLCodec.h"

namespace pn::favouritexml {

namespace {

constexpr pn::xml::XmlLimits kFavouriteFileLimits{kMaximumFileSize, kMaximumDepth, 1 << 20, kMaximumTextLength};

FavouriteDocument favouriteDocument(pn::xml::XmlRead read) {
    if (!read) return {nullptr, std::move(read.error)};
    int favourites = 0;
    const bool withinBound = pn::xml::walkXml(*read.document, [&](pugi::xml_node node, int) {
        return node.type() != pugi::node_element || std::strcmp(node.name(), "favorite") != 0 ||
               ++favourites <= kMaximumFavourites;
    });
    if (!withinBound) return {nullptr, QStringLiteral("more than %1 favourites in one file").arg(kMaximumFavourites)};
    return {std::move(read.document), {}};
}

}  // namespace

std::vector<XmlElementView> FavouriteDocument::favouriteElements() const {
    const XmlElementView root = XmlElementView::documentElement(document);
    if (!root) return {};
    // Any depth counts, the root element too.
    std::vector<XmlElementView> found;
    if (root.name() == u"favorite") found.push_back(root);
    for (XmlElementView& element : root.descendantsNamed("favorite")) found.push_back(std::move(element));
    return found;
}

FavouriteDocument parseFavouriteDocument(const char* bytes, size_t size) {
    return favouriteDocument(pn::xml::parseBoundedXml(QByteArray(bytes, qsizetype(size)), kFavouriteFileLimits));
}

FavouriteDocument readFavouriteDocument(const QString& path) {
    FavouriteDocument read = favouriteDocument(pn::xml::readBoundedXml(path, kFavouriteFileLimits));
    if (!read && !read.error.startsWith(path)) read.error = path + QStringLiteral(": ") + read.error;
    return read;
}

}  // namespace pn::favouritexml
