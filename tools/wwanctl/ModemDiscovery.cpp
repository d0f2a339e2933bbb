/*
 * Hardware objects go from the registry into the modem factory, which answers through addDevice()
 * and removeDevice(). Those drop whatever is not a KVWWANDevice and post the caller's handler to
 * the scheduler. start() offers the present objects before it connects the notifier, so
 * takeEvents() deals only with later changes.
 */
#include "ModemDiscovery.h"

ModemDiscovery::ModemDiscovery(std::shared_ptr<platform::HardwareRegistry> registry, const QString& tablePath,
                               KVWWANDeviceServices services, DeviceHandler arrived, DeviceHandler removed)
    : registry_(std::move(registry)),
      scheduler_(services.scheduler),
      factory_(*this, tablePath, services),
      arrived_(std::move(arrived)),
      removed_(std::move(removed)) {}

ModemDiscovery::~ModemDiscovery() {
    // The notifier goes first, so nothing watches the descriptor any more when the registry stops.
    notifier_.reset();
    registry_->stopWatching();
}

bool ModemDiscovery::start() {
    for (const auto& object : registry_->startWatching()) factory_.handleHardwareInsertion(object);
    const int descriptor = registry_->eventDescriptor();
    if (descriptor < 0) return false;
    notifier_ = std::make_unique<QSocketNotifier>(descriptor, QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { takeEvents(); });
    return true;
}

void ModemDiscovery::takeEvents() {
    for (const auto& event : registry_->takeEvents()) {
        if (event.kind == platform::HwEvent::Kind::Arrival)
            factory_.handleHardwareInsertion(event.object);
        else
            factory_.handleHardwareRemoval(event.object);
    }
}

void ModemDiscovery::addDevice(KVNetworkDevicePtr device) {
    auto modem = std::dynamic_pointer_cast<KVWWANDevice>(device);
    if (!modem) return;
    // The lambda holds a shared pointer, so the modem lives until the handler has run, even if the
    // factory lets go of it before then.
    scheduler_.soon([this, modem] { arrived_(modem); });
}

void ModemDiscovery::removeDevice(KVNetworkDevicePtr device) {
    auto modem = std::dynamic_pointer_cast<KVWWANDevice>(device);
    if (!modem) return;
    scheduler_.soon([this, modem] { removed_(modem); });
}

void ModemDiscovery::changeDevice(KVNetworkDevicePtr device, std::function<void(KVNetworkDevice&)> change) {
    change(*device);
}
