/*
 * Implements KVWWANModem on public fields: the const queries read them, and a test may set or
 * inspect them at any point. Each command adds a line to calls before it acts, so that list shows
 * the order of the requests. The PIN commands share one try counter through checkPin. Commands
 * answer within the call, except the operator scan, whose handler waits in pendingScan until the
 * test calls finishScan.
 */
#pragma once
// A modem for the controller's and the dialogs' tests: a small SIM that
// checks PIN and PUK with try counters like a real one, a radio, a
// technology mode and operator selection, and a record of the calls.

#include <QObject>
#include <QStringList>
#include <deque>

#include "PultaroApp/modem/device/KVWWANDevice.h"
#include "PultaroApp/shell/wwan/KVWWANModem.h"

class FakeModem final : public KVWWANModem {
  public:
    // ---- SIM ----
    QString pin = QStringLiteral("1234");
    QString puk = QStringLiteral("12345678");
    // Wrong PINs left before the SIM wants the PUK. A right PIN or PUK sets it back to 3.
    int pinTries = 3;
    int state = KVWWANDevice::kPinStatusReady;
    // States the next re-reads give, first first (then `state` stays).
    std::deque<int> rereads;
    // Answers the PIN commands give instead of the SIM's (a modem that does not answer).
    std::optional<int> forcedAnswer;
    int lock = KVWWANDevice::kPinLockOn;
    bool radio = true;
    bool link = false;
    int connectionStatus = 0;
    int technology = 2;
    // Choosing a carrier does not change this, so a test in which registration should fail has to
    // set another value itself.
    int registration = KVWWANDevice::kRegistrationHome;
    bool controlOpens = true;
    bool supportsLte = false;
    int modeAnswer = 0;  // what a technology mode change answers
    bool carrierAnswer = true;
    // Read when finishScan runs, not when the search starts, so a test can still change it in
    // between. Until set it is nullopt, which means no list at all.
    std::optional<QList<pn::answers::OperatorListEntry>> scanResult;
    CarrierScanHandler pendingScan;
    QObject object;
    QStringList calls;

    QObject* deviceObject() const override { return const_cast<QObject*>(&object); }
    QString name() const override { return QStringLiteral("Fake modem"); }
    int pinStatus() const override { return state; }
    int pinEnabledStatus() const override { return lock; }
    bool isRadioEnabled() const override { return radio; }
    bool hasActiveLink() const override { return link; }
    int lastConnectionStatus() const override { return connectionStatus; }
    int networkTechnology() const override { return technology; }
    int networkRegistrationStatus() const override { return registration; }

    bool activateDeviceControl() override {
        calls << "activateDeviceControl";
        return controlOpens;
    }
    void updatePinStatus() override {
        calls << "updatePinStatus";
        // Each call takes one queued state: with kPinStatusSimPin and kPinStatusReady queued, the
        // first call gives the one, the second the other, and a third stays at kPinStatusReady.
        if (!rereads.empty()) {
            state = rereads.front();
            rereads.pop_front();
        }
    }
    void updatePinEnabledStatus() override { calls << "updatePinEnabledStatus"; }
    void updateRadioStatus() override { calls << "updateRadioStatus"; }
    void turnOnDevice(std::function<void(bool)> done) override {
        calls << "turnOnDevice";
        radio = true;
        // Runs before turnOnDevice returns, so the caller must be ready for its callback inside
        // the call.
        done(true);
    }
    void turnOffDevice() override {
        calls << "turnOffDevice";
        radio = false;
    }
    bool disconnect() override {
        calls << "disconnect";
        link = false;
        return true;
    }
    void hibernate() override { calls << "hibernate"; }
    void wake() override { calls << "wake"; }
    void wake2() override { calls << "wake2"; }
    void updateDevice() override { calls << "updateDevice"; }

    int sendPin(const QString& code) override {
        calls << "sendPin";
        // A forced answer comes before the SIM is consulted, so it costs no try and leaves the
        // state as it is.
        if (forcedAnswer) return *forcedAnswer;
        // Unless the SIM is asking for its PIN, the code is not looked at, no try is used and the
        // current state is the answer.
        if (state != KVWWANDevice::kPinStatusSimPin) return state;
        return checkPin(code, KVWWANDevice::kPinStatusReady);
    }
    int sendPuk(const QString& code, const QString& newPin) override {
        calls << "sendPuk";
        if (forcedAnswer) return *forcedAnswer;
        // A wrong PUK changes nothing and is not counted.
        if (code != puk) return KVWWANDevice::kPinStatusSimPuk;
        pin = newPin;
        pinTries = 3;
        state = KVWWANDevice::kPinStatusReady;
        return state;
    }
    int sendEnablePinCode(const QString& code) override {
        calls << "sendEnablePinCode";
        if (forcedAnswer) return *forcedAnswer;
        // There is no look at the state first, unlike in sendPin, so a wrong code costs a try even
        // on a ready SIM. The lock changes only on success.
        const int answer = checkPin(code, KVWWANDevice::kPinStatusReady);
        if (answer == KVWWANDevice::kPinStatusReady) lock = KVWWANDevice::kPinLockOn;
        return answer;
    }
    int sendDisablePinCode(const QString& code) override {
        calls << "sendDisablePinCode";
        if (forcedAnswer) return *forcedAnswer;
        const int answer = checkPin(code, KVWWANDevice::kPinStatusReady);
        if (answer == KVWWANDevice::kPinStatusReady) lock = KVWWANDevice::kPinLockOff;
        return answer;
    }
    int sendChangeOldPinCommand(const QString& oldPin, const QString& newPin) override {
        calls << "sendChangeOldPinCommand";
        if (forcedAnswer) return *forcedAnswer;
        const int answer = checkPin(oldPin, KVWWANDevice::kPinStatusReady);
        if (answer == KVWWANDevice::kPinStatusReady) pin = newPin;
        return answer;
    }

    bool setDomainMode(int mode) override {
        calls << QStringLiteral("setDomainMode %1").arg(mode);
        return true;
    }
    int sendchangeNetworkTechnologySelectionMode(int mode) override {
        calls << QStringLiteral("technologyMode %1").arg(mode);
        return modeAnswer;
    }
    bool supportsNetworkTechnologySelectionMode(int mode) const override {
        // Modes 0 to 4 are always supported, 5 and 6 only with supportsLte; -1 and 7 are refused
        // either way.
        return (mode >= 0 && mode <= 4) || (supportsLte && (mode == 5 || mode == 6));
    }
    int updateNetworkinfo() override {
        calls << "updateNetworkinfo";
        return 0;
    }
    void updateNetworkRegistrationStatus() override { calls << "updateNetworkRegistrationStatus"; }
    void updateNetworkRegistrationStatusInitialized(int previous) override {
        calls << QStringLiteral("updateNetworkRegistrationStatusInitialized %1").arg(previous);
    }
    void restartNetworkRegistrationStatus() override { calls << "restartNetworkRegistrationStatus"; }
    void updateContractInfo(int zone, const QString& method) override {
        calls << QStringLiteral("updateContractInfo %1 %2").arg(zone).arg(method);
    }
    bool sendchangeToCarrierCommand(const std::optional<QVariantMap>& carrier) override {
        // No carrier means automatic selection. Tests compare these exact strings and filter on
        // the lower-case word, so a change of wording breaks them.
        calls << (carrier ? QStringLiteral("carrier %1").arg(carrier->value("numericId").toString())
                          : QStringLiteral("carrier automatic"));
        return carrierAnswer;
    }
    void searchCarriers(CarrierScanHandler handler) override {
        calls << "searchCarriers";
        pendingScan = std::move(handler);
    }
    // Delivers the scan's answer, as the modem's queue does later.
    void finishScan() {
        auto handler = std::move(pendingScan);
        // Cleared before the handler runs, because a moved-from handler need not be empty. A
        // second finishScan then does nothing, and a search started inside the handler keeps its
        // own entry.
        pendingScan = nullptr;
        if (handler) handler(scanResult);
    }

  private:
    int checkPin(const QString& code, int onSuccess) {
        if (code == pin) {
            pinTries = 3;
            state = onSuccess;
            return state;
        }
        // From 3 tries, two wrong codes answer kPinStatusSimPin and leave the state alone, even if
        // it is kPinStatusReady. The third brings the count to 0 and moves the state to
        // kPinStatusSimPuk.
        if (--pinTries <= 0) {
            state = KVWWANDevice::kPinStatusSimPuk;
            return state;
        }
        return KVWWANDevice::kPinStatusSimPin;
    }
};
