#pragma once
// The Wi-Fi factory. Until the Wi-Fi device exists it takes nothing, so every
// object passes on to the LAN factory.

#include "PultaroApp/connection/devices/KVNetworkDeviceFactory.h"

class KVWIFIDeviceFactory final : public KVNetworkDeviceFactory {
  public:
    explicit KVWIFIDeviceFactory(KVDeviceManagerForFactories& deviceManager) : deviceManager_(deviceManager) {}
    QString name() const override { return QStringLiteral("KVWIFIDeviceFactory"); }
    bool handleHardwareInsertion(const platform::HwObjectPtr&) override { return false; }
    bool handleHardwareRemoval(const platform::HwObjectPtr&) override { return false; }

  private:
    [[maybe_unused]] KVDeviceManagerForFactories& deviceManager_;
};
