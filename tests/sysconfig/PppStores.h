#pragma once
// Stores with dial-up services, written by hand, for the tests of what
// applying the configuration renders.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/plist/PropertyList.h"
#include "sysconfig/NetPrefEntityBuilders.h"

namespace testing_support {

// A PPP service over `device` dialled with the shipped PNGPRS script; its PPP
// entity as the builder makes it (the password held in it).
inline plist::Dictionary dialService(const std::string& device, const std::string& apn,
                                     const std::string& login, const std::string& password) {
    sysconfig::PPPDigest digest;
    digest.accountName = login;
    digest.password = password;
    digest.remoteAddress = apn;
    plist::Dictionary ppp;
    EXPECT_EQ(sysconfig::NetPrefCreatePPPEntity(digest, ppp), 0);
    return {{"Interface", plist::Dictionary{{"DeviceName", plist::Value(device)},
                                            {"Hardware", plist::Value("Modem")},
                                            {"Type", plist::Value("PPP")},
                                            {"SubType", plist::Value("PPPSerial")}}},
            {"PPP", ppp},
            {"Modem", plist::Dictionary{{"ConnectionScript", plist::Value("PNGPRS")}}}};
}

// A store whose current set "1" holds the given services, in this order.
inline plist::Value storeWith(const std::vector<std::pair<std::string, plist::Dictionary>>& services) {
    plist::Dictionary links, all;
    plist::Array order;
    for (const auto& [id, service] : services) {
        links.insert_or_assign(id, plist::Dictionary{{"__LINK__", plist::Value("/NetworkServices/" + id)}});
        all.insert_or_assign(id, service);
        order.emplace_back(id);
    }
    plist::Dictionary set{
        {"UserDefinedName", plist::Value("Automatic")},
        {"Network",
         plist::Dictionary{
             {"Service", links},
             {"Global", plist::Dictionary{{"IPv4", plist::Dictionary{{"ServiceOrder", order}}}}}}}};
    return plist::Dictionary{{"Sets", plist::Dictionary{{"1", set}}},
                             {"NetworkServices", all},
                             {"CurrentSet", plist::Value("/Sets/1")}};
}

}  // namespace testing_support
