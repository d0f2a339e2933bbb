#pragma once
// Who may have the helper tool change the network configuration: the
// system's authority decides for the process that started the tool. A
// caller whose real user id is 0 is always allowed and nobody is asked, so
// that the tool works where no authority runs (containers, scripts run as
// root).

#include <sys/types.h>

#include <cstdint>

namespace sysconfig {

// The authority's action for a change of the network configuration (its
// policy lies in data/polkit/).
inline constexpr const char* kPrivExecChangeNetworkAction = "com.pultaro.norvane.change-network";

// The process asking, identified so that a recycled process id can't pass
// for it: its start time in clock ticks after boot (/proc/<pid>/stat) and
// its user id.
struct PrivExecCaller {
    pid_t pid = 0;
    std::uint64_t startTime = 0;
    uid_t uid = 0;
    friend bool operator==(const PrivExecCaller&, const PrivExecCaller&) = default;
};

enum class PrivExecVerdict {
    Authorized,
    Denied,       // not allowed, or allowed only with a password nobody could be asked for
    Dismissed,    // the user dismissed the authority's password dialog
    Unavailable,  // the authority could not be asked
};

class PrivExecAuthority {
  public:
    virtual ~PrivExecAuthority() = default;
    // May block while the authority asks the user for a password.
    virtual PrivExecVerdict check(const PrivExecCaller& caller) = 0;
};

// The decision for the tool whose request channel is `channel`: 0 for a real
// user id of 0 without asking; otherwise the caller is identified
// (PrivExecCaller.h) and `authority` asked. kPrivExecAuthorizationCanceled
// when the user dismissed the dialog, kPrivExecAuthorizationDenied for every
// other refusal, an unidentified caller, or an authority that can't be
// asked. The reason of a refusal goes to standard error.
std::int32_t PrivExecAuthorizeCaller(int channel, PrivExecAuthority& authority);

}  // namespace sysconfig
