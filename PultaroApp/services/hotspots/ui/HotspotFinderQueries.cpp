/*
 * Turns the finder's choices into catalog queries: typed texts are trimmed and dropped when blank,
 * pop-up choices are passed on unchanged.
 */
#include "PultaroApp/services/hotspots/ui/HotspotFinderQueries.h"

namespace pn::hotspots {

namespace {

std::optional<QString> typed(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    return trimmed;
}

}  // namespace

HotspotQuery searchQuery(const FinderChoice& choice, bool isUK) {
    HotspotQuery query;
    query.nameContains = typed(choice.nameText);
    query.state = choice.state;
    query.city = choice.city;
    query.type = choice.type;
    // Only one of the two zip conditions is set, so a value left in the other control has no
    // effect.
    if (isUK) {
        query.zipContains = typed(choice.zipcodeText);
    } else {
        query.zipEquals = choice.zipcode;
    }
    query.sortByCity = !choice.city.has_value();
    return query;
}

HotspotQuery quickFindQuery(const QString& nameText) {
    HotspotQuery query;
    query.nameLike = typed(nameText);
    return query;
}

HotspotNarrowing stateNarrowing(const FinderChoice& choice) {
    HotspotNarrowing narrowing;
    narrowing.state = choice.state;
    return narrowing;
}

HotspotNarrowing zipcodeNarrowing(const FinderChoice& choice) {
    // Type comes before city here, unlike in FinderChoice; all three are optional strings, so the
    // compiler would not notice a swap.
    return HotspotNarrowing{choice.state, choice.type, choice.city};
}

}  // namespace pn::hotspots
