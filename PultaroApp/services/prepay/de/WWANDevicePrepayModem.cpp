/*
 * Puts each question about the modem, and each text message, to the device that modem() returns at
 * that moment. Without a device every call here answers false, so a caller can't tell a missing
 * modem from one that isn't ready; hasModem() makes that difference.
 */
#include "PultaroApp/services/prepay/de/WWANDevicePrepayModem.h"

#include "PultaroApp/modem/device/KVWWANDevice.h"
#include "PultaroApp/sms/codec/PNPDUCodec.h"
#include "logcore/LCLogMacros.h"

namespace pn::prepay {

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

// Encodes first and sends second, both reporting into the same error object. An encoding that
// yields no PDU ends here, before the device is touched. Either failure is logged with its reason,
// while a missing modem gives false without a log line.
bool WWANDevicePrepayModem::sendSMS(const QString& text, const QString& recipient) {
    KVWWANDevice* device = modem();
    if (!device) return false;
    Error error;
    PNPDUCodec codec;
    const QStringList pdus = codec.encodeMessage(text, recipient, QString(), false, &error);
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

}  // namespace pn::prepay
