/*
 * Turns the directory named by an environment variable into what a dial needs. The checks run in
 * order (directory, description, family and network, control port); the first that fails puts its
 * reason in why and ends the search, while success leaves why untouched. Nothing is kept between
 * calls, so each one reads the description again.
 */
#include "platform/ndis/ModemLocation.h"

#include <cstdlib>

#include "platform/hardware/SimulatedModemDescription.h"
#include "platform/plist/PropertyList.h"

namespace ndis {

namespace {

constexpr std::int64_t kControlInterface = 1;

}  // namespace

std::optional<ModemLocation> locateModem(std::string& why) {
    const char* directory = std::getenv(platform::kSimulatedModemVariable);
    // Unset, empty and relative values are all refused here.
    if (directory == nullptr || *directory != '/') {
        why = "no modem directory";
        return std::nullopt;
    }
    const std::string file = std::string(directory) + "/" + platform::kSimulatedModemFile;
    plist::ReadResult document = plist::readXmlFile(file);
    std::optional<platform::SimulatedModem> modem =
        document ? platform::parseSimulatedModem(*document.value) : std::nullopt;
    if (!modem) {
        why = "no modem description in " + file;
        return std::nullopt;
    }
    std::optional<Family> family = familyNamed(modem->family);
    if (!family || modem->network.empty()) {
        why = "the modem has no data call the library knows, or no network interface";
        return std::nullopt;
    }
    // The first port on the control interface wins. Its path is put together but not opened:
    // "/run/m" and "p1" give "/run/m/p1".
    for (const platform::SimulatedPort& port : modem->ports) {
        if (port.interface == kControlInterface)
            return ModemLocation{std::string(directory) + "/" + port.name, *family, modem->network};
    }
    why = "the modem has no control port";
    return std::nullopt;
}

}  // namespace ndis
