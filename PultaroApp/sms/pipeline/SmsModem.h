#pragma once
// What the message pipeline needs of a modem: its registration and prepaid
// state, the SIM's messages (listed, handed over, then deleted), one PDU sent
// at a time, and the SMS set-up after registration.
//
// Threads: isAttached, isPrepaid and sendPDU on the main thread; readPDUS and
// the set-up block until the modem answers, so the pipeline calls them on its
// worker.

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace pn::sms {

class SmsModem {
  public:
    // Takes the PDUs read from the SIM; true once they are safely kept, and
    // only then are they deleted from the SIM.
    using HandOver = std::function<bool(const QStringList& pdus)>;
    // The modem's verdict on one PDU (accepted or not) and its answer text.
    using SendResult = std::function<void(bool accepted, const QString& response)>;

    virtual ~SmsModem() = default;

    // Registered on the home network or roaming.
    virtual bool isAttached() const = 0;
    virtual bool isPrepaid() const = 0;
    // Lists the SIM's messages and hands them over (not called when there are
    // none); deletes what was handed over when the hand-over answers true.
    // The PDUs listed; empty when the listing failed.
    virtual QStringList readPDUS(const HandOver& handOver) = 0;
    // Queues the PDU; `result` comes exactly once, on the main thread, also
    // when the PDU could not be sent at all.
    virtual void sendPDU(const QString& pdu, SendResult result) = 0;
    // PDU mode without unsolicited indications.
    virtual void initializeSMSDevice() = 0;
    // The SIM as the storage for reading, writing and receiving; false when it failed.
    virtual bool initializeSIMMemory() = 0;
};

// The current modem, or none.
using CurrentSmsModem = std::function<std::shared_ptr<SmsModem>()>;

}  // namespace pn::sms
