/*
 * Picks the order in which desktop network settings programs are tried. The session's desktop
 * string is split at its colons, the first name that is recognised decides, and the result lists
 * the same three tools in a different order, so a caller can fall back from one to the next.
 */
#include "PultaroApp/preferences/connections/wifi/NetworkSettingsTools.h"

namespace pn {

namespace {

const NetworkSettingsTool kGnomeSettings{QStringLiteral("gnome-control-center"), {QStringLiteral("wifi")}};
const NetworkSettingsTool kKdeSettings{QStringLiteral("systemsettings"), {QStringLiteral("kcm_networkmanagement")}};
const NetworkSettingsTool kConnectionEditor{QStringLiteral("nm-connection-editor"), {}};

// Desktops whose own network settings are GNOME's.
const QStringList kGnomeFamily = {QStringLiteral("gnome"), QStringLiteral("unity"), QStringLiteral("x-cinnamon"),
                                  QStringLiteral("cinnamon"), QStringLiteral("budgie"), QStringLiteral("pantheon")};

}  // namespace

std::vector<NetworkSettingsTool> networkSettingsTools(const QString& currentDesktop) {
    // Names are compared trimmed and in lower case: "ubuntu:GNOME" skips "ubuntu", then matches
    // "gnome". An empty string gives no names and falls through to the last return.
    for (const QString& name : currentDesktop.split(u':', Qt::SkipEmptyParts)) {
        const QString desktop = name.trimmed().toLower();
        if (kGnomeFamily.contains(desktop)) return {kGnomeSettings, kConnectionEditor, kKdeSettings};
        if (desktop == QLatin1String("kde")) return {kKdeSettings, kConnectionEditor, kGnomeSettings};
    }
    return {kConnectionEditor, kGnomeSettings, kKdeSettings};
}

}  // namespace pn
