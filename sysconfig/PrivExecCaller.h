#pragma once
// The process that started the helper tool, taken from the kernel and never
// from the request: the credentials of the request channel's other end
// (SO_PEERCRED: the process that made the socket pair), which must be the
// tool's parent and have the tool's real user id.

#include <cstdint>
#include <optional>
#include <string_view>

#include "sysconfig/PrivExecAuthority.h"

namespace sysconfig {

// The start time (field 22, clock ticks after boot) in the text of
// /proc/<pid>/stat; nullopt when the text is malformed. The command name in
// parentheses may itself hold blanks and parentheses.
std::optional<std::uint64_t> PrivExecParseStartTime(std::string_view stat);

// 0 and `caller` filled, or EPERM when the channel's other end is not the
// parent or runs as another user, ESRCH when the parent went away while it
// was read, or the errno of reading the credentials or the process's stat.
std::int32_t PrivExecIdentifyCaller(int channel, PrivExecCaller& caller);

}  // namespace sysconfig
