/*
 * Mirrors an interface's link state and address from the dynamic store in two flags, and signals
 * when one of them flips. watching() makes the port, registers for changes and then reads once;
 * each later change runs the same reading through updateLinkStatus(). The destructor ends the
 * watch. A port made by the constructor alone has no store, so its readings return early.
 */
#include "PultaroApp/connection/devices/KVLANPort.h"

#include <QCoreApplication>
#include <QStringList>
#include <QThread>
#include <algorithm>

#include "logcore/LCLogMacros.h"

// Members are initialised in the order the class declares them: deviceFile_ copies the name before
// interfaceName_ moves it away. Swapping those two declarations could lose the name from the
// device path.
KVLANPort::KVLANPort(QString interfaceName, QString role, QString technology)
    : role_(std::move(role)),
      technology_(std::move(technology)),
      deviceFile_(QStringLiteral("/dev/") + interfaceName),
      interfaceName_(std::move(interfaceName)) {
    // Its changes come on the main thread, so it lives there.
    if (QCoreApplication* application = QCoreApplication::instance();
        application != nullptr && thread() != application->thread())
        moveToThread(application->thread());
}

std::shared_ptr<KVLANPort> KVLANPort::watching(QString interfaceName, QString role, QString technology,
                                               std::shared_ptr<platform::DynamicStore> store) {
    auto port = std::make_shared<KVLANPort>(std::move(interfaceName), std::move(role), std::move(technology));
    port->store_ = std::move(store);
    if (!port->startLinkMonitoring()) {
        LC_LOG_ERROR("Unable to monitos ethernet link");
        return nullptr;
    }
    // Reading after registering leaves no gap: an earlier change is in this reading, a later one
    // comes through the watch. Nobody can be connected to the port yet, so the caller must read
    // the flags itself.
    port->updateLinkStatus();
    return port;
}

KVLANPort::~KVLANPort() { stopLinkMonitoring(); }

QString KVLANPort::name() const { return QStringLiteral("%1 (%2)").arg(role_, deviceFile_); }

bool KVLANPort::startLinkMonitoring() {
    if (!store_) {
        LC_LOG_ERROR("unable to establish configd session.");
        return false;
    }
    LC_LOG_VERBOSE("Registering to %s", qUtf8Printable(deviceFile_));
    const std::string name = interfaceName_.toStdString();
    // The store calls back on the main thread; the watch ends before the port does.
    watch_ = store_->watch({platform::interfaceLinkKey(name), platform::interfaceIPv4Key(name)}, {},
                           [this](const std::vector<std::string>&) { updateLinkStatus(); });
    // Zero means that no watch was made; stopLinkMonitoring() relies on the same meaning.
    return watch_ != 0;
}

void KVLANPort::stopLinkMonitoring() {
    if (store_ && watch_ != 0) store_->unwatch(watch_);
    watch_ = 0;
}

// The link is read first, since the address is looked at only while the link is up. When the store
// gives no boolean link state, both flags stay as they were.
void KVLANPort::updateLinkStatus() {
    if (!store_) return;
    const std::string name = interfaceName_.toStdString();
    const std::optional<plist::Value> link = store_->get(platform::interfaceLinkKey(name));
    const plist::Value* active = link ? link->find(platform::kLinkActiveName) : nullptr;
    if (active == nullptr || !active->asBoolean()) {
        LC_LOG_ERROR("Error unable to read the link status %s", qUtf8Printable(interfaceName_));
        return;
    }
    const bool isActive = *active->asBoolean();
    // The flag is set before the signal, so a slot that reads it gets the new value; an unchanged
    // state sends nothing.
    if (isActive != activeLink_) {
        activeLink_ = isActive;
        emit hasActiveLinkChanged();
    }
    LC_LOG_VERBOSE("Updating link status (%s)  %s to %d", qUtf8Printable(technology_),
                   qUtf8Printable(interfaceName_), isActive ? 1 : 0);
    // A link that went down keeps its last address flag.
    if (!isActive) return;

    const std::optional<plist::Value> ipv4 = store_->get(platform::interfaceIPv4Key(name));
    if (!ipv4) return;
    bool valid = false;
    if (const plist::Value* addresses = ipv4->find(platform::kIPv4AddressesName);
        addresses && addresses->asArray()) {
        for (const plist::Value& address : *addresses->asArray()) {
            if (const std::string* text = address.asString();
                text && isValidAddress(QString::fromStdString(*text)))
                valid = true;
        }
    }
    if (valid != validAddress_) {
        validAddress_ = valid;
        emit hasValidAddressChanged();
    }
}

bool KVLANPort::isValidAddress(const QString& address) {
    // Only the link-local block is unusable: "169.1.2.3" is an address like
    // any other. Text that is no dotted IPv4 address is no usable address.
    const QStringList parts = address.split(QLatin1Char('.'));
    if (parts.size() != 4) return false;
    unsigned octets[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        // toUInt() alone would let surrounding spaces through, and isDigit() alone would accept
        // digits of other scripts. An empty part, as in "10..0.1", fails here too, while "256"
        // passes and is refused by the range check below.
        const bool digitsOnly = !parts[i].isEmpty() && parts[i].size() <= 3 &&
                                std::all_of(parts[i].begin(), parts[i].end(),
                                            [](QChar c) { return c.isDigit() && c.unicode() < 128; });
        octets[i] = parts[i].toUInt(&ok);
        if (!digitsOnly || !ok || octets[i] > 255) return false;
    }
    return !(octets[0] == 169 && octets[1] == 254);
}

// Asks the store on each call and keeps nothing. The watch does not cover this key, so a change of
// network alone sends no signal.
QString KVLANPort::getSSIDFromSystem() const {
    if (!store_) return QStringLiteral("Wi-Fi");
    const std::optional<plist::Value> airport =
        store_->get(platform::interfaceAirPortKey(interfaceName_.toStdString()));
    const plist::Value* ssid = airport ? airport->find(platform::kSSIDName) : nullptr;
    if (ssid == nullptr || ssid->asString() == nullptr) return QStringLiteral("Wi-Fi");
    const QString text = QString::fromStdString(*ssid->asString());
    LC_LOG_VERBOSE("Reading: %s", qUtf8Printable(text));
    return text;
}
