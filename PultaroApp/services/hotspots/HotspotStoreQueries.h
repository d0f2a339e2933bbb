#pragma once
// The finder's questions answered from the hotspot store: filter lists and
// searches. Every value (typed text, a chosen name) is bound; comparisons
// run on the folded columns with folded values, so case and accents never
// count. A store that cannot be read answers nothing (the reason is logged).

#include <QStringList>
#include <vector>

#include "PultaroApp/services/hotspots/KVPNHotSpotsCatalog.h"
#include "platform/objectstore/Database.h"

namespace pn::hotspotstore {

QStringList stateNames(objectstore::Database& db);
QStringList typeNames(objectstore::Database& db);
QStringList cityNames(objectstore::Database& db, const pn::hotspots::HotspotNarrowing& narrowing);
QStringList zipCodes(objectstore::Database& db, const pn::hotspots::HotspotNarrowing& narrowing);
std::vector<pn::hotspots::HotspotRow> search(objectstore::Database& db, const pn::hotspots::HotspotQuery& query);
int hotspotCount(objectstore::Database& db);

}  // namespace pn::hotspotstore
