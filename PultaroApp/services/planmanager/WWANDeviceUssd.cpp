#include "PultaroApp/services/planmanager/WWANDeviceUssd.h"

#include "PultaroApp/modem/device/KVWWANDevice.h"
#include "logcore/LCLogMacros.h"

namespace pn {

bool WWANDeviceUssd::hasModem() const { return modem() != nullptr; }

bool WWANDeviceUssd::sendUSSD(const QString& code, AnswerHandler handler) {
    KVWWANDevice* device = modem();
    if (!device) return false;
    Error error;
    if (device->sendUSSD(code, std::move(handler), &error)) return true;
    LC_LOG_WARN("USSD code refused: %s", qPrintable(error.localizedDescription()));
    return false;
}

bool WWANDeviceUssd::requestMobilityPlan(MobilityPlanRequest request, PlanAnswerHandler handler) {
    KVWWANDevice* device = modem();
    if (!device) return false;
    switch (request) {
        case MobilityPlanRequest::SessionKey:
            device->requestMobilityPlanSessionKey(std::move(handler));
            break;
        case MobilityPlanRequest::ActivateSession:
            device->activateMobilityPlanSession(std::move(handler));
            break;
        case MobilityPlanRequest::SessionStatus:
            device->requestMobilityPlanSessionStatus(std::move(handler));
            break;
    }
    return true;
}

}  // namespace pn
