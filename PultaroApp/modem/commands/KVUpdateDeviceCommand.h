#pragma once
// One maintenance update of a modem, queued on its control port at low
// priority: signal, operator and technology (numeric operator first, then the
// long name), circuit, packet and (where the modem has it) LTE registration
// and, when asked, the SIM's zone file. The answers reach the device in one KVDeviceUpdate on the main
// thread, without the port waiting. A cancelled update sends nothing more
// and reports nothing; a modem that does not answer the signal query is
// asked nothing else this time.

#include <functional>
#include <memory>

#include "PultaroApp/modem/commands/KVDeviceUpdate.h"
#include "PultaroApp/foundation/operations/KVOperation.h"

class KVATCommand;
class KVDecodeTechnologyCommand;

class KVUpdateDeviceCommand final : public KVOperation {
  public:
    // Gets the result on the main thread.
    using Delivery = std::function<void(const KVDeviceUpdate&)>;
    // The vendor's decoder for a raw access technology, or none. Called on
    // the port's worker: it must not touch the device.
    using DecoderFactory = std::function<std::shared_ptr<KVDecodeTechnologyCommand>(int accessTechnology)>;

    KVUpdateDeviceCommand(Delivery delivery, DecoderFactory decoders, bool updateZone);

    void main() override;

    // The steps, each on the port's worker; for tests and the main() above.
    std::optional<pn::answers::SignalQuality> signalLevel(bool& answered);
    void networkInfo(KVDeviceUpdate& update);
    void networkRegistration(KVDeviceUpdate& update);
    void homeZone(KVDeviceUpdate& update);

    bool updatesZone() const { return updateZone_; }
    // Whether "AT+CEREG?" is asked; true unless the device knows the modem refuses it.
    void setAsksEpsRegistration(bool asks) { asksEpsRegistration_ = asks; }

  private:
    // Runs the command in place on this worker; true when it succeeded.
    bool run(const std::shared_ptr<KVATCommand>& command);

    Delivery delivery_;
    DecoderFactory decoders_;
    bool updateZone_;
    bool asksEpsRegistration_ = true;
};
