/*
 * Carries USSD requests to the modem that is current at the moment of the call and sorts the
 * device's raw answers into UssdReply outcomes. sendUSSD() wraps the caller's handler, reads the
 * encoding and status when the answer arrives and passes them to ussdReply(). Plan requests hand
 * their handler straight to the device.
 */
#include "PultaroApp/services/planmanager/WWANDeviceUssd.h"

#include <QPointer>
#include <memory>

#include "PultaroApp/modem/device/KVWWANDevice.h"
#include "logcore/LCLogMacros.h"

namespace pn {

namespace {

bool onlyHexDigits(const QString& text) {
    // Empty text does not count as hexadecimal, so an empty UCS2 answer stays an answered one.
    if (text.isEmpty()) return false;
    for (const QChar c : text) {
        const bool hex = (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
        if (!hex) return false;
    }
    return true;
}

}  // namespace

UssdReply ussdReply(const std::optional<QString>& answer, std::optional<int> status, bool ucs2) {
    constexpr int kNotSupported = 4;
    constexpr int kNetworkTimeOut = 5;
    if (answer) {
        // The hexadecimal test needs ucs2, because ordinary text can consist of such digits too:
        // "00480069" is undecodable with ucs2 set and plain text without it.
        if (*answer == KVWWANDevice::kUSSDDecodingErrorAnswer || (ucs2 && onlyHexDigits(*answer)))
            return UssdReply::failed(UssdReply::Outcome::Undecodable);
        return UssdReply(answer);
    }
    if (!status || *status == kNetworkTimeOut) return UssdReply::failed(UssdReply::Outcome::NoAnswer);
    if (*status == kNotSupported) return UssdReply::failed(UssdReply::Outcome::Refused);
    // With any other status the network did answer, but without text; planAnswerFault() later
    // reports that as Empty.
    return UssdReply(std::nullopt);
}

bool WWANDeviceUssd::hasModem() const { return modem() != nullptr; }

bool WWANDeviceUssd::sendUSSD(const QString& code, AnswerHandler handler) {
    KVWWANDevice* device = modem();
    if (!device) return false;
    // The device still answers a code it refuses, with nothing, a turn later;
    // the caller knows from the false returned here and waits for no answer.
    auto refused = std::make_shared<bool>(false);
    // The device may be gone when the answer comes. Status and encoding then count as unknown:
    // text is passed on as it is, and no text becomes NoAnswer.
    const QPointer<KVWWANDevice> answering(device);
    const auto forward = [refused, answering,
                          handler = std::move(handler)](const std::optional<QString>& answer) {
        if (*refused) return;
        // The device notes the answer's alphabet and status before it hands the answer on.
        const bool ucs2 = answering && answering->ussdWriteEncoding() == KVWWANDevice::kUSSDWriteUcs2;
        handler(ussdReply(answer, answering ? answering->lastUssdStatus() : std::nullopt, ucs2));
    };
    Error error;
    if (device->sendUSSD(code, forward, &error)) return true;
    *refused = true;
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
    // True says only that the device was asked, not that the plan request succeeded.
    return true;
}

}  // namespace pn
