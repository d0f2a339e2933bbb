#pragma once
// Makes the "wifi" service: its press opens the hotspot finder, where the
// plan's requests are made; the finder is made on the first press and kept.
// What the application's service factory calls.

#include <QString>
#include <functional>
#include <memory>

class KVService;
class KVWWANDevice;

namespace pn::hotspots {
class KVPNHotSpotsCatalog;
}

namespace platform {
class Defaults;
class NotificationCenter;
class Scheduler;
class Workspace;
}  // namespace platform

namespace pn {

struct MobilityPlanServiceParts {
    platform::Defaults& defaults;
    // Where the hotspot catalog posts its loads.
    platform::NotificationCenter& notifications;
    platform::Scheduler& scheduler;
    platform::Workspace& workspace;
    std::function<QString(const QString& key)> localize;
    // The modem in use now; null while there is none.
    std::function<KVWWANDevice*()> currentModem;
    QString subzone;
    // The operator's Wi-Fi coverage map; empty when the region has none.
    QString coverageMapUrl;
    // Tells the user why the coverage map did not open; unset: it is only logged.
    std::function<void(const QString& message)> reportFailure = {};
    // The finder's region and help pages.
    QString zone = {};
    QString appName = {};
    QString resourcesFolder = {};
    // What the finder searches; null: an empty finder.
    const pn::hotspots::KVPNHotSpotsCatalog* hotspots = nullptr;
};

std::shared_ptr<KVService> makeMobilityPlanService(const MobilityPlanServiceParts& parts, bool installedByDefault,
                                                   const QString& title);

}  // namespace pn
