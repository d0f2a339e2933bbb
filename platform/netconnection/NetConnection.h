#pragma once
// A dial-up connection of the system: what its owner reads of it. The
// connection itself (start, stop, statistics) is added by its backend.

namespace platform {

enum class NetConnectionStatus : int {
    Invalid = -1,
    Disconnected = 0,
    Connecting = 1,
    Connected = 2,
    Disconnecting = 3,
};

class NetConnection {
  public:
    virtual ~NetConnection() = default;
    virtual NetConnectionStatus status() const = 0;
};

}  // namespace platform
