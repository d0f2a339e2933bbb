#pragma once
// What the own-number query needs of the modem in use: whether a text message
// can go out now, and sending one. The application answers it over the
// current WWAN modem; tests answer it with a fake or the simulated modem.

#include <QString>

namespace pn {

class OwnNumberModem {
  public:
    enum class Readiness {
        NoModem,
        RadioOff,
        NoSim,          // none inserted, or one waiting for its PIN or PUK
        NotRegistered,  // on the network's side: nothing to send through yet
        Ready,
    };

    virtual ~OwnNumberModem() = default;
    virtual Readiness readiness() const = 0;
    // Queues `text` to `recipient` (no service centre of our own, no delivery
    // report); false when the modem refused it. The sending is not awaited.
    virtual bool sendText(const QString& text, const QString& recipient) = 0;
};

}  // namespace pn
