#pragma once
// The factory of USB modems. Offered every serial port and network
// interface that comes or goes, it decides from the device table
// "WWANDevices.plist" whether the object belongs to a known modem, groups the
// objects of one modem by their root path (the USB device they hang from),
// and hands a modem to the device manager once it has the ports it needs.
//
// Threads: the device manager calls it on the discovery thread only; it takes
// no lock. A device handed to the manager is changed only on the main thread
// (through the manager), never here.

#include <QString>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "PultaroApp/connection/devices/KVNetworkDeviceFactory.h"
#include "PultaroApp/modem/device/KVWWANDevice.h"
#include "platform/plist/PropertyList.h"

class KVWWANDeviceFactory final : public KVNetworkDeviceFactory {
  public:
    // Reads the table at `tablePath`; a missing or malformed table recognises
    // no modem, and the log says why.
    KVWWANDeviceFactory(KVDeviceManagerForFactories& deviceManager, const QString& tablePath,
                        KVWWANDeviceServices services);

    // The table, or none with the reason in `why`: a dictionary of vendor
    // identifiers (decimal text, "0" for any vendor) to dictionaries of
    // product identifiers (decimal text, "0" for any product) to device
    // descriptions (dictionaries). Anything else in it is a malformed table.
    static std::optional<plist::Dictionary> loadTable(const QString& tablePath, QString& why);

    QString name() const override { return QStringLiteral("KVWWANDeviceFactory"); }
    bool handleHardwareInsertion(const platform::HwObjectPtr& object) override;
    bool handleHardwareRemoval(const platform::HwObjectPtr& object) override;

    bool isSupportedHardware(const platform::HwObjectPtr& object) const;
    static bool isEthernethPortRequiredByConfig(const plist::Dictionary& description);
    // The description of the modem the object belongs to, or none.
    std::optional<plist::Dictionary> configurationForObject(const platform::HwObjectPtr& object) const;

    // Devices still missing a required port, and devices handed to the
    // manager, by root path. For the discovery thread (or a caller that
    // drives the factory itself).
    const std::map<QString, std::shared_ptr<KVWWANDevice>>& pendingDevices() const { return pendingDevices_; }
    const std::map<QString, std::shared_ptr<KVWWANDevice>>& createdDevices() const { return createdDevices_; }

  private:
    void addCompleteDevice(std::shared_ptr<KVWWANDevice> device);

    KVDeviceManagerForFactories& deviceManager_;
    const KVWWANDeviceServices services_;
    plist::Dictionary configuration_;
    std::map<QString, std::shared_ptr<KVWWANDevice>> pendingDevices_;
    std::map<QString, std::shared_ptr<KVWWANDevice>> createdDevices_;
    // Every object taken and not yet removed, by root path, in arrival
    // order: a modem whose device broke apart while some of its ports stayed
    // (a flapping hub re-announcing only some of them) is rebuilt from all
    // its present ports rather than left pending forever.
    std::map<QString, std::vector<platform::HwObjectPtr>> presentObjects_;
};
