/*
 * Splits the work in two: USSD codes and mobility plan requests go through a WWANDeviceUssd, while
 * radio, SIM, attachment and SMS are asked of the device directly. Both halves are given the same
 * look-up function.
 */
#pragma once
// PrepayModem over the current WWAN modem, looked up anew at each call.

#include <functional>

#include "PultaroApp/services/planmanager/WWANDeviceUssd.h"
#include "PultaroApp/services/prepay/de/PrepayModem.h"

class KVWWANDevice;

namespace pn::prepay {

class WWANDevicePrepayModem final : public PrepayModem {
  public:
    // `currentModem` answers null while there is none.
    explicit WWANDevicePrepayModem(std::function<KVWWANDevice*()> currentModem)
        : currentModem_(currentModem), ussd_(std::move(currentModem)) {}

    bool hasModem() const override { return ussd_.hasModem(); }
    bool sendUSSD(const QString& code, AnswerHandler handler) override {
        return ussd_.sendUSSD(code, std::move(handler));
    }
    bool requestMobilityPlan(MobilityPlanRequest request, PlanAnswerHandler handler) override {
        return ussd_.requestMobilityPlan(request, std::move(handler));
    }
    bool radioEnabled() const override;
    bool simReady() const override;
    bool attached() const override;
    bool sendSMS(const QString& text, const QString& recipient) override;

  private:
    // The pointer is fetched for one call and not stored, since the modem may change between
    // calls. An empty function counts as no modem; calling it would throw.
    KVWWANDevice* modem() const { return currentModem_ ? currentModem_() : nullptr; }

    // Must stay declared before ussd_: members are initialised in this order, so the function is
    // copied here before the constructor moves it on.
    std::function<KVWWANDevice*()> currentModem_;
    WWANDeviceUssd ussd_;
};

}  // namespace pn::prepay
