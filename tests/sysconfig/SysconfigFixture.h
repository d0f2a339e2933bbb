/*
 * Gives each test its own system root, hardware lists it can fill by hand and the PNGPRS script in
 * the install folder. The root, hardware and script folders are settings shared by the whole
 * process, so TearDown clears what SetUp and the tests set, or they would reach into the next
 * test. Results are read back from disk, parsed or as raw bytes.
 */
#pragma once
// A system root of its own for each test, fixed hardware instead of udev, and
// the shipped modem script installed where the helper puts scripts.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/netprefs/Store.h"
#include "support/FileContents.h"
#include "sysconfig/HardwarePorts.h"
#include "sysconfig/ModemScripts.h"
#include "sysconfig/NetPrefSession.h"

namespace testing_support {

// Returns copies of the lists as they stand at each call, so a test may change them after SetUp
// has handed the object over.
class FakeHardwarePorts : public sysconfig::HardwarePorts {
  public:
    std::vector<sysconfig::SerialClient> serial;
    std::vector<sysconfig::NetworkInterface> network;
    std::vector<sysconfig::SerialClient> serialClients() override { return serial; }
    std::vector<sysconfig::NetworkInterface> networkInterfaces() override { return network; }
};

inline std::string shippedScript(const std::string& name) {
    return readFile(std::string(PN_SOURCE_DIR) + "/operators/latam/modem-scripts/" + name);
}

class SysconfigTest : public testing::Test {
  protected:
    void SetUp() override {
        sysconfig::NetPrefSetSystemRoot(root.path());
        sysconfig::NetPrefSetHardwarePorts(hardware);
        sysconfig::NetPrefSetModemScriptFolders({sysconfig::NetPrefModemScriptsInstallFolder()});
        writeFile(sysconfig::NetPrefModemScriptsInstallFolder() + "/PNGPRS", shippedScript("PNGPRS"));
    }
    void TearDown() override {
        sysconfig::NetPrefSetSystemRoot("");
        sysconfig::NetPrefSetHardwarePorts(nullptr);
        sysconfig::NetPrefSetModemScriptFolders({});
        sysconfig::NetPrefSetReadOnlyModemScriptsFolder("");
    }

    // The store as a reader sees it now.
    plist::Value stored() const {
        // A new Store reads the file again, so changes another Store has not saved do not show.
        netprefs::Store store(root.path());
        EXPECT_EQ(store.load(), 0);
        return store.content();
    }
    std::string storeBytes() const { return readFile(root / "preferences.plist"); }

    TempFolder root;
    std::shared_ptr<FakeHardwarePorts> hardware = std::make_shared<FakeHardwarePorts>();
};

}  // namespace testing_support
