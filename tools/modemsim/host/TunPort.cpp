/*
 * Drives a TUN interface from the modem's data call and plays the far end of the link. apply()
 * turns a changed DataLink into interface requests, each sent through a short-lived socket, while
 * service() drains the packets the kernel routed to the interface and writes echo replies back to
 * the same descriptor. The interface lives as long as that descriptor. The helpers return an empty
 * string for success or a reason, and the constructor throws.
 */
#include "tools/modemsim/host/TunPort.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <linux/if.h>
#include <linux/if_tun.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace modemsim {

namespace {

constexpr size_t kIpHeaderMin = 20;
constexpr size_t kIcmpHeader = 8;
constexpr unsigned char kIcmpProtocol = 1;
constexpr unsigned char kEchoRequest = 8;
constexpr unsigned char kEchoReply = 0;

// The Internet checksum: the ones' complement of the ones' complement sum of big-endian 16-bit
// words. An odd last byte counts as the high half of a word. Carries are folded back in, so words
// FFFF and 0002 add up to 10001, fold to 0002 and give FFFD.
std::uint16_t checksum(const unsigned char* data, size_t length) {
    std::uint32_t sum = 0;
    for (size_t i = 0; i + 1 < length; i += 2) sum += static_cast<std::uint32_t>(data[i] << 8 | data[i + 1]);
    if (length % 2) sum += static_cast<std::uint32_t>(data[length - 1] << 8);
    while (sum >> 16) sum = (sum & 0xFFFF) + (sum >> 16);
    return static_cast<std::uint16_t>(~sum);
}

void putChecksum(unsigned char* at, std::uint16_t value) {
    at[0] = static_cast<unsigned char>(value >> 8);
    at[1] = static_cast<unsigned char>(value & 0xFF);
}

// One ioctl on the interface through a throwaway socket; empty or the reason.
std::string interfaceRequest(unsigned long request, ifreq& ifr, const char* what) {
    int sock = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (sock < 0) return std::string("socket: ") + std::strerror(errno);
    int result = ::ioctl(sock, request, &ifr);
    // Saved because close may overwrite errno before the message is made.
    int error = errno;
    ::close(sock);
    return result == 0 ? std::string() : std::string(what) + ": " + std::strerror(error);
}

std::string setAddress(const std::string& name, unsigned long request, const std::string& address,
                       const char* what) {
    ifreq ifr{};
    // The structure starts zeroed and at most IFNAMSIZ - 1 bytes are copied, so the name stays
    // null-terminated.
    std::strncpy(ifr.ifr_name, name.c_str(), IFNAMSIZ - 1);
    auto* in = reinterpret_cast<sockaddr_in*>(&ifr.ifr_addr);
    in->sin_family = AF_INET;
    if (::inet_pton(AF_INET, address.c_str(), &in->sin_addr) != 1) return std::string(what) + ": bad address";
    return interfaceRequest(request, ifr, what);
}

std::string setUp(const std::string& name, bool up) {
    ifreq ifr{};
    std::strncpy(ifr.ifr_name, name.c_str(), IFNAMSIZ - 1);
    // The current flags are read first so that only IFF_UP changes and the others are written back
    // as they were.
    if (std::string error = interfaceRequest(SIOCGIFFLAGS, ifr, "flags"); !error.empty()) return error;
    ifr.ifr_flags = static_cast<short>(up ? (ifr.ifr_flags | IFF_UP) : (ifr.ifr_flags & ~IFF_UP));
    return interfaceRequest(SIOCSIFFLAGS, ifr, "set flags");
}

std::string netmaskOf(int prefixLength) {
    // A prefix length of 30 shifts all ones left by 2, giving 255.255.255.252. Zero is handled
    // apart because shifting a 32-bit value by 32 is undefined; lengths above 32 count as 32.
    std::uint32_t mask = prefixLength <= 0 ? 0 : ~std::uint32_t{0} << (32 - std::min(prefixLength, 32));
    in_addr in{htonl(mask)};
    char text[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &in, text, sizeof text);
    return text;
}

}  // namespace

std::string echoReplyTo(const std::string& packet) {
    if (packet.size() < kIpHeaderMin) return {};
    auto* bytes = reinterpret_cast<const unsigned char*>(packet.data());
    // The low four bits count 32-bit words: a first byte of 0x45 means version 4 and 5 * 4 = 20
    // bytes of header. Options make it longer, so the ICMP part is found through this length.
    const size_t headerLength = static_cast<size_t>(bytes[0] & 0x0F) * 4;
    const size_t totalLength = static_cast<size_t>(bytes[2] << 8 | bytes[3]);
    // The length tests come before the read at headerLength, which keeps that index inside the
    // packet.
    if ((bytes[0] >> 4) != 4 || headerLength < kIpHeaderMin || totalLength > packet.size() ||
        totalLength < headerLength + kIcmpHeader || bytes[9] != kIcmpProtocol || bytes[headerLength] != kEchoRequest)
        return {};
    // Bytes after the IP total length are padding and are left out of the reply and its checksum.
    std::string reply = packet.substr(0, totalLength);
    auto* out = reinterpret_cast<unsigned char*>(reply.data());
    // Swaps source (bytes 12 to 15) with destination (16 to 19), so the reply comes from whatever
    // address was pinged.
    for (size_t i = 0; i < 4; ++i) std::swap(out[12 + i], out[16 + i]);
    out[8] = 64;  // time to live
    // The checksum field is part of the summed bytes and must be zero while the sum is made. The
    // same holds for the ICMP checksum below, which covers the payload too.
    putChecksum(out + 10, 0);
    putChecksum(out + 10, checksum(out, headerLength));
    unsigned char* icmp = out + headerLength;
    icmp[0] = kEchoReply;
    putChecksum(icmp + 2, 0);
    putChecksum(icmp + 2, checksum(icmp, totalLength - headerLength));
    return reply;
}

TunPort::TunPort(std::string name) : name_(std::move(name)) {
    // IFNAMSIZ includes the terminating null, so a longer name would be cut short by the copy
    // below.
    if (name_.empty() || name_.size() >= IFNAMSIZ) throw std::runtime_error("bad interface name " + name_);
    fd_ = ::open("/dev/net/tun", O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) throw std::runtime_error(std::string("can't open /dev/net/tun: ") + std::strerror(errno));
    ifreq ifr{};
    // Without IFF_NO_PI each packet would carry a four-byte prefix, and echoReplyTo() expects the
    // IP header at byte 0.
    ifr.ifr_flags = IFF_TUN | IFF_NO_PI;
    std::strncpy(ifr.ifr_name, name_.c_str(), IFNAMSIZ - 1);
    if (::ioctl(fd_, TUNSETIFF, &ifr) != 0) {
        // A throwing constructor doesn't run the destructor, so the descriptor is closed here.
        int error = errno;
        ::close(fd_);
        throw std::runtime_error("can't make interface " + name_ + ": " + std::strerror(error));
    }
}

TunPort::~TunPort() {
    if (fd_ >= 0) ::close(fd_);
}

std::string TunPort::apply(const DataLink& link) {
    if (link.up == applied_.up && link.address == applied_.address && link.peer == applied_.peer) return {};
    applied_ = link;
    if (!link.up) {
        // The address is cleared even when taking the interface down failed; the first reason is
        // the one reported.
        std::string error = setUp(name_, false);
        std::string cleared = setAddress(name_, SIOCSIFADDR, "0.0.0.0", "clear address");
        return error.empty() ? cleared : error;
    }
    // The whole list is evaluated, left to right, before the loop starts, so all four requests are
    // made and the loop only picks the first reason. The address goes first because mask and peer
    // are attached to it.
    for (std::string error : {setAddress(name_, SIOCSIFADDR, link.address, "address"),
                              setAddress(name_, SIOCSIFNETMASK, netmaskOf(link.prefixLength), "netmask"),
                              setAddress(name_, SIOCSIFDSTADDR, link.peer, "peer"), setUp(name_, true)})
        if (!error.empty()) return error;
    return {};
}

bool TunPort::service() {
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd_, buffer, sizeof buffer);
        // The descriptor doesn't block, so EAGAIN means the queue is empty. After an interrupted
        // read, the remaining packets wait for the next call.
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) return true;
        if (n <= 0) return false;
        ++received_;
        std::string reply = echoReplyTo(std::string(buffer, static_cast<size_t>(n)));
        // A reply that can't be written is dropped, as a network may drop any packet.
        if (!reply.empty()) (void)!::write(fd_, reply.data(), reply.size());
    }
}

}  // namespace modemsim
