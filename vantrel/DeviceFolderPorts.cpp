/*
 * Adds the pseudo-terminals found in one folder to the hardware the system reports, so that each
 * shows up both as a modem's serial client and as a network interface. DeviceFolderPorts wraps
 * another HardwarePorts, asks it first and appends the folder terminals it does not already list
 * by name. VantrelIsFolderTerminal decides what counts as a terminal, both for the wrapper and for
 * the lookup that says which port names are accepted. Nothing is cached: the folder is looked at
 * again on each call, so terminals may come and go while the object lives.
 */
#include "vantrel/DeviceFolderPorts.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <filesystem>

#include "sysconfig/PppValues.h"
#include "vantrel/ModemPorts.h"

namespace vantrel {

namespace {

// The kernel's pseudo-terminal ends that programs open as terminals
// (/dev/pts/N): majors 136 to 143.
constexpr unsigned kFirstPseudoTerminalMajor = 136;
constexpr unsigned kPseudoTerminalMajors = 8;

// The class folder holds links to device folders and stat follows them, so an interface passes
// S_ISDIR while a plain file there does not. The name is checked before it becomes part of a path.
bool isNetworkInterface(const std::string& name) {
    struct stat st {};
    return sysconfig::PppIsValidDeviceName(name) && ::stat(("/sys/class/net/" + name).c_str(), &st) == 0 &&
           S_ISDIR(st.st_mode);
}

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

    std::optional<sysconfig::NetworkInterface> networkInterfaceNamed(const std::string& name) override {
        // The system's own entry wins over a folder terminal of the same name.
        if (auto interface = system_->networkInterfaceNamed(name)) return interface;
        if (VantrelIsFolderTerminal(folder_, name)) return sysconfig::NetworkInterface{name, "Modem", name, std::nullopt};
        return std::nullopt;
    }

  private:
    // The folder's terminals, in name order.
    std::vector<std::string> terminals() const {
        std::vector<std::string> names;
        std::error_code error;
        // A folder that cannot be opened sets the error and yields no entries, so the result is
        // empty. Directory order is unspecified, hence the sort below.
        for (const auto& entry : std::filesystem::directory_iterator(folder_, error)) {
            const std::string name = entry.path().filename().string();
            if (VantrelIsFolderTerminal(folder_, name)) names.push_back(name);
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    const std::shared_ptr<sysconfig::HardwarePorts> system_;
    const std::string folder_;
};

}  // namespace

bool VantrelIsFolderTerminal(const std::string& folder, const std::string& name) {
    if (!sysconfig::PppIsValidDeviceName(name)) return false;
    std::error_code error;
    // canonical follows every link, so the tests below look at where the name ends up; a dangling
    // link fails here.
    const std::filesystem::path target = std::filesystem::canonical(folder + "/" + name, error);
    if (error || !target.string().starts_with("/dev/")) return false;
    struct stat st {};
    if (::stat(target.c_str(), &st) != 0 || !S_ISCHR(st.st_mode)) return false;
    const unsigned deviceMajor = major(st.st_rdev);
    // Majors 136 to 143 pass: /dev/pts/3 is 136:3, while a serial line such as /dev/ttyS0 has
    // major 4 and is refused.
    return deviceMajor >= kFirstPseudoTerminalMajor &&
           deviceMajor < kFirstPseudoTerminalMajor + kPseudoTerminalMajors;
}

PortLookup makeDeviceFolderPortLookup(std::string folder) {
    return [folder = std::move(folder)](const std::string& name) {
        return VantrelIsModemPort(name) || VantrelIsFolderTerminal(folder, name) || isNetworkInterface(name);
    };
}

std::shared_ptr<sysconfig::HardwarePorts> makeDeviceFolderPorts(std::shared_ptr<sysconfig::HardwarePorts> system,
                                                                 std::string folder) {
    return std::make_shared<DeviceFolderPorts>(std::move(system), std::move(folder));
}

}  // namespace vantrel
