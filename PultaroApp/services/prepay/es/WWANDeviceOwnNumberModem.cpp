/*
 * Reports whether the current modem can send a text and sends one through it, encoding the text
 * into a PDU first. Both methods fetch the device again and test it for null, so no pointer is
 * kept from one call to the next.
 */
#include "PultaroApp/services/prepay/es/WWANDeviceOwnNumberModem.h"

#include "PultaroApp/modem/device/KVWWANDevice.h"
#include "PultaroApp/sms/codec/PNPDUCodec.h"
#include "logcore/LCLogMacros.h"

namespace pn {

// The first check that fails decides the answer: with the radio off and the PIN not ready, the
// result is RadioOff, not NoSim.
OwnNumberModem::Readiness WWANDeviceOwnNumberModem::readiness() const {
    const KVWWANDevice* device = modem();
    if (!device) return Readiness::NoModem;
    if (!device->isRadioEnabled()) return Readiness::RadioOff;
    if (!device->isPinReady()) return Readiness::NoSim;
    if (!device->isAttached()) return Readiness::NotRegistered;
    return Readiness::Ready;
}

bool WWANDeviceOwnNumberModem::sendText(const QString& text, const QString& recipient) {
    KVWWANDevice* device = modem();
    if (!device) return false;
    Error error;
    // No centre of our own: the modem's is used. A short text fits one PDU.
    const QStringList pdus = PNPDUCodec().encodeMessage(text, recipient, QString(), false, &error);
    if (pdus.isEmpty()) {
        LC_LOG_ERROR("The own-number query cannot be encoded: %s", qUtf8Printable(error.localizedDescription()));
        return false;
    }
    if (device->sendPDU(pdus.first(), {}, {}, &error)) return true;
    LC_LOG_WARN("The modem refused the own-number query: %s", qUtf8Printable(error.localizedDescription()));
    return false;
}

}  // namespace pn
