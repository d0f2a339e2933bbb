#pragma once
// Makes the Czech "prepay" service with its window (made on the first press
// and kept) and the "selfcare" service: what the application's service
// factory calls.

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "PultaroApp/foundation/errors/Error.h"
#include "PultaroApp/services/KVServiceBase.h"

class KVService;
class KVWWANDevice;
class UserAlerts;
struct LaunchRequestContext;

namespace platform {
class Scheduler;
class Workspace;
}  // namespace platform

namespace pn {

struct PrepayCZServiceParts {
    ServiceContext context;
    platform::Scheduler& scheduler;
    // The modem in use now; null while there is none.
    std::function<KVWWANDevice*()> currentModem;
    // Calls `changed` (while `receiver` lives) whenever the modem in use changes.
    std::function<void(QObject* receiver, std::function<void()> changed)> observeModem;
    UserAlerts* alerts = nullptr;
    std::function<void(const Error&)> presentError;
    // Where the help page opens; none: the help button does nothing.
    platform::Workspace* workspace = nullptr;
    QString resourcesFolder;
};

std::shared_ptr<KVService> makePrepayCZService(const PrepayCZServiceParts& parts, bool installedByDefault);

struct SelfcareCZServiceParts {
    ServiceContext context;
    LaunchRequestContext& launchRequests;
    // The access point name of the modem's connection in use; empty while none.
    std::function<QString()> connectedAPN;
    std::function<void(const Error&)> presentError;
};

std::shared_ptr<KVService> makeSelfcareCZService(const SelfcareCZServiceParts& parts, bool installedByDefault,
                                                 const std::optional<QString>& selfCareUrl);

}  // namespace pn
