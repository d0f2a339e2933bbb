#pragma once
// What the WWAN controller and its windows read of the regional
// configuration, taken once from the regional manager.

#include <QString>

class KVRegionalQueries;

namespace pn {

struct WWANZoneSettings {
    bool isDAX = false;
    bool isDE = false;
    bool isKyraUK = false;
    bool isLATAM = false;
    bool isRoviDU = false;
    QString subZone;                   // lower-cased
    int defaultDeviceDomain = 0;       // 0 none
    QString defaultNetworkTechnology;  // empty: automatic
    QString prepayMethod;
};

WWANZoneSettings zoneSettingsFrom(const KVRegionalQueries& regional);

}  // namespace pn
