#pragma once
// What the root-only dial-up tests share: this process in a network
// namespace of its own with its loopback up, and the test copy of the helper
// tool (its system root, device folder and daemon link lie in the build tree)
// emptied, held and given the PPP daemon's stand-in as its daemon. The
// copy's root is shared with the tool's own suites, so a bed holds its lock
// while it lives.

#include <sys/types.h>

#include <cstddef>
#include <string>

namespace pn::testing {

class DialupTestBed {
  public:
    // Where the test copy of the helper tool and its files live.
    static const std::string& tool();
    static const std::string& root();
    static const std::string& deviceFolder();
    static const std::string& standIn();
    // The copy's resolver file, which its link hooks merge a link's DNS
    // servers into (the copy's bus has no resolver daemon).
    static const std::string& resolverFile();

    // Why these tests cannot run here (they need root), empty when they can.
    static std::string unavailable();

    DialupTestBed() = default;
    DialupTestBed(const DialupTestBed&) = delete;
    DialupTestBed& operator=(const DialupTestBed&) = delete;
    ~DialupTestBed();

    // Enters the namespace, takes the lock, empties the root and makes the
    // stand-in the daemon: empty when done, else what failed.
    std::string prepare();
    // The program the helper starts as the PPP daemon: empty when done,
    // else what failed.
    std::string useDaemon(const std::string& program);
    // Links `target` as `name` in the helper's device folder.
    void linkDevice(const std::string& name, const std::string& target);
    // Links every port a simulated modem's device folder links (its ports
    // as the helper dials them).
    void linkDevicesOf(const std::string& modemFolder);
    // The network preferences with the modem's PPP service "9" on `port`,
    // and its daemon's files rendered by the helper: empty when done, else
    // what failed.
    std::string renderDialupService(const std::string& port);
    // What the daemon wrote to its log, and its pid (-1 without one).
    std::string daemonLog() const;
    pid_t daemonPid(const std::string& service = "9") const;

  private:
    int lock_ = -1;
};

// The local and peer address of the first link the stand-in brings up.
inline constexpr const char* kLinkLocalAddress = "10.64.0.1";
inline constexpr const char* kLinkPeerAddress = "10.64.0.2";

// Sends `count` datagrams of `size` bytes from the link's local address to
// its peer, which the stand-in returns, and waits for each echo (5 s at
// most); the number of echoes.
int echoThroughTheLink(int count, std::size_t size);

}  // namespace pn::testing
