/*
 * Turns a hardware insertion into the Wi-Fi device: the object must be a named wireless interface,
 * its backend must report itself present, and the new device then goes to the device manager. Each
 * check that fails, or an exception, answers false. Once a device has been made, later insertions
 * are refused.
 */
#include "PultaroApp/connection/wifi/KVWIFIDeviceFactory.h"

#include <exception>

#include "logcore/LCLogMacros.h"

KVWIFIDeviceFactory::KVWIFIDeviceFactory(KVDeviceManagerForFactories& deviceManager,
                                         KVWIFIDeviceFactoryServices services)
    : deviceManager_(deviceManager), services_(std::move(services)) {}

bool KVWIFIDeviceFactory::handleHardwareInsertion(const platform::HwObjectPtr& object) {
    if (madeDevice_ || !object || object->className() != platform::kEthernetInterfaceClass) return false;
    if (platform::propertyText(object->property(platform::kDevTypeKey)).value_or("") != "wlan") return false;
    const QString interfaceName =
        QString::fromStdString(platform::propertyText(object->property(platform::kBSDNameKey)).value_or(""));
    // The device keeps the scheduler as a reference, so a null one has to be stopped before
    // construction.
    if (interfaceName.isEmpty() || !services_.backendForInterface || !services_.deviceServices.scheduler) return false;
    try {
        std::shared_ptr<platform::WifiBackend> backend = services_.backendForInterface(interfaceName);
        if (!backend || !backend->isPresent()) {
            LC_LOG_INFO("No Wifi support for %s", interfaceName.toUtf8().constData());
            return false;
        }
        LC_LOG_VERBOSE("Wifis supported");
        auto device = std::make_shared<KVWIFIDevice>(interfaceName, std::move(backend), services_.deviceServices);
        // Set only once the device exists: an absent backend or a throwing constructor leaves it
        // false, so a later insertion can still succeed.
        madeDevice_ = true;
        deviceManager_.addDevice(std::move(device));
        return true;
    } catch (const std::exception& e) {
        LC_LOG_ERROR("Unable to initialize airport: %s", e.what());
        return false;
    }
}
