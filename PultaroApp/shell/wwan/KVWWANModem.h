#pragma once
// What the WWAN controller and its dialogs ask of the modem in use: the SIM
// procedures, radio, technology mode, operator choice, sleep and the
// maintenance cycle. KVWWANDeviceModem answers it for a real modem; tests
// answer it with a fake.

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>

#include "PultaroApp/modem/answers/OperatorListAnswer.h"

class KVWWANModem {
  public:
    // The operators of a scan; none when the modem gave no list.
    using CarrierScanHandler = std::function<void(const std::optional<QList<pn::answers::OperatorListEntry>>&)>;

    virtual ~KVWWANModem() = default;

    // The device object the device manager lists (removal notices name it).
    virtual QObject* deviceObject() const = 0;
    virtual QString name() const = 0;

    // ---- State (codes of KVWWANDevice) ----
    virtual int pinStatus() const = 0;
    virtual int pinEnabledStatus() const = 0;
    virtual bool isRadioEnabled() const = 0;
    virtual bool hasActiveLink() const = 0;
    virtual int lastConnectionStatus() const = 0;
    virtual int networkTechnology() const = 0;
    virtual int networkRegistrationStatus() const = 0;

    // ---- Control ----
    virtual bool activateDeviceControl() = 0;
    virtual void updatePinStatus() = 0;
    virtual void updatePinEnabledStatus() = 0;
    virtual void updateRadioStatus() = 0;
    // Radio on; `done` follows once the SIM answered (or did not).
    virtual void turnOnDevice(std::function<void(bool)> done) = 0;
    virtual void turnOffDevice() = 0;
    virtual bool disconnect() = 0;
    virtual void hibernate() = 0;
    virtual void wake() = 0;
    virtual void wake2() = 0;
    virtual void updateDevice() = 0;

    // ---- SIM codes: each answers the SIM state after the command ----
    virtual int sendPin(const QString& pin) = 0;
    virtual int sendPuk(const QString& puk, const QString& newPin) = 0;
    virtual int sendEnablePinCode(const QString& pin) = 0;
    virtual int sendDisablePinCode(const QString& pin) = 0;
    virtual int sendChangeOldPinCommand(const QString& oldPin, const QString& newPin) = 0;

    // ---- Network ----
    virtual bool setDomainMode(int mode) = 0;
    // 0 when the modem took the mode.
    virtual int sendchangeNetworkTechnologySelectionMode(int mode) = 0;
    virtual bool supportsNetworkTechnologySelectionMode(int mode) const = 0;
    virtual int updateNetworkinfo() = 0;
    virtual void updateNetworkRegistrationStatus() = 0;
    virtual void updateNetworkRegistrationStatusInitialized(int previousTechnology) = 0;
    virtual void restartNetworkRegistrationStatus() = 0;
    virtual void updateContractInfo(int zone, const QString& method) = 0;
    // Automatic selection without a carrier, else the carrier's
    // "numericId" and "technology"; false when the modem refused it.
    virtual bool sendchangeToCarrierCommand(const std::optional<QVariantMap>& carrier) = 0;
    // Scans in the background; the handler runs later on the main thread.
    virtual void searchCarriers(CarrierScanHandler handler) = 0;
};
