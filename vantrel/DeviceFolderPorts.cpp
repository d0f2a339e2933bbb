#include "vantrel/DeviceFolderPorts.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "sysconfig/PppValues.h"

namespace vantrel {

namespace {

class DeviceFolderPorts final : public sysconfig::HardwarePorts {
  public:
    DeviceFolderPorts(std::shared_ptr<sysconfig::HardwarePorts> system, std::string folder)
        : system_(std::move(system)), folder_(std::move(folder)) {}

    std::vector<sysconfig::SerialClient> serialClients() override {
        std::vector<sysconfig::SerialClient> clients = system_->serialClients();
        for (const std::string& name : terminals()) {
            const bool known = std::any_of(clients.begin(), clients.end(),
                                           [&](const sysconfig::SerialClient& c) { return c.ttyDevice == name; });
            if (!known) clients.push_back({name, "modem", sysconfig::kModemSerialStream, std::nullopt});
        }
        return clients;
    }

    std::vector<sysconfig::NetworkInterface> networkInterfaces() override {
        std::vector<sysconfig::NetworkInterface> interfaces = system_->networkInterfaces();
        for (const std::string& name : terminals()) {
            const bool known = std::any_of(interfaces.begin(), interfaces.end(),
                                           [&](const sysconfig::NetworkInterface& i) { return i.bsdName == name; });
            if (!known) interfaces.push_back({name, "Modem", name, std::nullopt});
        }
        return interfaces;
    }

  private:
    // The folder's entries that are (links to) character devices with a
    // name the daemon's files may carry, in name order.
    std::vector<std::string> terminals() const {
        std::vector<std::string> names;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(folder_, error)) {
            const std::string name = entry.path().filename().string();
            struct stat st {};
            if (sysconfig::PppIsValidDeviceName(name) && ::stat(entry.path().c_str(), &st) == 0 &&
                S_ISCHR(st.st_mode))
                names.push_back(name);
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    const std::shared_ptr<sysconfig::HardwarePorts> system_;
    const std::string folder_;
};

}  // namespace

std::shared_ptr<sysconfig::HardwarePorts> makeDeviceFolderPorts(std::shared_ptr<sysconfig::HardwarePorts> system,
                                                                 std::string folder) {
    return std::make_shared<DeviceFolderPorts>(std::move(system), std::move(folder));
}

}  // namespace vantrel
