// Any bytes as a Wi-Fi exchange file a user imports: the reader answers a
// profile or a reason, the profile keeps its stated bounds, and one it took
// comes back the same through an exported file.

#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "PultaroApp/connection/wifi/KVWirelessProfileXML.h"

namespace {

void require(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const KVWiFiProfileRead read = wirelessProfileFromExchangeFile(
        QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    require(read.profile.has_value() == read.error.isEmpty());
    if (!read.profile) return 0;
    const KVWirelessProfile& profile = *read.profile;
    require(!profile.ssid.isEmpty() && profile.ssid.size() <= platform::kMaxSSIDLength);
    require(!profile.isEnterprise());
    require(profile.securityMode == platform::kWifiOpen ? !profile.passphrase
                                                        : profile.passphrase && !profile.passphrase->isEmpty());

    const KVWiFiXMLText exported = wirelessProfileExchangeFile(profile, QStringLiteral("mx"));
    require(exported.text.has_value() == exported.error.isEmpty());
    if (!exported.text) return 0;
    const KVWiFiProfileRead again = wirelessProfileFromExchangeFile(exported.text->toUtf8());
    require(again.profile && *again.profile == profile);
    return 0;
}
