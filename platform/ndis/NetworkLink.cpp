/*
 * Reads and sets a network interface by name through ioctl requests on a short-lived IPv4 datagram
 * socket, which carries no traffic. Each request goes out in an ifreq that the kernel fills in
 * place. A socket that could not be opened simply makes every request fail, so callers check only
 * the request's result.
 */
#include "platform/ndis/NetworkLink.h"

#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

namespace ndis {

namespace {

class Socket {
  public:
    Socket() : fd_(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)) {}
    ~Socket() {
        if (fd_ >= 0) ::close(fd_);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    bool request(unsigned long what, ifreq& ifr) const { return fd_ >= 0 && ::ioctl(fd_, what, &ifr) == 0; }

  private:
    int fd_;
};

ifreq requestFor(const std::string& name) {
    ifreq ifr{};
    // Copies at most 15 characters; the zeroed record supplies the ending zero byte.
    std::strncpy(ifr.ifr_name, name.c_str(), IFNAMSIZ - 1);
    return ifr;
}

bool setAddress(const Socket& socket, const std::string& name, unsigned long what, const std::string& address) {
    ifreq ifr = requestFor(name);
    auto* in = reinterpret_cast<sockaddr_in*>(&ifr.ifr_addr);
    in->sin_family = AF_INET;
    return ::inet_pton(AF_INET, address.c_str(), &in->sin_addr) == 1 && socket.request(what, ifr);
}

}  // namespace

LinkState readLink(const std::string& name) {
    LinkState state;
    // A name of 16 or more characters would be cut short and could match another interface.
    if (name.empty() || name.size() >= IFNAMSIZ) return state;
    Socket socket;
    ifreq ifr = requestFor(name);
    if (!socket.request(SIOCGIFFLAGS, ifr)) return state;
    state.exists = true;
    state.up = (ifr.ifr_flags & IFF_UP) && (ifr.ifr_flags & IFF_RUNNING);
    // Starts from a fresh record, because the flags and the address share one union in ifreq.
    ifr = requestFor(name);
    if (socket.request(SIOCGIFADDR, ifr)) {
        char text[INET_ADDRSTRLEN] = {};
        ::inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(&ifr.ifr_addr)->sin_addr, text, sizeof text);
        state.address = text;
    }
    return state;
}

bool bringUpWithAddress(const std::string& name, const std::string& address) {
    if (name.empty() || name.size() >= IFNAMSIZ) return false;
    Socket socket;
    if (!setAddress(socket, name, SIOCSIFADDR, address)) return false;
    ifreq ifr = requestFor(name);
    if (!socket.request(SIOCGIFFLAGS, ifr)) return false;
    // Adds IFF_UP to the flags just read, since the request writes the whole set and would
    // otherwise clear the others.
    ifr.ifr_flags = static_cast<short>(ifr.ifr_flags | IFF_UP);
    return socket.request(SIOCSIFFLAGS, ifr);
}

}  // namespace ndis
