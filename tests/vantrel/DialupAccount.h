#pragma once
// What a dial-up request leaves for the modem's service "9", read back from
// every place that holds a part of it, and the temporary files left under a
// system root: the tests that stop the helper part-way check that after
// recovery all of it comes from one request.

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "VantrelTestSupport.h"
#include "platform/netprefs/SecretStore.h"
#include "support/FileContents.h"
#include "sysconfig/PppFiles.h"
#include "sysconfig/PppdWords.h"

namespace vantrel_testing {

struct DialupAccount {
    std::string login;         // the store's account name
    std::string storedSecret;  // the secret store's password
    std::string pppdUser;      // "user" in the daemon's options
    std::string pppdPassword;  // "password" in the daemon's secrets file
    bool resolverFile = false;  // the service's own DNS servers rendered
    friend bool operator==(const DialupAccount&, const DialupAccount&) = default;
    friend std::ostream& operator<<(std::ostream& out, const DialupAccount& a) {
        return out << "(" << a.login << ", " << a.storedSecret << ", " << a.pppdUser << ", " << a.pppdPassword
                   << (a.resolverFile ? ", resolver" : ", no resolver") << ")";
    }
};

inline DialupAccount dialupAccountIn(const std::string& root) {
    using testing_support::argumentOf;
    using testing_support::pppdWords;
    using testing_support::readFile;
    DialupAccount account;
    const plist::Value prefs = storedContent(root);
    if (const plist::Value* login = at(prefs, {"NetworkServices", "9", "PPP", "AuthName"}))
        account.login = login->asString() ? *login->asString() : "?";
    netprefs::SecretStore secrets(root);
    if (secrets.load() == 0) account.storedSecret = secrets.find("9").value_or("");
    const sysconfig::PppFilePaths files = sysconfig::PppPathsForService(root, "9");
    // The daemon takes the last "user" it reads: the options' own, then the
    // secrets file's, which the options include.
    account.pppdUser = argumentOf(pppdWords(readFile(files.secrets)), "user");
    if (account.pppdUser.empty()) account.pppdUser = argumentOf(pppdWords(readFile(files.options)), "user");
    account.pppdPassword = argumentOf(pppdWords(readFile(files.secrets)), "password");
    account.resolverFile = std::filesystem::exists(files.resolver);
    return account;
}

// What a request for `login` with `password` leaves when it is applied.
inline DialupAccount appliedAccount(const std::string& login, const std::string& password, bool resolver) {
    return {login, password, login, password, resolver};
}

// A dial-up request on `port` for `login` with `password`; with its own DNS
// server, or the network's.
inline plist::Dictionary accountRequest(const std::string& port, const std::string& login,
                                        const std::string& password, bool ownDNS) {
    plist::Dictionary request = dialupRequest(port);
    request.insert_or_assign("login", plist::Value(login));
    request.insert_or_assign("password", plist::Value(password));
    request.insert_or_assign("automaticDNS", plist::Value(!ownDNS));
    if (!ownDNS) request.insert_or_assign("searchDomains", plist::Value(""));
    return request;
}

// Files and folders under `root` that a writer makes only for the moment.
inline std::vector<std::string> temporariesUnder(const std::string& root) {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        const std::string name = entry.path().filename();
        if (name == ".switch" || (name.starts_with(".") && name.find(".new-") != std::string::npos))
            found.push_back(entry.path());
    }
    return found;
}

}  // namespace vantrel_testing
