#pragma once
// Where the zone's resources (strings tables, regional documents, images) live.

#include <QString>

namespace pn {

// $PULTARO_RESOURCES when set; else the source tree's resources of the zone
// when they exist (runs from the build tree); else <prefix>/share/pultaro.
QString resourcesDirectory();

}  // namespace pn
