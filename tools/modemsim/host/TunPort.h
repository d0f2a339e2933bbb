// The modem's network data port on the host: a TUN interface (layer 3, so no address resolution
// is needed) that the modem's data call brings up with an address and takes down again. The
// modem's side of the link counts what the kernel sends it and answers pings to any address, so
// traffic over it moves the interface's counters both ways. Needs CAP_NET_ADMIN.
#pragma once

#include <cstdint>
#include <string>

#include "tools/modemsim/Modem.h"

namespace modemsim {

class TunPort {
  public:
    // Makes the interface (down, no address); throws std::runtime_error when it can't.
    explicit TunPort(std::string name);
    // The interface goes away with its descriptor.
    ~TunPort();
    TunPort(const TunPort&) = delete;
    TunPort& operator=(const TunPort&) = delete;

    const std::string& name() const { return name_; }
    int descriptor() const { return fd_; }
    // Brings the interface up with the link's address and peer, or down without an address,
    // when that differs from what was applied last. Empty on success, else the reason.
    std::string apply(const DataLink& link);
    // Reads what the kernel sent and answers the pings among it; false once
    // the interface has been taken away (deleted by someone else).
    bool service();
    std::uint64_t packetsReceived() const { return received_; }

  private:
    std::string name_;
    int fd_ = -1;
    DataLink applied_;
    std::uint64_t received_ = 0;
};

// The echo reply to an IPv4 echo request (header checked, checksums recomputed); empty for
// anything else. Pure, for tests.
std::string echoReplyTo(const std::string& packet);

}  // namespace modemsim
