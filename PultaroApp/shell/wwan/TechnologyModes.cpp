/*
 * Translates between technology modes and the other ways the program writes them: menu tags,
 * regional names, preferences indexes and title keys. The functions are pure; unknown names and
 * modes fall back to automatic, unknown tags and indexes give no mode.
 */
#include "PultaroApp/shell/wwan/TechnologyModes.h"

namespace pn {

int tagForTechnologyMode(int mode) {
    // The LTE modes need tags of their own: mode + 2 would give 7 and 8, the tags of the carrier
    // items. Modes 0 to 4 become 2 to 6. The range is not checked, so pass 0 to 6.
    if (mode == kTechnologyModeLteOnly) return 70;
    if (mode == kTechnologyModeLtePreferred) return 71;
    return mode + 2;
}

std::optional<int> technologyModeForTag(int tag) {
    // The inverse of tagForTechnologyMode: tag 4 gives mode 2, while 7 gives none.
    if (tag >= 2 && tag <= 6) return tag - 2;
    if (tag == 70) return kTechnologyModeLteOnly;
    if (tag == 71) return kTechnologyModeLtePreferred;
    return std::nullopt;
}

int technologyModeForRegionalName(const QString& name) {
    // The match is exact and case-sensitive.
    if (name == QLatin1String("wcdma")) return 1;
    if (name == QLatin1String("wcdma_first")) return 2;
    if (name == QLatin1String("gsm")) return 3;
    if (name == QLatin1String("gsm_first")) return 4;
    return kTechnologyModeAutomatic;
}

std::optional<int> technologyModeForPreferencesIndex(int index) {
    if (index == 0 || index == 2) return kTechnologyModeAutomatic;
    // Index 3 gives mode 1 and 6 gives mode 4; index 1 and the LTE modes have no counterpart.
    if (index >= 3 && index <= 6) return index - 2;
    return std::nullopt;
}

QString technologyModeTitleKey(int mode, bool isDE) {
    switch (mode) {
        case 1:
            return QStringLiteral("window.dock.device.menu.select.umts.only");
        case 2:
            return QStringLiteral("window.dock.device.menu.select.umts.preferred");
        case 3:
            return QStringLiteral("window.dock.device.menu.select.gprs.only");
        case 4:
            return QStringLiteral("window.dock.device.menu.select.gprs.preferred");
        case kTechnologyModeLteOnly:
            // Only the two LTE titles depend on isDE.
            return QStringLiteral("window.dock.device.menu.select.lte.only") + (isDE ? QStringLiteral(".rovidu") : QString());
        case kTechnologyModeLtePreferred:
            return QStringLiteral("window.dock.device.menu.select.lte.preferred") +
                   (isDE ? QStringLiteral(".rovidu") : QString());
        default:
            return QStringLiteral("window.dock.device.menu.automatic");
    }
}

}  // namespace pn
