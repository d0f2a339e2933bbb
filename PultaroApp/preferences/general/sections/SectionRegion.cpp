/*
 * Copies the regional answers into plain values, lower-casing the subzone because isSubzone()
 * compares it exactly with names like "gb".
 */
#include "PultaroApp/preferences/general/sections/SectionRegion.h"

#include "PultaroApp/regional/KVRegionalQueries.h"

namespace pn::sections {

SectionRegion SectionRegion::from(const KVRegionalQueries& regional) {
    return {regional.zone().toLower(), regional.subZone().toLower(), regional.isDE(), regional.isAlertsAvailable()};
}

}  // namespace pn::sections
