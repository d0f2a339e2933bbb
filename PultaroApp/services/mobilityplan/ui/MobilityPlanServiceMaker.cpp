/*
 * Assembles the mobility plan service together with the objects behind its window. The service's
 * show callback holds them by shared pointer, so modem, controller and finder live as long as that
 * callback does. A press goes from the callback to the controller, which comes back through its
 * finder hook to create or reuse the hotspot finder.
 */
#include "PultaroApp/services/mobilityplan/ui/MobilityPlanServiceMaker.h"

#include <QApplication>

#include "PultaroApp/services/hotspots/ui/PNWifiHotspotController.h"
#include "PultaroApp/services/mobilityplan/PNMobilityPlanService.h"
#include "PultaroApp/services/mobilityplan/PNMobilityPlanWindowController.h"
#include "PultaroApp/services/mobilityplan/ui/PNMobilityPlanWindow.h"
#include "PultaroApp/services/prepay/WWANDevicePrepayModem.h"
#include "logcore/LCLogMacros.h"

namespace pn {

namespace {

// The plan's windows, alive as long as the service: showing the plan shows
// the hotspot finder, which makes the requests through the plan's controller.
struct PlanWindowParts {
    // The controller's hook captures `this`, so the object must stay where it was built;
    // make_shared constructs it in place. The controller also keeps a reference to `modem`, which
    // therefore has to be declared before it.
    PlanWindowParts(const MobilityPlanServiceParts& parts, const QString& title)
        : finderParts(parts),
          modem(parts.currentModem),
          controller({parts.scheduler,
                      modem,
                      parts.workspace,
                      parts.localize,
                      parts.coverageMapUrl,
                      [this] { showFinder(); },
                      parts.reportFailure}) {
        controller.setTitle(title);
    }
    void show() {
        // The cast gives null for a plain QCoreApplication as well as for no application; creating
        // a widget without a QApplication would abort the process.
        if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
            LC_LOG_WARN("Mobility plan: there is no display to show the window on");
            return;
        }
        controller.showWindow();
    }
    void showFinder() {
        if (!finder) {
            // Read from the stored copy, because the caller's parts may be gone by the first show.
            // Its reference members still point to the caller's objects, which must outlive the
            // service.
            const MobilityPlanServiceParts& p = finderParts;
            finder = std::make_unique<PNWifiHotspotController>(PNWifiHotspotController::Services{
                p.hotspots, p.defaults, p.notifications, &p.workspace, p.localize,
                {p.zone, p.subzone, p.appName, p.coverageMapUrl}, p.resourcesFolder, &controller});
        }
        finder->showWindow();
    }

    // What the finder is made of, on the first show.
    MobilityPlanServiceParts finderParts;
    WWANDevicePrepayModem modem;
    PNMobilityPlanWindowController controller;
    // Declared last, so it is destroyed before the controller it points to.
    std::unique_ptr<PNWifiHotspotController> finder;
};

}  // namespace

std::shared_ptr<KVService> makeMobilityPlanService(const MobilityPlanServiceParts& parts, bool installedByDefault,
                                                   const QString& title) {
    auto window = std::make_shared<PlanWindowParts>(parts, title);
    PNMobilityPlanService::Services services{{parts.defaults, parts.localize}, parts.subzone,
                                             [window] { window->show(); },
                                             [localize = parts.localize](const QString& viewName) -> QObject* {
                                                 return makeMobilityPlanPreferencesView(viewName, localize);
                                             }};
    return std::make_shared<PNMobilityPlanService>(std::move(services), installedByDefault, title);
}

}  // namespace pn
