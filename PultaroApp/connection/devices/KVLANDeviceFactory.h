#pragma once
// The Ethernet factory, asked last. Until the LAN device exists it takes
// nothing: an interface no factory takes is ignored.

#include "PultaroApp/connection/devices/KVNetworkDeviceFactory.h"

class KVLANDeviceFactory final : public KVNetworkDeviceFactory {
  public:
    explicit KVLANDeviceFactory(KVDeviceManagerForFactories& deviceManager) : deviceManager_(deviceManager) {}
    QString name() const override { return QStringLiteral("KVLANDeviceFactory"); }
    bool handleHardwareInsertion(const platform::HwObjectPtr&) override { return false; }
    bool handleHardwareRemoval(const platform::HwObjectPtr&) override { return false; }

  private:
    [[maybe_unused]] KVDeviceManagerForFactories& deviceManager_;
};
