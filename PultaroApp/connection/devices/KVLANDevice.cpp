#include "PultaroApp/connection/devices/KVLANDevice.h"

#include "PultaroApp/connection/session/KVDataSession.h"
#include "logcore/LCLogMacros.h"

KVLANDevice::KVLANDevice(const platform::HwObjectPtr& object, std::shared_ptr<platform::DynamicStore> store,
                         platform::Scheduler& scheduler) {
    const std::optional<std::string> bsdName =
        object ? platform::propertyText(object->property(platform::kBSDNameKey)) : std::nullopt;
    if (bsdName && !bsdName->empty()) {
        interfaceName_ = QString::fromStdString(*bsdName);
        deviceFile_ = QStringLiteral("/dev/") + interfaceName_;
        if (store)
            lanPort_ = KVLANPort::watching(interfaceName_, KVDataPortRole, KVLANTechnology, std::move(store));
    }
    name_ = QStringLiteral("LAN (%1)").arg(deviceFile_);
    if (lanPort_) hasActiveLink_ = lanPort_->hasActiveLink();
    dataSession_ = new KVDataSession(*this, {.scheduler = scheduler});
    if (!lanPort_) return;
    // The port signals on the main thread, where the device lives once the
    // device manager has listed it; the calls are direct because the device
    // may not have got there yet when the first change comes.
    connect(lanPort_.get(), &KVLANPort::hasActiveLinkChanged, this, &KVLANDevice::linkChanged,
            Qt::DirectConnection);
    connect(lanPort_.get(), &KVLANPort::hasValidAddressChanged, this,
            &KVNetworkDevice::hasValidAddressChanged, Qt::DirectConnection);
}

KVLANDevice::~KVLANDevice() {
    // Before the device's own parts go: the session reads the device.
    delete dataSession_;
}

std::int32_t KVLANDevice::connectToProfile(QVariantMap, KVDeviceConnectionDelegate*, bool) { return -1; }

bool KVLANDevice::containsInterfaceNamed(const QString& interfaceName) const {
    LC_LOG_VERBOSE("%s == %s", qUtf8Printable(interfaceName), qUtf8Printable(interfaceName_));
    return interfaceName == interfaceName_;
}

bool KVLANDevice::disconnect() { return true; }

void KVLANDevice::setName(const QString& name) {
    if (name == name_) return;
    name_ = name;
    emit nameChanged();
}

void KVLANDevice::linkChanged() {
    if (lanPort_->hasActiveLink() == hasActiveLink_) return;
    hasActiveLink_ = lanPort_->hasActiveLink();
    emit hasActiveLinkChanged();
}
