/*
 * Copies the regional answers into a plain struct, so later changes in the regional configuration
 * do not reach settings already taken.
 */
#include "PultaroApp/shell/wwan/WWANZoneSettings.h"

#include "PultaroApp/regional/KVRegionalQueries.h"

namespace pn {

WWANZoneSettings zoneSettingsFrom(const KVRegionalQueries& regional) {
    WWANZoneSettings settings;
    settings.isDAX = regional.isDAX();
    settings.isDE = regional.isDE();
    settings.isKyraUK = regional.isKyraUK();
    settings.isLATAM = regional.isLATAM();
    settings.isRoviDU = regional.isRoviDU();
    // Lower-cased here, so compare it with lower-case names.
    settings.subZone = regional.subZone().toLower();
    settings.defaultDeviceDomain = regional.defaultDeviceDomain();
    // A missing value becomes an empty text, which technologyModeForRegionalName reads as
    // automatic.
    settings.defaultNetworkTechnology = regional.defaultNetworkTechnology().value_or(QString());
    settings.prepayMethod = regional.prepayMethod().value_or(QString());
    return settings;
}

}  // namespace pn
