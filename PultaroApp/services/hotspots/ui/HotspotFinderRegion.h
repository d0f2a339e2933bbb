#pragma once
// How the hotspot finder looks in a region: the strings keys of its titles,
// whether it asks for a UK postcode (subzone "gb": a zip-code field instead
// of the pop-up, no state), and which banner it carries (the plain one in
// the German zones and subzones "gb" and "cz", the operator's elsewhere).
// Qt Core only.

#include <QString>

namespace pn::hotspots {

struct FinderRegion {
    QString zone = {};     // lower case, as the regional queries give it
    QString subzone = {};  // lower case
    QString appName = {};  // the regional application name
    QString wifiurl = {};  // the operator's Wi-Fi coverage page; empty: none
};

struct FinderLook {
    QString titleKey;        // the service's name (titlevalue)
    QString windowTitleKey;  // put after the application's name
    QString firstWindowTitleKey;
    bool isUK = false;
    bool isES = false;
    bool logo = false;  // the operator's logo beside the title
    bool plainBanner = false;
    friend bool operator==(const FinderLook&, const FinderLook&) = default;
};

FinderLook finderLook(const FinderRegion& region);

}  // namespace pn::hotspots
