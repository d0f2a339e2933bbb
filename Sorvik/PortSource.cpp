#include "Sorvik/PortSource.h"

#include <libudev.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <sys/stat.h>

#include "Sorvik/Environment.h"

namespace sorvik {

namespace {

std::string portNameOf(udev_device* device) {
    for (udev_device* node = device; node != nullptr; node = udev_device_get_parent(node)) {
        if (const char* value = udev_device_get_property_value(node, "VXPortNameValue")) return value;
        if (const char* value = udev_device_get_sysattr_value(node, "VXPortNameValue")) return value;
    }
    return {};
}

class UdevPortSource final : public PortSource {
  public:
    ~UdevPortSource() override { stop(); }

    bool start(EventLoop& loop, Handler handler) override {
        udev_ = udev_new();
        if (udev_ == nullptr) return false;
        monitor_ = udev_monitor_new_from_netlink(udev_, "udev");
        if (monitor_ == nullptr || udev_monitor_filter_add_match_subsystem_devtype(monitor_, "tty", nullptr) < 0 ||
            udev_monitor_enable_receiving(monitor_) < 0) {
            stop();
            return false;
        }
        loop_ = &loop;
        handler_ = std::move(handler);
        loop.post([this] { reportPresent(); });
        loop.watch(udev_monitor_get_fd(monitor_), [this] { receive(); });
        return true;
    }

    void stop() override {
        if (loop_ != nullptr && monitor_ != nullptr) loop_->unwatch(udev_monitor_get_fd(monitor_));
        if (monitor_ != nullptr) udev_monitor_unref(monitor_);
        if (udev_ != nullptr) udev_unref(udev_);
        monitor_ = nullptr;
        udev_ = nullptr;
        loop_ = nullptr;
    }

    bool exists(const std::string& devicePath) const override {
        struct stat info {};
        if (::stat(devicePath.c_str(), &info) != 0 || !S_ISCHR(info.st_mode)) return false;
        udev* context = udev_new();
        if (context == nullptr) return false;
        udev_device* device = udev_device_new_from_devnum(context, 'c', info.st_rdev);
        const bool found = device != nullptr;
        if (device != nullptr) udev_device_unref(device);
        udev_unref(context);
        return found;
    }

  private:
    void reportPresent() {
        udev_enumerate* enumeration = udev_enumerate_new(udev_);
        if (enumeration == nullptr) return;
        udev_enumerate_add_match_subsystem(enumeration, "tty");
        udev_enumerate_scan_devices(enumeration);
        udev_list_entry* entry = nullptr;
        udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumeration)) {
            udev_device* device = udev_device_new_from_syspath(udev_, udev_list_entry_get_name(entry));
            if (device == nullptr) continue;
            report(device, PortEvent::Kind::Added);
            udev_device_unref(device);
        }
        udev_enumerate_unref(enumeration);
    }

    void receive() {
        udev_device* device = udev_monitor_receive_device(monitor_);
        if (device == nullptr) return;
        const std::string action = udev_device_get_action(device) ? udev_device_get_action(device) : "";
        if (action == "add") report(device, PortEvent::Kind::Added);
        if (action == "remove") report(device, PortEvent::Kind::Removed);
        if (action == "change") report(device, PortEvent::Kind::Changed);
        udev_device_unref(device);
    }

    void report(udev_device* device, PortEvent::Kind kind) {
        const char* node = udev_device_get_devnode(device);
        if (node == nullptr) return;
        handler_(PortEvent{kind, node, portNameOf(device)});
    }

    udev* udev_ = nullptr;
    udev_monitor* monitor_ = nullptr;
    EventLoop* loop_ = nullptr;
    Handler handler_;
};

std::shared_ptr<PortSource> testSource;

}  // namespace

std::unique_ptr<PortSource> makeUdevPortSource() { return std::make_unique<UdevPortSource>(); }

bool ManualPortSource::start(EventLoop& loop, Handler handler) {
    std::lock_guard lock(mutex_);
    loop_ = &loop;
    handler_ = std::move(handler);
    for (const PortEvent& event : present_) {
        loop.post([handler = handler_, event] { handler(event); });
    }
    return true;
}

void ManualPortSource::stop() {
    std::lock_guard lock(mutex_);
    loop_ = nullptr;
    handler_ = nullptr;
}

bool ManualPortSource::exists(const std::string& devicePath) const {
    std::lock_guard lock(mutex_);
    return std::any_of(present_.begin(), present_.end(),
                       [&](const PortEvent& event) { return event.devicePath == devicePath; });
}

void ManualPortSource::add(const std::string& portName, const std::string& devicePath) {
    report(PortEvent{PortEvent::Kind::Added, devicePath, portName});
}

void ManualPortSource::remove(const std::string& devicePath) {
    report(PortEvent{PortEvent::Kind::Removed, devicePath, {}});
}

void ManualPortSource::report(PortEvent event) {
    std::lock_guard lock(mutex_);
    if (event.kind == PortEvent::Kind::Added) {
        present_.push_back(event);
    } else {
        auto gone = std::find_if(present_.begin(), present_.end(),
                                 [&](const PortEvent& known) { return known.devicePath == event.devicePath; });
        if (gone == present_.end()) return;
        event.portName = gone->portName;
        present_.erase(gone);
    }
    if (loop_ != nullptr && handler_) loop_->post([handler = handler_, event] { handler(event); });
}

void setPortSourceForTesting(std::shared_ptr<PortSource> source) { testSource = std::move(source); }

std::shared_ptr<PortSource> choosePortSource() {
    if (testSource) return testSource;
    if (const char* ports = environmentValue("SORVIK_PORTS"); ports != nullptr && *ports != '\0') {
        auto source = std::make_shared<ManualPortSource>();
        std::stringstream list(ports);
        std::string item;
        while (std::getline(list, item, ',')) {
            const std::size_t equals = item.find('=');
            if (equals != std::string::npos && equals > 0) source->add(item.substr(0, equals), item.substr(equals + 1));
        }
        return source;
    }
    return makeUdevPortSource();
}

}  // namespace sorvik
