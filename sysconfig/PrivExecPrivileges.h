#pragma once
// User and group id changes of a setuid-root program, and descriptor
// closing. Each answers 0 or an errno value.

#include <cstdint>

namespace sysconfig {

// Effective user and group ids 0 (possible while the saved user id is 0):
// what the program makes then is root's and root's group's.
std::int32_t PrivExecSetPrivilegedEUID();
// Effective user and group ids = real ones, the caller's; the saved user id
// keeps root for later.
std::int32_t PrivExecTemporarilySetNonPrivilegedEUID();
// Real, effective and saved user and group ids = real ones, checked
// afterwards.
std::int32_t PrivExecPermanentlySetNonPrivilegedEUID();
// No supplementary groups, checked afterwards: the caller's would reach what
// the caller's own group may not, whoever the program acts for. Needs an
// effective user id of 0.
std::int32_t PrivExecDropSupplementaryGroups();

// Closes each descriptor in [first, limit), ignoring those not open.
void CloseOpenFileDescriptorsInRange(int first, int limit);

// Closes every open descriptor numbered `first` or more, whatever the soft
// descriptor limit says (whoever starts a setuid program sets it, and may
// have opened descriptors above it): those /proc/self/fd lists, or without
// /proc every number below the hard limit.
void CloseDescriptorsFrom(int first);

}  // namespace sysconfig
