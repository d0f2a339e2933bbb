// Feeds arbitrary bytes to the reader of favourites exchange files: the
// bounded document, every favourite it holds read as an import reads it,
// and the check of what an imported favourite may open.

#include <cstddef>
#include <cstdint>

#include "PultaroApp/services/favourites/FavouriteXmlDocument.h"
#include "PultaroApp/services/favourites/FavouriteTarget.h"
#include "PultaroApp/services/favourites/KVFavouriteXMLCodec.h"
#include "PultaroApp/services/favourites/KVUserDefinedFavourite.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const pn::favouritexml::FavouriteDocument read =
        pn::favouritexml::parseFavouriteDocument(reinterpret_cast<const char*>(data), size);
    if (!read) return 0;
    const KVFavouriteXMLCodec codec;
    for (const XmlElementView& element : read.favouriteElements()) {
        KVUserDefinedFavourite favourite;
        favourite.addEmptySubFavourite();
        if (!codec.loadFavourite(favourite, element)) continue;
        if (const KVSubFavourite* sub = favourite.subFavourite())
            pn::favouritetarget::problemWithTarget(sub->file(), sub->url());
    }
    return 0;
}
