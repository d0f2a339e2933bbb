#pragma once
// The current modem as the prepaid top-up windows use it: its USSD (shared
// with the plan manager they open), whether it can take a request now, and
// the top-up SMS.

#include <QString>

#include "PultaroApp/services/planmanager/ModemUssd.h"

namespace pn::prepay {

class PrepayModem : public ModemUssd {
  public:
    // False also without a modem.
    virtual bool radioEnabled() const = 0;
    // The SIM is in and its PIN accepted.
    virtual bool simReady() const = 0;
    // Registered on a network, so an SMS can leave.
    virtual bool attached() const = 0;
    // Encodes the text for the recipient (no message centre of our own, no
    // delivery report) and queues it; false when nothing was queued.
    virtual bool sendSMS(const QString& text, const QString& recipient) = 0;
};

}  // namespace pn::prepay
