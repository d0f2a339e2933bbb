// A plain modem that answers the standard commands only.
#include "tools/modemsim/Family.h"

namespace modemsim {

const Family& genericFamily() {
    static const Family family{
        "generic", {"Pultaro", "Simulated Modem", "SIM-1.0", "353270000000017"}, false, nullptr};
    return family;
}

}  // namespace modemsim
