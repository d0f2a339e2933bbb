/*
 * Turns hardware insertions and removals into modem devices for the device manager, guided by a
 * table of vendors and products. Ports are grouped by the root path of their object: the first one
 * taken makes a device, later ones join it, and the device is announced once complete. Three
 * containers keyed by that path hold the state: the objects taken, the devices still waiting for
 * ports and the announced devices. The table is read once, at construction, and without it no
 * object is accepted.
 */
#include "PultaroApp/modem/device/KVWWANDeviceFactory.h"

#include <algorithm>

#include "PultaroApp/modem/device/KVWWANDeviceClasses.h"
#include "logcore/LCLogMacros.h"

namespace {

// Accepts one to five digits. Lookups build their keys with std::to_string, so an entry is found
// only in its plain form: identifier 7 is looked up as "7", not "007".
bool isDecimalKey(const std::string& key) {
    return !key.empty() && key.size() <= 5 && std::all_of(key.begin(), key.end(), [](char c) {
        return c >= '0' && c <= '9';
    });
}

const plist::Dictionary* entry(const plist::Dictionary& table, const std::string& key) {
    auto it = table.find(key);
    return it == table.end() ? nullptr : it->second.asDictionary();
}

bool samePath(const platform::HwObjectPtr& a, const platform::HwObjectPtr& b) { return a->path() == b->path(); }

}  // namespace

// All or nothing: one malformed vendor or product rejects the whole table, and `why` is set only
// then. Later lookups can therefore rely on the two dictionary levels.
std::optional<plist::Dictionary> KVWWANDeviceFactory::loadTable(const QString& tablePath, QString& why) {
    plist::ReadResult read = plist::readXmlFile(tablePath.toStdString());
    if (!read) {
        why = QString::fromStdString(read.error);
        return std::nullopt;
    }
    const plist::Dictionary* table = read.value->asDictionary();
    if (table == nullptr) {
        why = QStringLiteral("the table is not a dictionary");
        return std::nullopt;
    }
    for (const auto& [vendor, products] : *table) {
        if (!isDecimalKey(vendor) || !products.isDictionary()) {
            why = QStringLiteral("vendor \"%1\" is not a decimal identifier with a dictionary of products")
                      .arg(QString::fromStdString(vendor));
            return std::nullopt;
        }
        for (const auto& [product, description] : *products.asDictionary()) {
            if (!isDecimalKey(product) || !description.isDictionary()) {
                why = QStringLiteral("product \"%1\" of vendor \"%2\" is not a decimal identifier with a description")
                          .arg(QString::fromStdString(product), QString::fromStdString(vendor));
                return std::nullopt;
            }
        }
    }
    return std::move(*read.value->asDictionary());
}

KVWWANDeviceFactory::KVWWANDeviceFactory(KVDeviceManagerForFactories& deviceManager, const QString& tablePath,
                                         KVWWANDeviceServices services)
    : deviceManager_(deviceManager), services_(services) {
    QString why;
    if (auto table = loadTable(tablePath, why)) {
        configuration_ = std::move(*table);
    } else {
        LC_LOG_ERROR("No modem will be recognised: the device table %s can't be used: %s",
                     tablePath.toUtf8().constData(), why.toUtf8().constData());
    }
}

bool KVWWANDeviceFactory::isEthernethPortRequiredByConfig(const plist::Dictionary& description) {
    auto ports = description.find(KVWWANDevice::kKVPorts);
    if (ports == description.end() || !ports->second.isArray()) return false;
    for (const plist::Value& port : *ports->second.asArray()) {
        const plist::Value* matchs = port.find(KVWWANDevice::kKVPortMatches);
        const plist::Value* ioClass = matchs != nullptr ? matchs->find(KVWWANDevice::kKVIOClass) : nullptr;
        if (ioClass != nullptr && ioClass->asString() && *ioClass->asString() == platform::kEthernetInterfaceClass)
            return true;
    }
    return false;
}

// A serial client passes here without a table lookup; handleHardwareInsertion does that later. An
// Ethernet interface passes only when its entry lists a port of that class.
bool KVWWANDeviceFactory::isSupportedHardware(const platform::HwObjectPtr& object) const {
    const std::string className = object->className();
    if (className == platform::kSerialClientClass) return true;
    if (className != platform::kEthernetInterfaceClass) return false;
    auto description = configurationForObject(object);
    if (!description || !isEthernethPortRequiredByConfig(*description)) return false;
    LC_LOG_VERBOSE("Ethernet emulation device");
    return true;
}

// Key "0" is the fallback at each level, but a vendor once chosen is final. For vendor 12, product
// 34, the lookup takes "12", then "34" or "0" inside it; vendor "0" is tried only when "12" has no
// entry, so a missing product never leads there.
std::optional<plist::Dictionary> KVWWANDeviceFactory::configurationForObject(
    const platform::HwObjectPtr& object) const {
    const KVWWANDevice::Identity identity = KVWWANDevice::identityOf(object);
    const plist::Dictionary* vendor = entry(configuration_, std::to_string(identity.vendorID));
    if (vendor == nullptr) vendor = entry(configuration_, "0");
    if (vendor == nullptr) return std::nullopt;
    const plist::Dictionary* description = entry(*vendor, std::to_string(identity.productID));
    if (description == nullptr) description = entry(*vendor, "0");
    if (description == nullptr) return std::nullopt;
    return *description;
}

bool KVWWANDeviceFactory::handleHardwareInsertion(const platform::HwObjectPtr& object) {
    if (!object || !isSupportedHardware(object)) return false;
    const QString rootPath = KVWWANDevice::rootPathforObject(object);
    if (rootPath.isEmpty()) return false;

    // Indexing creates an empty list for a new path, which is why the exit without a description
    // erases it again.
    auto& present = presentObjects_[rootPath];
    const bool seen = std::any_of(present.begin(), present.end(), [&](auto& o) { return samePath(o, object); });

    if (auto created = createdDevices_.find(rootPath); created != createdDevices_.end()) {
        // A late port (such as a legacy data port) joins the modem it belongs to.
        if (seen) return true;
        present.push_back(object);
        deviceManager_.changeDevice(created->second, [object](KVNetworkDevice& device) {
            static_cast<KVWWANDevice&>(device).addPort(object);
        });
        return true;
    }
    if (auto pending = pendingDevices_.find(rootPath); pending != pendingDevices_.end()) {
        if (seen) return true;
        present.push_back(object);
        if (pending->second->addPort(object)) addCompleteDevice(pending->second);
        return true;
    }

    std::optional<plist::Dictionary> description = configurationForObject(object);
    if (!description) {
        if (present.empty()) presentObjects_.erase(rootPath);
        return false;
    }
    QString className;
    if (auto it = description->find(KVWWANDevice::kKVClass); it != description->end() && it->second.asString())
        className = QString::fromStdString(*it->second.asString());
    if (!isKnownWWANDeviceClass(className))
        LC_LOG_VERBOSE("No device class \"%s\": making a KVWWANDevice", className.toUtf8().constData());
    // The description is moved from here, so the class name has to be read out of it first.
    std::shared_ptr<KVWWANDevice> device = makeWWANDevice(className, object, std::move(*description), services_);
    if (!seen) present.push_back(object);
    // The list can hold more than this object: removing one port drops the whole device but keeps
    // its other ports listed. If A of A and B goes and C arrives, the new device is given both B
    // and C.
    for (const auto& port : present) device->addPort(port);
    if (device->hasAllRequiredPorts())
        addCompleteDevice(std::move(device));
    else
        pendingDevices_[rootPath] = std::move(device);
    return true;
}

// Taken by value because the caller may pass the pointer held in pendingDevices_, whose entry is
// erased first. The device's rootPath() must equal the path used at insertion, or the pending
// entry would stay behind.
void KVWWANDeviceFactory::addCompleteDevice(std::shared_ptr<KVWWANDevice> device) {
    pendingDevices_.erase(device->rootPath());
    createdDevices_[device->rootPath()] = device;
    deviceManager_.addDevice(std::move(device));
}

bool KVWWANDeviceFactory::handleHardwareRemoval(const platform::HwObjectPtr& object) {
    if (!object) return false;
    const QString rootPath = KVWWANDevice::rootPathforObject(object);
    // Only what was taken: the removal of an object the modem never used
    // (an interface its table entry does not name) leaves it alone.
    auto present = presentObjects_.find(rootPath);
    if (present == presentObjects_.end()) return false;
    const auto erased = std::erase_if(present->second, [&](auto& o) { return samePath(o, object); });
    if (erased == 0) return false;
    if (present->second.empty()) presentObjects_.erase(present);

    if (auto created = createdDevices_.find(rootPath); created != createdDevices_.end()) {
        // The pointer is taken out before the erase, so the device outlives its entry and can lose
        // the port before the manager removes it.
        KVNetworkDevicePtr device = std::move(created->second);
        createdDevices_.erase(created);
        deviceManager_.changeDevice(device, [object](KVNetworkDevice& d) {
            static_cast<KVWWANDevice&>(d).removePort(object);
        });
        deviceManager_.removeDevice(std::move(device));
        return true;
    }
    // A device still pending was never announced: it goes without a word.
    return pendingDevices_.erase(rootPath) > 0;
}
