/*
 * Wires together the objects behind the application's connections and owns them. The constructor
 * builds the helper-tool runner, the network state, the device manager and then the network
 * manager over it, giving them lambdas that call back into this object; discovery waits for
 * start(). Dial-up connections made for modems are remembered weakly, so that an interface name
 * can be traced back to its service.
 */
#include "PultaroApp/connection/core/KVConnectionCore.h"

#include <QFile>
#include <algorithm>

#include "PultaroApp/connection/SystemDynamicStore.h"
#include "PultaroApp/connection/helper/HelperToolRun.h"
#include "platform/bundle/ResourcesFolder.h"
#include "platform/netconnection/PppNetConnection.h"
#include "platform/netprefs/SystemRoot.h"
#include "platform/notifications/NotificationCenter.h"
#include "sysconfig/PppDaemonRecords.h"

namespace {

QString deviceTable(const QString& given) {
    // An empty path selects the table in the resources folder; decodeName() turns that folder's
    // file-system bytes into a QString.
    if (!given.isEmpty()) return given;
    return QFile::decodeName(platform::resourcesFolder().c_str()) + QStringLiteral("/WWANDevices.plist");
}

pn::HelperPppRunner::ToolRun toolRun(pn::HelperPppRunner::ToolRun given) {
    // Either the given function or the default is returned, so runHelperTool_ is never empty and
    // calls through it need no check.
    if (given) return given;
    return [](const plist::Dictionary& request, plist::Dictionary& response) {
        return pn::runInHelperTool(request, response);
    };
}

}  // namespace

// pppRunner_ is built from runHelperTool_, so the order in which the class declares these two
// members matters.
KVConnectionCore::KVConnectionCore(KVConnectionCoreServices services)
    : runHelperTool_(toolRun(std::move(services.runHelperTool))),
      pppRunner_(runHelperTool_),
      dynamicStore_(SystemDynamicStore::open()) {
    // Serves the device and network managers, which need only the outcome: the response is dropped
    // here.
    auto runRequest = [this](const plist::Dictionary& request) {
        plist::Dictionary response;
        return runHelperTool_(request, response);
    };
    // Without a dynamic store networkState_ stays null, and the network manager below is given
    // that null pointer.
    if (dynamicStore_) {
        networkState_ = std::make_unique<KVSystemNetworkState>(dynamicStore_, netprefs::systemRoot());
        networkState_->setLinkServiceLookup([this](const QString& interfaceName) {
            // This run's own connections are asked first and the helper's record second. An empty
            // string means that neither knows the interface.
            if (const platform::PppNetConnection* connection = dialupConnectionWithInterface(interfaceName))
                return QString::fromStdString(connection->serviceID());
            // A daemon this run did not start (a killed run left it): the
            // helper's record names its service.
            const auto left =
                sysconfig::PppRunningDaemonWithInterface(netprefs::systemRoot(), interfaceName.toStdString());
            return left ? QString::fromStdString(left->serviceID) : QString();
        });
    }

    KVWWANDeviceServices modemServices{services.scheduler, services.defaults, services.center, services.alerts,
                                       services.zone,      services.strings};
    modemServices.runHelperTool = runRequest;
    // Connections made through this lambda enter dialupConnections_, the list the interface lookup
    // above searches.
    modemServices.makeConnection = [this](const QString& serviceID) { return makeDialupConnection(serviceID); };
    std::shared_ptr<platform::HardwareRegistry> registry =
        services.registry ? services.registry : platform::makeSystemHardwareRegistry();
    deviceManager_ = std::make_unique<KVDeviceManager>(std::move(registry), services.scheduler, services.center,
                                                       std::move(modemServices),
                                                       deviceTable(services.deviceTablePath), dynamicStore_,
                                                       std::move(services.wifi));

    // A link a killed run left up on a modem's dial-up service is taken up
    // before anyone is told of the modem, so it arrives connected.
    services.center.addObserver(
        deviceManager_.get(), KVDeviceManagerWillAddDeviceNofication,
        platform::senderOf(deviceManager_.get()), [](const platform::Notification& notification) {
            QObject* device = notification.userInfo.value(KVDeviceManager::KVDeviceKey).value<QObject*>();
            // The cast gives null for a device that is not a modem, which is then passed over.
            if (auto* modem = dynamic_cast<KVWWANDevice*>(device)) modem->adoptLeftLink();
        });

    KVNetworkManagerServices managerServices{services.scheduler,          services.center,
                                             services.defaults,           services.toasts,
                                             networkState_.get(),         std::move(services.localize),
                                             std::move(services.appName), runRequest,
                                             {}};
    networkManager_ = std::make_unique<KVNetworkManager>(*deviceManager_, std::move(managerServices));
}

KVConnectionCore::~KVConnectionCore() {
    // Discovery stops first, and its thread is waited for, so that it can't hand on devices during
    // the teardown. The network manager was made over the device manager and therefore goes before
    // it. The runner, store and network state are members that go after this body, so they still
    // exist while both managers are destroyed.
    deviceManager_->stopHardwareMonitoring();
    networkManager_.reset();
    deviceManager_.reset();
}

void KVConnectionCore::start() { deviceManager_->startHardwareMonitoring(); }

std::shared_ptr<platform::NetConnection> KVConnectionCore::makeDialupConnection(const QString& serviceID) {
    auto connection = std::make_shared<platform::PppNetConnection>(serviceID.toStdString(), pppRunner_);
    // Entries whose connection is gone are dropped at each new one, so the list doesn't grow with
    // every connection ever made. The weak pointers leave the lifetime to whoever holds the
    // connection.
    std::erase_if(dialupConnections_, [](const auto& known) { return known.expired(); });
    dialupConnections_.push_back(connection);
    return connection;
}

platform::PppNetConnection* KVConnectionCore::dialupConnectionWithInterface(const QString& interfaceName) const {
    // Stops an empty name from matching a connection whose own interface name is empty.
    if (interfaceName.isEmpty()) return nullptr;
    const std::string name = interfaceName.toStdString();
    for (const auto& known : dialupConnections_) {
        const std::shared_ptr<platform::PppNetConnection> connection = known.lock();
        // The first live match wins. The lock ends on return and the raw pointer owns nothing, so
        // the caller may use it only while someone else keeps the connection alive.
        if (connection && connection->interfaceName() == name) return connection.get();
    }
    return nullptr;
}
