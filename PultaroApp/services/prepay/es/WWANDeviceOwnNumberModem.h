#pragma once
// OwnNumberModem over the current WWAN modem, looked up anew at each question
// (the user may change or unplug it during a query).

#include <functional>

#include "PultaroApp/services/prepay/es/OwnNumberModem.h"

class KVWWANDevice;

namespace pn {

class WWANDeviceOwnNumberModem final : public OwnNumberModem {
  public:
    // `currentModem` answers null while there is none.
    explicit WWANDeviceOwnNumberModem(std::function<KVWWANDevice*()> currentModem)
        : currentModem_(std::move(currentModem)) {}

    Readiness readiness() const override;
    bool sendText(const QString& text, const QString& recipient) override;

  private:
    KVWWANDevice* modem() const { return currentModem_ ? currentModem_() : nullptr; }

    std::function<KVWWANDevice*()> currentModem_;
};

}  // namespace pn
