// A plain modem that answers the standard commands only.
#include "tools/modemsim/Family.h"

namespace modemsim {

const Family& genericFamily() {
    static const Family family{
        .name = "generic",
        .identity = {"Pultaro", "Simulated Modem", "SIM-1.0", "353270000000017"},
        .usbProductId = 0x7A00,
    };
    return family;
}

}  // namespace modemsim
