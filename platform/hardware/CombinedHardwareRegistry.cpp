/*
 * Presents several registries as one by asking each part in the order given and joining their
 * answers. For watching, the parts' descriptors are put into one epoll descriptor, which can
 * itself be polled and turns readable when one of them does. The mutex guards that descriptor,
 * while the list of parts is const and is read without the lock. The factory at the end builds
 * this combination only when a simulated modem is configured.
 */
#include "platform/hardware/CombinedHardwareRegistry.h"

#include <sys/epoll.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "platform/hardware/SimulatedModemRegistry.h"
#include "platform/hardware/UdevHardwareRegistry.h"

namespace platform {

CombinedHardwareRegistry::CombinedHardwareRegistry(std::vector<std::shared_ptr<HardwareRegistry>> parts)
    : parts_(std::move(parts)) {}

CombinedHardwareRegistry::~CombinedHardwareRegistry() { stopWatching(); }

HwObjectPtr CombinedHardwareRegistry::objectAtPath(std::string_view path) const {
    for (const auto& part : parts_) {
        // The first part that knows the path wins, so the order of the parts decides between equal
        // paths.
        if (HwObjectPtr object = part->objectAtPath(path)) return object;
    }
    return nullptr;
}

std::vector<HwObjectPtr> CombinedHardwareRegistry::objectsOfClass(std::string_view className) const {
    std::vector<HwObjectPtr> all;
    for (const auto& part : parts_) {
        auto found = part->objectsOfClass(className);
        all.insert(all.end(), found.begin(), found.end());
    }
    // Joining the parts' lists loses the order by path that callers are promised. The stable sort
    // keeps objects with equal paths in the order of their parts.
    std::stable_sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a->path() < b->path(); });
    return all;
}

HwObjectPtr CombinedHardwareRegistry::objectNamed(std::string_view className, std::string_view name) const {
    for (const auto& part : parts_) {
        if (HwObjectPtr object = part->objectNamed(className, name)) return object;
    }
    return nullptr;
}

std::vector<HwObjectPtr> CombinedHardwareRegistry::startWatching() {
    std::lock_guard lock(mutex_);
    // A second call starts over, so the descriptor of the earlier watch is closed before its
    // number is overwritten.
    closeEpoll();
    epoll_ = ::epoll_create1(EPOLL_CLOEXEC);
    std::vector<HwObjectPtr> present;
    for (const auto& part : parts_) {
        auto found = part->startWatching();
        present.insert(present.end(), found.begin(), found.end());
        const int fd = part->eventDescriptor();
        // Without an epoll descriptor, or for a part that has none of its own, the part is still
        // started and its objects are still answered.
        if (epoll_ >= 0 && fd >= 0) {
            epoll_event interest{};
            interest.events = EPOLLIN;
            interest.data.fd = fd;
            ::epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &interest);
        }
    }
    return present;
}

int CombinedHardwareRegistry::eventDescriptor() const {
    std::lock_guard lock(mutex_);
    return epoll_;
}

std::vector<HwEvent> CombinedHardwareRegistry::takeEvents() {
    std::vector<HwEvent> all;
    // Epoll's readiness is not looked up here: each part is asked, and one with nothing waiting
    // adds nothing.
    for (const auto& part : parts_) {
        auto events = part->takeEvents();
        all.insert(all.end(), events.begin(), events.end());
    }
    return all;
}

void CombinedHardwareRegistry::stopWatching() {
    std::lock_guard lock(mutex_);
    for (const auto& part : parts_) part->stopWatching();
    closeEpoll();
}

void CombinedHardwareRegistry::closeEpoll() {
    if (epoll_ >= 0) ::close(epoll_);
    epoll_ = -1;
}

std::shared_ptr<HardwareRegistry> makeSystemHardwareRegistry() {
    auto udev = std::make_shared<UdevHardwareRegistry>();
    const char* simulated = std::getenv(kSimulatedModemVariable);
    // An empty value counts as unset.
    if (simulated == nullptr || *simulated == '\0') return udev;
    return std::make_shared<CombinedHardwareRegistry>(std::vector<std::shared_ptr<HardwareRegistry>>{
        udev, std::make_shared<SimulatedModemRegistry>(simulated)});
}

}  // namespace platform
