// Address texts, interface statistics and the modem's network interface.

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "Sorvik/Internal.h"

namespace {

bool readCounter(const std::string& name, const char* counter, uint64_t& value) {
    std::ifstream file("/sys/class/net/" + name + "/statistics/" + counter);
    unsigned long long number = 0;
    if (!(file >> number)) return false;
    value = number;
    return true;
}

bool plainInterfaceName(const char* name) {
    const std::size_t length = std::strlen(name);
    return length > 0 && length < IFNAMSIZ && std::strchr(name, '/') == nullptr && std::strcmp(name, ".") != 0 &&
           std::strcmp(name, "..") != 0;
}

}  // namespace

extern "C" {

size_t dc_strlcpy(char* destination, const char* source, size_t size) {
    const size_t length = source == nullptr ? 0 : std::strlen(source);
    if (destination != nullptr && size > 0) {
        const size_t copied = length < size - 1 ? length : size - 1;
        if (copied > 0) std::memcpy(destination, source, copied);
        destination[copied] = '\0';
    }
    return length;
}

// The four bytes of a host-order address, most significant first.
int IPToChar(uint32_t address, char* buffer) {
    if (buffer == nullptr) return 0;
    std::snprintf(buffer, 16, "%u.%u.%u.%u", (address >> 24) & 0xFF, (address >> 16) & 0xFF, (address >> 8) & 0xFF,
                  address & 0xFF);
    return 1;
}

// The inverse of IPToChar: the first number becomes the most significant
// byte, so a text survives the round trip on any host.
int CharToIP(const char* text, uint32_t* address) {
    if (text == nullptr || address == nullptr) return 0;
    uint32_t value = 0;
    int parts = 0;
    const char* cursor = text;
    while (parts < 4 && *cursor != '\0') {
        char* end = nullptr;
        const unsigned long number = std::strtoul(cursor, &end, 10);
        if (end == cursor) break;
        if (number <= 255) value |= static_cast<uint32_t>(number) << (24 - 8 * parts);
        ++parts;
        cursor = *end == '.' ? end + 1 : end;
        if (*end != '.') break;
    }
    *address = value;
    return 1;
}

int getInterfaceStatics(const char* name, InterfaceStatistics* statistics) {
    if (name == nullptr || statistics == nullptr) return 1;
    if (!plainInterfaceName(name) || if_nametoindex(name) == 0) return 4;
    InterfaceStatistics read{};
    const std::string interface = name;
    readCounter(interface, "rx_packets", read.inputPackets);
    readCounter(interface, "rx_errors", read.inputErrors);
    readCounter(interface, "tx_packets", read.outputPackets);
    readCounter(interface, "tx_errors", read.outputErrors);
    readCounter(interface, "collisions", read.collisions);
    uint64_t drops = 0;
    readCounter(interface, "tx_dropped", drops);
    read.sendQueueDrops = static_cast<uint32_t>(drops);
    if (!readCounter(interface, "rx_bytes", read.bytesReceived) || !readCounter(interface, "tx_bytes", read.bytesSent))
        return 4;
    *statistics = read;
    return 0;
}

int MacTool_GetInterfaceName(char* buffer, size_t length) {
    if (buffer == nullptr || length == 0) return 0;
    // The modem's network interface: $SORVIK_NDIS_INTERFACE when set (a
    // simulated modem's TUN interface), else the last Ethernet-type one.
    if (const char* chosen = std::getenv("SORVIK_NDIS_INTERFACE"); chosen != nullptr && plainInterfaceName(chosen)) {
        dc_strlcpy(buffer, chosen, length);
        return 1;
    }
    struct if_nameindex* names = if_nameindex();
    if (names == nullptr) return 0;
    std::string last;
    for (struct if_nameindex* entry = names; entry->if_index != 0; ++entry) {
        std::ifstream type(std::string("/sys/class/net/") + entry->if_name + "/type");
        int kind = 0;
        if (type >> kind && kind == 1 && std::strcmp(entry->if_name, "lo") != 0) last = entry->if_name;
    }
    if_freenameindex(names);
    if (last.empty()) return 0;
    dc_strlcpy(buffer, last.c_str(), length);
    return 1;
}

int MacTool_GetIPAddress(const char* interfaceName, char* buffer, size_t length) {
    if (interfaceName == nullptr || buffer == nullptr || length == 0) return 0;
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) return 0;
    int found = 0;
    for (ifaddrs* entry = list; entry != nullptr && !found; entry = entry->ifa_next) {
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET ||
            std::strcmp(entry->ifa_name, interfaceName) != 0)
            continue;
        char text[INET_ADDRSTRLEN];
        const auto* address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
        if (::inet_ntop(AF_INET, &address->sin_addr, text, sizeof text) != nullptr) {
            dc_strlcpy(buffer, text, length);
            found = 1;
        }
    }
    ::freeifaddrs(list);
    return found;
}

// "/dev/cu.modem" gives "modem"; "/dev/ttyUSB2" gives "ttyUSB2".
const char* MacTool_BSDPathToNameExt(const char* path, char* buffer, size_t length) {
    if (path == nullptr || buffer == nullptr || length == 0) return nullptr;
    const char* last = std::strrchr(path, '/');
    last = last == nullptr ? path : last + 1;
    const char* dot = std::strrchr(last, '.');
    dc_strlcpy(buffer, dot == nullptr ? last : dot + 1, length);
    return buffer;
}

}
