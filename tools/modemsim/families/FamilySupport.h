// Helpers for the vendor command tables.
#pragma once

#include <charconv>
#include <optional>
#include <string>

#include "tools/modemsim/Modem.h"
#include "tools/modemsim/commands/CommandSupport.h"

namespace modemsim {

// The technology in use, when the modem is registered.
inline std::optional<Tech> servingTech(Modem& modem) {
    if (!modem.registered()) return std::nullopt;
    return modem.network().currentTech();
}

inline void setPreference(Modem& modem, RatPreference preference) {
    if (modem.network().preference == preference) return;
    modem.network().preference = preference;
    modem.restartRegistration();
}

inline std::string vendorValue(Modem& modem, const std::string& key, const std::string& fallback) {
    auto it = modem.vendor().find(key);
    return it != modem.vendor().end() ? it->second : fallback;
}

// A vendor value as a number; the fallback when it is absent or not a number.
// The data call brings the modem's network data port up with the address it hands out (vendor
// keys "link.address" and "link.peer" change the defaults), or takes it down.
inline void setDataLink(Modem& modem, bool up) {
    DataLink& link = modem.packet().link;
    link.up = up;
    link.address = up ? vendorValue(modem, "link.address", "10.64.64.2") : "";
    link.peer = up ? vendorValue(modem, "link.peer", "10.64.64.1") : "";
}

inline long vendorNumber(Modem& modem, const std::string& key, long fallback) {
    std::string text = vendorValue(modem, key, "");
    long value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && !text.empty() ? value : fallback;
}

// The service domain as most vendor commands number it: 0 circuit only, 1 packet
// only, 2 both.
inline int domainCode(ServiceDomain domain) {
    return domain == ServiceDomain::CsOnly ? 0 : domain == ServiceDomain::PsOnly ? 1 : 2;
}

inline ServiceDomain domainOfCode(long code) {
    return code == 0 ? ServiceDomain::CsOnly : code == 1 ? ServiceDomain::PsOnly : ServiceDomain::Both;
}

// Set commands take their parameters here; other forms are refused.
inline std::optional<AtParams> setParams(const AtCommand& command) {
    if (command.form != AtCommand::Form::Set) return std::nullopt;
    return paramsOf(command);
}

}  // namespace modemsim
