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

// The answer as the plan windows take it: a UCS2 answer the device could not
// decode comes on as the hexadecimal it arrived in, and is the device's
// decoding-error answer instead. `ucs2`: the network said the text was UCS2.
std::optional<QString> decodedUssdAnswer(const std::optional<QString>& answer, bool ucs2);

}  // namespace pn
