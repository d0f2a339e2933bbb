/*
 * Gathers the figures and names that the usage statistics record, reading them afresh at each
 * call. Services come from the two query functions, the rest from the network controller, its
 * manager and the devices. Something absent is reported as an empty optional, an empty string,
 * false or zero traffic, so the statistics need not know which link was missing.
 */
#include "PultaroApp/shell/ShellStatisticsSources.h"

#include <cmath>

#include "PultaroApp/connection/session/KVDataSession.h"
#include "PultaroApp/connection/wifi/KVWIFIDevice.h"
#include "PultaroApp/foundation/system/OSVersion.h"
#include "PultaroApp/modem/device/KVWWANDevice.h"
#include "PultaroApp/regional/profiles/KVProfilev2.h"
#include "PultaroApp/regional/profiles/KVSubProfilev2.h"
#include "PultaroApp/shell/KVNetworkController.h"

namespace {

// Session figures are megabytes of 1024 x 1024 bytes; records count bytes.
std::int64_t bytesOfMegabytes(double megabytes) {
    // Rounding a NaN or an infinity has no defined result, so these count as no traffic, as do
    // negative figures. 1.5 megabytes become 1572864 bytes.
    if (!std::isfinite(megabytes) || megabytes <= 0) return 0;
    return std::llround(megabytes * 1024.0 * 1024.0);
}

// A service with an empty identifier is treated like no service, so callers never get an empty id.
std::optional<QString> identifierOf(const ShellServicePtr& service) {
    if (!service) return std::nullopt;
    const QString id = service->serviceIdentifier();
    if (id.isEmpty()) return std::nullopt;
    return id;
}

}  // namespace

PNStatisticsSources::Service ShellStatisticsSources::statisticsService() const {
    const ShellServicePtr service = statisticsService_ ? statisticsService_() : nullptr;
    // The two parts can differ: a service without an identifier gives true with no id.
    return {service != nullptr, identifierOf(service)};
}

std::optional<QString> ShellStatisticsSources::currentServiceId() const {
    return identifierOf(currentService_ ? currentService_() : nullptr);
}

// Walks from the dialled profile's name to the profile, its sub-profile and the access point name;
// a gap before the last step gives no value. An empty access point name is still returned as a
// value.
std::optional<QString> ShellStatisticsSources::wwanApn() const {
    const KVNetworkManager& manager = network_.networkManager();
    const KVWWANProfileSource* profiles = manager.wwanProfileManger();
    const QString name = manager.actualProfile();
    if (profiles == nullptr || name.isEmpty()) return std::nullopt;
    const KVProfilev2* profile = profiles->profileFromName(name);
    const KVSubProfilev2* subProfile = profile ? profile->subProfile() : nullptr;
    if (subProfile == nullptr) return std::nullopt;
    return subProfile->apn();
}

QString ShellStatisticsSources::currentSSIDAlias() const {
    // The cast also gives null for a device of another class, which then reads as no alias.
    const auto* wifi = dynamic_cast<const KVWIFIDevice*>(network_.networkManager().wifiDevice().get());
    return wifi ? wifi->aliasForCurrentSSID() : QString();
}

bool ShellStatisticsSources::hasWwanDevice() const { return network_.hasWWANDevice(); }

bool ShellStatisticsSources::wwanIsPrepaid() const {
    const KVWWANDevice* modem = network_.wwanModem();
    return modem != nullptr && modem->isPrepaid();
}

// The pair is bytes received, then bytes sent. A missing device and a device without a session
// both give zeros.
std::pair<std::int64_t, std::int64_t> ShellStatisticsSources::sessionTraffic(bool wwan) const {
    const KVNetworkManager& manager = network_.networkManager();
    const KVNetworkDevice* device = wwan ? manager.wwanDevice().get() : manager.wifiDevice().get();
    const KVDataSession* session = device ? device->dataSession() : nullptr;
    if (session == nullptr) return {0, 0};
    return {bytesOfMegabytes(session->megaBytesReceived()), bytesOfMegabytes(session->megaBytesSent())};
}

// The leading :: picks the global function; without it the method would call itself.
int ShellStatisticsSources::osVersionId() const { return ::osVersionId(); }

QString ShellStatisticsSources::deviceName() const {
    const KVNetworkDevice* modem = network_.networkManager().wwanDevice().get();
    return modem ? modem->name() : QString();
}
