/*
 * Turns the serial clients of the current HardwarePorts into sorted port dictionaries, and such
 * dictionaries into digests. NetPrefCreatePortArray fetches the clients, portDictionary gives each
 * a sort order and a display name, and PortSorter orders them by these two. The hardware source
 * and the name callback are process-wide and can be replaced; both affect lists made afterwards,
 * not those already returned.
 */
#include "sysconfig/SerialPorts.h"

#include <algorithm>
#include <mutex>

#include "platform/netprefs/StoreSchema.h"
#include "sysconfig/HardwarePorts.h"
#include "sysconfig/NaturalCompare.h"

namespace sysconfig {

using namespace netprefs::schema;

namespace {

PortNameCallback& nameCallback() {
    static PortNameCallback callback;
    return callback;
}

// The mutex guards the pointer only; calls on the ports object run outside it.
struct HardwareSlot {
    std::mutex mutex;
    std::shared_ptr<HardwarePorts> ports;
};

HardwareSlot& hardwareSlot() {
    static HardwareSlot slot;
    return slot;
}

// Changes ASCII letters only, whatever the locale: 'A' (65) becomes 'a' (97), and the bytes of
// UTF-8 sequences stay as they are.
std::string lowerCased(std::string s) {
    for (char& c : s) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    }
    return s;
}

// The search goes on behind the inserted text, so a replacement that itself contains `what` isn't
// expanded again. `what` must not be empty, or the loop would not end.
void replaceInPlace(std::string& text, std::string_view what, const std::string& with) {
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size())) {
        text.replace(at, what.size(), with);
    }
}

std::string displayName(std::string nameTemplate, const SerialClient& client) {
    // The callback sees the template before its placeholders are filled, so a translation may move
    // or omit them. Without an answer the template stays: "%4$@-port" with base name "Foo" gives
    // "foo-port".
    if (const auto& callback = nameCallback()) {
        if (auto localised = callback(nameTemplate)) nameTemplate = *localised;
    }
    // Serial ports have neither a slot nor a port number.
    replaceInPlace(nameTemplate, "%1$@", client.ttyDevice);
    replaceInPlace(nameTemplate, "%2$@", "unknown");
    replaceInPlace(nameTemplate, "%3$@", "unknown");
    replaceInPlace(nameTemplate, "%4$@", lowerCased(client.ttyBaseName));
    return nameTemplate;
}

std::optional<plist::Dictionary> portDictionary(const SerialClient& client) {
    const std::string& base = client.ttyBaseName;
    // This base name gets no port at all, and the caller skips it.
    if (base == "irda") return std::nullopt;
    plist::Dictionary port{{kSCPropNetInterfaceDeviceName, plist::Value(client.ttyDevice)},
                           {kSCPropNetInterfaceHardware, plist::Value(kSCEntNetModem)},
                           {kSCPropNetInterfaceType, plist::Value(kSCValNetInterfaceTypePPP)},
                           {kSCPropNetInterfaceSubType, plist::Value(kSCValNetInterfaceSubTypePPPSerial)}};
    // Lower comes first. A "modem" with a modem stream ends at 0, "usbmodem" at 1 with either
    // stream, other modem streams at 2, IrDA at 3 and the rest at 4.
    std::int64_t sortOrder = 4;
    // A prefix test, unlike the name choice below: a longer name such as "IrDA-IrCOMM2" gets the
    // variant but is named by the last branch.
    if (base.starts_with("IrDA-IrCOMM")) {
        sortOrder = 3;
        port.insert_or_assign(kHardwareVariant, plist::Value("IrDA-IrCOMM"));
    }
    const bool modemStream = client.clientType == kModemSerialStream;
    // Comes after the IrDA case and overrides it: an IrDA port with a modem stream sorts at 2, not
    // 3.
    if (modemStream) sortOrder = 2;
    std::string nameTemplate;
    if (base == "modem") {
        if (modemStream) sortOrder = 0;
        nameTemplate = modemStream ? "Modem Interno" : "Puerto de Modem";
    } else if (base == "usbmodem") {
        sortOrder = 1;
        nameTemplate = client.usbProductName.value_or("Modem USB");
    } else if (base == "printer") {
        nameTemplate = "Printer Port";
    } else if (base == "modem-printer") {
        nameTemplate = "Modem/Printer Port";
    } else if (base == "IrDA-IrCOMM") {
        nameTemplate = "Puerto IrDA";
    } else {
        nameTemplate = "%4$@-port";
        // Stored only for names built from the base name, in the same lower case as in the display
        // name.
        port.insert_or_assign(kPortTTYBaseName, plist::Value(lowerCased(base)));
    }
    port.insert_or_assign(kPortSortOrder, plist::Value(sortOrder));
    port.insert_or_assign(kSCPropUserDefinedName, plist::Value(displayName(nameTemplate, client)));
    return port;
}

const std::string* textOf(const plist::Dictionary& d, const char* key) {
    auto found = d.find(key);
    return found == d.end() ? nullptr : found->second.asString();
}

}  // namespace

void NetPrefUtilSetPortNameCallback(PortNameCallback callback) { nameCallback() = std::move(callback); }

std::shared_ptr<HardwarePorts> NetPrefGetHardwarePorts() {
    HardwareSlot& slot = hardwareSlot();
    std::lock_guard guard(slot.mutex);
    // Made at the first request and kept, so later callers share one object. Setting a null
    // pointer makes the next call build the system's again.
    if (!slot.ports) slot.ports = makeRegistryHardwarePorts(platform::makeSystemHardwareRegistry());
    return slot.ports;
}

void NetPrefSetHardwarePorts(std::shared_ptr<HardwarePorts> ports) {
    HardwareSlot& slot = hardwareSlot();
    std::lock_guard guard(slot.mutex);
    // Whoever already holds the former object keeps it alive and goes on using it.
    slot.ports = std::move(ports);
}

std::int32_t NetPrefCreatePortArray(plist::Array& ports) {
    ports.clear();
    const std::vector<SerialClient> clients = NetPrefGetHardwarePorts()->serialClients();
    plist::Array made;
    // Modem streams are collected before RS-232 ones, and clients of other types are left out. The
    // stable sort below keeps this order for ports that compare equal.
    for (const char* streamType : {kModemSerialStream, kRS232SerialStream}) {
        for (const auto& client : clients) {
            if (client.clientType != streamType) continue;
            if (auto port = portDictionary(client)) made.emplace_back(std::move(*port));
        }
    }
    std::stable_sort(made.begin(), made.end(), PortSorter);
    ports = std::move(made);
    return 0;
}

std::int64_t SortOrder(const plist::Value& port) {
    const plist::Value* order = port.find(kPortSortOrder);
    // A port without an integer sort order gets 100 and so follows those made here, which have 0
    // to 4.
    return order == nullptr ? 100 : order->asInteger().value_or(100);
}

// A missing or non-text name compares as empty. Ports equal in order and name answer false both
// ways, as std::stable_sort requires.
bool PortSorter(const plist::Value& a, const plist::Value& b) {
    const std::int64_t oa = SortOrder(a), ob = SortOrder(b);
    if (oa != ob) return oa < ob;
    const plist::Value* na = a.find(kSCPropUserDefinedName);
    const plist::Value* nb = b.find(kSCPropUserDefinedName);
    const std::string ta = na != nullptr && na->isString() ? *na->asString() : std::string();
    const std::string tb = nb != nullptr && nb->isString() ? *nb->asString() : std::string();
    return naturalCompare(ta, tb, false) < 0;
}

// Missing required texts become empty strings, while the variant and the subtype stay unset, so
// that absent and empty can be told apart.
PortDigest NetPrefPortDigestFromDictionary(const plist::Dictionary& port) {
    PortDigest digest;
    auto text = [&](const char* key) {
        const std::string* t = textOf(port, key);
        return t == nullptr ? std::string() : *t;
    };
    auto optionalText = [&](const char* key) -> std::optional<std::string> {
        const std::string* t = textOf(port, key);
        return t == nullptr ? std::nullopt : std::optional<std::string>(*t);
    };
    digest.deviceName = text(kSCPropNetInterfaceDeviceName);
    digest.hardware = text(kSCPropNetInterfaceHardware);
    digest.hardwareVariant = optionalText(kHardwareVariant);
    digest.type = text(kSCPropNetInterfaceType);
    digest.subType = optionalText(kSCPropNetInterfaceSubType);
    digest.userDefinedName = text(kSCPropUserDefinedName);
    return digest;
}

}  // namespace sysconfig
