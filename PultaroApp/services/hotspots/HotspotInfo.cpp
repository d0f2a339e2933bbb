/*
 * Formats a hotspot with a single arg() call for all values, so a "%1" inside a name or a street
 * stays plain text and is not replaced by a later value.
 */
#include "PultaroApp/services/hotspots/HotspotInfo.h"

namespace pn::hotspots {

HotspotInfoText hotspotInfo(const HotspotRow& hotspot) {
    const QString street = hotspot.street.left(kLongestShownStreet);
    HotspotInfoText info;
    info.text = QStringLiteral("%1\n  %2\n  %3\n  %4 - %5, %6")
                    .arg(hotspot.name, hotspot.provider, street, hotspot.zipcode, hotspot.city.toUpper(),
                         hotspot.state);
    info.boldLength = hotspot.name.size();
    return info;
}

}  // namespace pn::hotspots
