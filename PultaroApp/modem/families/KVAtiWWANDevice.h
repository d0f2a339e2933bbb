#pragma once
// A modem of the Ati family: technology preference with "$URRAT", service
// domain with "$URDOMAIN", technology decoding with KVDecodeATITechnologyCommand.

#include "PultaroApp/modem/device/KVWWANDevice.h"

class KVAtiWWANDevice final : public KVWWANDevice {
    Q_OBJECT

  public:
    using KVWWANDevice::KVWWANDevice;

    int sendchangeNetworkTechnologySelectionMode(int mode) override;
    int updateTechSelectionMode() override;
    bool setDomainMode(int mode) override;
    KVUpdateDeviceCommand::DecoderFactory technologyDecoders() const override;
};
