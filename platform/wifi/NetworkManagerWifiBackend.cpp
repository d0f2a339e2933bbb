/*
 * Drives one Wi-Fi device through NetworkManager with blocking calls on the bus. Nothing about the
 * device or the saved networks is cached: each operation looks up the device path or lists the
 * connections afresh, then works on what it found. Saved networks are NetworkManager's wireless
 * connections sorted by autoconnect priority, and that sorted list is what joining, saving,
 * deleting and ordering start from. A join adds a connection, waits for the device's state signal
 * in a local event loop, and then removes either the replaced connections or the one it added.
 */
#include "platform/wifi/NetworkManagerWifiBackend.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <functional>

#include "platform/wifi/NetworkManagerStateWatcher.h"

// Lets the settings map travel inside a QVariant, which the calls below need for their arguments.
Q_DECLARE_METATYPE(platform::nm::ConnectionSettings)

namespace platform {

namespace {

const QString kService = QStringLiteral("org.freedesktop.NetworkManager");
const QString kManagerPath = QStringLiteral("/org/freedesktop/NetworkManager");
const QString kSettingsPath = QStringLiteral("/org/freedesktop/NetworkManager/Settings");
const QString kManagerInterface = QStringLiteral("org.freedesktop.NetworkManager");
const QString kSettingsInterface = QStringLiteral("org.freedesktop.NetworkManager.Settings");
const QString kConnectionInterface = QStringLiteral("org.freedesktop.NetworkManager.Settings.Connection");
const QString kDeviceInterface = QStringLiteral("org.freedesktop.NetworkManager.Device");
const QString kWirelessInterface = QStringLiteral("org.freedesktop.NetworkManager.Device.Wireless");
const QString kAccessPointInterface = QStringLiteral("org.freedesktop.NetworkManager.AccessPoint");
const QString kActiveInterface = QStringLiteral("org.freedesktop.NetworkManager.Connection.Active");
const QString kPropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
constexpr unsigned kDeviceTypeWifi = 2;
// Bounds the autoconnect priorities written here, from -999 to 999.
constexpr int kMaxPriority = 999;

// The static runs the registration once, however many backends are made. Without it Qt cannot
// marshal the nested settings map or the list of SSIDs into a message.
void registerTypes() {
    static const bool done = [] {
        qDBusRegisterMetaType<nm::ConnectionSettings>();
        qDBusRegisterMetaType<QList<QByteArray>>();
        return true;
    }();
    (void)done;
}

QDBusMessage call(QDBusConnection& bus, const QString& path, const QString& interface, const QString& method,
                  const QVariantList& args = {}) {
    QDBusMessage message = QDBusMessage::createMethodCall(kService, path, interface, method);
    message.setArguments(args);
    // Blocks the calling thread for up to 25 seconds without running its event loop. A timeout
    // comes back as an error message, so ok() covers it as well.
    return bus.call(message, QDBus::Block, 25000);
}

bool ok(const QDBusMessage& reply) { return reply.type() == QDBusMessage::ReplyMessage; }

// A change NetworkManager answered: true when done, else its error goes to
// `failure` (the first one of a change made in several calls).
bool changed(const QDBusMessage& reply, WifiFailure* failure) {
    if (ok(reply)) return true;
    // An empty name and message mark a failure not yet filled in. Later errors of the same change
    // leave the first one standing, so the caller should pass in a fresh object.
    if (failure && failure->name.isEmpty() && failure->message.isEmpty()) {
        failure->name = reply.errorName();
        // The system's text, bounded: it goes into an alert.
        failure->message = reply.errorMessage().left(400);
        // The manager's and the settings service's refusals both end so.
        failure->permissionDenied = reply.errorName().endsWith(QLatin1String(".PermissionDenied"));
    }
    return false;
}

// Properties arrive as object paths, while the callers' default for an unreadable property is an
// empty string; both come out as text, empty meaning nothing was read.
QString pathOf(const QVariant& value) {
    if (value.canConvert<QDBusObjectPath>()) return value.value<QDBusObjectPath>().path();
    return value.toString();
}

QStringList pathsOf(const QVariant& value) {
    QStringList paths;
    // The list can arrive still in marshalled form or already converted to a list of paths, so
    // both are handled.
    if (value.canConvert<QDBusArgument>()) {
        for (const QDBusObjectPath& p : qdbus_cast<QList<QDBusObjectPath>>(value.value<QDBusArgument>()))
            paths << p.path();
    } else {
        for (const QDBusObjectPath& p : value.value<QList<QDBusObjectPath>>()) paths << p.path();
    }
    return paths;
}

nm::ConnectionSettings settingsOf(const QVariant& value) {
    return qdbus_cast<nm::ConnectionSettings>(value.value<QDBusArgument>());
}

// Gives an empty array when the wireless setting or its SSID is missing, which callers treat as
// not a usable network.
QByteArray ssidOf(const nm::ConnectionSettings& settings) {
    return settings.value(nm::kWirelessSetting).value(QStringLiteral("ssid")).toByteArray();
}

}  // namespace

NetworkManagerWifiBackend::NetworkManagerWifiBackend(QDBusConnection bus, QString interfaceName,
                                                     std::chrono::milliseconds joinTimeout)
    : bus_(std::move(bus)), interfaceName_(std::move(interfaceName)), joinTimeout_(joinTimeout) {
    // Must come before the first call that sends or reads connection settings.
    registerTypes();
}

std::optional<QVariant> NetworkManagerWifiBackend::property(const QString& path, const QString& interface,
                                                            const QString& name) {
    // The reply wraps the value in a D-Bus variant, which is taken off here. None means the read
    // failed, so callers choose their own default.
    const QDBusMessage reply = call(bus_, path, kPropertiesInterface, QStringLiteral("Get"), {interface, name});
    if (!ok(reply) || reply.arguments().isEmpty()) return std::nullopt;
    return reply.arguments().first().value<QDBusVariant>().variant();
}

QString NetworkManagerWifiBackend::devicePath() {
    // No bus connection or no running NetworkManager gives an empty path, the same answer as
    // having no matching device. isPresent and the other methods rely on that one test.
    if (!bus_.isConnected() || !bus_.interface()->isServiceRegistered(kService).value()) return {};
    const QDBusMessage reply = call(bus_, kManagerPath, kManagerInterface, QStringLiteral("GetDevices"));
    if (!ok(reply) || reply.arguments().isEmpty()) return {};
    for (const QString& path : pathsOf(reply.arguments().first())) {
        // An unreadable type counts as 0 and is passed over. Without an interface name the first
        // Wi-Fi device is taken; with one, the name must match exactly.
        if (property(path, kDeviceInterface, QStringLiteral("DeviceType")).value_or(0).toUInt() != kDeviceTypeWifi)
            continue;
        if (interfaceName_.isEmpty() ||
            property(path, kDeviceInterface, QStringLiteral("Interface")).value_or(QString()).toString() ==
                interfaceName_)
            return path;
    }
    return {};
}

bool NetworkManagerWifiBackend::isPresent() { return !devicePath().isEmpty(); }

QString NetworkManagerWifiBackend::macAddress() {
    const QString device = devicePath();
    if (device.isEmpty()) return {};
    // Lower case whatever the service sends, so addresses compare as plain text.
    return property(device, kWirelessInterface, QStringLiteral("HwAddress")).value_or(QString()).toString().toLower();
}

bool NetworkManagerWifiBackend::power() {
    // Belongs to the manager, not to the device, so it can be read without a device path. Failure
    // to read it counts as off.
    return property(kManagerPath, kManagerInterface, QStringLiteral("WirelessEnabled")).value_or(false).toBool();
}

bool NetworkManagerWifiBackend::setPower(bool on) {
    // The value has to be wrapped as a D-Bus variant, because Set takes a variant and a bare
    // boolean would give the message the wrong signature.
    return ok(call(bus_, kManagerPath, kPropertiesInterface, QStringLiteral("Set"),
                   {kManagerInterface, QStringLiteral("WirelessEnabled"), QVariant::fromValue(QDBusVariant(on))}));
}

QString NetworkManagerWifiBackend::activeAccessPoint() {
    const QString device = devicePath();
    if (device.isEmpty()) return {};
    // While the device is still connecting or has failed there is no current network, so
    // currentSSID gives none and rssi gives 0.
    if (property(device, kDeviceInterface, QStringLiteral("State")).value_or(0).toUInt() != nm::kDeviceStateActivated)
        return {};
    const QString active = pathOf(property(device, kDeviceInterface, QStringLiteral("ActiveConnection")).value_or(QString()));
    // NetworkManager writes "no object" as the path "/", so it is tested along with the empty text
    // of a failed read.
    if (active.isEmpty() || active == QLatin1String("/")) return {};
    const QString ap = pathOf(property(device, kWirelessInterface, QStringLiteral("ActiveAccessPoint")).value_or(QString()));
    if (!ap.isEmpty() && ap != QLatin1String("/")) return ap;
    // When the device names no access point, the active connection's own object is used instead.
    // That may be "/" as well, which is why the callers test for it again.
    return pathOf(property(active, kActiveInterface, QStringLiteral("SpecificObject")).value_or(QString()));
}

std::optional<QByteArray> NetworkManagerWifiBackend::currentSSID() {
    const QString ap = activeAccessPoint();
    if (ap.isEmpty() || ap == QLatin1String("/")) return std::nullopt;
    const std::optional<QVariant> ssid = property(ap, kAccessPointInterface, QStringLiteral("Ssid"));
    if (!ssid) return std::nullopt;
    return ssid->toByteArray();
}

int NetworkManagerWifiBackend::rssi() {
    const QString ap = activeAccessPoint();
    if (ap.isEmpty() || ap == QLatin1String("/")) return 0;
    const std::optional<QVariant> strength = property(ap, kAccessPointInterface, QStringLiteral("Strength"));
    // A failed read gives 0, not -100, which is what a strength of 0 percent would give.
    return strength ? nm::rssiFromStrength(strength->toInt()) : 0;
}

std::optional<std::vector<WifiNetwork>> NetworkManagerWifiBackend::scan(const std::vector<QByteArray>& hiddenSSIDs) {
    const QString device = devicePath();
    if (device.isEmpty()) return std::nullopt;
    QVariantMap options;
    // Names are sent only when there are some to look for; these are the hidden networks, which
    // answer only when asked for by name.
    if (!hiddenSSIDs.empty())
        options.insert(QStringLiteral("ssids"),
                       QVariant::fromValue(QList<QByteArray>(hiddenSSIDs.begin(), hiddenSSIDs.end())));
    // NetworkManager refuses scans asked too often; the list it has is still good.
    call(bus_, device, kWirelessInterface, QStringLiteral("RequestScan"), {options});
    const QDBusMessage reply = call(bus_, device, kWirelessInterface, QStringLiteral("GetAllAccessPoints"));
    if (!ok(reply) || reply.arguments().isEmpty()) return std::nullopt;
    std::vector<WifiNetwork> networks;
    for (const QString& ap : pathsOf(reply.arguments().first())) {
        // A property that cannot be read becomes an invalid variant, which turns into 0 or an
        // empty array. An access point that vanishes between the listing and this read therefore
        // has no SSID and is skipped.
        const auto get = [&](const char* name) {
            return property(ap, kAccessPointInterface, QString::fromLatin1(name)).value_or(QVariant());
        };
        WifiNetwork network;
        network.ssid = get("Ssid").toByteArray();
        // Hidden access points not asked for have no SSID, and an overlong one is not valid.
        if (network.ssid.isEmpty() || network.ssid.size() > kMaxSSIDLength) continue;
        network.rssi = nm::rssiFromStrength(get("Strength").toInt());
        network.securityMode =
            nm::securityModeOfAccessPoint(get("Flags").toUInt(), get("WpaFlags").toUInt(), get("RsnFlags").toUInt());
        // One row per network: its strongest access point.
        const auto same = std::find_if(networks.begin(), networks.end(),
                                       [&](const WifiNetwork& n) { return n.ssid == network.ssid; });
        // The whole row is replaced, so the security mode comes from the strongest access point
        // too. With strengths of 60 and then 80 percent, the row at -70 dBm gives way to the one
        // at -60. On a tie the first stays.
        if (same == networks.end())
            networks.push_back(network);
        else if (network.rssi > same->rssi)
            *same = network;
    }
    return networks;
}

// Takes the first access point with this SSID, whatever its strength. The path "/" stands for none
// found and leaves the choice to NetworkManager, so a join can still be tried when the network is
// not in the list.
QString NetworkManagerWifiBackend::accessPointFor(const QByteArray& ssid) {
    const QString device = devicePath();
    const QDBusMessage reply = call(bus_, device, kWirelessInterface, QStringLiteral("GetAllAccessPoints"));
    if (!ok(reply) || reply.arguments().isEmpty()) return QStringLiteral("/");
    for (const QString& ap : pathsOf(reply.arguments().first())) {
        if (property(ap, kAccessPointInterface, QStringLiteral("Ssid")).value_or(QVariant()).toByteArray() == ssid)
            return ap;
    }
    return QStringLiteral("/");
}

// Runs `start` and turns the device's first final state into a join result. It needs a thread that
// can run an event loop, and other events of that thread are handled while it waits.
WifiJoinResult NetworkManagerWifiBackend::awaitJoin(const QString& device, const std::function<bool()>& start) {
    nm::StateWatcher watcher;
    // Listening begins before the join is started, so a state change that follows at once is not
    // missed.
    bus_.connect(kService, device, kDeviceInterface, QStringLiteral("StateChanged"), &watcher,
                 SLOT(onStateChanged(uint, uint, uint)));
    // When the request itself is turned down no state change is awaited, and the result is Failed
    // with code 0.
    if (!start()) {
        bus_.disconnect(kService, device, kDeviceInterface, QStringLiteral("StateChanged"), &watcher,
                        SLOT(onStateChanged(uint, uint, uint)));
        return {WifiJoinResult::Outcome::Failed, 0};
    }
    QEventLoop loop;
    QObject::connect(&watcher, &nm::StateWatcher::settled, &loop, &QEventLoop::quit);
    // The time counts from here, after the request was answered. The loop is the timer's context,
    // so a timer still running when the join settles goes away with it.
    QTimer::singleShot(joinTimeout_, &loop, &QEventLoop::quit);
    // Had the watcher settled already, its signal would have come before the loop was listening,
    // and waiting would last until the timeout.
    if (!watcher.isSettled()) loop.exec();
    bus_.disconnect(kService, device, kDeviceInterface, QStringLiteral("StateChanged"), &watcher,
                    SLOT(onStateChanged(uint, uint, uint)));
    // Still unsettled means the time ran out; code 0 sets this apart from a failure that
    // NetworkManager gave a reason for.
    if (!watcher.isSettled()) return {WifiJoinResult::Outcome::Failed, 0};
    if (watcher.state() == nm::kDeviceStateActivated) return {WifiJoinResult::Outcome::Joined, 0};
    const unsigned reason = watcher.reason();
    // A supplicant disconnect is counted as a wrong password along with missing secrets, so 7 and
    // 8 both give WrongPassword, while 53 gives NotFound. Other reasons stay Failed, with the
    // number passed on as the code.
    if (reason == nm::kReasonNoSecrets || reason == nm::kReasonSupplicantDisconnect)
        return {WifiJoinResult::Outcome::WrongPassword, int(reason)};
    if (reason == nm::kReasonSsidNotFound) return {WifiJoinResult::Outcome::NotFound, int(reason)};
    return {WifiJoinResult::Outcome::Failed, int(reason)};
}

WifiJoinResult NetworkManagerWifiBackend::join(const WifiNetwork& network, const std::optional<QString>& password) {
    const QString device = devicePath();
    if (device.isEmpty()) return {WifiJoinResult::Outcome::Failed, 0};
    // Read before anything is added, so that afterwards the new connection can be told from those
    // that were there.
    const std::vector<SavedConnection> before = connectionsOf(network.ssid);
    nm::ConnectionSettings settings = nm::newWirelessConnection(network.ssid, network.securityMode, false, password);
    // The list is sorted, so its front is the most preferred connection of this network and the
    // one whose place is taken over. A network not saved before gets no priority written.
    if (!before.empty()) {
        // The new connection replaces the saved one: same place, same hidden flag.
        settings[nm::kConnectionSetting].insert(QStringLiteral("autoconnect-priority"), before.front().priority);
        settings[nm::kWirelessSetting].insert(
            QStringLiteral("hidden"),
            before.front().settings.value(nm::kWirelessSetting).value(QStringLiteral("hidden")).toBool());
    }
    const QString accessPoint = accessPointFor(network.ssid);
    QString added;
    const WifiJoinResult result = awaitJoin(device, [&] {
        const QDBusMessage reply =
            call(bus_, kManagerPath, kManagerInterface, QStringLiteral("AddAndActivateConnection"),
                 {QVariant::fromValue(settings), QVariant::fromValue(QDBusObjectPath(device)),
                  QVariant::fromValue(QDBusObjectPath(accessPoint))});
        // `added` stays empty on this path, so the clean-up after the wait finds nothing to
        // delete.
        if (!ok(reply) || reply.arguments().isEmpty()) return false;
        added = pathOf(reply.arguments().first());
        return true;
    });
    if (result.joined()) {
        // The old connections go only once the new one works, so a failed attempt cannot cost the
        // user a saved network. A deletion that fails is ignored and does not change the result.
        for (const SavedConnection& old : before)
            if (old.path != added) deleteConnection(old.path, nullptr);
    } else if (!added.isEmpty() && added != QLatin1String("/") &&
               std::none_of(before.begin(), before.end(), [&](const SavedConnection& c) { return c.path == added; })) {
        // A failed join leaves the saved networks as they were.
        deleteConnection(added, nullptr);
    }
    return result;
}

void NetworkManagerWifiBackend::disassociate() {
    const QString device = devicePath();
    if (device.isEmpty()) return;
    // Deactivates what the device is using without deleting it, so the network stays saved. With
    // no active connection there is nothing to do.
    const QString active = pathOf(property(device, kDeviceInterface, QStringLiteral("ActiveConnection")).value_or(QString()));
    if (active.isEmpty() || active == QLatin1String("/")) return;
    call(bus_, kManagerPath, kManagerInterface, QStringLiteral("DeactivateConnection"),
         {QVariant::fromValue(QDBusObjectPath(active))});
}

// None means that the list itself could not be read, an empty vector that no wireless connection
// is saved. The same SSID can appear more than once, as NetworkManager allows several connections
// for one network.
std::optional<std::vector<NetworkManagerWifiBackend::SavedConnection>> NetworkManagerWifiBackend::savedConnections() {
    const QDBusMessage reply = call(bus_, kSettingsPath, kSettingsInterface, QStringLiteral("ListConnections"));
    if (!ok(reply) || reply.arguments().isEmpty()) return std::nullopt;
    std::vector<SavedConnection> connections;
    for (const QString& path : pathsOf(reply.arguments().first())) {
        const QDBusMessage settingsReply = call(bus_, path, kConnectionInterface, QStringLiteral("GetSettings"));
        // One connection that cannot be read, perhaps because it was just deleted, is left out
        // without failing the whole list.
        if (!ok(settingsReply) || settingsReply.arguments().isEmpty()) continue;
        SavedConnection connection{path, settingsOf(settingsReply.arguments().first()), 0};
        const QVariantMap general = connection.settings.value(nm::kConnectionSetting);
        if (general.value(QStringLiteral("type")).toString() != nm::kWirelessSetting) continue;
        const QByteArray ssid = ssidOf(connection.settings);
        if (ssid.isEmpty() || ssid.size() > kMaxSSIDLength) continue;
        // A connection without a stored priority counts as 0.
        connection.priority = general.value(QStringLiteral("autoconnect-priority"), 0).toInt();
        connections.push_back(std::move(connection));
    }
    // Highest priority first, as NetworkManager prefers them when it connects by itself. The sort
    // is stable, so connections of equal priority keep the order they were listed in.
    std::stable_sort(connections.begin(), connections.end(),
                     [](const SavedConnection& a, const SavedConnection& b) { return a.priority > b.priority; });
    return connections;
}

std::vector<NetworkManagerWifiBackend::SavedConnection> NetworkManagerWifiBackend::connectionsOf(const QByteArray& ssid) {
    std::vector<SavedConnection> found;
    // A list that cannot be read looks the same here as no connection for the SSID. The vector
    // looped over belongs to this loop, so its entries can be moved out, and they keep their order
    // of preference.
    for (SavedConnection& c : savedConnections().value_or(std::vector<SavedConnection>{}))
        if (ssidOf(c.settings) == ssid) found.push_back(std::move(c));
    return found;
}

std::optional<std::vector<WifiSavedNetwork>> NetworkManagerWifiBackend::savedNetworks() {
    const auto connections = savedConnections();
    if (!connections) return std::nullopt;
    std::vector<WifiSavedNetwork> networks;
    for (const SavedConnection& c : *connections) {
        // Connections come sorted, so a network saved with priorities 5 and 2 appears once, with
        // the mode and hidden flag of the one at 5.
        const QByteArray ssid = ssidOf(c.settings);
        // The first (most preferred) connection of a network stands for it.
        if (std::any_of(networks.begin(), networks.end(), [&](const WifiSavedNetwork& n) { return n.ssid == ssid; }))
            continue;
        networks.push_back({ssid, nm::securityModeOfSettings(c.settings),
                            c.settings.value(nm::kWirelessSetting).value(QStringLiteral("hidden")).toBool()});
    }
    return networks;
}

// NetworkManager leaves secrets out of GetSettings, and an Update replaces the whole connection.
// Settings about to be written back therefore pass through here first, or the stored Wi-Fi
// password would be lost.
nm::ConnectionSettings NetworkManagerWifiBackend::withSecrets(const SavedConnection& connection) {
    nm::ConnectionSettings settings = connection.settings;
    if (!settings.contains(nm::kSecuritySetting)) return settings;
    const QDBusMessage reply =
        call(bus_, connection.path, kConnectionInterface, QStringLiteral("GetSecrets"), {nm::kSecuritySetting});
    // When the secrets are refused or cannot be read, the settings come back without them and the
    // caller gets no error.
    if (!ok(reply) || reply.arguments().isEmpty()) return settings;
    const nm::ConnectionSettings secrets = settingsOf(reply.arguments().first());
    const QVariantMap security = secrets.value(nm::kSecuritySetting);
    // Only text values are copied. A missing key would otherwise be added as an invalid value, and
    // passwordOfSettings, which looks for the key's presence, would report an empty password.
    for (const QString& key : {QStringLiteral("psk"), QStringLiteral("wep-key0")})
        if (security.value(key).typeId() == QMetaType::QString)
            settings[nm::kSecuritySetting].insert(key, security.value(key));
    return settings;
}

std::optional<QString> NetworkManagerWifiBackend::savedPassword(const QByteArray& ssid) {
    const std::vector<SavedConnection> connections = connectionsOf(ssid);
    if (connections.empty()) return std::nullopt;
    // Asks for the secrets of the preferred connection only; others with the same SSID are not
    // tried.
    return nm::passwordOfSettings(withSecrets(connections.front()));
}

bool NetworkManagerWifiBackend::update(const QString& path, const nm::ConnectionSettings& settings,
                                       WifiFailure* failure) {
    // Sends the complete settings, since whatever is left out is removed from the connection.
    return changed(call(bus_, path, kConnectionInterface, QStringLiteral("Update"), {QVariant::fromValue(settings)}),
                   failure);
}

// Callers that don't care why a deletion failed pass null for `failure`, which changed() allows.
bool NetworkManagerWifiBackend::deleteConnection(const QString& path, WifiFailure* failure) {
    return changed(call(bus_, path, kConnectionInterface, QStringLiteral("Delete")), failure);
}

bool NetworkManagerWifiBackend::saveNetwork(const WifiSavedNetwork& network, const std::optional<QString>& password,
                                            WifiFailure* failure) {
    // Here and when the list cannot be read the result is false with `failure` left as it was;
    // only an answer from NetworkManager fills it.
    if (network.ssid.isEmpty() || network.ssid.size() > kMaxSSIDLength) return false;
    const auto all = savedConnections();
    if (!all) return false;
    const auto existing = std::find_if(all->begin(), all->end(),
                                       [&](const SavedConnection& c) { return ssidOf(c.settings) == network.ssid; });
    // The first match is the preferred connection, and only that one is changed.
    if (existing != all->end()) {
        nm::ConnectionSettings settings = withSecrets(*existing);
        // Taken out before applySecurity, which builds the security setting anew. Without a new
        // password the stored one is handed back in, and an open network drops it.
        const std::optional<QString> kept = password ? password : nm::passwordOfSettings(settings);
        nm::applySecurity(settings, network.securityMode, kept);
        settings[nm::kWirelessSetting].insert(QStringLiteral("hidden"), network.hidden);
        return update(existing->path, settings, failure);
    }
    nm::ConnectionSettings settings =
        nm::newWirelessConnection(network.ssid, network.securityMode, network.hidden, password);
    // The list is sorted, so its back has the lowest priority and the new network goes one below
    // it. With 3, 2 and 0 saved it gets -1; with nothing saved, 1 - 1 = 0. At the lower bound it
    // shares -999 with the last one.
    const int lowest = all->empty() ? 1 : all->back().priority;
    settings[nm::kConnectionSetting].insert(QStringLiteral("autoconnect-priority"), std::max(lowest - 1, -kMaxPriority));
    return changed(call(bus_, kSettingsPath, kSettingsInterface, QStringLiteral("AddConnection"),
                        {QVariant::fromValue(settings)}),
                   failure);
}

bool NetworkManagerWifiBackend::deleteSavedNetwork(const QByteArray& ssid, WifiFailure* failure) {
    const std::vector<SavedConnection> connections = connectionsOf(ssid);
    bool deleted = false;
    // Removes each connection of the network, or a less preferred one would show up in its place.
    // The call stands before the "or", so it runs even after an earlier success. One success is
    // enough for true, while `failure` may still hold the error of another.
    for (const SavedConnection& c : connections) deleted = deleteConnection(c.path, failure) || deleted;
    return deleted;
}

bool NetworkManagerWifiBackend::orderSavedNetworks(const std::vector<QByteArray>& ssids, WifiFailure* failure) {
    auto all = savedConnections();
    if (!all) return false;
    std::vector<SavedConnection> ordered;
    // Takes all connections of each named network in turn, keeping their order among themselves.
    // Unknown names and repeated ones find nothing and change nothing.
    for (const QByteArray& ssid : ssids) {
        for (auto it = all->begin(); it != all->end();) {
            if (ssidOf(it->settings) == ssid) {
                ordered.push_back(std::move(*it));
                it = all->erase(it);
            } else {
                ++it;
            }
        }
    }
    for (SavedConnection& rest : *all) ordered.push_back(std::move(rest));
    bool done = true;
    const int count = int(ordered.size());
    for (int i = 0; i < count; ++i) {
        // Counts down to 0 at the end of the list. With A at 2, B at 1 and C at 0, asking for C
        // first gives C 2, A 1 and B 0. Beyond 1000 connections the first ones share 999.
        const int priority = std::clamp(count - 1 - i, -kMaxPriority, kMaxPriority);
        // A connection already at its number is not written, which saves the calls and avoids
        // needless refusals.
        if (ordered[i].priority == priority) continue;
        nm::ConnectionSettings settings = withSecrets(ordered[i]);
        settings[nm::kConnectionSetting].insert(QStringLiteral("autoconnect-priority"), priority);
        // The update stands first so that it runs even after an earlier failure. The result is
        // false if one was refused, but those that went through keep their new priority.
        done = update(ordered[i].path, settings, failure) && done;
    }
    return done;
}

}  // namespace platform
