#pragma once
// A modem of the Corvent family: technology preference with "$NWRAT",
// technology decoding with KVDecodeCorventTechCommand; it can read the SIM's
// zone. The modem knows only "only" modes: a "first" mode is set as the
// matching "only" mode, and when the modem is still not attached 20 s later
// the selection goes back to automatic. Its legacy-data port is kept apart:
// its network interface is also the device's.

#include <memory>

#include "PultaroApp/modem/KVWWANDevice.h"

class KVCorventWWANDevice : public KVWWANDevice {
    Q_OBJECT

  public:
    // How long a "first" mode may leave the modem unattached.
    static constexpr platform::Duration kAutomaticFallbackDelay{20000};

    using KVWWANDevice::KVWWANDevice;
    ~KVCorventWWANDevice() override;

    // Cancels any pending fallback first; codes 2 and 4 schedule a new one on success.
    int sendchangeNetworkTechnologySelectionMode(int mode) override;
    // A mode the family does not know leaves the recorded code and answers 0.
    int updateTechSelectionMode() override;
    bool isMultiZoneCapable() const override { return true; }
    KVUpdateDeviceCommand::DecoderFactory technologyDecoders() const override;

    bool containsInterfaceNamed(const QString& interfaceName) const override;
    const std::shared_ptr<KVDevicePort>& legacyPort() const { return legacyPort_; }
    bool isAutomaticFallbackPending() const { return automaticFallback_ != 0; }

  protected:
    void addPort(std::shared_ptr<KVDevicePort> port, const QString& role) override;
    void removePort(const std::shared_ptr<KVDevicePort>& port, const QString& role) override;

  private:
    void cancelAutomaticFallback();

    std::shared_ptr<KVDevicePort> legacyPort_;
    platform::TimerId automaticFallback_ = 0;
};
