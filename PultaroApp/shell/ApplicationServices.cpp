#include "PultaroApp/shell/ApplicationServices.h"

#include <QPointer>

#include "PultaroApp/shell/ApplicationMessaging.h"
#include "PultaroApp/sms/pipeline/PNShortMessageController.h"
#include "PultaroApp/sms/service/PNSMSDirectService.h"
#include "PultaroApp/sms/ui/KVSMSPreferencesController.h"
#include "logcore/LCLogMacros.h"

void ApplicationServiceRegistry::addService(std::shared_ptr<KVServiceBase> service) {
    if (service) services_.push_back(std::move(service));
}

QMap<QString, std::shared_ptr<KVServiceBase>> ApplicationServiceRegistry::servicesById() const {
    QMap<QString, std::shared_ptr<KVServiceBase>> byId;
    for (const auto& service : services_) byId.insert(service->uid(), service);
    return byId;
}

std::shared_ptr<KVServiceBase> ApplicationServiceFactory::smsDirectService(const SmsServiceSettings& settings) {
    ApplicationMessaging* messaging = services_.messaging ? services_.messaging() : nullptr;
    QPointer<pn::sms::PNShortMessageController> controller = messaging ? messaging->controller() : nullptr;
    const std::optional<Error> storeError = messaging ? messaging->storeError() : std::nullopt;

    PNSMSDirectService::Services service{services_.defaults, controller.data(),
                                         messaging ? messaging->unreadCount() : nullptr, services_.localize};
    service.showWindow = [controller, storeError, present = services_.presentError] {
        if (controller) {
            LC_LOG_INFO("SMS: the messages' window is not part of this build yet");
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
    service.serviceInstalledChanged = [](bool installed) {
        LC_LOG_VERBOSE("SMS: the service is %s", installed ? "installed" : "not installed");
    };
    return std::make_shared<PNSMSDirectService>(std::move(service), settings);
}
