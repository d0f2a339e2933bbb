#include "PultaroApp/sms/pipeline/PipelineSettings.h"

namespace pn::sms {

PNShortMessageController::Settings pipelineSettings(const SmsServiceSettings& service, const QString& zone,
                                                    const QString& subzone) {
    PNShortMessageController::Settings settings;
    // Until the services pane lets the user install it, the service is
    // installed when the document installs it by default.
    settings.serviceInstalled = service.installedByDefault;
    settings.smscByType = service.smsc;
    settings.allowPrepayUsers = service.allowPrepay;
    settings.deliveryNotificationAvailable = service.deliveryNotificationAvailable;
    settings.subzone = subzone;
    settings.title = service.title;
    settings.zone = zone;
    settings.receivingRules = {service.specialNumbers.value_or(QStringList{}), service.ownNumberSenders,
                               service.silentFlashSenders};
    return settings;
}

}  // namespace pn::sms
