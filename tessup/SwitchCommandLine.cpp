/*
 * Parses the arguments into options, decides which devices those options take, and words a
 * selection for messages. The parser first collects the raw values, then checks that they come in
 * pairs, and only then converts them to numbers. The functions that take a selection rely on that
 * pairing: they test bus or vendorId and read address or productId unchecked.
 */
#include "tessup/SwitchCommandLine.h"

#include <cstdio>

#include "tessup/ListedModems.h"

namespace tessup {

namespace {

bool isHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Call it only after isHexDigit has accepted the character: anything that is not a digit or a to f
// is treated as an upper-case letter.
unsigned hexValue(char c) {
    if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
    if (c >= 'a' && c <= 'f') return static_cast<unsigned>(c - 'a' + 10);
    return static_cast<unsigned>(c - 'A' + 10);
}

std::string quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

}  // namespace

const char* const kSwitchUsage =
    "usage: tessup-switch [--dry-run] (--bus N --address N | --vid HEX --pid HEX | both)\n"
    "Sends the USB device the vendor control request that switches it into its modem mode.\n"
    "  --bus N, --address N  the device's bus (1-255) and address (1-127), in decimal\n"
    "  --vid HEX, --pid HEX  its vendor and product identifiers, 1 to 4 hexadecimal digits\n"
    "                        (\"0x\" allowed); with --bus and --address they must match that device\n"
    "  --dry-run             print the setup packet instead of sending it\n"
    "  --help                print this text\n"
    "A device found by its place alone is switched only when it is one the switcher lists.\n"
    "Exit status: 0 the request was sent (its result is logged), 1 no such device, not\n"
    "listed, or not sent, 2 a command line it cannot use.\n";

std::optional<std::uint16_t> parseUsbId(std::string_view text) {
    // The size test leaves a bare "0x" whole, so it fails below on the x instead of becoming an
    // empty number.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) text.remove_prefix(2);
    // Four digits reach at most 0xffff, so the cast at the end loses nothing.
    if (text.empty() || text.size() > 4) return std::nullopt;
    unsigned value = 0;
    for (char c : text) {
        if (!isHexDigit(c)) return std::nullopt;
        value = value * 16 + hexValue(c);
    }
    return static_cast<std::uint16_t>(value);
}

std::optional<unsigned> parseDecimalInRange(std::string_view text, unsigned lowest, unsigned highest) {
    // Three digits reach at most 999, so the sum can't overflow; "001" gives 1, while "0001" is
    // refused for its length.
    if (text.empty() || text.size() > 3) return std::nullopt;
    unsigned value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    if (value < lowest || value > highest) return std::nullopt;
    return value;
}

SwitchArguments parseSwitchArguments(const std::vector<std::string_view>& arguments) {
    SwitchOptions options;
    std::optional<std::string_view> bus, address, vendor, product;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        // Help ends the parsing at once, so later arguments are not checked, but a mistake before
        // it is still reported.
        if (argument == "--help" || argument == "-h") {
            options.help = true;
            return {options, {}};
        }
        if (argument == "--dry-run") {
            options.dryRun = true;
            continue;
        }
        // Pointing at the variable to fill lets the four options share the checks for repeats and
        // missing values.
        std::optional<std::string_view>* slot = argument == "--bus"       ? &bus
                                                : argument == "--address" ? &address
                                                : argument == "--vid"     ? &vendor
                                                : argument == "--pid"     ? &product
                                                                          : nullptr;
        if (!slot) return {std::nullopt, "unknown argument " + quoted(argument)};
        if (*slot) return {std::nullopt, std::string(argument) + " is given twice"};
        // This keeps the step to the next argument in bounds. The value is taken as it stands,
        // even if it looks like an option: "--bus --dry-run --address 5" fails later because
        // "--dry-run" is no bus number.
        if (i + 1 == arguments.size()) return {std::nullopt, std::string(argument) + " needs a value"};
        *slot = arguments[++i];
    }

    if (bus.has_value() != address.has_value()) return {std::nullopt, "--bus and --address go together"};
    if (vendor.has_value() != product.has_value()) return {std::nullopt, "--vid and --pid go together"};
    if (!bus && !vendor)
        return {std::nullopt, "no device given: use --bus and --address, or --vid and --pid"};
    // The ranges are checked before the casts, and both upper limits fit in eight bits.
    if (bus) {
        const auto busNumber = parseDecimalInRange(*bus, 1, 255);
        if (!busNumber) return {std::nullopt, "--bus " + quoted(*bus) + " is not a bus number from 1 to 255"};
        const auto addressNumber = parseDecimalInRange(*address, 1, 127);
        if (!addressNumber)
            return {std::nullopt, "--address " + quoted(*address) + " is not a device address from 1 to 127"};
        options.device.bus = static_cast<std::uint8_t>(*busNumber);
        options.device.address = static_cast<std::uint8_t>(*addressNumber);
    }
    if (vendor) {
        options.device.vendorId = parseUsbId(*vendor);
        if (!options.device.vendorId)
            return {std::nullopt,
                    "--vid " + quoted(*vendor) + " is not a hexadecimal identifier of 1 to 4 digits"};
        options.device.productId = parseUsbId(*product);
        if (!options.device.productId)
            return {std::nullopt,
                    "--pid " + quoted(*product) + " is not a hexadecimal identifier of 1 to 4 digits"};
    }
    return {options, {}};
}

bool selects(const DeviceSelection& selection, std::uint8_t bus, std::uint8_t address, std::uint16_t vendorId,
             std::uint16_t productId) {
    // Each pair that is given must match in full, so with both pairs a device at the right place
    // but with other identifiers is refused.
    if (selection.bus && (*selection.bus != bus || *selection.address != address)) return false;
    if (selection.vendorId && (*selection.vendorId != vendorId || *selection.productId != productId))
        return false;
    // A selection with neither pair passes both tests above, and this makes it take no device
    // instead of every device.
    return selection.bus.has_value() || selection.vendorId.has_value();
}

// The identifiers are not compared with the selection here; selects has to have done that first.
bool maySwitch(const DeviceSelection& selection, std::uint16_t vendorId, std::uint16_t productId) {
    return selection.vendorId.has_value() || isListedModem(vendorId, productId);
}

std::string describeSelection(const DeviceSelection& selection) {
    // The longest texts fit: "ffff:ffff" takes 10 bytes with its terminator and "bus 255 address
    // 255" takes 20. Both start empty, so an empty selection gives an empty string.
    char ids[16] = "";
    char place[40] = "";
    if (selection.vendorId)
        std::snprintf(ids, sizeof ids, "%04x:%04x", unsigned{*selection.vendorId},
                      unsigned{*selection.productId});
    if (selection.bus)
        std::snprintf(place, sizeof place, "bus %u address %u", unsigned{*selection.bus},
                      unsigned{*selection.address});
    if (selection.vendorId && selection.bus) return std::string(ids) + " at " + place;
    return selection.vendorId ? ids : place;
}

}  // namespace tessup
