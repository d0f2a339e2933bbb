#pragma once
// One load of the hotspot database, as the worker thread runs it: keep the
// stored hotspots, or read a hotspot list into a new store that replaces the
// old one once it is complete. Only files are shared with the interface
// thread, which keeps the store closed while a load runs.

#include <QString>
#include <atomic>
#include <functional>
#include <memory>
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
    // Set from another thread to end the load early (the application
    // quitting): reading and writing stop, and a half-written store is removed.
    std::shared_ptr<const std::atomic<bool>> stop;
    // Called on the worker as soon as the list has replaced the store, with
    // its "dateHotSpots", so that a replacement is recorded even when the
    // load's end never reaches the interface thread.
    std::function<void(const std::optional<QString>& shownDate)> replaced;
};

struct HotspotLoadResult {
    enum class Outcome {
        KeptStored,    // the store holds hotspots and is kept
        Replaced,      // the list replaced the store
        NoList,        // nothing to read: the store is as it was
        Unreadable,    // the list was refused: the store is as it was
        WrongCountry,  // the list is not for the subzone: the store is as it was
        StoreFailed,   // the new store could not be written: the old one is as it was
        Stopped,       // ended early: the store is as it was
    };
    Outcome outcome = Outcome::NoList;
    QString problem;                   // why, for Unreadable, WrongCountry and StoreFailed
    std::optional<QString> shownDate;  // "dateHotSpots" of the list taken
    int hotspots = 0;                  // in the store after the load
};

HotspotLoadResult runHotspotLoad(const HotspotLoadRequest& request);

}  // namespace pn::hotspots
