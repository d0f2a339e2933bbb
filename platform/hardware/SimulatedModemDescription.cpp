/*
 * Checks a simulated modem's property list and turns it into a plain structure. It is all or
 * nothing: one bad port or required field rejects the whole document, so callers don't meet a
 * half-filled modem.
 */
#include "platform/hardware/SimulatedModemDescription.h"

#include <algorithm>
#include <cctype>

namespace platform {

namespace {

// A missing key, a value that isn't an integer and one outside 0 to `max` all give nothing. With a
// `max` of 0xffff, 65535 passes and 65536 does not.
std::optional<std::int64_t> integerIn(const plist::Value& dict, const char* key, std::int64_t max) {
    const plist::Value* value = dict.find(key);
    if (value == nullptr) return std::nullopt;
    auto number = value->asInteger();
    if (!number || *number < 0 || *number > max) return std::nullopt;
    return number;
}

bool isSerial(const std::string& s) {
    return !s.empty() && s.size() <= 64 && std::all_of(s.begin(), s.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    });
}

// The name is later appended to the device directory. A '/' or ".." would lead out of it, and a
// zero byte would cut the path short in system calls.
bool isPlainFileName(const std::string& s) {
    return !s.empty() && s.size() <= 255 && s != "." && s != ".." && s.find('/') == std::string::npos &&
           s.find('\0') == std::string::npos;
}

// Linux allows 15 characters and a terminating zero in an interface name. The cast is needed
// because std::isalnum is undefined for negative char values.
bool isInterfaceName(const std::string& s) {
    return !s.empty() && s.size() < 16 && s != "." && s != ".." && std::all_of(s.begin(), s.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.';
    });
}

}  // namespace

std::optional<SimulatedModem> parseSimulatedModem(const plist::Value& document) {
    if (!document.isDictionary()) return std::nullopt;
    SimulatedModem modem;
    auto vendor = integerIn(document, "idVendor", 0xffff);
    auto product = integerIn(document, "idProduct", 0xffff);
    const plist::Value* serial = document.find("serial");
    const plist::Value* ports = document.find("ports");
    // The order matters: each pointer is tested for null, then for its type, before the value is
    // dereferenced.
    if (!vendor || !product || serial == nullptr || !serial->isString() || !isSerial(*serial->asString()) ||
        ports == nullptr || !ports->isArray() || ports->asArray()->size() > kSimulatedModemMaxPorts)
        return std::nullopt;
    modem.vendorID = *vendor;
    modem.productID = *product;
    modem.serial = *serial->asString();
    // A family of the wrong type is ignored and stays empty, while a bad "network" below rejects
    // the document.
    if (const plist::Value* family = document.find("family"); family != nullptr && family->isString())
        modem.family = *family->asString();
    if (const plist::Value* network = document.find("network"); network != nullptr) {
        if (!network->isString() || !isInterfaceName(*network->asString())) return std::nullopt;
        modem.network = *network->asString();
    }
    for (const plist::Value& entry : *ports->asArray()) {
        const plist::Value* name = entry.find("name");
        auto interface = integerIn(entry, "interface", 255);
        if (name == nullptr || !name->isString() || !isPlainFileName(*name->asString()) || !interface)
            return std::nullopt;
        SimulatedPort port{*name->asString(), *interface};
        // Either match is enough: after port "a" on interface 0, both "a" on 2 and "b" on 0 are
        // refused. The registry builds object paths from these two values, so they must be unique.
        const bool repeated = std::any_of(modem.ports.begin(), modem.ports.end(), [&](const SimulatedPort& p) {
            return p.name == port.name || p.interface == port.interface;
        });
        if (repeated) return std::nullopt;
        modem.ports.push_back(std::move(port));
    }
    return modem;
}

}  // namespace platform
