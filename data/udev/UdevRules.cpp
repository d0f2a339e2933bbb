#include "data/udev/UdevRules.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <optional>
#include <vector>

namespace udevrules {

namespace {

// sysfs spells identifiers as lower-case hex digits: four for a vendor or
// product, two for an interface number.
std::optional<std::string> sysfsHex(const std::string& decimal, unsigned digits = 4) {
    if (decimal.empty() || decimal.size() > 5) return std::nullopt;
    unsigned value = 0;
    auto [end, error] = std::from_chars(decimal.data(), decimal.data() + decimal.size(), value);
    const unsigned highest = digits == 4 ? 0xffff : 0xff;
    if (error != std::errc() || end != decimal.data() + decimal.size() || value > highest) return std::nullopt;
    char hex[5];
    std::snprintf(hex, sizeof hex, "%0*x", static_cast<int>(digits), value);
    return std::string(hex);
}

// The interface numbers of the row's serial ports, in sysfs's spelling, once each.
std::vector<std::string> serialInterfaces(const plist::Value& row) {
    std::vector<std::string> numbers;
    const plist::Value* ports = row.find("ports");
    if (ports == nullptr || !ports->isArray()) return numbers;
    for (const plist::Value& port : *ports->asArray()) {
        const plist::Value* matchs = port.find("matchs");
        const plist::Value* ioClass = matchs != nullptr ? matchs->find("IOClass") : nullptr;
        const plist::Value* number = matchs != nullptr ? matchs->find("bInterfaceNumber") : nullptr;
        if (ioClass == nullptr || !ioClass->asString() || *ioClass->asString() != "IOSerialBSDClient" ||
            number == nullptr || !number->asString())
            continue;
        const auto hex = sysfsHex(*number->asString(), 2);
        if (hex && std::find(numbers.begin(), numbers.end(), *hex) == numbers.end()) numbers.push_back(*hex);
    }
    return numbers;
}

}  // namespace

std::string rulesForTable(const plist::Dictionary& table) {
    std::string rules =
        "# Made from WWANDevices.plist when the application is built; do not edit.\n"
        "# The USB modems the application drives: a system modem manager leaves\n"
        "# their ports alone, and the user at the seat may open their serial ports.\n"
        "ACTION==\"remove\", GOTO=\"pultaro_modems_end\"\n"
        "SUBSYSTEM!=\"tty|net\", GOTO=\"pultaro_modems_end\"\n"
        "SUBSYSTEMS==\"usb\", IMPORT{builtin}=\"usb_id\"\n";
    for (const auto& [vendor, products] : table) {
        const auto vendorHex = sysfsHex(vendor);
        if (!vendorHex || *vendorHex == "0000" || !products.isDictionary()) continue;
        for (const auto& [product, description] : *products.asDictionary()) {
            const auto productHex = sysfsHex(product);
            if (!productHex) continue;
            if (*productHex != "0000") {
                rules += "SUBSYSTEMS==\"usb\", ATTRS{idVendor}==\"" + *vendorHex + "\", ATTRS{idProduct}==\"" +
                         *productHex + "\", GOTO=\"pultaro_modem\"\n";
                continue;
            }
            // The vendor and the interface number belong to different parents,
            // which one ATTRS match can't span: usb_id puts both on the port.
            for (const std::string& number : serialInterfaces(description)) {
                rules += "SUBSYSTEM==\"tty\", ENV{ID_VENDOR_ID}==\"" + *vendorHex +
                         "\", ENV{ID_USB_INTERFACE_NUM}==\"" + number + "\", GOTO=\"pultaro_modem\"\n";
            }
        }
    }
    rules +=
        "GOTO=\"pultaro_modems_end\"\n"
        "LABEL=\"pultaro_modem\"\n"
        "ENV{ID_MM_DEVICE_IGNORE}=\"1\"\n"
        "SUBSYSTEM==\"tty\", TAG+=\"uaccess\"\n"
        "LABEL=\"pultaro_modems_end\"\n";
    return rules;
}

}  // namespace udevrules
