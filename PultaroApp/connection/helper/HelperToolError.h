#pragma once
// What the user is shown when a run in the helper tool fails.

#include <cstdint>
#include <optional>

#include "PultaroApp/foundation/errors/Error.h"

namespace pn {

// The error for runInHelperTool's answer, in "PNPultaroErrorDomain" with the
// answer as its code and the texts of the zone's strings table: the user's
// account not allowed to change the network (-60005), the network
// configuration locked by another program (the store's busy status), the
// tool stopped for taking too long (ETIMEDOUT), each reason the installed
// tool could neither run nor be repaired (HelperToolRun.h), and a general
// text for any other failure. None for success, and none when the user
// dismissed the authority's password dialog for the change itself: that was
// the user's own choice (a dismissed repair is told: it is why nothing can
// change).
std::optional<Error> helperToolError(std::int32_t status);

}  // namespace pn
