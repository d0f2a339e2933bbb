#pragma once
// A dial-up connection of the system, as its owner drives and reads it: start
// and stop, the status with a callback on each change, the link's counters
// and how long it has been up.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

#include "platform/plist/PropertyList.h"

namespace platform {

enum class NetConnectionStatus : int {
    Invalid = -1,
    Disconnected = 0,
    Connecting = 1,
    Connected = 2,
    Disconnecting = 3,
};

// The link's counters since its interface came up (64-bit: a long session
// overflows nothing).
struct NetConnectionStatistics {
    std::uint64_t bytesIn = 0;
    std::uint64_t bytesOut = 0;
    std::uint64_t packetsIn = 0;
    std::uint64_t packetsOut = 0;
    friend bool operator==(const NetConnectionStatistics&, const NetConnectionStatistics&) = default;
};

class NetConnection {
  public:
    using StatusCallback = std::function<void(NetConnectionStatus)>;

    virtual ~NetConnection() = default;

    virtual NetConnectionStatus status() const = 0;

    // Starts the connection with the service's own configuration; `userOptions`
    // may add to it where the backend knows the key (none are needed). True
    // when the attempt is under way: the status is then Connecting, and the
    // callback follows it to Connected, or to Disconnected when it fails.
    // False when nothing was started (already running, or the start itself
    // was refused); the status is then unchanged. A started connection
    // outlives its owner: destroying this object does not stop it.
    virtual bool start(const plist::Dictionary& userOptions) = 0;

    // Takes up the service's link that an earlier owner started and left
    // running (it was killed: a started connection outlives its owner). True
    // when the link was up and is now followed: the status reads Connected,
    // and the statistics and connect time count from now (what went before
    // was the earlier owner's to count). A link left not up is stopped, so
    // that the next start finds the service free. False, and nothing
    // changed, also for a connection already started or a backend that
    // can't tell.
    virtual bool adoptLeftRunning() { return false; }

    // Asks the connection to end. True when the stop was carried out (the
    // status reads Disconnecting until the link has gone, then
    // Disconnected), also when nothing was running; false when it failed,
    // and the link may still be up.
    virtual bool stop() = 0;

    // Why the last start was refused or the last stop failed: the answer of
    // the privileged side that runs the link (a helper's status), 0 when it
    // gave none or the backend has no such side.
    virtual std::int32_t lastFailureStatus() const { return 0; }

    // Called on the main thread after each change of status(), with the new
    // status. Replaces the callback set before; an empty one clears it.
    virtual void setStatusCallback(StatusCallback callback) = 0;

    // The link's counters while it is connected; none otherwise.
    virtual std::optional<NetConnectionStatistics> statistics() const = 0;

    // How long the link has been connected, on the monotonic clock; none
    // while it is not connected.
    virtual std::optional<std::chrono::steady_clock::duration> connectTime() const = 0;
};

}  // namespace platform
