/*
 * Works out which regional document applies. fromBuild gathers the compiled-in zone pair and the
 * platform's paths, configureZoneAndSubzone turns them into a checked lower-case pair, and
 * regionalDocumentPath builds the file name from it. Only the "latam" zone reads a file here, to
 * get its subzone. The path step checks nothing itself, so give it a pair that
 * configureZoneAndSubzone returned.
 */
#include "PultaroApp/regional/RegionalZone.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include "logcore/LCLogMacros.h"
#include "platform/bundle/InstalledFiles.h"
#include "platform/bundle/ResourcesFolder.h"
#include "platform/plist/PropertyList.h"

namespace pn {

namespace {

const QString kInstallCountryCodeKey = QStringLiteral("install.country.code");

// Zone and subzone become part of a file name: letters only, so no value can
// reach outside the resources folder.
bool isZoneCode(const QString& code) {
    // Matches lower case only, so callers convert first: "mx" passes, "MX" does not.
    static const QRegularExpression pattern(QStringLiteral("^[a-z]{2,8}$"));
    return pattern.match(code).hasMatch();
}

std::optional<QString> installedCountryCode(const QString& path) {
    plist::ReadResult read = plist::readXmlFile(path.toStdString());
    if (!read) {
        LC_LOG_WARN("Cannot read the installation preferences %s: %s", qPrintable(path), read.error.c_str());
        return std::nullopt;
    }
    const plist::Value* code = read.value->find(kInstallCountryCodeKey.toStdString());
    // A missing key and a value without a string both leave text null and share one warning.
    const std::string* text = code ? code->asString() : nullptr;
    if (!text) {
        LC_LOG_WARN("No %s in %s", qPrintable(kInstallCountryCodeKey), qPrintable(path));
        return std::nullopt;
    }
    return QString::fromStdString(*text);
}

}  // namespace

RegionalSettings RegionalSettings::fromBuild() {
    RegionalSettings settings;
    // PN_ZONE and PN_SUBZONE must be string literals, because QStringLiteral accepts nothing else.
    settings.zone = QStringLiteral(PN_ZONE);
    settings.subZone = QStringLiteral(PN_SUBZONE);
    settings.installPreferencesPath = QFile::decodeName(platform::installPreferencesFile().c_str());
    settings.resourcesDirectory = QFile::decodeName(platform::resourcesFolder().c_str());
    return settings;
}

std::optional<ZoneAndSubzone> configureZoneAndSubzone(const RegionalSettings& settings) {
    ZoneAndSubzone result{settings.zone.toLower(), settings.subZone.toLower()};
    if (result.zone == "latam") {
        // For this zone the built subzone is replaced, and a failed read does not fall back to it.
        std::optional<QString> code = installedCountryCode(settings.installPreferencesPath);
        if (!code) return std::nullopt;
        // Checked before it is logged: the file could hold control characters.
        if (!isZoneCode(code->toLower())) {
            LC_LOG_ERROR("Unusable %s in %s: not 2 to 8 letters", qPrintable(kInstallCountryCodeKey),
                         qPrintable(settings.installPreferencesPath));
            return std::nullopt;
        }
        LC_LOG_INFO("Latam subzone %s from %s", qPrintable(*code), qPrintable(settings.installPreferencesPath));
        result.subZone = code->toLower();
    }
    // The built values come from the build, not from a file.
    if (!isZoneCode(result.zone) || !isZoneCode(result.subZone)) {
        LC_LOG_ERROR("Unusable zone \"%s\" or subzone \"%s\"", qPrintable(result.zone),
                     qPrintable(result.subZone));
        return std::nullopt;
    }
    return result;
}

QString regionalDocumentPath(const QString& resourcesDirectory, const ZoneAndSubzone& zone) {
    // Zone "latam" with subzone "mx" gives regional-info-latam-mx.xml. The two-argument arg()
    // fills both places in one pass, so inserted text is not searched for placeholders.
    const QString name = QStringLiteral("regional-info-%1-%2.xml").arg(zone.zone, zone.subZone).toLower();
    return QDir(resourcesDirectory).filePath(QStringLiteral("regional-info/") + name);
}

}  // namespace pn
