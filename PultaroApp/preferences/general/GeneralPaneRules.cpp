/*
 * Translates between the modem's technology modes, the pop-up's tags and the titles, and prepares
 * names and web addresses for the General pane. The functions depend only on their arguments.
 * technologyControlsForMode() and technologyModeForTag() must stay each other's inverse for modes
 * 1 to 6, or the pop-up would show one mode and request another.
 */
#include "PultaroApp/preferences/general/GeneralPaneRules.h"

#include <QUrl>

namespace pn::general {

TechnologyControls technologyControlsForMode(int mode) {
    switch (mode) {
        case 0:
            return {0, false, kTagTechnologyAutomatic};
        case 1:
        case 2:
        case 3:
        case 4:
            // Modes 1 to 4 map to tags 3 to 6: mode 2 gives tag 4, which technologyModeForTag()
            // turns back into 2.
            return {1, true, mode + 2};
        case 5:
            return {1, true, kTagLteOnly};
        case 6:
            return {1, true, kTagLtePreferred};
        default:
            // An unknown mode gives no cell, so the caller leaves the radio buttons as they were.
            return {std::nullopt, false, kTagTechnologyAutomatic};
    }
}

std::optional<int> technologyModeForTag(int tag) {
    if (tag >= 3 && tag <= 6) return tag - 2;
    if (tag == kTagLteOnly) return 5;
    if (tag == kTagLtePreferred) return 6;
    return std::nullopt;
}

QString technologyTitleKey(int tag) {
    switch (tag) {
        case 3:
            return QStringLiteral("window.dock.device.menu.select.umts.only");
        case 4:
            return QStringLiteral("window.dock.device.menu.select.umts.preferred");
        case 5:
            return QStringLiteral("window.dock.device.menu.select.gprs.only");
        case 6:
            return QStringLiteral("window.dock.device.menu.select.gprs.preferred");
        case kTagLteOnly:
            return QStringLiteral("window.dock.device.menu.select.lte.only");
        case kTagLtePreferred:
            return QStringLiteral("window.dock.device.menu.select.lte.preferred");
        default:
            return QStringLiteral("window.dock.device.menu.automatic");
    }
}

QList<int> technologyTags(bool lte) {
    QList<int> tags = kBaseTechnologyTags;
    if (lte) tags = QList<int>{kTagLteOnly, kTagLtePreferred} + tags;
    return tags;
}

// Both pieces are removed wherever they occur: "UMTS/HSPA only" becomes "HSPA only".
QString shortenedTechnologyTitle(QString title) {
    return title.remove(QStringLiteral("UMTS/")).remove(QStringLiteral("/2.5G"));
}

bool needsFirstRunValue(const std::optional<QString>& marker) {
    return !marker || *marker == QLatin1String("No");
}

// "App Latam 2" is cut at index 4 and trimmed to "App". The search is case-sensitive, and a name
// without the word comes back unchanged.
QString appNameForLabels(const QString& appName) {
    const qsizetype region = appName.indexOf(QLatin1String("Latam"));
    return region < 0 ? appName : appName.left(region).trimmed();
}

QString webDomainOf(const QString& supportUrl) {
    const QString written = supportUrl.trimmed();
    const QUrl url(written, QUrl::StrictMode);
    // An address written without a scheme parses as a path with no host, so it is shown as
    // written.
    return url.isValid() && !url.host().isEmpty() ? url.host() : written;
}

QString linkButtonAddress(const QString& title, const QString& supportUrl) {
    if (title.startsWith(QLatin1String("http"))) return title;
    const QString scheme = QUrl(supportUrl.trimmed(), QUrl::StrictMode).scheme().toLower();
    return (scheme == QLatin1String("https") ? QStringLiteral("https://") : QStringLiteral("http://")) + title;
}

}  // namespace pn::general
