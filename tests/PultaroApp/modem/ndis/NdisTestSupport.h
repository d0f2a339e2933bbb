#pragma once
// What the NDIS device's suites share: the device-table entry of an NDIS
// modem, its data port a network interface and its control port a serial one.

#include <string>

#include "platform/plist/PropertyList.h"

namespace ndistest {

inline plist::Dictionary tableEntry() {
    auto port = [](const char* ioClass, const char* role) {
        plist::Dictionary matches{{"IOClass", std::string(ioClass)}};
        return plist::Value(plist::Dictionary{{"matchs", matches}, {"role", std::string(role)}});
    };
    return plist::Dictionary{{"class", std::string("KVHaldenNDISDevice")},
                             {"name", std::string("USB modem")},
                             {"ports", plist::Array{port("IOEthernetInterface", "data"),
                                                    port("IOSerialBSDClient", "control")}}};
}

}  // namespace ndistest
