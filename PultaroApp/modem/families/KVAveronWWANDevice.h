#pragma once
// A modem of the Averon family: technology preference and service domain
// share one "+SYSSEL", so each change reads the modem's values first and
// writes them back with its own part changed; technology decoding with
// KVAveronDecodeTechnology.

#include <optional>

#include "PultaroApp/modem/device/KVWWANDevice.h"
#include "PultaroApp/modem/answers/AveronAnswers.h"

class KVAveronWWANDevice final : public KVWWANDevice {
    Q_OBJECT

  public:
    using KVWWANDevice::KVWWANDevice;

    // The modem's band, mode, order and domain; none when "AT+SYSSEL?"
    // failed or its answer does not read.
    std::optional<pn::answers::AveronSystemSelection> readTechSelectionMode();
    int sendchangeNetworkTechnologySelectionMode(int mode) override;
    int updateTechSelectionMode() override;
    bool setDomainMode(int mode) override;
    KVUpdateDeviceCommand::DecoderFactory technologyDecoders() const override;

  private:
    // Writes mode, order and domain, the band left alone; true when the modem took them.
    bool writeSystemSelection(int mode, int order, int domain);
};
