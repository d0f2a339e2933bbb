#pragma once
// A modem of the Vexo family: technology preference with "+ZSNT", service
// domain with "+ZCSPS", technology decoding with KVDecodeVexoTechnologyCommand;
// it can read the SIM's zone.

#include "PultaroApp/modem/device/KVWWANDevice.h"

class KVVexoWWANDevice final : public KVWWANDevice {
    Q_OBJECT

  public:
    using KVWWANDevice::KVWWANDevice;

    int sendchangeNetworkTechnologySelectionMode(int mode) override;
    int updateTechSelectionMode() override;
    bool setDomainMode(int mode) override;
    bool isMultiZoneCapable() const override { return true; }
    KVUpdateDeviceCommand::DecoderFactory technologyDecoders() const override;
};
