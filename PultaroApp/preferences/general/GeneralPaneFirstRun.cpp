/*
 * Seeds three start-up options for a user who has not chosen yet. Each option has its own marker
 * in the defaults, which decides whether the zone's value is written, so running this again leaves
 * a finished choice alone.
 */
#include "PultaroApp/preferences/general/GeneralPaneFirstRun.h"

#include "PultaroApp/preferences/general/GeneralPaneRules.h"
#include "platform/defaults/Defaults.h"

namespace pn::general {

namespace {

const char* const kNewsMarker = "YaIniciadoNewsUpdates";
const char* const kConnectAtLaunchMarker = "YaIniciadoConnectAtLaunch";
const char* const kReconnectMarker = "YaIniciadoMustReConnect";
const char* const kWritten = "Yes";

// The value goes in before its marker. Were the order reversed, a stop between the two writes
// would leave an option marked as done but without its value.
void writeWithMarker(platform::Defaults& defaults, const char* marker, const char* key, bool value) {
    defaults.set(key, plist::Value(value));
    defaults.set(marker, plist::Value(std::string(kWritten)));
}

void writeUnlessChosen(platform::Defaults& defaults, const char* marker, const char* key, bool value) {
    const std::optional<std::string> stored = defaults.string(marker);
    if (needsFirstRunValue(stored ? std::optional(QString::fromStdString(*stored)) : std::nullopt))
        writeWithMarker(defaults, marker, key, value);
}

}  // namespace

void writeFirstRunValues(platform::Defaults& defaults, const FirstRunValues& values) {
    // The news marker is only tested for existence.
    if (!defaults.hasStoredValue(kNewsMarker))
        writeWithMarker(defaults, kNewsMarker, kCheckForNewsKey, values.checkForNews);
    // Unlike the news marker, these two are read: "No" counts as not chosen, so the zone's value
    // is written again.
    writeUnlessChosen(defaults, kConnectAtLaunchMarker, kConnectAtLaunchKey, values.connectAtLaunch);
    writeUnlessChosen(defaults, kReconnectMarker, kAutoReconnectKey, values.reconnect);
}

}  // namespace pn::general
