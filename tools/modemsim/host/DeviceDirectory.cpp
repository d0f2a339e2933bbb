/*
 * Publishes a modem as links plus one property list, and takes it back in the reverse order.
 * publish() may be called again while the modem is there, as when a port joins or the network
 * goes; it then repoints the links and rewrites the description. published_ remembers the last
 * linked set, which is what withdraw() goes through.
 */
#include "tools/modemsim/host/DeviceDirectory.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "platform/atomicfile/AtomicFile.h"
#include "platform/plist/PropertyList.h"
#include "tools/modemsim/host/PseudoTerminal.h"

namespace modemsim {

// Keeps a reference to `family`, which must outlive this object.
DeviceDirectory::DeviceDirectory(std::string path, const Family& family, std::string serial)
    : path_(std::move(path)), family_(family), serial_(std::move(serial)) {
    if (int error = atomicfile::makeFolders(path_); error != 0)
        throw std::runtime_error("can't make " + path_ + ": " + std::strerror(error));
}

std::string DeviceDirectory::linkName(std::size_t interface) { return "ttySIM" + std::to_string(interface); }

std::string DeviceDirectory::publish(const std::vector<DevicePort>& ports, const std::string& network) {
    plist::Array entries;
    for (const DevicePort& port : ports) {
        std::string name = linkName(port.interface);
        if (std::string error = replaceSymlink(port.slavePath, path_ + "/" + name); !error.empty())
            return "can't link " + name + ": " + error;
        entries.push_back(plist::Dictionary{{"name", name}, {"interface", static_cast<int>(port.interface)}});
    }
    // Noted before the description is written, so that withdraw() finds the links even if that
    // write fails.
    published_ = ports;
    // The product id switches only when there is a network port and the family has a separate id
    // for it (not 0).
    plist::Dictionary description{
        {"idVendor", static_cast<int>(kUsbVendorId)},
        {"idProduct", static_cast<int>(!network.empty() && family_.networkUsbProductId != 0
                                           ? family_.networkUsbProductId
                                           : family_.usbProductId)},
        {"family", std::string(family_.name)},
        {"serial", serial_},
        {"ports", std::move(entries)},
    };
    if (!network.empty()) description.emplace("network", network);
    return plist::writeXmlFile(path_ + "/" + kDescriptionName, plist::Value(std::move(description)));
}

void DeviceDirectory::withdraw() {
    ::unlink((path_ + "/" + kDescriptionName).c_str());
    for (const DevicePort& port : published_)
        removeSymlinkIfTarget(path_ + "/" + linkName(port.interface), port.slavePath);
    published_.clear();
}

}  // namespace modemsim
