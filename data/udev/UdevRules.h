#pragma once
// The udev rules for the modems of the device table: a system modem manager
// leaves their ports alone (ID_MM_DEVICE_IGNORE), and the user at the seat
// may open their serial ports (the "uaccess" tag).

#include <string>

#include "platform/plist/PropertyList.h"

namespace udevrules {

// The rules file for the table (vendor and product identifiers in decimal
// text, "0" for any). A product "0" would take every device of its vendor,
// phones included, so such a row takes only the serial ports on the
// interfaces its "ports" name (by "bInterfaceNumber"); its other ports have
// nothing that tells them from another device's, and are left out. A vendor
// "0" is left out, since it would take every USB serial port of the machine;
// keys that are no 16-bit decimal number are left out as well.
std::string rulesForTable(const plist::Dictionary& table);

}  // namespace udevrules
