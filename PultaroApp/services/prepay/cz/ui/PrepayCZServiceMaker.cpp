/*
 * Builds the two Czech services from the parts the application hands over. For prepay, one shared
 * parts object holds the modem, the controller and the window, and the service's show function
 * owns a share of it, so they live as long as that function does. The controller exists from the
 * start and is told of modem changes, while the window waits for the first press. Selfcare needs
 * no such object: its service receives the application's functions directly.
 */
#include "PultaroApp/services/prepay/cz/ui/PrepayCZServiceMaker.h"

#include <QApplication>

#include "PultaroApp/foundation/system/HelpPages.h"
#include "PultaroApp/services/launchers/ui/UrlLauncherConfigView.h"
#include "PultaroApp/services/prepay/cz/KVPrepayCZService.h"
#include "PultaroApp/services/prepay/cz/KVPrepayCZWindowController.h"
#include "PultaroApp/services/prepay/cz/KVSelfcareCZService.h"
#include "PultaroApp/services/prepay/WWANDevicePrepayModem.h"
#include "PultaroApp/services/prepay/cz/ui/KVPrepayCZWindow.h"
#include "logcore/LCLogMacros.h"

namespace pn {

namespace {

// The prepay window's parts, alive as long as the service.
struct PrepayCZWindowParts {
    // The help lambda and the modem observer capture this, so the object must stay at one address;
    // makePrepayCZService builds it in place inside a shared_ptr.
    explicit PrepayCZWindowParts(const PrepayCZServiceParts& made)
        : parts(made),
          modem(made.currentModem),
          controller({made.scheduler, modem, made.alerts, made.presentError, made.context.localize,
                      [this] { showHelp(); }}) {
        if (parts.observeModem) parts.observeModem(&controller, [this] { controller.modemChanged(); });
    }

    void show() {
        // Widgets need a QApplication; under a bare QCoreApplication, or none, the cast gives null
        // and the press ends in a log line.
        if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
            LC_LOG_WARN("Prepay: there is no display to show the window on");
            return;
        }
        if (!window) window = std::make_unique<KVPrepayCZWindow>(controller, parts.context.localize);
        window->showWindow();
    }

    void showHelp() {
        QString why;
        if (pn::openHelpPage(parts.workspace, parts.resourcesFolder,
                             parts.context.localize(QStringLiteral("file.window.help")), QStringLiteral("kova_050"),
                             {}, &why) != pn::HelpPageOpening::Opened)
            LC_LOG_INFO("Prepay: help page not shown: %s", qUtf8Printable(why));
    }

    // Member order matters: the controller is built from modem, and the window keeps a reference
    // to the controller, so destruction in reverse order takes the window down first.
    PrepayCZServiceParts parts;
    WWANDevicePrepayModem modem;
    KVPrepayCZWindowController controller;
    std::unique_ptr<KVPrepayCZWindow> window;
};

}  // namespace

std::shared_ptr<KVService> makePrepayCZService(const PrepayCZServiceParts& parts, bool installedByDefault) {
    auto window = std::make_shared<PrepayCZWindowParts>(parts);
    KVPrepayCZService::Services services{parts.context, [window] { window->show(); },
                                         pn::services::plainSettingsViewMaker(parts.context.localize)};
    return std::make_shared<KVPrepayCZService>(std::move(services), installedByDefault);
}

std::shared_ptr<KVService> makeSelfcareCZService(const SelfcareCZServiceParts& parts, bool installedByDefault,
                                                 const std::optional<QString>& selfCareUrl) {
    KVSelfcareCZService::Services services{parts.context, parts.launchRequests, parts.connectedAPN,
                                           parts.presentError,
                                           pn::services::plainSettingsViewMaker(parts.context.localize)};
    auto service = std::make_shared<KVSelfcareCZService>(std::move(services), installedByDefault);
    service->setSelfCareUrlString(selfCareUrl);
    return service;
}

}  // namespace pn
