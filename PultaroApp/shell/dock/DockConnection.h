#pragma once
// The dock's connection state: the one answer every part of the dock (the
// connect button, the status line and its tooltips, the progress display)
// draws from, computed once from the network source at each change.

namespace pn::dock {

enum class DockConnection { Idle, Connecting, Linked, Disconnecting };

// A link going down outranks an attempt (the modem's own status says so
// while a cancelled attempt winds down); a link up shows only when neither
// is under way.
constexpr DockConnection dockConnection(bool connecting, bool disconnecting, bool linked) {
    if (disconnecting) return DockConnection::Disconnecting;
    if (connecting) return DockConnection::Connecting;
    return linked ? DockConnection::Linked : DockConnection::Idle;
}

}  // namespace pn::dock
