// Tests that make network interfaces run as root in a network namespace of
// their own (what `unshare -n` does), so nothing they make reaches the host's
// network; and read the interfaces there. /sys/class/net shows the namespace
// sysfs was mounted in, so state and counters come from ioctl and
// /proc/self/net/dev, which follow the caller's namespace.
#pragma once

#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace pn::testing {

// Moves the calling process (its main thread, and every process it starts
// later) into a fresh network namespace once; the reason when it can't
// (not root, no namespaces), empty when it is in one.
inline std::string enterPrivateNetworkNamespace() {
    static std::string reason = [] {
        if (::geteuid() != 0) return std::string("needs root");
        if (::access("/dev/net/tun", R_OK | W_OK) != 0) return std::string("needs /dev/net/tun");
        if (::unshare(CLONE_NEWNET) != 0) return std::string("unshare: ") + std::strerror(errno);
        return std::string();
    }();
    return reason;
}

// Moves the calling process into fresh network and mount namespaces, for
// tests of links made with `ip` (veth pairs): this namespace's /sys lists its
// own interfaces, and IPv6 stays off the links so that their counters count
// only what a test sends. The reason when it can't, empty when it is in one.
inline std::string enterPrivateLinkNamespace() {
    if (::geteuid() != 0) return "needs root for a private network namespace";
    if (std::system("ip -V >/dev/null 2>&1") != 0) return "needs ip (iproute2)";
    if (::unshare(CLONE_NEWNET | CLONE_NEWNS) != 0)
        return std::string("no private namespaces here: ") + std::strerror(errno);
    // Mounts made here stay here.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("sysfs", "/sys", "sysfs", 0, nullptr) != 0)
        return std::string("cannot mount sysfs: ") + std::strerror(errno);
    std::ofstream("/proc/sys/net/ipv6/conf/default/disable_ipv6") << "1";
    std::ofstream("/proc/sys/net/ipv6/conf/all/disable_ipv6") << "1";
    return {};
}

// Moves this process into a network namespace of its own with its loopback
// up, once per process; false when it can't.
inline bool enterPrivateNetworkWithLoopback() {
    static const bool entered = [] {
        if (::unshare(CLONE_NEWNET) != 0) return false;
        const int sock = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        ifreq loopback{};
        std::strncpy(loopback.ifr_name, "lo", IFNAMSIZ - 1);
        const bool up = sock >= 0 && ::ioctl(sock, SIOCGIFFLAGS, &loopback) == 0 &&
                        (loopback.ifr_flags |= IFF_UP, ::ioctl(sock, SIOCSIFFLAGS, &loopback) == 0);
        if (sock >= 0) ::close(sock);
        return up;
    }();
    return entered;
}

// Processes other than this one whose command line mentions `text`.
inline std::vector<pid_t> processesNaming(const std::string& text) {
    std::vector<pid_t> found;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream file(entry.path() / "cmdline");
        std::stringstream content;
        content << file.rdbuf();
        if (content.str().find(text) != std::string::npos && std::stoi(name) != ::getpid())
            found.push_back(std::stoi(name));
    }
    return found;
}

struct InterfaceState {
    bool exists = false;
    bool up = false;
    std::string address;  // IPv4, empty without one
};

inline InterfaceState interfaceState(const std::string& name) {
    InterfaceState state;
    int sock = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (sock < 0) return state;
    ifreq ifr{};
    std::strncpy(ifr.ifr_name, name.c_str(), IFNAMSIZ - 1);
    if (::ioctl(sock, SIOCGIFFLAGS, &ifr) == 0) {
        state.exists = true;
        state.up = (ifr.ifr_flags & IFF_UP) != 0;
        if (::ioctl(sock, SIOCGIFADDR, &ifr) == 0) {
            char text[INET_ADDRSTRLEN] = {};
            ::inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(&ifr.ifr_addr)->sin_addr, text, sizeof text);
            state.address = text;
        }
    }
    ::close(sock);
    return state;
}

struct InterfaceCounters {
    std::uint64_t rxPackets = 0;
    std::uint64_t txPackets = 0;
};

// The kernel's packet counters of the interface in this namespace.
inline std::optional<InterfaceCounters> interfaceCounters(const std::string& name) {
    std::ifstream in("/proc/self/net/dev");
    std::string line;
    while (std::getline(in, line)) {
        const auto colon = line.find(':');
        if (colon == std::string::npos) continue;
        std::string label = line.substr(0, colon);
        label.erase(0, label.find_first_not_of(' '));
        if (label != name) continue;
        std::istringstream fields(line.substr(colon + 1));
        std::uint64_t v[10] = {};
        for (auto& value : v) fields >> value;
        return InterfaceCounters{v[1], v[9]};
    }
    return std::nullopt;
}

// Polls `condition` in real time until it holds or `limit` passes.
inline bool eventually(const std::function<bool()>& condition,
                       std::chrono::milliseconds limit = std::chrono::seconds(5)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// Sends `count` echo requests to `peer` (IPv4) over a raw socket and answers
// how many replies came back within five seconds each (a loaded machine
// can be slow to answer even on its own links).
inline int ping(const std::string& peer, int count) {
    int sock = ::socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP);
    if (sock < 0) return -1;
    timeval timeout{5, 0};
    ::setsockopt(sock, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    ::inet_pton(AF_INET, peer.c_str(), &to.sin_addr);
    int replies = 0;
    for (int i = 0; i < count; ++i) {
        unsigned char packet[16] = {8, 0, 0, 0, 0x12, 0x34, 0, static_cast<unsigned char>(i)};
        std::uint32_t sum = 0;
        for (size_t k = 0; k < sizeof packet; k += 2) sum += static_cast<std::uint32_t>(packet[k] << 8 | packet[k + 1]);
        while (sum >> 16) sum = (sum & 0xFFFF) + (sum >> 16);
        packet[2] = static_cast<unsigned char>((~sum >> 8) & 0xFF);
        packet[3] = static_cast<unsigned char>(~sum & 0xFF);
        if (::sendto(sock, packet, sizeof packet, 0, reinterpret_cast<sockaddr*>(&to), sizeof to) < 0) continue;
        unsigned char reply[256];
        for (;;) {
            ssize_t n = ::recv(sock, reply, sizeof reply, 0);
            if (n < 0) break;
            const size_t header = static_cast<size_t>(reply[0] & 0x0F) * 4;
            if (static_cast<size_t>(n) >= header + 8 && reply[header] == 0 && reply[header + 7] == i) {
                ++replies;
                break;
            }
        }
    }
    ::close(sock);
    return replies;
}

}  // namespace pn::testing
