#pragma once
// Effective user id changes of a setuid-root program, and descriptor
// closing. Each answers 0 or an errno value.

#include <cstdint>

namespace sysconfig {

// Effective user id 0 (possible while the saved user id is 0).
std::int32_t PrivExecSetPrivilegedEUID();
// Effective user id = real user id; the saved id keeps root for later.
std::int32_t PrivExecTemporarilySetNonPrivilegedEUID();
// Real, effective and saved user ids = real user id, checked afterwards.
std::int32_t PrivExecPermanentlySetNonPrivilegedEUID();
// No supplementary groups, and real, effective and saved group ids 0,
// checked afterwards: what a setuid-root program makes belongs to root's
// group, not to its caller's. Needs an effective user id of 0.
std::int32_t PrivExecSetRootGroups();

// Closes each descriptor in [first, limit), ignoring those not open.
void CloseOpenFileDescriptorsInRange(int first, int limit);

// Closes every open descriptor numbered `first` or more, whatever the soft
// descriptor limit says (whoever starts a setuid program sets it, and may
// have opened descriptors above it): those /proc/self/fd lists, or without
// /proc every number below the hard limit.
void CloseDescriptorsFrom(int first);

}  // namespace sysconfig
