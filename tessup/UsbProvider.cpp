/*
 * Supplies the wording for request results in log messages; a value outside the enumeration gives
 * "unknown".
 */
#include "tessup/UsbProvider.h"

namespace tessup {

const char* usbRequestResultName(UsbRequestResult result) {
    switch (result) {
        case UsbRequestResult::completed:
            return "completed";
        case UsbRequestResult::failed:
            return "failed";
        case UsbRequestResult::timedOut:
            return "timed out";
    }
    return "unknown";
}

}  // namespace tessup
