/*
 * Tells the Czech prepay logic what state the modem is in, and passes its balance and top-up
 * requests on to the device. The senders test for the device again themselves, because it may have
 * gone since state() was asked.
 */
#include "PultaroApp/services/prepay/cz/WWANDevicePrepayCZ.h"

#include <memory>

#include "PultaroApp/modem/device/KVWWANDevice.h"
#include "logcore/LCLogMacros.h"

namespace pn {

// One device pointer serves all the tests, so the result describes a single modem. The first
// obstacle wins: with the radio off and no SIM card the answer is RadioOff.
PrepayCZModem::State WWANDevicePrepayCZ::state() const {
    const KVWWANDevice* device = modem();
    if (!device) return State::Absent;
    if (!device->isRadioEnabled()) return State::RadioOff;
    if (device->pinStatus() != KVWWANDevice::kPinStatusReady) return State::NoSim;
    return State::Ready;
}

bool WWANDevicePrepayCZ::requestBalance(AnswerHandler handler) {
    KVWWANDevice* device = modem();
    if (!device) return false;
    device->requestBalanceServiceCZ(std::move(handler));
    return true;
}

bool WWANDevicePrepayCZ::requestRecharge(const QString& voucher, AnswerHandler handler) {
    KVWWANDevice* device = modem();
    if (!device) return false;
    // A refused voucher still gets its (empty) answer later: it must not
    // reach a caller that was told nothing was sent.
    auto sent = std::make_shared<bool>(false);
    // Filled by the device when it refuses the voucher, and used for the log only.
    Error error;
    *sent = device->requestRechargeServiceCZ(
        voucher,
        [sent, handler = std::move(handler)](const QString& answer) {
            if (*sent) handler(answer);
        },
        &error);
    if (!*sent) LC_LOG_WARN("Top-up voucher refused: %s", qPrintable(error.localizedDescription()));
    return *sent;
}

}  // namespace pn
