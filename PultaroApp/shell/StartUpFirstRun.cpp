/*
 * Gathers three start-up answers from the regional manager and hands them to the General pane's
 * own writer, so the launch stores them exactly as that pane does.
 */
#include "PultaroApp/shell/StartUpFirstRun.h"

#include "PultaroApp/regional/KVRegionalMananager.h"

pn::general::FirstRunValues zoneFirstRunValues(const KVRegionalMananager& regional) {
    return {regional.isDefaultCheckForUpdates(),
            regional.isDefaultCheckPolicy(QStringLiteral("connect-startup")),
            regional.isDefaultCheckPolicy(QStringLiteral("reconnect"))};
}

void writeStartUpFirstRunValues(platform::Defaults& defaults, const KVRegionalMananager& regional) {
    pn::general::writeFirstRunValues(defaults, zoneFirstRunValues(regional));
}
