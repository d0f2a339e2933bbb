#pragma once
// What the finder asks the hotspot catalog, made from what the user chose:
// the search of the Search button, the quick find of the name field, and
// the narrowing of the city and zip-code pop-ups. Pure functions (Qt Core).

#include <QString>
#include <optional>

#include "PultaroApp/services/hotspots/KVPNHotSpotsCatalog.h"

namespace pn::hotspots {

// The finder's controls; an absent pop-up choice is its catch-all entry.
struct FinderChoice {
    QString nameText = {};
    std::optional<QString> state = {};
    std::optional<QString> city = {};
    std::optional<QString> type = {};
    std::optional<QString> zipcode = {};  // the zip-code pop-up
    QString zipcodeText = {};             // the zip-code field ("gb")
};

// Search: the name contains the typed text, the pop-ups' choices are equal,
// and the zip code contains the field's text in "gb" (`isUK`) or equals the
// pop-up's choice elsewhere. Without a chosen city the results are sorted by
// city. Blank texts filter nothing.
HotspotQuery searchQuery(const FinderChoice& choice, bool isUK);

// Quick find: the whole name matches the typed pattern; blank: every hotspot.
HotspotQuery quickFindQuery(const QString& nameText);

// The city and zip-code pop-ups under a chosen state (none: every entry).
HotspotNarrowing stateNarrowing(const FinderChoice& choice);
// The zip-code pop-up under the chosen state, type and city.
HotspotNarrowing zipcodeNarrowing(const FinderChoice& choice);

}  // namespace pn::hotspots
