/*
 * Maps a region to the finder's title keys, postcode mode and banner; subzone "gb" is tested first
 * and so wins over any zone, and the "dax" keys serve whatever is left.
 */
#include "PultaroApp/services/hotspots/ui/HotspotFinderRegion.h"

namespace pn::hotspots {

FinderLook finderLook(const FinderRegion& region) {
    const bool gb = region.subzone == QLatin1String("gb");
    const bool german = region.zone == QLatin1String("rovidu") || region.subzone == QLatin1String("tarvo");
    FinderLook look;
    if (gb) {
        look = {QStringLiteral("kyrauk.service.wifi.name"), QStringLiteral("wifi.hotspots.title.coverage.list"),
                QStringLiteral("wifi.hotspots.otrotitle.zones")};
    } else if (region.zone == QLatin1String("latam")) {
        look = {QStringLiteral("latam.service.wifi.name"), QStringLiteral("latam.wifi.hotspots.title.coverage.list"),
                QStringLiteral("latam.wifi.hotspots.otrotitle.zones")};
    } else {
        look = {QStringLiteral("dax.service.wifi.name"), QStringLiteral("dax.wifi.hotspots.title.coverage.list"),
                QStringLiteral("dax.wifi.hotspots.otrotitle.zones")};
    }
    // The flags come after the keys, because assigning a whole look above resets them to false.
    look.isUK = gb;
    look.isES = region.subzone == QLatin1String("es");
    look.logo = gb || german;
    // Subzone "cz" outside the German zones gets the plain banner but no logo.
    look.plainBanner = gb || german || region.subzone == QLatin1String("cz");
    return look;
}

}  // namespace pn::hotspots
