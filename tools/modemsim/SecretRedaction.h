// Keeps PINs, PUKs and passwords out of the received-line log.
#pragma once

#include <string>
#include <string_view>

namespace modemsim {

// The line with the secret parameters of +CPIN, +CLCK, +CPWD, %IPDPCFG and $NWQMICONNECT
// replaced by "***" (quotes kept); everything else unchanged.
std::string redactSecrets(std::string_view line);

}  // namespace modemsim
