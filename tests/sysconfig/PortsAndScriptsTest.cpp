// The serial-port scan (names and order) and the modem-script scan.

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "SysconfigFixture.h"
#include "sysconfig/ModemScripts.h"
#include "sysconfig/SerialPorts.h"

namespace {

using namespace sysconfig;
using testing_support::SysconfigTest;
using testing_support::writeFile;

// Gives an empty string for a missing key or a value that is no text, so a wrong port shows up as
// a failed comparison and not as a null dereference.
std::string text(const plist::Value& port, const char* key) {
    const plist::Value* v = port.find(key);
    return v != nullptr && v->isString() ? *v->asString() : std::string();
}

class SerialPortScan : public SysconfigTest {
  protected:
    // Tests fill the hardware's serial list before calling this. The pairs keep the order of the
    // port array, so comparing them checks names, sort classes and sequence at once.
    std::vector<std::pair<std::string, std::int64_t>> scan() {
        plist::Array ports;
        // ASSERT_EQ cannot be used here: it returns without a value, and this function has to
        // return one.
        EXPECT_EQ(NetPrefCreatePortArray(ports), 0);
        std::vector<std::pair<std::string, std::int64_t>> named;
        for (const auto& port : ports) named.emplace_back(text(port, "UserDefinedName"), SortOrder(port));
        return named;
    }
};

TEST_F(SerialPortScan, NamesAndOrdersPortsByKind) {
    // The same base name can land in different classes. "modem" on a modem stream (ttyS5) becomes
    // "Modem Interno" with order 0, while on an RS-232 stream (ttyS4) it becomes "Puerto de Modem"
    // with order 4.
    hardware->serial = {
        {"ttyS0", "serial", kRS232SerialStream, std::nullopt},
        {"ttyS1", "IrDA-IrCOMM", kRS232SerialStream, std::nullopt},
        {"ttyS2", "irda", kRS232SerialStream, std::nullopt},
        {"ttyS3", "printer", kRS232SerialStream, std::nullopt},
        {"ttyS4", "modem", kRS232SerialStream, std::nullopt},
        {"ttyACM1", "usbmodem", kModemSerialStream, std::nullopt},
        {"ttyACM0", "usbmodem", kModemSerialStream, std::string("Datacard 10")},
        {"ttyACM2", "usbmodem", kModemSerialStream, std::string("Datacard 2")},
        {"ttyS5", "modem", kModemSerialStream, std::nullopt},
        {"ttyS6", "Modem-Printer", kModemSerialStream, std::nullopt},
    };
    // Ten ports give nine entries, because the two infrared ones, ttyS1 and ttyS2, yield a single
    // "Puerto IrDA". Ports are sorted by the number first and by name within the same number.
    const std::vector<std::pair<std::string, std::int64_t>> expected = {
        {"Modem Interno", 0}, {"Datacard 2", 1},  // numbers in names compare as numbers
        {"Datacard 10", 1},   {"Modem USB", 1},       {"modem-printer-port", 2}, {"Puerto IrDA", 3},
        {"Printer Port", 4},  {"Puerto de Modem", 4}, {"serial-port", 4},
    };
    EXPECT_EQ(scan(), expected);

    // Scanned again because the helper returns just names and orders. The indexes below rest on
    // the list above: 0 is the internal modem, 4 the modem-printer port and 5 the infrared one.
    plist::Array ports;
    ASSERT_EQ(NetPrefCreatePortArray(ports), 0);
    const plist::Value& irda = ports[5];
    EXPECT_EQ(text(irda, "HardwareVariant"), "IrDA-IrCOMM");
    EXPECT_EQ(text(ports[4], "IOTTYBaseName"), "modem-printer");
    EXPECT_EQ(text(ports[0], "DeviceName"), "ttyS5");
    EXPECT_EQ(text(ports[0], "Type"), "PPP");
    EXPECT_EQ(text(ports[0], "SubType"), "PPPSerial");
}

TEST_F(SerialPortScan, ACallbackMayLocaliseEachTemplate) {
    hardware->serial = {{"ttyS0", "serial", kRS232SerialStream, std::nullopt},
                        {"ttyS5", "modem", kModemSerialStream, std::nullopt}};
    // The template %4$@-port takes its fourth argument, the base name; the replacement adds the
    // first, the device name. For ttyS0 with base "serial" this gives "Port serial (ttyS0)".
    // Returning nullopt keeps the built-in name, as for "Modem Interno".
    NetPrefUtilSetPortNameCallback([](const std::string& nameTemplate) -> std::optional<std::string> {
        if (nameTemplate == "%4$@-port") return std::string("Port %4$@ (%1$@)");
        return std::nullopt;
    });
    const auto named = scan();
    // The callback is set through a free function and outlives the test object, so it is taken
    // back before the assertion, which could leave the test early.
    NetPrefUtilSetPortNameCallback(nullptr);
    ASSERT_EQ(named.size(), 2u);
    EXPECT_EQ(named[0].first, "Modem Interno");
    EXPECT_EQ(named[1].first, "Port serial (ttyS0)");
}

class ModemScriptScan : public SysconfigTest {
  protected:
    // These use the root of the base class, which is built before this class's members. They are
    // just paths; the tests put the files there.
    std::string user = root / "user-scripts";
    std::string local = root / "local-scripts";
};

TEST_F(ModemScriptScan, ListsEachVisiblePlainFileOnceInNaturalOrder) {
    writeFile(user + "/Script 10", "x");
    writeFile(user + "/PNGPRS", "x");
    writeFile(local + "/script 2", "x");
    writeFile(local + "/PNGPRS", "x");
    writeFile(local + "/.hidden", "x");
    std::filesystem::create_directories(local + "/folder");
    std::vector<std::string> list;
    // Starts at a value the list cannot reach, so the 0 checked below must have been written by
    // the scan.
    std::size_t defaultIndex = 99;
    ASSERT_EQ(NetPrefCreateCCLArrayInFolders({user, local, root / "missing"}, list, &defaultIndex), 0);
    // PNGPRS is in both folders but listed once; the hidden file and the folder are left out, and
    // the missing folder is no error. "script 2" before "Script 10" shows that case is ignored and
    // 2 counts as less than 10.
    EXPECT_EQ(list, (std::vector<std::string>{"PNGPRS", "script 2", "Script 10"}));
    EXPECT_EQ(defaultIndex, 0u);

    writeFile(local + "/Internal 56K Modem (v.90)", "x");
    ASSERT_EQ(NetPrefCreateCCLArrayInFolders({user, local}, list, &defaultIndex), 0);
    // Checks the index by the name it leads to, so the position of the default script in the
    // sorted list does not matter.
    EXPECT_EQ(list[defaultIndex], kDefaultModemScript);
}

TEST_F(ModemScriptScan, ReadsTheInstalledScriptElseTheReadOnlyOneWithinBounds) {
    const std::string readOnly = root / "read-only-scripts";
    writeFile(readOnly + "/PNGPRS", "'' AT\n");
    NetPrefSetReadOnlyModemScriptsFolder(readOnly);
    std::string content;
    // The fixture installed the shipped script; without it the read-only folder answers.
    ASSERT_EQ(NetPrefReadModemScript(root.path(), "PNGPRS", content), 0);
    EXPECT_NE(content.find("AT+CGDCONT=1,\"IP\",\"\\T\""), std::string::npos);
    // Once the installed copy is gone, the same call must fall back to the read-only folder. The
    // two scripts differ in content, so the text tells which one was read.
    std::filesystem::remove(NetPrefModemScriptsInstallFolder() + "/PNGPRS");
    ASSERT_EQ(NetPrefReadModemScript(root.path(), "PNGPRS", content), 0);
    EXPECT_EQ(content, "'' AT\n");

    // A name that leads out of the folder or starts with a dot is refused as invalid, EINVAL. A
    // well-formed name that no folder has gives ENOENT.
    EXPECT_EQ(NetPrefReadModemScript(root.path(), "../preferences.plist", content), EINVAL);
    EXPECT_EQ(NetPrefReadModemScript(root.path(), ".hidden", content), EINVAL);
    EXPECT_EQ(NetPrefReadModemScript(root.path(), "Nowhere", content), ENOENT);
    // One byte over the limit gives EFBIG and no content, not a script cut off at the limit.
    writeFile(NetPrefModemScriptsInstallFolder() + "/Huge", std::string(kMaxModemScriptBytes + 1, 'x'));
    EXPECT_EQ(NetPrefReadModemScript(root.path(), "Huge", content), EFBIG);
    EXPECT_TRUE(content.empty());
}

// What goes into the files a root process runs never comes from the
// environment, the source tree or the user's folder, though the
// application's scan offers their names.
TEST_F(ModemScriptScan, ScriptsOnlyTheApplicationSeesAreNeverReadForTheDaemon) {
    const std::string resources = root / "resources";
    const std::string home = root / "home";
    writeFile(resources + "/modem-scripts/FromEnvironment", "'' ATZ\n");
    writeFile(home + "/.local/share/pultaro/modem-scripts/FromUser", "'' ATZ\n");
    std::filesystem::remove(NetPrefModemScriptsInstallFolder() + "/PNGPRS");
    // With an empty folder list the scan goes by the environment, as the two names it offers below
    // show.
    NetPrefSetModemScriptFolders({});
    // This folder is never created, and the installed PNGPRS was just removed, so the reader has
    // no script to find in either place.
    NetPrefSetReadOnlyModemScriptsFolder(root / "empty-read-only");
    const char* savedHome = std::getenv("HOME");
    // Copied into a string because setenv may invalidate the pointer from getenv. The optional
    // keeps an unset HOME apart from an empty one, so that it can be put back exactly.
    const std::optional<std::string> homeBefore =
        savedHome == nullptr ? std::nullopt : std::optional<std::string>(savedHome);
    ::setenv("PULTARO_RESOURCES", resources.c_str(), 1);
    ::setenv("HOME", home.c_str(), 1);
    ::unsetenv("XDG_DATA_HOME");

    std::vector<std::string> offered;
    // Results are gathered first and checked after HOME is restored: a failing assertion returns
    // at once and would leave the changed environment to later tests.
    const std::int32_t scanned = NetPrefCreateCCLArray(offered, nullptr);
    std::string content;
    const std::int32_t fromEnvironment = NetPrefReadModemScript(root.path(), "FromEnvironment", content);
    const std::int32_t fromUser = NetPrefReadModemScript(root.path(), "FromUser", content);
    ::unsetenv("PULTARO_RESOURCES");
    // Asked after the resources variable is unset, so that it no longer points lookups at the
    // folder made here.
    const std::int32_t fromSourceTree = NetPrefReadModemScript(root.path(), "PNGPRS", content);
    if (homeBefore) {
        ::setenv("HOME", homeBefore->c_str(), 1);
    } else {
        ::unsetenv("HOME");
    }

    ASSERT_EQ(scanned, 0);
    EXPECT_EQ(offered, (std::vector<std::string>{"FromEnvironment", "FromUser"}));
    // The very names the scan offered are not found by the reader. ENOENT and not EINVAL shows
    // that the names themselves were acceptable.
    EXPECT_EQ(fromEnvironment, ENOENT);
    EXPECT_EQ(fromUser, ENOENT);
    EXPECT_EQ(fromSourceTree, ENOENT);
    EXPECT_TRUE(content.empty());
}

}  // namespace
