#pragma once
// A modem of the Mistral family: technology preference with "!SELRAT",
// technology decoding with KVMistralDecodeTechnologyCommand; it can read the
// SIM's zone.

#include "PultaroApp/modem/device/KVWWANDevice.h"

class KVMistralWWANDevice final : public KVWWANDevice {
    Q_OBJECT

  public:
    using KVWWANDevice::KVWWANDevice;

    int sendchangeNetworkTechnologySelectionMode(int mode) override;
    int updateTechSelectionMode() override;
    bool isMultiZoneCapable() const override { return true; }
    KVUpdateDeviceCommand::DecoderFactory technologyDecoders() const override;
};
