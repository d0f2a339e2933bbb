/*
 * Builds the store, network state, device manager and network manager in dependency order, as each
 * later object is given the earlier ones.
 */
#include "PultaroApp/shell/ConnectionMachinery.h"

#include "PultaroApp/connection/SystemDynamicStore.h"
#include "platform/netprefs/SystemRoot.h"

ConnectionMachinery makeConnectionMachinery(ConnectionMachineryServices services) {
    ConnectionMachinery machinery;
    machinery.dynamicStore = SystemDynamicStore::open();
    // Without a store networkState stays null, and the network manager is handed that null
    // pointer.
    if (machinery.dynamicStore)
        machinery.networkState =
            std::make_unique<KVSystemNetworkState>(machinery.dynamicStore, netprefs::systemRoot());
    auto registry = services.registry ? services.registry : platform::makeSystemHardwareRegistry();
    KVWWANDeviceServices modemServices{services.scheduler, services.defaults, services.center, services.alerts,
                                       services.zone};
    machinery.deviceManager = std::make_unique<KVDeviceManager>(registry, services.scheduler, services.center,
                                                                modemServices, services.deviceTablePath,
                                                                machinery.dynamicStore, services.wifi);
    KVNetworkManagerServices managerServices{services.scheduler, services.center, services.defaults,
                                             services.toasts, machinery.networkState.get(), services.localize,
                                             services.appName};
    // The manager is built on the device manager object itself. That object lives on the heap, so
    // moving the returned struct does not change its address.
    machinery.networkManager = std::make_unique<KVNetworkManager>(*machinery.deviceManager, managerServices);
    return machinery;
}
