#pragma once
// Requests and a store for the helper tool's tests: a current set "1" with a
// Wi-Fi service "7" and the modem's PPP service "9", and a second set "2"
// named "Pultaro norvane" whose only service "5" no other set uses.

#include <string>

#include "platform/netprefs/Store.h"
#include "platform/plist/PropertyList.h"

namespace vantrel_testing {

inline const std::string kPassword = "pa55-w0rd!";

// A dial-up request as the application sends it, valid for `port`.
inline plist::Dictionary dialupRequest(const std::string& port, const std::string& script = "PNGPRS") {
    return {{"originalModemScript", plist::Value(script)},
            {"modemScript", plist::Value("Datacard-" + script)},
            {"bsdPort", plist::Value(port)},
            {"name", plist::Value("Operator internet")},
            {"login", plist::Value("web")},
            {"password", plist::Value(kPassword)},
            {"longAPN", plist::Value("internet.operator.example")},
            {"primaryDNS", plist::Value("10.0.0.1")},
            {"secondaryDNS", plist::Value("")},
            {"automaticDNS", plist::Value(false)},
            {"searchDomains", plist::Value("corp.example")},
            {"useProxy", plist::Value(true)},
            {"useSameProxyConfiguration", plist::Value(false)},
            {"httpProxyAddress", plist::Value("proxy.example")},
            {"httpProxyPort", plist::Value(3128)},
            {"httpsProxyAddress", plist::Value("")},
            {"httpsProxyPort", plist::Value(0)},
            {"useFTPPassiveMode", plist::Value(true)},
            {"useBypassLocalAddresses", plist::Value(true)},
            {"bypassLocalAddresses", plist::Value("localhost;*.local")},
            {"forcePrimary", plist::Value(true)}};
}

inline plist::Dictionary serviceOrderRequest(plist::Array order) {
    return {{"cmd", plist::Value("changeServiceOrder")}, {"ServiceOrder", plist::Value(std::move(order))}};
}

// An entry of a service order for a link of the machine without a service.
inline plist::Value orderLink(const std::string& deviceName) {
    return plist::Dictionary{{"DeviceName", plist::Value(deviceName)}};
}

// An entry of a service order keeping a technology's place ("WWAN":
// mobile broadband's, until its first service takes it).
inline plist::Value orderPlace(const std::string& technology = "WWAN") {
    return plist::Dictionary{{"Technology", plist::Value(technology)}};
}

// Starting or stopping the PPP daemon of a service ("startPPP", "stopPPP").
inline plist::Dictionary pppDaemonRequest(const std::string& command, const std::string& serviceID) {
    return {{"cmd", plist::Value(command)}, {"serviceID", plist::Value(serviceID)}};
}

inline plist::Dictionary changed(plist::Dictionary request, const std::string& key, plist::Value value) {
    request.insert_or_assign(key, std::move(value));
    return request;
}

inline plist::Dictionary without(plist::Dictionary request, const std::string& key) {
    request.erase(key);
    return request;
}

inline plist::Dictionary link(const std::string& id) {
    return {{"__LINK__", plist::Value("/NetworkServices/" + id)}};
}

inline plist::Dictionary set(const std::string& name, plist::Dictionary links, plist::Array order) {
    return {{"UserDefinedName", plist::Value(name)},
            {"Network",
             plist::Dictionary{
                 {"Service", std::move(links)},
                 {"Global", plist::Dictionary{{"IPv4", plist::Dictionary{{"ServiceOrder", order}}}}}}}};
}

inline plist::Dictionary pppService(const std::string& name, const std::string& port) {
    return {{"UserDefinedName", plist::Value(name)},
            {"Interface", plist::Dictionary{{"DeviceName", plist::Value(port)},
                                            {"Type", plist::Value("PPP")},
                                            {"SubType", plist::Value("PPPSerial")},
                                            {"Hardware", plist::Value("Modem")}}}};
}

inline plist::Dictionary wifiService() {
    plist::Dictionary interface {
        {"DeviceName", plist::Value("wlan0")}, {"Type", plist::Value("Ethernet")}, {
            "Hardware", plist::Value("AirPort")
        }
    };
    return {{"UserDefinedName", plist::Value("Wi-Fi")}, {"Interface", std::move(interface)}};
}

// Writes the store described above under `root`; `currentSet` is "1" or "2".
inline void writeStore(const std::string& root, const std::string& modemPort,
                       const std::string& currentSet = "1") {
    netprefs::Store store(root);
    if (store.lock(true) != 0) return;
    plist::Value& content = store.edit();
    content.set("Sets",
                plist::Dictionary{{"1", set("Automatic", {{"7", link("7")}, {"9", link("9")}}, {"7", "9"})},
                                  {"2", set("Pultaro norvane", {{"5", link("5")}}, {"5"})}});
    content.set("NetworkServices", plist::Dictionary{{"5", pppService("Old datacard", modemPort)},
                                                     {"7", wifiService()},
                                                     {"9", pppService("Datacard", modemPort)}});
    content.set("CurrentSet", plist::Value("/Sets/" + currentSet));
    store.commit();
}

inline plist::Value storedContent(const std::string& root) {
    netprefs::Store store(root);
    store.load();
    return store.content();
}

inline const plist::Value* at(const plist::Value& value, std::initializer_list<const char*> path) {
    const plist::Value* node = &value;
    for (const char* key : path) {
        node = node->find(key);
        if (node == nullptr) return nullptr;
    }
    return node;
}

}  // namespace vantrel_testing
