#pragma once
// The regional answers the General pane's sections follow, as plain values:
// the lower-cased zone and subzone, the German brands and whether the
// operator offers alerts.

#include <QString>

class KVRegionalQueries;

namespace pn::sections {

struct SectionRegion {
    QString zone;
    QString subzone;
    bool isDE = false;
    bool alertsAvailable = true;

    bool isSubzone(const char* name) const { return subzone == QLatin1String(name); }
    // The regions whose billing controls depend on the SIM being known.
    bool groupG() const { return isSubzone("es") || isSubzone("gb") || isDE; }

    static SectionRegion from(const KVRegionalQueries& regional);
};

}  // namespace pn::sections
