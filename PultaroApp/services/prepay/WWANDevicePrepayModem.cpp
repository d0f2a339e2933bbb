/*
 * Reports whether the modem can take a request now, and sends the balance and top-up requests and
 * the top-up SMS through the KVWWANDevice that modem() returns. The methods treat a null device as
 * false, so a caller needs no check of its own before calling. A false from a sender tells the
 * caller that nothing went out; for a refused voucher or SMS the reason goes to the log.
 */
#include "PultaroApp/services/prepay/WWANDevicePrepayModem.h"

#include <memory>

#include "PultaroApp/modem/device/KVWWANDevice.h"
#include "PultaroApp/sms/codec/PNPDUCodec.h"
#include "logcore/LCLogMacros.h"

namespace pn {

bool WWANDevicePrepayModem::radioEnabled() const {
    const KVWWANDevice* device = modem();
    return device && device->isRadioEnabled();
}

bool WWANDevicePrepayModem::simReady() const {
    const KVWWANDevice* device = modem();
    return device && device->isPinReady();
}

bool WWANDevicePrepayModem::attached() const {
    const KVWWANDevice* device = modem();
    return device && device->isAttached();
}

// The order counts: with no modem radioEnabled() and simReady() are false too, so Absent must be
// tested first, or a missing modem would read as RadioOff.
PrepayCZModem::State WWANDevicePrepayModem::state() const {
    if (!hasModem()) return State::Absent;
    if (!radioEnabled()) return State::RadioOff;
    if (!simReady()) return State::NoSim;
    return State::Ready;
}

bool WWANDevicePrepayModem::requestBalance(PrepayCZModem::AnswerHandler handler) {
    KVWWANDevice* device = modem();
    if (!device) return false;
    device->requestBalanceServiceCZ(std::move(handler));
    return true;
}

bool WWANDevicePrepayModem::requestRecharge(const QString& voucher, PrepayCZModem::AnswerHandler handler) {
    KVWWANDevice* device = modem();
    if (!device) return false;
    // A refused voucher still gets its (empty) answer later: it must not
    // reach a caller that was told nothing was sent.
    auto sent = std::make_shared<bool>(false);
    // The flag is shared because the handler can run after this method has returned. It takes the
    // device's own return value, so an answer is forwarded only for a voucher the device took.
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

bool WWANDevicePrepayModem::sendSMS(const QString& text, const QString& recipient) {
    KVWWANDevice* device = modem();
    if (!device) return false;
    Error error;
    // No centre of our own: the modem's is used. A short text fits one PDU.
    const QStringList pdus = PNPDUCodec().encodeMessage(text, recipient, QString(), false, &error);
    // first() below needs a non-empty list, so an encoding failure ends here.
    if (pdus.isEmpty()) {
        LC_LOG_WARN("Top-up SMS not encoded: %s", qPrintable(error.localizedDescription()));
        return false;
    }
    if (!device->sendPDU(pdus.first(), {}, {}, &error)) {
        LC_LOG_WARN("Top-up SMS refused: %s", qPrintable(error.localizedDescription()));
        return false;
    }
    return true;
}

}  // namespace pn
