#include "PultaroApp/shell/ApplicationServices.h"

#include <QPointer>

#include "PultaroApp/shell/ApplicationMessaging.h"
#include "PultaroApp/shell/ApplicationSmsWindows.h"
#include "PultaroApp/shell/ShellAlerts.h"
#include "PultaroApp/sms/pipeline/PNShortMessageController.h"
#include "PultaroApp/sms/service/PNSMSDirectService.h"
#include "PultaroApp/sms/ui/KVSMSPreferencesController.h"
#include "logcore/LCLogMacros.h"

LaunchRequestContext makeLaunchRequestContext(platform::Defaults& defaults, platform::NotificationCenter& notifications,
                                              platform::Workspace& workspace, ShellAlerts& alerts,
                                              std::function<QString(const QString& key)> localize,
                                              std::function<QString()> title) {
    LaunchRequestContext context{defaults, notifications, workspace, nullptr, localize, {}};
    context.reportFailure = [&alerts, localize, title = std::move(title)](const QString& message) {
        AlertRequest request;
        request.title = title ? title() : QString();
        request.message = message;
        request.buttons = {localize ? localize(QStringLiteral("OK")) : QStringLiteral("OK")};
        request.style = AlertRequest::Style::Warning;
        alerts.runAlert(request);
    };
    return context;
}

std::shared_ptr<KVService> ApplicationServiceFactory::smsDirectService(const SmsServiceSettings& settings) {
    ApplicationMessaging* messaging = services_.messaging ? services_.messaging() : nullptr;
    QPointer<pn::sms::PNShortMessageController> controller = messaging ? messaging->controller() : nullptr;
    const std::optional<Error> storeError = messaging ? messaging->storeError() : std::nullopt;

    PNSMSDirectService::Services service{services_.defaults, controller.data(),
                                         messaging ? messaging->unreadCount() : nullptr, services_.localize};
    service.showWindow = [controller, storeError, present = services_.presentError, windows = services_.smsWindows] {
        ApplicationSmsWindows* shown = windows ? windows() : nullptr;
        if (controller && shown) {
            shown->showWindow();
        } else if (controller) {
            LC_LOG_WARN("SMS: there is no display to show the messages on");
        } else if (storeError && present) {
            present(*storeError);
        } else {
            LC_LOG_WARN("SMS: there is no messaging to show");
        }
    };
    service.makePreferencesController = [parts = services_, controller]() -> QObject* {
        return new KVSMSPreferencesController(
            {parts.defaults, parts.notifications, parts.scheduler, parts.regional,
             [controller] { return controller ? controller->currentSMSC() : QString(); }, parts.localize});
    };
    service.serviceInstalledChanged = [windows = services_.smsWindows](bool installed) {
        if (ApplicationSmsWindows* shown = windows ? windows() : nullptr) shown->setServiceInstalled(installed);
    };
    return std::make_shared<PNSMSDirectService>(std::move(service), settings);
}
