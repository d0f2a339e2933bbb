#pragma once
// Makes the German "prepay" service, zone de or Tarvo, with its top-up window
// (made on the first press and kept), its page probe over the network and
// its plan manager: what the application's service factory calls.

#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "PultaroApp/services/prepay/de/KVPrepayWindowController.h"

class KVService;
class KVWWANDevice;

namespace platform {
class Defaults;
class NotificationCenter;
class Scheduler;
class Workspace;
}  // namespace platform

namespace pn::prepay {

struct PrepayDEServiceParts {
    platform::Defaults& defaults;
    platform::NotificationCenter& notifications;
    platform::Scheduler& scheduler;
    platform::Workspace& workspace;
    std::function<QString(const QString& key)> localize;
    // The modem in use now; null while there is none.
    std::function<KVWWANDevice*()> currentModem;
    // What the shell posts when a modem's SIM is ready (sender: the modem).
    QString pinReadyNotification;
};

std::shared_ptr<KVService> makePrepayDEService(const PrepayDEServiceParts& parts,
                                               KVPrepayWindowController::Member member,
                                               bool installedByDefault,
                                               const std::optional<QString>& topUpUrl);

}  // namespace pn::prepay
