#pragma once
// The command line of tessup-switch: which USB device to switch (by bus and
// address, by vendor and product, or by both, which must then agree) and
// whether to only print the request. udev passes the numbers as sysfs spells
// them ("001", "1209"); people may write "1" and "0x1209".

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessup {

struct DeviceSelection {
    std::optional<std::uint8_t> bus;         // with address; 1 to 255
    std::optional<std::uint8_t> address;     // with bus; 1 to 127
    std::optional<std::uint16_t> vendorId;   // with productId
    std::optional<std::uint16_t> productId;  // with vendorId

    friend bool operator==(const DeviceSelection&, const DeviceSelection&) = default;
};

struct SwitchOptions {
    DeviceSelection device;
    bool dryRun = false;
    bool help = false;  // nothing else is looked at then
};

// The options, or the reason the command line is not usable.
struct SwitchArguments {
    std::optional<SwitchOptions> options;
    std::string error;
};

SwitchArguments parseSwitchArguments(const std::vector<std::string_view>& arguments);

// 1 to 4 hexadecimal digits, with or without "0x".
std::optional<std::uint16_t> parseUsbId(std::string_view text);
// 1 to 3 decimal digits (leading zeros allowed) between `lowest` and `highest`.
std::optional<unsigned> parseDecimalInRange(std::string_view text, unsigned lowest, unsigned highest);

// Whether the device at `bus`/`address` with these identifiers is selected.
bool selects(const DeviceSelection& selection, std::uint8_t bus, std::uint8_t address, std::uint16_t vendorId,
             std::uint16_t productId);

// Whether the selected device may be sent the request: a device the switcher
// lists, or any device whose ids the command line gives (whoever names the
// ids takes the choice); never an unlisted device found by its place alone.
bool maySwitch(const DeviceSelection& selection, std::uint16_t vendorId, std::uint16_t productId);

// "1209:7a0f", "bus 1 address 5", or both: "1209:7a0f at bus 1 address 5".
std::string describeSelection(const DeviceSelection& selection);

extern const char* const kSwitchUsage;

}  // namespace tessup
