#include "PultaroApp/services/mobilityplan/ui/MobilityPlanServiceMaker.h"

#include <QApplication>

#include "PultaroApp/services/mobilityplan/PNMobilityPlanService.h"
#include "PultaroApp/services/mobilityplan/PNMobilityPlanWindowController.h"
#include "PultaroApp/services/mobilityplan/ui/PNMobilityPlanWindow.h"
#include "PultaroApp/services/planmanager/WWANDeviceUssd.h"
#include "logcore/LCLogMacros.h"

namespace pn {

namespace {

// The plan window's parts, alive as long as the service.
struct PlanWindowParts {
    PlanWindowParts(const MobilityPlanServiceParts& parts, const QString& title)
        : ussd(parts.currentModem),
          controller({parts.scheduler,
                      ussd,
                      parts.workspace,
                      parts.localize,
                      parts.coverageMapUrl,
                      {},
                      parts.reportFailure}),
          localize(parts.localize) {
        controller.setTitle(title);
    }
    void show() {
        if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
            LC_LOG_WARN("Mobility plan: there is no display to show the window on");
            return;
        }
        if (!window) window = std::make_unique<PNMobilityPlanWindow>(controller, localize);
        controller.showWindow();
    }

    WWANDeviceUssd ussd;
    PNMobilityPlanWindowController controller;
    std::function<QString(const QString&)> localize;
    std::unique_ptr<PNMobilityPlanWindow> window;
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
