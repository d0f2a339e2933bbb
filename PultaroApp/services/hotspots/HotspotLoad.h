#pragma once
// One load of the hotspot database, as the worker thread runs it: keep the
// stored hotspots, or read a hotspot list into a new store that replaces the
// old one once it is complete. Only files are shared with the interface
// thread, which keeps the store closed while a load runs.

#include <QString>
#include <optional>

namespace pn::hotspots {

struct HotspotLoadRequest {
    QString storePath;
    // The list to read when the stored hotspots are not kept; none: no list
    // (none ships for the zone and no update was taken).
    std::optional<QString> listPath;
    QString subzone;
    // Keep the stored hotspots when there are any (a launch with the flag
    // "PNRSSDidHotSpotsLoad" not "false"); an update always reads its list.
    bool keepStoredHotspots = false;
};

struct HotspotLoadResult {
    enum class Outcome {
        KeptStored,    // the store holds hotspots and is kept
        Replaced,      // the list replaced the store
        NoList,        // nothing to read: the store is as it was
        Unreadable,    // the list was refused: the store is as it was
        WrongCountry,  // the list is not for the subzone: the store is as it was
        StoreFailed,   // the new store could not be written: the old one is as it was
    };
    Outcome outcome = Outcome::NoList;
    QString problem;                   // why, for Unreadable, WrongCountry and StoreFailed
    std::optional<QString> shownDate;  // "dateHotSpots" of the list taken
    int hotspots = 0;                  // in the store after the load
};

HotspotLoadResult runHotspotLoad(const HotspotLoadRequest& request);

}  // namespace pn::hotspots
