#pragma once
// ModemUssd over the current WWAN modem, looked up anew at each request (the
// user may change or unplug it between two).

#include <functional>

#include "PultaroApp/services/planmanager/ModemUssd.h"

class KVWWANDevice;

namespace pn {

class WWANDeviceUssd final : public ModemUssd {
  public:
    // `currentModem` answers null while there is none.
    explicit WWANDeviceUssd(std::function<KVWWANDevice*()> currentModem) : currentModem_(std::move(currentModem)) {}

    bool hasModem() const override;
    bool sendUSSD(const QString& code, AnswerHandler handler) override;
    bool requestMobilityPlan(MobilityPlanRequest request, PlanAnswerHandler handler) override;

  private:
    KVWWANDevice* modem() const { return currentModem_ ? currentModem_() : nullptr; }

    std::function<KVWWANDevice*()> currentModem_;
};

// The device's answer as the windows take it. `status` is the answer's
// "+CUSD:" status, none when the modem wrote no "+CUSD:" line; `ucs2`: the
// network said the text was UCS2. The device's decoding-error text, and a
// UCS2 answer the device left in the hexadecimal it arrived in, are
// undecodable; status 4 is a refused code, status 5 or no line at all no
// answer.
UssdReply ussdReply(const std::optional<QString>& answer, std::optional<int> status, bool ucs2);

}  // namespace pn
