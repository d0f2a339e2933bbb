#pragma once
// Where the regional manager finds its zone, its subzone and its document.

#include <QString>
#include <optional>

namespace pn {

struct RegionalSettings {
    QString zone;     // as built (the information table's zone)
    QString subZone;  // as built; the "latam" zone reads it from the installation instead
    QString installPreferencesPath;
    QString resourcesDirectory;

    // The built-in zone and subzone, the installation file
    // (platform::installPreferencesFile()) and the application's resources folder.
    static RegionalSettings fromBuild();
};

struct ZoneAndSubzone {
    QString zone;
    QString subZone;
};

// Zone and subzone lower-cased, or nullopt when either cannot be had: the
// "latam" zone without an installation file or its "install.country.code",
// or a value that is not 2 to 8 letters a-z (it becomes part of a file name).
std::optional<ZoneAndSubzone> configureZoneAndSubzone(const RegionalSettings& settings);

// The document of a zone and subzone inside the resources folder.
QString regionalDocumentPath(const QString& resourcesDirectory, const ZoneAndSubzone& zone);

}  // namespace pn
