#pragma once
// The hotspot database's own SQLite store, "RegionalHotSpotsv2.db" in the
// application's support folder: states, their cities, hotspot types and the
// hotspots, each hotspot with its city, state and type. Names are stored
// twice, as written and folded (HotspotSearchText.h), so searches ignore
// case and accents without a scan through Qt.
//
// A list is never written into the store in use: it is written into a new
// file beside it, which replaces the store by a rename once it is complete.
// A failed write leaves the store as it was.

#include <QString>
#include <atomic>
#include <memory>

#include "PultaroApp/services/hotspots/HotspotListParser.h"
#include "platform/objectstore/Database.h"

inline const QString KVPNHotSpotsConfigurationName = QStringLiteral("RegionalHotSpotsv2");
inline const QString KVPNHotSpotEntityName = QStringLiteral("Hotspot");

namespace pn::hotspotstore {

// "<folder>/RegionalHotSpotsv2.db".
QString storePath(const QString& folder);

struct OpenedStore {
    std::unique_ptr<objectstore::Database> database;  // null on failure
    QString error;
    bool damaged = false;  // the file is not a store of ours, or a malformed one
};

// Opens (or creates, empty) the store at `path` with its tables; on the
// calling thread, which then owns it.
OpenedStore openStore(const QString& path);

// How many hotspots the store at `path` holds; 0 for a missing, empty or
// unreadable store (with the reason in `error`).
int storedHotspotCount(const QString& path, QString* error = nullptr);

// Writes `list` into a new store at "<path>.new" and, once it is complete,
// renames it over `path`. The store at `path` must not be open meanwhile.
// False, with the reason, when anything fails or `stop` (set from another
// thread) reads true before the rename: `path` is then untouched and the new
// file gone.
bool replaceStoreWithList(const QString& path, const pn::hotspots::HotspotList& list, QString* error = nullptr,
                          const std::atomic<bool>* stop = nullptr);

}  // namespace pn::hotspotstore
