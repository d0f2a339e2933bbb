#pragma once
// PrepayCZModem over the current WWAN modem, looked up anew at each request
// (the user may change or unplug it between two).

#include <functional>

#include "PultaroApp/services/prepay/cz/PrepayCZModem.h"

class KVWWANDevice;

namespace pn {

class WWANDevicePrepayCZ final : public PrepayCZModem {
  public:
    // `currentModem` answers null while there is none.
    explicit WWANDevicePrepayCZ(std::function<KVWWANDevice*()> currentModem)
        : currentModem_(std::move(currentModem)) {}

    State state() const override;
    bool requestBalance(AnswerHandler handler) override;
    bool requestRecharge(const QString& voucher, AnswerHandler handler) override;

  private:
    KVWWANDevice* modem() const { return currentModem_ ? currentModem_() : nullptr; }

    std::function<KVWWANDevice*()> currentModem_;
};

}  // namespace pn
