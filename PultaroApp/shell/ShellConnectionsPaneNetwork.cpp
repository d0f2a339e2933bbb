/*
 * Answers the pane's questions by asking the network controller and its manager at the moment of
 * the call, and passes their change signals on as the pane's own. The constructor wires the
 * signals whose senders stay the same. The modem can be exchanged while the pane is open, so its
 * connections are kept in a list and rebuilt by followModem() on a change of device. What the pane
 * reads after a signal is therefore the controller's present state and not a stored copy.
 */
#include "PultaroApp/shell/ShellConnectionsPaneNetwork.h"

#include "PultaroApp/connection/helper/HelperToolError.h"
#include "PultaroApp/connection/wifi/KVWIFIDevice.h"
#include "PultaroApp/modem/device/KVWWANDevice.h"
#include "PultaroApp/shell/KVNetworkController.h"

ShellConnectionsPaneNetwork::ShellConnectionsPaneNetwork(KVNetworkController& controller, QObject* parent)
    : pn::ConnectionsPaneNetwork(parent), controller_(controller) {
    KVNetworkManager& manager = controller_.networkManager();
    connect(&manager, &KVNetworkManager::orderedInterfacesChanged, this,
            &ShellConnectionsPaneNetwork::orderedInterfacesChanged);
    connect(&controller_, &KVNetworkController::connectingChanged, this,
            &ShellConnectionsPaneNetwork::connectionStateChanged);
    connect(&controller_, &KVNetworkController::disconnectingChanged, this,
            &ShellConnectionsPaneNetwork::connectionStateChanged);
    connect(&manager, &KVNetworkManager::actualProfileChanged, this,
            &ShellConnectionsPaneNetwork::connectionStateChanged);
    // The new modem is followed before the pane is told, so its signals are already wired when the
    // pane's slots run. Both signals are sent because the details and the active link depend on
    // which modem is in the slot.
    connect(&controller_, &KVNetworkController::wwanDeviceChanged, this, [this] {
        followModem();
        emit wwanModemChanged();
        emit connectionStateChanged();
    });
    connect(&controller_, &KVNetworkController::wifiDeviceChanged, this,
            &ShellConnectionsPaneNetwork::wifiDeviceChanged);
    // A modem already in the slot at construction sends no device change, so it is picked up here.
    followModem();
}

// The other connections end with QObject's destructor; the modem's are dropped here, while
// modemConnections_ still exists.
ShellConnectionsPaneNetwork::~ShellConnectionsPaneNetwork() {
    for (const QMetaObject::Connection& connection : modemConnections_) disconnect(connection);
}

// Can be called again and again. The old connections go first: without that, a modem that left the
// slot but still lives would keep signalling, and one that stayed would signal twice.
void ShellConnectionsPaneNetwork::followModem() {
    for (const QMetaObject::Connection& connection : modemConnections_) disconnect(connection);
    modemConnections_.clear();
    KVWWANDevice* modem = controller_.wwanModem();
    if (!modem) return;
    modemConnections_.push_back(connect(modem, &KVNetworkDevice::hasActiveLinkChanged, this,
                                        &ShellConnectionsPaneNetwork::connectionStateChanged));
    // The loop deduces one type from the list, so a signal added here needs the same signature as
    // the others.
    for (auto changed : {&KVWWANDevice::infoDictChanged, &KVWWANDevice::imsiChanged,
                         &KVWWANDevice::carrierNameChanged, &KVWWANDevice::isPrepaidChanged})
        modemConnections_.push_back(connect(modem, changed, this, &ShellConnectionsPaneNetwork::wwanModemChanged));
}

QVariantList ShellConnectionsPaneNetwork::orderedInterfaces() const {
    return controller_.networkManager().orderedInterfaces();
}

bool ShellConnectionsPaneNetwork::changeServiceOrder(const QVariantList& serviceOrder, QString* reason) {
    // Stays 0 when the failure left no status. A failed call with 0 is looked up as -1, one with 5
    // as 5.
    std::int32_t status = 0;
    if (controller_.networkManager().changeServiceOrder(serviceOrder, &status)) return true;
    // A failure before the tool ran has no answer of its own: the general text.
    const std::optional<Error> error = pn::helperToolError(status != 0 ? status : -1);
    // Written on failure alone; after a success the caller's string is untouched.
    if (reason) *reason = error ? error->localizedRecoverySuggestion() : QString();
    return false;
}

void ShellConnectionsPaneNetwork::orderChangedInterfaces() { controller_.orderChangedInterfaces(); }

bool ShellConnectionsPaneNetwork::isConnecting() const { return controller_.isConnecting(); }

QString ShellConnectionsPaneNetwork::connectingTechnology() const { return controller_.connectingTechnology(); }

bool ShellConnectionsPaneNetwork::isDisconnecting() const { return controller_.isDisconnecting(); }

bool ShellConnectionsPaneNetwork::wwanHasActiveLink() const { return controller_.wwanHasActiveLink(); }

QString ShellConnectionsPaneNetwork::actualProfileName() const { return controller_.actualProfile(); }

// Copies the values, so the pane holds no pointer to a modem that may go away. A key missing from
// the dictionary gives an empty string.
std::optional<pn::ConnectionsPaneNetwork::ModemDetails> ShellConnectionsPaneNetwork::wwanModem() const {
    const KVWWANDevice* modem = controller_.wwanModem();
    if (!modem) return std::nullopt;
    const QVariantMap info = modem->infoDict();
    ModemDetails details;
    details.model = info.value(QStringLiteral("model")).toString();
    details.manufacturer = info.value(QStringLiteral("manufacturer")).toString();
    details.firmware = info.value(QStringLiteral("firmware")).toString();
    details.imei = info.value(QStringLiteral("imei")).toString();
    details.imsi = modem->imsi();
    details.carrierName = modem->carrierName();
    details.isPrepaid = modem->isPrepaid();
    return details;
}

// Null when there is no Wi-Fi device or it is of another class. The raw pointer does not keep the
// device alive.
KVWIFIDevice* ShellConnectionsPaneNetwork::wifiDevice() const {
    return dynamic_cast<KVWIFIDevice*>(controller_.networkManager().wifiDevice().get());
}
