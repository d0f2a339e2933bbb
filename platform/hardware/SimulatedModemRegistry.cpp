/*
 * Shows the modem described in a directory as a small device tree, and turns changes of that
 * directory into arrivals and removals. Lookups read the directory afresh on each call and leave
 * the watch's state alone. While watching, inotify only hints that something happened:
 * takeEvents() then reads everything again and compares it with the ports and link targets it last
 * showed. The mutex guards the inotify descriptor, its watch numbers and that last shown state.
 */
#include "platform/hardware/SimulatedModemRegistry.h"

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "platform/atomicfile/WholeFileRead.h"
#include "platform/hardware/SnapshotHwObject.h"

namespace platform {

namespace {

// IN_CLOSE_WRITE reports a rewritten description once its writer closes it, and the move events
// catch files renamed into or out of place.
constexpr std::uint32_t kDirectoryEvents =
    IN_CREATE | IN_DELETE | IN_MOVED_TO | IN_MOVED_FROM | IN_CLOSE_WRITE | IN_DELETE_SELF | IN_MOVE_SELF;

std::optional<SimulatedModem> readDescription(const std::string& directory) {
    const std::string file = directory + "/" + kSimulatedModemFile;
    // O_NOFOLLOW refuses a description that is itself a symbolic link. O_NONBLOCK keeps the open
    // from hanging on a named pipe, which the check for a regular file then turns away.
    atomicfile::Descriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    if (fd.get() < 0) return std::nullopt;  // no modem plugged in
    struct stat info {};
    // Asks about the open descriptor and not the path, so the file that is checked is the one that
    // is read.
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    std::string text;
    if (atomicfile::readToEnd(fd.get(), text, kSimulatedModemFileLimit) != 0) {
        std::fprintf(stderr, "simulated modem: %s can't be read or is too large\n", file.c_str());
        return std::nullopt;
    }
    plist::ReadResult document = plist::readXml(text);
    std::optional<SimulatedModem> modem = document ? parseSimulatedModem(*document.value) : std::nullopt;
    if (!modem) std::fprintf(stderr, "simulated modem: %s is not a device description\n", file.c_str());
    return modem;
}

// The application sends the PIN to the ports linked from the folder, so it
// must be this user's (or root's) own, a real folder no one else may change.
bool isOwnFolder(const std::string& path) {
    struct stat info {};
    // lstat() doesn't follow links, so a link to a folder fails here too.
    if (::lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return false;
    if (info.st_uid != ::geteuid() && info.st_uid != 0) return false;
    // Mode 0755 passes, while 0775 has the group's write bit set and fails.
    return (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// The terminal a port's link points at; empty when it can't be read.
std::string linkTarget(const HwObjectPtr& port) {
    const std::optional<std::string> link = propertyText(port->property(kCalloutDeviceKey));
    std::error_code error;
    // With the error code, a failed read gives an empty path and does not throw. Network
    // interfaces carry no link, so their target is empty as well.
    return link ? std::filesystem::read_symlink(*link, error).string() : std::string();
}

std::map<std::string, std::string> linkTargets(const std::map<std::string, HwObjectPtr>& ports) {
    std::map<std::string, std::string> targets;
    for (const auto& [path, port] : ports) targets.emplace(path, linkTarget(port));
    return targets;
}

// True even for a link whose target is gone, since the link itself is examined.
bool isLink(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

}  // namespace

namespace {

// Made absolute so that a later change of working directory doesn't matter. Trailing slashes must
// go because armWatch() takes the parent path: for "/run/modem/" that would be "/run/modem" itself
// and not "/run".
std::string absoluteDirectory(const std::string& directory) {
    std::string path = std::filesystem::absolute(directory).lexically_normal().string();
    while (path.size() > 1 && path.ends_with('/')) path.pop_back();
    return path;
}

}  // namespace

SimulatedModemRegistry::SimulatedModemRegistry(std::string directory) : directory_(absoluteDirectory(directory)) {}

SimulatedModemRegistry::~SimulatedModemRegistry() {
    std::lock_guard lock(mutex_);
    stopWatchingLocked();
}

// Builds the tree from the bottom up in the map's terms: the map holds just the serial ports and
// the network interface, and the USB objects above them are reached through parent(). An empty map
// means that no modem is present, whatever the reason.
std::map<std::string, HwObjectPtr> SimulatedModemRegistry::readPorts() const {
    std::map<std::string, HwObjectPtr> ports;
    if (!isOwnFolder(directory_)) {
        std::fprintf(stderr, "simulated modem: %s is not a folder of this user's own\n", directory_.c_str());
        return ports;
    }
    std::optional<SimulatedModem> modem = readDescription(directory_);
    if (!modem) return ports;
    for (const SimulatedPort& port : modem->ports) {
        // One missing link hides the whole modem, so a directory still being filled doesn't show
        // up with some of its ports.
        if (!isLink(directory_ + "/" + port.name)) {
            std::fprintf(stderr, "simulated modem: the port %s has no link\n", port.name.c_str());
            return {};
        }
    }
    // With serial "A1", a port "modem0" on interface 2 gets the path "simulated:A1/2/modem0",
    // below "simulated:A1/2" and "simulated:A1".
    const std::string root = "simulated:" + modem->serial;
    auto usb = std::make_shared<SnapshotHwObject>(
        kUsbDeviceClass, root,
        HwProperties{{kVendorIDKey, modem->vendorID},
                     {kProductIDKey, modem->productID},
                     {kProductNameKey, "Simulated modem (" + modem->family + ")"}},
        nullptr);
    for (const SimulatedPort& port : modem->ports) {
        const std::string interfacePath = root + "/" + std::to_string(port.interface);
        auto interface = std::make_shared<SnapshotHwObject>(
            kUsbInterfaceClass, interfacePath, HwProperties{{kInterfaceNumberKey, port.interface}}, usb);
        const std::string path = interfacePath + "/" + port.name;
        ports.emplace(path, std::make_shared<SnapshotHwObject>(
                                kSerialClientClass, path,
                                HwProperties{{kCalloutDeviceKey, directory_ + "/" + port.name},
                                             {kTTYDeviceKey, port.name},
                                             {kTTYBaseNameKey, "usbmodem"},
                                             {kSerialClientTypeKey, kModemSerialStream}},
                                interface));
    }
    // The network interface hangs directly from the USB device. Its "net" stands where ports have
    // a number, so the paths can't collide.
    if (!modem->network.empty()) {
        const std::string path = root + "/net/" + modem->network;
        ports.emplace(path, std::make_shared<SnapshotHwObject>(kEthernetInterfaceClass, path,
                                                               HwProperties{{kBSDNameKey, modem->network}}, usb));
    }
    return ports;
}

HwObjectPtr SimulatedModemRegistry::objectAtPath(std::string_view path) const {
    for (const auto& [portPath, port] : readPorts()) {
        // Climbs from each port, as the USB device and its interfaces are not in the map
        // themselves.
        for (HwObjectPtr at = port; at; at = at->parent()) {
            if (at->path() == path) return at;
        }
    }
    return nullptr;
}

std::vector<HwObjectPtr> SimulatedModemRegistry::objectsOfClass(std::string_view className) const {
    std::vector<HwObjectPtr> found;
    for (const auto& [portPath, port] : readPorts()) {
        for (HwObjectPtr at = port; at; at = at->parent()) {
            // Ports share their USB device, so a modem with three ports reaches it three times; it
            // is listed once.
            const bool seen = std::any_of(found.begin(), found.end(), [&](auto& f) { return f->path() == at->path(); });
            if (at->className() == className && !seen) found.push_back(at);
        }
    }
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a->path() < b->path(); });
    return found;
}

std::vector<HwObjectPtr> SimulatedModemRegistry::startWatching() {
    std::lock_guard lock(mutex_);
    stopWatchingLocked();
    inotify_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (inotify_ < 0) return {};
    // The watch is set before the directory is read. A change in between then leaves a record for
    // takeEvents(), where the opposite order would lose it.
    armWatch();
    shown_ = readPorts();
    shownTargets_ = linkTargets(shown_);
    std::vector<HwObjectPtr> present;
    for (const auto& [path, port] : shown_) present.push_back(port);
    return present;
}

// Watches the directory or, while that isn't possible, its parent. Called with the mutex held and
// inotify_ open.
void SimulatedModemRegistry::armWatch() {
    directoryWatch_ = ::inotify_add_watch(inotify_, directory_.c_str(), kDirectoryEvents | IN_ONLYDIR);
    if (directoryWatch_ >= 0) {
        // The parent's watch has done its work. Dropping it queues an IN_IGNORED record, which
        // merely causes one more comparison.
        if (parentWatch_ >= 0) ::inotify_rm_watch(inotify_, parentWatch_);
        parentWatch_ = -1;
        return;
    }
    // Not there yet: wait for it to be made.
    if (parentWatch_ < 0) {
        const std::string parent = std::filesystem::path(directory_).parent_path().string();
        parentWatch_ = ::inotify_add_watch(inotify_, parent.c_str(), IN_CREATE | IN_MOVED_TO | IN_ONLYDIR);
    }
}

int SimulatedModemRegistry::eventDescriptor() const {
    std::lock_guard lock(mutex_);
    return inotify_;
}

std::vector<HwEvent> SimulatedModemRegistry::takeEvents() {
    std::lock_guard lock(mutex_);
    std::vector<HwEvent> events;
    if (inotify_ < 0) return events;
    bool changed = false;
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        // The descriptor doesn't block, so once the records are used up the read fails and ends
        // the loop.
        const ssize_t got = ::read(inotify_, buffer, sizeof buffer);
        if (got <= 0) break;
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            // Records vary in length: a 16-byte header is followed by `len` bytes of name, so one
            // with 16 name bytes puts the next record 32 bytes on.
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            // Any record counts, even one saying that the queue overflowed, since the new state
            // comes from reading the directory and not from the records.
            changed = true;
            // The kernel sends IN_IGNORED when a watch ends, for instance because the directory
            // was deleted. Forgetting the number makes the code below set a new watch.
            if (event->wd == directoryWatch_ && (event->mask & IN_IGNORED)) directoryWatch_ = -1;
        }
    }
    if (!changed) return events;
    // Set again before reading, for the same reason as in startWatching().
    if (directoryWatch_ < 0) armWatch();
    std::map<std::string, HwObjectPtr> now = readPorts();
    std::map<std::string, std::string> targets = linkTargets(now);
    // A port whose link now points elsewhere went away and came back.
    auto same = [&](const std::string& path) {
        // Both maps of targets have the path whenever the second test is reached, so the []
        // lookups add no entries.
        return now.contains(path) && targets[path] == shownTargets_[path];
    };
    // Removals go first, so a port whose link changed is reported gone before it arrives again.
    // The removal carries the object shown earlier, not the one just read.
    for (const auto& [path, port] : shown_) {
        if (!same(path)) events.push_back({HwEvent::Kind::Removal, port});
    }
    for (const auto& [path, port] : now) {
        if (!shown_.contains(path) || !same(path)) events.push_back({HwEvent::Kind::Arrival, port});
    }
    shown_ = std::move(now);
    shownTargets_ = std::move(targets);
    return events;
}

void SimulatedModemRegistry::stopWatching() {
    std::lock_guard lock(mutex_);
    stopWatchingLocked();
}

// Called with the mutex held, also before a new watch starts. Closing the inotify descriptor ends
// its watches, so their numbers need only be reset.
void SimulatedModemRegistry::stopWatchingLocked() {
    if (inotify_ >= 0) ::close(inotify_);
    inotify_ = directoryWatch_ = parentWatch_ = -1;
    shown_.clear();
    shownTargets_.clear();
}

}  // namespace platform
