#pragma once
// A modem of the Halden family: technology preference with the extended
// "^SYSCFGEX" while the modem takes it, else with the classic "^SYSCFG";
// service domain with "^SYSCFG"; technology decoding with
// KVDecodeHaldenTechCommand; it can read the SIM's zone.

#include "PultaroApp/modem/device/KVWWANDevice.h"

class KVHaldenWWANDevice : public KVWWANDevice {
    Q_OBJECT

  public:
    using KVWWANDevice::KVWWANDevice;

    // The extended command first while the modem takes it; once the modem
    // has refused it, only the classic one for the rest of the device's life.
    int sendchangeNetworkTechnologySelectionMode(int mode) override;
    int sendNewChangeNetworkTechnologySelectionMode(int mode);
    int sendOldChangeNetworkTechnologySelectionMode(int mode);
    int updateTechSelectionMode() override;
    bool setDomainMode(int mode) override;
    bool isMultiZoneCapable() const override { return true; }
    KVUpdateDeviceCommand::DecoderFactory technologyDecoders() const override;

    bool supportsSYSCFGEX() const { return supportsSYSCFGEX_; }

  private:
    bool supportsSYSCFGEX_ = true;
};
