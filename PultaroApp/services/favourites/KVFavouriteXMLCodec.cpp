/*
 * Reads favourites out of XML files and elements. The file methods all start with
 * readFavouriteDocument and give up with its error if that fails; they differ in what they do with
 * the elements found: check that there is one, load the first, or load them all. Loading goes
 * through loadFavourite, which fills the favourite's own fields and then hands the same element to
 * loadSubFavourite, as the launch data are children of that element too.
 */
#include "PultaroApp/services/favourites/KVFavouriteXMLCodec.h"

#include "PultaroApp/services/favourites/FavouriteXmlDocument.h"
#include "logcore/LCLogMacros.h"

namespace {

void setError(QString* error, const QString& text) {
    if (error) *error = text;
}

// A whole number, blanks around it allowed; nothing for any other text.
std::optional<int> integerValue(const QString& text) {
    // toInt also clears `ok` for an empty text and for a number outside the range of int, such as
    // 3000000000, so both give nothing.
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// "1"/"0", "true"/"false", "yes"/"no" in any case; an empty text is false.
std::optional<bool> booleanValue(const QString& text) {
    const QString word = text.trimmed().toLower();
    if (word.isEmpty() || word == u"0" || word == u"false" || word == u"no") return false;
    if (word == u"1" || word == u"true" || word == u"yes") return true;
    // Other words, such as "2" or "on", give nothing instead of false, so the caller can refuse
    // them.
    return std::nullopt;
}

}  // namespace

// The userdata number is checked before anything is set, so a wrong one leaves the favourite
// untouched; later failures do not.
bool KVFavouriteXMLCodec::loadFavourite(KVFavourite& favourite, const XmlElementView& element) const {
    const std::optional<QString> userdata = element.attribute("userdata");
    // A missing attribute counts as 0. Any other whole number than 0 turns the setting on, so "2"
    // works like "1".
    const std::optional<int> sendUserData = userdata ? integerValue(*userdata) : 0;
    if (!sendUserData) {
        LC_LOG_WARN("A favourite's userdata is not a number");
        return false;
    }
    favourite.setSendUserData(*sendUserData != 0);
    // A missing name is no error: the favourite keeps the one it had. The trimming matters because
    // KVSystemFavourite::setName stores the text as given and the favourite's id is built from it.
    if (const std::optional<QString> name = element.textForUniqueChildNamed("name")) favourite.setName(name->trimmed());
    // An existing sub-favourite is filled again instead of adding a second one beside it.
    KVSubFavourite* sub = favourite.subFavourite();
    if (!sub) sub = favourite.addEmptySubFavourite();
    return sub && loadSubFavourite(*sub, element);
}

bool KVFavouriteXMLCodec::loadSubFavourite(KVSubFavourite& subFavourite, const XmlElementView& element) const {
    auto missing = [](const char* name) {
        LC_LOG_WARN("A favourite lacks its element %s", name);
        return false;
    };
    const std::optional<QString> url = element.textForUniqueChildNamed("url");
    if (!url) return missing("url");
    subFavourite.setUrl(*url);
    // Provisional: it stands only if loading stops before the type has been read, and is set again
    // below.
    subFavourite.setUrlOrFile(*url);

    const std::optional<QString> file = element.textForUniqueChildNamed("file");
    if (!file) return missing("file");
    subFavourite.setFile(*file);

    const std::optional<QString> connectionName = element.textForUniqueChildNamed("connection-name");
    if (!connectionName) return missing("connection-name");
    subFavourite.setConnectionName(*connectionName);

    const std::optional<QString> typeText = element.textForUniqueChildNamed("type");
    // A missing type counts as a web address, but one that is present must be 0 or 1: "2" and
    // "web" are both refused.
    const std::optional<int> type = typeText ? integerValue(*typeText) : KVFavouriteTypeWeb;
    if (!type || (*type != KVFavouriteTypeWeb && *type != KVFavouriteTypeFile)) {
        LC_LOG_WARN("A favourite's type is neither a web address (0) nor a file (1)");
        return false;
    }
    subFavourite.setType(*type);
    // Only a type written as "0" opens the address; without one the file field is what opens.
    subFavourite.setUrlOrFile(typeText && *typeText == u"0" ? *url : *file);

    const std::optional<QString> useText = element.textForUniqueChildNamed("use-connection");
    if (!useText) return missing("use-connection");
    // A blank text means no here, whereas a missing element was refused above.
    const std::optional<bool> useConnection = booleanValue(*useText);
    if (!useConnection) {
        LC_LOG_WARN("A favourite's use-connection is not a yes or a no");
        return false;
    }
    subFavourite.setUseConnection(*useConnection);
    return true;
}

// Only looks for an element and does not load it, so a file can pass here and still be refused by
// importFavourite for a missing url.
bool KVFavouriteXMLCodec::isValidFavouriteFile(const QString& path, QString* error) const {
    const auto read = pn::favouritexml::readFavouriteDocument(path);
    if (!read) {
        LC_LOG_WARN("%s", qUtf8Printable(read.error));
        setError(error, read.error);
        return false;
    }
    if (read.favouriteElements().empty()) {
        setError(error, QStringLiteral("%1 holds no favourite").arg(path));
        return false;
    }
    return true;
}

// Further favourites in the file are ignored. On false the favourite may already hold some of the
// new values.
bool KVFavouriteXMLCodec::importFavourite(KVFavourite& favourite, const QString& path, QString* error) const {
    const auto read = pn::favouritexml::readFavouriteDocument(path);
    if (!read) {
        LC_LOG_WARN("%s", qUtf8Printable(read.error));
        setError(error, read.error);
        return false;
    }
    const std::vector<XmlElementView> elements = read.favouriteElements();
    if (elements.empty()) {
        setError(error, QStringLiteral("%1 holds no favourite").arg(path));
        return false;
    }
    if (!loadFavourite(favourite, elements.front())) {
        setError(error, QStringLiteral("the favourite of %1 lacks an element it needs or holds a wrong value").arg(path));
        return false;
    }
    return true;
}

// A readable file without favourites gives an empty list, not nothing, unlike importFavourite,
// which fails on it. Of three favourites whose second lacks its url, the first and third are
// returned. Equal names are not merged.
std::optional<std::vector<std::unique_ptr<KVSystemFavourite>>> KVFavouriteXMLCodec::UpdateFavourites(
    const QString& path, QString* error) const {
    const auto read = pn::favouritexml::readFavouriteDocument(path);
    if (!read) {
        LC_LOG_WARN("%s", qUtf8Printable(read.error));
        setError(error, read.error);
        return std::nullopt;
    }
    std::vector<std::unique_ptr<KVSystemFavourite>> favourites;
    for (const XmlElementView& element : read.favouriteElements()) {
        auto favourite = std::make_unique<KVSystemFavourite>();
        // A half-read favourite would open the wrong thing: it is left out, as the regional ones are.
        if (!loadFavourite(*favourite, element)) {
            LC_LOG_ERROR("ERROR: Invalid Favourite definition found");
            continue;
        }
        favourites.push_back(std::move(favourite));
    }
    return favourites;
}
