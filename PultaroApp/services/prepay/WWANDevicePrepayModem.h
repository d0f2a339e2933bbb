#pragma once
// The current WWAN modem as the prepay windows of the zones, the plan manager
// they open and the mobility plan see it: whether it can take a request now,
// USSD (the free codes, the plan's requests, the Czech operator's balance and
// top-up), and the top-up SMS.
// The modem is looked up anew at each call: the user may change or unplug it
// between two.

#include <functional>

#include "PultaroApp/services/planmanager/WWANDeviceUssd.h"
#include "PultaroApp/services/prepay/cz/PrepayCZModem.h"
#include "PultaroApp/services/prepay/de/PrepayModem.h"

class KVWWANDevice;

namespace pn {

class WWANDevicePrepayModem final : public prepay::PrepayModem, public PrepayCZModem {
  public:
    // `currentModem` answers null while there is none.
    explicit WWANDevicePrepayModem(std::function<KVWWANDevice*()> currentModem)
        : currentModem_(currentModem), ussd_(std::move(currentModem)) {}

    bool hasModem() const override { return ussd_.hasModem(); }
    bool radioEnabled() const override;
    bool simReady() const override;
    bool attached() const override;
    PrepayCZModem::State state() const override;

    bool sendUSSD(const QString& code, ModemUssd::AnswerHandler handler) override {
        return ussd_.sendUSSD(code, std::move(handler));
    }
    bool requestMobilityPlan(MobilityPlanRequest request, PlanAnswerHandler handler) override {
        return ussd_.requestMobilityPlan(request, std::move(handler));
    }
    bool requestBalance(PrepayCZModem::AnswerHandler handler) override;
    bool requestRecharge(const QString& voucher, PrepayCZModem::AnswerHandler handler) override;
    bool sendSMS(const QString& text, const QString& recipient) override;

  private:
    KVWWANDevice* modem() const { return currentModem_ ? currentModem_() : nullptr; }

    std::function<KVWWANDevice*()> currentModem_;
    // The USSD road of the free codes and the mobility plan.
    WWANDeviceUssd ussd_;
};

}  // namespace pn
