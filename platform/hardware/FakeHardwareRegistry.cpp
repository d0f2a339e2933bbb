/*
 * Keeps test objects in a map by path and, while watching, queues an event when one of a watched
 * class is added or removed. The event descriptor is signalled with each queued event and cleared
 * when the queue is taken or dropped. The registry's mutex covers the map, the queue and the
 * watching flag together, and each object guards its properties with a mutex of its own. A
 * property change therefore queues no event.
 */
#include "platform/hardware/FakeHardwareRegistry.h"

#include <stdexcept>
#include <utility>

namespace platform {

namespace {

bool isWatchedClass(std::string_view className) {
    return className == kSerialClientClass || className == kEthernetInterfaceClass;
}

}  // namespace

FakeHwObject::FakeHwObject(std::string className, std::string path, std::shared_ptr<const FakeHwObject> parent,
                           HwProperties properties)
    : className_(std::move(className)),
      path_(std::move(path)),
      parent_(std::move(parent)),
      properties_(std::move(properties)) {}

std::optional<HwValue> FakeHwObject::property(std::string_view key) const {
    std::lock_guard lock(mutex_);
    auto it = properties_.find(key);
    if (it == properties_.end()) return std::nullopt;
    // The value is copied out under the lock, so the caller's copy is untouched by a later
    // setProperty().
    return it->second;
}

void FakeHwObject::setProperty(std::string key, HwValue value) {
    std::lock_guard lock(mutex_);
    properties_.insert_or_assign(std::move(key), std::move(value));
}

void FakeHwObject::removeProperty(std::string_view key) {
    std::lock_guard lock(mutex_);
    if (auto it = properties_.find(key); it != properties_.end()) properties_.erase(it);
}

std::shared_ptr<FakeHwObject> FakeHardwareRegistry::add(std::string path, std::string className,
                                                        std::string_view parentPath, HwProperties properties) {
    std::lock_guard lock(mutex_);
    std::shared_ptr<const FakeHwObject> parent;
    if (!parentPath.empty()) {
        auto it = objects_.find(parentPath);
        // Thrown before anything is changed, so a failed add leaves both the map and the queue as
        // they were.
        if (it == objects_.end()) throw std::invalid_argument("fake hardware: unknown parent path");
        parent = it->second;
    }
    auto object =
        std::make_shared<FakeHwObject>(std::move(className), path, std::move(parent), std::move(properties));
    // Replacing an object while watching gives two events, the old one's removal and then the new
    // one's arrival. The removal must be reported before the map entry is overwritten. Children
    // added earlier keep pointing at the old parent.
    if (auto old = objects_.find(path); old != objects_.end()) report(HwEvent::Kind::Removal, old->second);
    objects_.insert_or_assign(std::move(path), object);
    report(HwEvent::Kind::Arrival, object);
    return object;
}

void FakeHardwareRegistry::remove(std::string_view path) {
    std::lock_guard lock(mutex_);
    if (auto it = objects_.find(path); it != objects_.end()) {
        // Reported first, because erasing the entry ends the life of the iterator the object is
        // read from. Only this object leaves the map; its children stay and keep it alive as their
        // parent.
        report(HwEvent::Kind::Removal, it->second);
        objects_.erase(it);
    }
}

void FakeHardwareRegistry::report(HwEvent::Kind kind, HwObjectPtr object) {
    if (!watching_ || !isWatchedClass(object->className())) return;
    events_.push_back({kind, std::move(object)});
    ready_.signal();
}

HwObjectPtr FakeHardwareRegistry::objectAtPath(std::string_view path) const {
    std::lock_guard lock(mutex_);
    auto it = objects_.find(path);
    return it == objects_.end() ? nullptr : it->second;
}

std::vector<HwObjectPtr> FakeHardwareRegistry::objectsOfClass(std::string_view className) const {
    std::lock_guard lock(mutex_);
    std::vector<HwObjectPtr> found;
    for (const auto& [path, object] : objects_) {
        if (object->className() == className) found.push_back(object);
    }
    return found;
}

std::vector<HwObjectPtr> FakeHardwareRegistry::startWatching() {
    std::lock_guard lock(mutex_);
    watching_ = true;
    // Events left from an earlier watch are dropped, as the list built below already shows their
    // outcome. The lock is held throughout, so a change lands either in that list or in the queue,
    // not in both.
    events_.clear();
    ready_.clear();
    std::vector<HwObjectPtr> present;
    for (const auto& [path, object] : objects_) {
        if (isWatchedClass(object->className())) present.push_back(object);
    }
    return present;
}

int FakeHardwareRegistry::eventDescriptor() const {
    std::lock_guard lock(mutex_);
    return watching_ ? ready_.descriptor() : -1;
}

std::vector<HwEvent> FakeHardwareRegistry::takeEvents() {
    std::lock_guard lock(mutex_);
    // Clearing and emptying happen under one lock, so no event can slip in between and be left
    // queued without a signal.
    ready_.clear();
    return std::exchange(events_, {});
}

void FakeHardwareRegistry::stopWatching() {
    std::lock_guard lock(mutex_);
    watching_ = false;
    events_.clear();
    ready_.clear();
}

}  // namespace platform
