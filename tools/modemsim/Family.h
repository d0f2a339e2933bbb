// A modem family: its identity and the vendor commands it answers besides the standard ones.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/modemsim/CommandTable.h"

namespace modemsim {

struct Identity {
    std::string manufacturer;
    std::string model;
    std::string revision;
    std::string imei;
};

// The USB vendor id of every simulated modem (an id set aside for test devices); each family
// has a product id of its own.
constexpr std::uint16_t kUsbVendorId = 0x1209;

// Where a family's answers to the standard commands depart from the common form.
struct AnswerQuirks {
    // Echo at power-up (E1); the script's "echo" overrides it.
    bool echo = true;
    // A blank line between the information text and the final result ("\r\n\r\nOK\r\n"), or
    // the result right on the next line ("\r\nOK\r\n").
    bool blankLineBeforeResult = true;
    // Location area and cell of the registration reports in quotes ("1A2B") or bare (1A2B).
    bool quotedLocation = true;
};

struct Family {
    std::string_view name;
    Identity identity;
    // USSD strings travel as packed GSM 7-bit hex; plain text requests are refused with ERROR.
    bool packedUssd = false;
    void (*addCommands)(CommandTable& table) = nullptr;
    std::uint16_t usbProductId = 0;
    // The product the modem shows when its data port is a network interface
    // (--tun), as a real modem does in its Ethernet composition; 0: the same.
    std::uint16_t networkUsbProductId = 0;
    AnswerQuirks quirks{};
};

const Family& genericFamily();
const Family& atiFamily();
const Family& mistralFamily();
const Family& vexoFamily();
const Family& vexoNdisFamily();
const Family& haldenFamily();
const Family& corventFamily();
const Family& averonFamily();

// Looked up by its profile name (case-insensitive); none for an unknown name.
const Family* findFamily(std::string_view name);
std::vector<std::string_view> familyNames();

}  // namespace modemsim
