#include "data/udev/UdevRules.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <optional>

namespace udevrules {

namespace {

// sysfs spells identifiers as four lower-case hex digits.
std::optional<std::string> sysfsHex(const std::string& decimal) {
    if (decimal.empty() || decimal.size() > 5) return std::nullopt;
    unsigned value = 0;
    auto [end, error] = std::from_chars(decimal.data(), decimal.data() + decimal.size(), value);
    if (error != std::errc() || end != decimal.data() + decimal.size() || value > 0xffff) return std::nullopt;
    char hex[5];
    std::snprintf(hex, sizeof hex, "%04x", value);
    return std::string(hex);
}

}  // namespace

std::string rulesForTable(const plist::Dictionary& table) {
    std::string rules =
        "# Made from WWANDevices.plist when the application is built; do not edit.\n"
        "# The USB modems the application drives: a system modem manager leaves\n"
        "# their ports alone, and the user at the seat may open their serial ports.\n"
        "ACTION==\"remove\", GOTO=\"pultaro_modems_end\"\n"
        "SUBSYSTEM!=\"tty|net\", GOTO=\"pultaro_modems_end\"\n";
    for (const auto& [vendor, products] : table) {
        const auto vendorHex = sysfsHex(vendor);
        if (!vendorHex || *vendorHex == "0000" || !products.isDictionary()) continue;
        for (const auto& [product, description] : *products.asDictionary()) {
            const auto productHex = sysfsHex(product);
            if (!productHex) continue;
            rules += "SUBSYSTEMS==\"usb\", ATTRS{idVendor}==\"" + *vendorHex + "\", ";
            if (*productHex != "0000") rules += "ATTRS{idProduct}==\"" + *productHex + "\", ";
            rules += "GOTO=\"pultaro_modem\"\n";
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
