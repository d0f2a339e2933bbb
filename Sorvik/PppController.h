#pragma once
// The PPP controller as the RAS type drives it: options, connect, disconnect
// and the 36-byte status of one service. Two backends: the controller's
// socket (its message protocol, PppControllerClient.h), and on Linux, where
// no such controller runs, the helper's PPP daemon (HelperPppLink.h).

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace sorvik {

// The status reply: word 0 the link status (0 idle, 1, 2, 4, 7 on the way,
// 8 running, 9 and 10 ending); while running, word 3 (byte 12) the bytes
// received and word 6 (byte 24) the bytes sent.
using PppStatusWords = std::array<std::uint32_t, 9>;

class PppController {
  public:
    virtual ~PppController() = default;
    // 0, or the errno of reaching the controller.
    virtual int open() = 0;
    virtual void close() = 0;
    virtual int setOption(const std::string& serviceID, std::uint32_t option, const void* value,
                          std::uint32_t length) = 0;
    virtual int connect(const std::string& serviceID) = 0;
    virtual int disconnect(const std::string& serviceID) = 0;
    virtual int status(const std::string& serviceID, PppStatusWords& words) = 0;
};

std::unique_ptr<PppController> makeSocketPppController();
std::unique_ptr<PppController> makeHelperPppController();
// The socket's when $SORVIK_PPP_CONTROLLER names one or the system's socket
// exists; the helper's otherwise.
std::unique_ptr<PppController> makePppController();

}  // namespace sorvik
