/*
 * Holds the profile list's decisions as functions of their arguments alone, so the view gathers
 * the facts and applies the answers. They cover deletion, the introduction text, the log box and
 * the shortened log path.
 */
#include "PultaroApp/preferences/connections/profiles/ProfilesViewRules.h"

#include "PultaroApp/foundation/strings/LocalizedFormat.h"
#include "PultaroApp/preferences/KVDevicesPreferencesController.h"

namespace pn::profiles {

namespace {

constexpr int kLongestWholeLogPath = 74;
constexpr int kShortenedLogPathKept = 71;

}  // namespace

bool canRemoveSelectedConnection(const RemovalFacts& facts) {
    if (!facts.hasSelection || !facts.isUserDefined) return false;
    // Connecting by another technology does not count: during a "WI-FI" connection with no WWAN
    // link, any user-defined profile can go.
    const bool connectingWWAN = facts.connecting && facts.connectingTechnology == QLatin1String("WWAN");
    if (!connectingWWAN && !facts.disconnecting && !facts.wwanHasActiveLink) return true;
    return facts.actualProfileName != facts.selectedName;
}

QString profilesPrologue(const QString& firstLanguage, const QString& subzone, const QString& appName,
                         const std::function<QString(const QString&)>& localize) {
    // Cuts at the first hyphen, then at the first underscore, so "de-AT" and "de_AT" both give
    // "de". Language is tested before subzone, so German wins in "gb".
    const QString language = firstLanguage.section(QLatin1Char('-'), 0, 0).section(QLatin1Char('_'), 0, 0);
    if (language.compare(QLatin1String("de"), Qt::CaseInsensitive) == 0) {
        return pn::fillLocalizedFormat(localize(QStringLiteral("preferences.profiles.prologue.de")),
                                       {KVDevicesPreferencesController::nameBeforeRegionWord(appName).trimmed()});
    }
    if (subzone.compare(QLatin1String("gb"), Qt::CaseInsensitive) == 0)
        return localize(QStringLiteral("window.text.profiles.prologue"));
    return localize(QStringLiteral("preferences.profiles.prologue"));
}

bool isConnectionLogBoxTicked(const std::optional<std::string>& stored, bool regionalSwitch) {
    if (!stored) return regionalSwitch;
    // The comparison is exact: "yes" leaves the box unticked.
    return *stored == "YES";
}

QString logPathLabelText(const QString& path) {
    const qsizetype n = path.size();
    if (n <= kLongestWholeLogPath) return path;
    const qsizetype half = n / 2;
    // Half the surplus goes from each side of the middle. For 75 characters, half is 37 and cut is
    // 2: 35 are kept in front and 36 behind, 74 with the dots. Even lengths keep 72.
    const qsizetype cut = (n - kShortenedLogPathKept) / 2;
    return path.left(half - cut) + QStringLiteral("...") + path.mid(half + cut);
}

}  // namespace pn::profiles
