#include "PultaroApp/modem/answers/AccessTechnology.h"

namespace pn {

int decodeAccessTechnology(int accessTechnology) {
    switch (accessTechnology) {
        case 0:  // GSM
        case 1:  // GSM compact
            return kTechnologyGPRS;
        case 2:  // UTRAN
            return kTechnologyUMTS;
        case 3:  // GSM with EGPRS
            return kTechnologyEDGE;
        case 4:  // UTRAN with HSDPA
            return kTechnologyHSDPA;
        case 5:  // UTRAN with HSUPA
            return kTechnologyHSUPA;
        case 6:  // UTRAN with HSDPA and HSUPA
            return kTechnologyHSPA;
        case 7:  // E-UTRAN
            return kTechnologyLTE;
        default:
            return kTechnologyUnknown;
    }
}

}  // namespace pn
