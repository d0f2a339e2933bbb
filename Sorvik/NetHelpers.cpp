// Address texts, interface statistics and the modem's network interface.

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <net/if_arp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <netinet/in.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "Sorvik/Environment.h"
#include "Sorvik/Internal.h"

namespace {

// The interface's counters from /proc/self/net/dev, which follows the
// caller's network namespace (/sys/class/net shows the one sysfs was
// mounted in).
bool readNetDev(const std::string& name, InterfaceStatistics& statistics) {
    // The two heading lines of this table hold no colon, so the colon test skips them as well as
    // anything else that is not an interface row.
    std::ifstream file("/proc/self/net/dev");
    std::string line;
    while (std::getline(file, line)) {
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        // Names are padded on the left with spaces. The comparison runs from the first non-space
        // up to the colon, so "eth1" does not match the row of "eth10".
        std::size_t begin = line.find_first_not_of(' ');
        if (line.compare(begin, colon - begin, name) != 0 || colon - begin != name.size()) continue;
        std::istringstream fields(line.substr(colon + 1));
        // Each row carries eight receive counters and then eight transmit counters, so index 8 is
        // the bytes sent and index 13 the collisions. A row with fewer than sixteen numbers fails
        // before `statistics` is touched.
        unsigned long long value[16] = {};
        for (unsigned long long& field : value) {
            if (!(fields >> field)) return false;
        }
        statistics = InterfaceStatistics{};
        statistics.bytesReceived = value[0];
        statistics.inputPackets = value[1];
        statistics.inputErrors = value[2];
        statistics.bytesSent = value[8];
        statistics.outputPackets = value[9];
        statistics.outputErrors = value[10];
        // The drop counter is narrowed to 32 bits and so wraps at 4294967296.
        statistics.sendQueueDrops = static_cast<uint32_t>(value[11]);
        statistics.collisions = value[13];
        return true;
    }
    return false;
}

// The datagram socket serves only as a handle for the ioctl; nothing is sent on it. A name the
// kernel does not know makes the ioctl fail and counts as not Ethernet.
bool isEthernet(const char* name) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    ifreq request{};
    // The request was zeroed and at most IFNAMSIZ - 1 characters are copied, so the name stays
    // terminated even when it is cut.
    std::strncpy(request.ifr_name, name, IFNAMSIZ - 1);
    const bool ethernet = ::ioctl(fd, SIOCGIFHWADDR, &request) == 0 && request.ifr_hwaddr.sa_family == ARPHRD_ETHER;
    ::close(fd);
    return ethernet;
}

// IFNAMSIZ counts the terminator, so with its usual 16 the longest name accepted has 15
// characters. Slashes, "." and ".." are refused, which keeps the name a single path component.
bool plainInterfaceName(const char* name) {
    const std::size_t length = std::strlen(name);
    return length > 0 && length < IFNAMSIZ && std::strchr(name, '/') == nullptr && std::strcmp(name, ".") != 0 &&
           std::strcmp(name, "..") != 0;
}

}  // namespace

extern "C" {

// Returns the full length of the source, not the number of characters copied, so a result of
// `size` or more means the text was cut. "ttyUSB2" into 4 bytes stores "tty" and returns 7. A null
// source stores an empty text. The two buffers must not overlap, because memcpy does the copying.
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
        // A number above 255 adds nothing but still uses up its position, so the numbers after it
        // keep their places.
        if (number <= 255) value |= static_cast<uint32_t>(number) << (24 - 8 * parts);
        ++parts;
        cursor = *end == '.' ? end + 1 : end;
        if (*end != '.') break;
    }
    *address = value;
    return 1;
}

// Returns 0 on success, 1 for a null argument and 4 when the name is refused or has no readable
// row. The counters are read into a local first, so a failed call leaves the caller's structure
// unchanged.
int getInterfaceStatics(const char* name, InterfaceStatistics* statistics) {
    if (name == nullptr || statistics == nullptr) return 1;
    InterfaceStatistics read{};
    if (!plainInterfaceName(name) || !readNetDev(name, read)) return 4;
    *statistics = read;
    return 0;
}

int MacTool_GetInterfaceName(char* buffer, size_t length) {
    if (buffer == nullptr || length == 0) return 0;
    // The modem's network interface: $SORVIK_NDIS_INTERFACE when set (a
    // simulated modem's TUN interface), else the last Ethernet-type one.
    if (const char* chosen = sorvik::environmentValue("SORVIK_NDIS_INTERFACE"); chosen != nullptr && plainInterfaceName(chosen)) {
        dc_strlcpy(buffer, chosen, length);
        return 1;
    }
    struct if_nameindex* names = if_nameindex();
    if (names == nullptr) return 0;
    std::string last;
    // The array ends with an entry whose index is 0. The name is copied into `last` because the
    // entries are freed before it is used.
    for (struct if_nameindex* entry = names; entry->if_index != 0; ++entry) {
        if (isEthernet(entry->if_name)) last = entry->if_name;
    }
    if_freenameindex(names);
    if (last.empty()) return 0;
    dc_strlcpy(buffer, last.c_str(), length);
    return 1;
}

// Gives the first IPv4 address listed for the interface and returns 1, or returns 0 with the
// buffer unwritten when there is none.
int MacTool_GetIPAddress(const char* interfaceName, char* buffer, size_t length) {
    if (interfaceName == nullptr || buffer == nullptr || length == 0) return 0;
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) return 0;
    int found = 0;
    for (ifaddrs* entry = list; entry != nullptr && !found; entry = entry->ifa_next) {
        // An entry can have no address at all, so the null test must come before the family is
        // read. An interface has one entry per address, and those of other families are passed
        // over.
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
    // The dot is searched for after the directories are cut off, so a dot in a directory name has
    // no effect: "/dev/x.d/ttyS0" gives "ttyS0".
    const char* dot = std::strrchr(last, '.');
    dc_strlcpy(buffer, dot == nullptr ? last : dot + 1, length);
    return buffer;
}

}
