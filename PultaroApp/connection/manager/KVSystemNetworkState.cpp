/*
 * Turns the parsed network preferences and the dynamic store's primary IPv4 entry into Qt values
 * for the network manager. The preference getters share one cached parse, which setup() replaces
 * when the file's signature differs. globalIPv4State() asks the store at every call and uses that
 * parse to add the primary service. startWatching() feeds one handler from two sources, a store
 * watch and a folder watcher, and stopWatching() undoes both.
 */
#include "PultaroApp/connection/manager/KVSystemNetworkState.h"

#include <QFileInfo>
#include <QPointer>

#include "logcore/LCLogMacros.h"
#include "platform/netprefs/NetPrefsStatus.h"
#include "platform/netprefs/PrefsPath.h"
#include "platform/netprefs/Store.h"
#include "platform/netprefs/StoreSchema.h"
#include "sysconfig/NetPrefPaths.h"
#include "sysconfig/TechnologyOrder.h"

namespace {

// Converts recursively, so nested dictionaries and arrays become nested maps and lists. The
// accessors are dereferenced without a check because the switch has already settled the type.
QVariant variantOf(const plist::Value& value) {
    switch (value.type()) {
        case plist::Value::Type::Dictionary: {
            QVariantMap map;
            for (const auto& [key, item] : *value.asDictionary()) map.insert(QString::fromStdString(key), variantOf(item));
            return map;
        }
        case plist::Value::Type::Array: {
            QVariantList list;
            for (const plist::Value& item : *value.asArray()) list.append(variantOf(item));
            return list;
        }
        case plist::Value::Type::String:
            return QString::fromStdString(*value.asString());
        case plist::Value::Type::Integer:
            return QVariant::fromValue<qint64>(*value.asInteger());
        case plist::Value::Type::Real:
            return *value.asReal();
        case plist::Value::Type::Boolean:
            return *value.asBoolean();
        case plist::Value::Type::Data: {
            const plist::Data& data = *value.asData();
            return QByteArray(reinterpret_cast<const char*>(data.data()), static_cast<qsizetype>(data.size()));
        }
        case plist::Value::Type::Date:
            // A date isn't converted: inside a dictionary its key stays, with an invalid QVariant
            // as its value.
            return QVariant();
    }
    return QVariant();
}

}  // namespace

// The temporary Store only supplies the file's path; the preferences are first read by setup().
// With a null store the preference getters still work, while globalIPv4State() gives none and
// startWatching() false.
KVSystemNetworkState::KVSystemNetworkState(std::shared_ptr<platform::DynamicStore> store, std::string netPrefsRoot,
                                           QObject* parent)
    : QObject(parent), store_(std::move(store)), prefsPath_(netprefs::Store(std::move(netPrefsRoot)).filePath()) {}

KVSystemNetworkState::~KVSystemNetworkState() { stopWatching(); }

// ---- Reading ----

KVSystemNetworkState::Setup KVSystemNetworkState::setupOf(const plist::Value& prefs) {
    // Each lookup that fails leaves its part empty. Without a set path nothing is filled in, but
    // an unreadable order doesn't keep the interfaces from being read.
    Setup setup;
    std::string setPath;
    if (sysconfig::NetPrefSetPath(prefs, "", setPath) != 0) return setup;
    plist::Array order;
    if (sysconfig::NetPrefReadServiceOrder(prefs, setPath, order) == 0) {
        for (const plist::Value& id : order) {
            // Entries that are neither a valid ID nor the mobile broadband place are dropped, so
            // the place counts kept services only. Service A, the place, then service B give the
            // order A, B and place 1. A second place is ignored.
            if (const std::string* text = id.asString(); text != nullptr && sysconfig::NetPrefIsValidID(*text))
                setup.order << QString::fromStdString(*text);
            else if (sysconfig::NetPrefIsMobileBroadbandPlace(id) && !setup.mobileBroadbandPlace)
                setup.mobileBroadbandPlace = setup.order.size();
        }
    }
    // Walks the set's services rather than the order, so a service the order doesn't list still
    // gets its interface recorded.
    const plist::Dictionary* services = nullptr;
    if (netprefs::pathGetValue(prefs, sysconfig::NetPrefServicesPathOfSet(setPath), services) != netprefs::kOK)
        return setup;
    for (const auto& [serviceID, entry] : *services) {
        std::string servicePath;
        const plist::Dictionary* entities = nullptr;
        if (sysconfig::NetPrefEntitiesPath(prefs, "", serviceID, servicePath) != 0 ||
            netprefs::pathGetValue(prefs, servicePath, entities) != netprefs::kOK)
            continue;
        const auto interface = entities->find(netprefs::schema::kSCEntNetInterface);
        if (interface == entities->end() || !interface->second.isDictionary()) continue;
        // The PPP entity is looked at only after this insert, so each service in `ppp` is also in
        // `interfaces`.
        setup.interfaces.insert(QString::fromStdString(serviceID), variantOf(interface->second).toMap());
        const auto ppp = entities->find(netprefs::schema::kSCEntNetPPP);
        if (ppp == entities->end() || !ppp->second.isDictionary()) continue;
        QVariantMap names;
        const plist::Dictionary& entity = *ppp->second.asDictionary();
        for (const char* key :
             {netprefs::schema::kSCPropUserDefinedName, netprefs::schema::kSCPropNetPPPCommRemoteAddress}) {
            const auto value = entity.find(key);
            if (value != entity.end() && value->second.asString())
                names.insert(QString::fromLatin1(key), QString::fromStdString(*value->second.asString()));
        }
        // Inserted even when neither string was found: servicePPP() then answers with an empty
        // map, and none is left for a service without a PPP entity.
        setup.ppp.insert(QString::fromStdString(serviceID), names);
    }
    return setup;
}

// Returns a reference to the cache, which a later call may overwrite. Whoever needs the earlier
// state across a call must copy it, as preferencesFolderChanged() does.
const KVSystemNetworkState::Setup& KVSystemNetworkState::setup() const {
    const netprefs::FileSignature signature = netprefs::signatureOf(prefsPath_);
    // read_ forces the first read, whatever a default-constructed signature happens to equal.
    if (read_ && signature == readSignature_) return setup_;
    const netprefs::StoreRead read = netprefs::readStoreFile(prefsPath_);
    // A failed read isn't fatal: its content is parsed and cached like any other, so the error
    // isn't logged again while the signature stays the same.
    if (read.status != netprefs::kOK) LC_LOG_ERROR("Network preferences unreadable: %s", read.error.c_str());
    setup_ = setupOf(read.content);
    // Taken from the read itself, not from the check above, so that signature and content belong
    // together if the file is replaced in between.
    readSignature_ = read.signature;
    read_ = true;
    return setup_;
}

QStringList KVSystemNetworkState::serviceOrder() const { return setup().order; }

std::optional<qsizetype> KVSystemNetworkState::mobileBroadbandPlace() const {
    return setup().mobileBroadbandPlace;
}

std::optional<QVariantMap> KVSystemNetworkState::serviceInterface(const QString& serviceID) const {
    const Setup& current = setup();
    const auto found = current.interfaces.find(serviceID);
    if (found == current.interfaces.end()) return std::nullopt;
    return *found;
}

std::optional<QVariantMap> KVSystemNetworkState::servicePPP(const QString& serviceID) const {
    const Setup& current = setup();
    const auto found = current.ppp.find(serviceID);
    if (found == current.ppp.end()) return std::nullopt;
    return *found;
}

// Searches the service order first, then the remaining services in key order. If the order is B, A
// and both have "en0", B is found. The device name must not be empty: an ordered service without
// an interface yields an empty name and would match.
QString KVSystemNetworkState::serviceWithDevice(const QString& deviceName) const {
    const Setup& current = setup();
    auto hasDevice = [&](const QString& serviceID) {
        return current.interfaces.value(serviceID).value(KVDeviceNameKey).toString() == deviceName;
    };
    for (const QString& serviceID : current.order) {
        if (hasDevice(serviceID)) return serviceID;
    }
    for (auto it = current.interfaces.begin(); it != current.interfaces.end(); ++it) {
        if (hasDevice(it.key())) return it.key();
    }
    return {};
}

std::optional<QVariantMap> KVSystemNetworkState::globalIPv4State() const {
    if (!store_) return std::nullopt;
    const std::optional<plist::Value> value = store_->get(platform::kGlobalIPv4StateKey);
    if (!value || !value->isDictionary()) return std::nullopt;
    QVariantMap state = variantOf(*value).toMap();
    const QString primaryInterface = state.value(KVPrimaryInterfaceKey).toString();
    // A primary service the store already names is left alone. The device name is tried first,
    // then the link lookup, which covers names such as "ppp0".
    if (!primaryInterface.isEmpty() && !state.contains(KVPrimaryServiceKey)) {
        QString service = serviceWithDevice(primaryInterface);
        if (service.isEmpty() && linkService_) service = linkService_(primaryInterface);
        // A service from the lookup counts only if the current set has an interface for it;
        // otherwise the key stays absent.
        if (!service.isEmpty() && setup().interfaces.contains(service)) state.insert(KVPrimaryServiceKey, service);
    }
    return state;
}

// ---- Watching ----

bool KVSystemNetworkState::startWatching(ChangeHandler changed) {
    // Must come before the handler is stored, since it clears changed_. It also makes a second
    // start replace the first instead of adding to it.
    stopWatching();
    if (!store_) return false;
    changed_ = std::move(changed);
    QPointer<KVSystemNetworkState> self(this);
    watch_ = store_->watch({platform::kGlobalIPv4StateKey}, {}, [self](const std::vector<std::string>&) {
        if (self && self->changed_) self->changed_({KVGlobalIPStatuskey});
    });
    if (watch_ == 0) {
        changed_ = nullptr;
        return false;
    }
    setup();  // what later changes are compared with
    folderWatcher_ = std::make_unique<QFileSystemWatcher>();
    // The folder is watched because a commit replaces the file, and a watch on the file itself
    // would end with the old one.
    const QString folder = QFileInfo(QString::fromStdString(prefsPath_)).absolutePath();
    if (!folderWatcher_->addPath(folder))
        LC_LOG_ERROR("Changes of the network preferences in %s can't be followed", qUtf8Printable(folder));
    connect(folderWatcher_.get(), &QFileSystemWatcher::directoryChanged, this,
            &KVSystemNetworkState::preferencesFolderChanged);
    return true;
}

// Can be called repeatedly, also when nothing is watched. Destroying the watcher drops its signal
// connection too, so a restart doesn't leave two.
void KVSystemNetworkState::stopWatching() {
    if (watch_ != 0 && store_) store_->unwatch(watch_);
    watch_ = 0;
    folderWatcher_.reset();
    changed_ = nullptr;
}

void KVSystemNetworkState::preferencesFolderChanged() {
    // A copy, since setup() overwrites setup_. The folder also signals for its other files; the
    // preferences are then unchanged, both sides compare equal and the handler isn't called. The
    // same goes for a rewrite that alters nothing setupOf() keeps.
    const Setup before = setup_;
    if (setup() == before || !changed_) return;
    changed_({KVGlobalIPSetupkey});
}
