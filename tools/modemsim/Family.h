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

struct Family {
    std::string_view name;
    Identity identity;
    // USSD strings travel as packed GSM 7-bit hex; plain text requests are refused with ERROR.
    bool packedUssd = false;
    void (*addCommands)(CommandTable& table) = nullptr;
    std::uint16_t usbProductId = 0;
};

const Family& genericFamily();
const Family& atiFamily();
const Family& mistralFamily();
const Family& vexoFamily();
const Family& haldenFamily();
const Family& corventFamily();
const Family& averonFamily();

// Looked up by its profile name (case-insensitive); none for an unknown name.
const Family* findFamily(std::string_view name);
std::vector<std::string_view> familyNames();

}  // namespace modemsim
