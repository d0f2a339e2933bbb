#pragma once
// What the hotspot finder reads of the hotspot database: the filter lists of
// its pop-ups and the hotspots a search finds. The database answers from its
// own SQLite store; tests of the window use a small fake.
//
// Every comparison ignores case and accents ("cafe" finds "Café Central").
// Texts typed by the user are matched literally except for the wildcards "*"
// (any run of characters) and "?" (any one character); they are bound as
// values, never written into a query.
//
// Threads: interface thread only. While a list is being loaded (isLoading())
// the answers are empty; "KOVAFreeCoreDataObjects" is posted before the old
// hotspots go away and "KOVABindControls" once the window may read again.

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace pn::hotspots {

// One hotspot as the finder lists it.
struct HotspotRow {
    QString name;
    QString street;
    QString provider;
    QString zipcode;
    QString city;
    QString state;
    QString type;
};

// The clauses of a search, joined by "and"; an absent clause does not filter.
struct HotspotQuery {
    std::optional<QString> nameContains;  // the name field: the name contains the text
    std::optional<QString> nameLike;      // quick find: the whole name matches the pattern
    std::optional<QString> state;         // equal to the chosen state's name
    std::optional<QString> city;          // equal to the chosen city's name
    std::optional<QString> type;          // equal to the chosen type's name
    std::optional<QString> zipContains;   // "gb": the zip code contains the text
    std::optional<QString> zipEquals;     // elsewhere: the zip code chosen in the pop-up
    bool sortByCity = false;              // by city name, ascending; else in stored order

    bool isEmpty() const {
        return !nameContains && !nameLike && !state && !city && !type && !zipContains && !zipEquals;
    }
};

// How the city and zip-code pop-ups are narrowed: each present name keeps
// only entries of that state, type or city.
struct HotspotNarrowing {
    std::optional<QString> state;
    std::optional<QString> type;
    std::optional<QString> city;
};

class KVPNHotSpotsCatalog {
  public:
    virtual ~KVPNHotSpotsCatalog() = default;

    // True from the start of a load or an accepted update until its end.
    virtual bool isLoading() const = 0;

    // Distinct names, sorted ascending (case and accents ignored).
    virtual QStringList stateNames() const = 0;
    virtual QStringList typeNames() const = 0;
    virtual QStringList cityNames(const HotspotNarrowing& narrowing) const = 0;
    // One entry per non-empty zip code, sorted ascending.
    virtual QStringList zipCodes(const HotspotNarrowing& narrowing) const = 0;

    // The hotspots the query finds; an empty query finds every hotspot.
    virtual std::vector<HotspotRow> search(const HotspotQuery& query) const = 0;
};

}  // namespace pn::hotspots
