#pragma once
// The Ethernet factory, asked last (after the modem and Wi-Fi factories). It
// takes every wired Ethernet interface that is not a modem's: not one the
// modem factory took before it, not one whose USB vendor is in the device
// table, and not a Wi-Fi, modem or virtual interface (bridges, veth pairs,
// tunnels). It never handles removals: the device manager does.

#include <QString>
#include <memory>
#include <set>

#include "PultaroApp/connection/devices/KVNetworkDeviceFactory.h"
#include "platform/dynamicstore/DynamicStore.h"
#include "platform/scheduler/Scheduler.h"

class KVLANDeviceFactory final : public KVNetworkDeviceFactory {
  public:
    // Reads the USB vendors of the device table at `deviceTablePath`.
    // Without a store no link can be watched, and the factory takes nothing.
    // The devices' data sessions tick on `scheduler`.
    KVLANDeviceFactory(KVDeviceManagerForFactories& deviceManager,
                       std::shared_ptr<platform::DynamicStore> store, const QString& deviceTablePath,
                       platform::Scheduler& scheduler);

    QString name() const override { return QStringLiteral("KVLANDeviceFactory"); }
    bool handleHardwareInsertion(const platform::HwObjectPtr& object) override;
    bool handleHardwareRemoval(const platform::HwObjectPtr&) override { return false; }

    // The top-level keys of the device table read as vendor identifiers;
    // none when the table cannot be read.
    static std::set<std::int64_t> modemVendors(const QString& deviceTablePath);

  private:
    KVDeviceManagerForFactories& deviceManager_;
    const std::shared_ptr<platform::DynamicStore> store_;
    const std::set<std::int64_t> modemVendors_;
    platform::Scheduler& scheduler_;
};
