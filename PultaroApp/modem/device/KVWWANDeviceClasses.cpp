/*
 * Maps class names to functions that build the matching device, so that a modem's class can be
 * picked by a string at run time. Both public functions read one shared table: one only asks
 * whether a name is in it, the other looks the name up and calls the stored maker, falling back to
 * the base class entry.
 */
#include "PultaroApp/modem/device/KVWWANDeviceClasses.h"

#include "PultaroApp/modem/ndis/KVHaldenNDISDevice.h"

#include <functional>
#include <map>

#include "PultaroApp/modem/families/KVAtiWWANDevice.h"
#include "PultaroApp/modem/families/KVMistralWWANDevice.h"
#include "PultaroApp/modem/families/KVVexoWWANDevice.h"
#include "PultaroApp/modem/families/KVHaldenWWANDevice.h"
#include "PultaroApp/modem/families/KVCorventWWANDevice.h"
#include "PultaroApp/modem/families/KVAveronWWANDevice.h"

namespace {

using Maker = std::function<std::shared_ptr<KVWWANDevice>(const platform::HwObjectPtr&, plist::Dictionary,
                                                          KVWWANDeviceServices)>;

// Device must derive from KVWWANDevice and have a constructor taking these three arguments, or its
// table row does not compile.
template <class Device>
Maker maker() {
    return [](const platform::HwObjectPtr& object, plist::Dictionary configuration, KVWWANDeviceServices services) {
        return std::make_shared<Device>(object, std::move(configuration), services);
    };
}

// Built on the first call and constant afterwards, so lookups never add a name.
const std::map<QString, Maker>& classes() {
    static const std::map<QString, Maker> table{
        {QStringLiteral("KVWWANDevice"), maker<KVWWANDevice>()},
        {QStringLiteral("KVAtiWWANDevice"), maker<KVAtiWWANDevice>()},
        {QStringLiteral("KVMistralWWANDevice"), maker<KVMistralWWANDevice>()},
        {QStringLiteral("KVVexoWWANDevice"), maker<KVVexoWWANDevice>()},
        {QStringLiteral("KVHaldenWWANDevice"), maker<KVHaldenWWANDevice>()},
        {QStringLiteral("KVCorventWWANDevice"), maker<KVCorventWWANDevice>()},
        {QStringLiteral("KVAveronWWANDevice"), maker<KVAveronWWANDevice>()},
        {QStringLiteral("KVHaldenNDISDevice"), maker<KVHaldenNDISDevice>()},
    };
    return table;
}

}  // namespace

bool isKnownWWANDeviceClass(const QString& className) { return classes().contains(className); }

std::shared_ptr<KVWWANDevice> makeWWANDevice(const QString& className, const platform::HwObjectPtr& object,
                                             plist::Dictionary configuration, KVWWANDeviceServices services) {
    auto it = classes().find(className);
    // This second result is dereferenced unchecked, so the KVWWANDevice row must stay in the
    // table.
    if (it == classes().end()) it = classes().find(QStringLiteral("KVWWANDevice"));
    return it->second(object, std::move(configuration), services);
}
