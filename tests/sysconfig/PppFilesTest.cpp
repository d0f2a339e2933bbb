// The PPP daemon's files rendered on apply, read back the way the daemon and
// chat read them; checks on the values that go into them.

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "PppdWords.h"
#include "SysconfigFixture.h"
#include "sysconfig/NetPrefEntityBuilders.h"
#include "sysconfig/NetPrefSession.h"
#include "sysconfig/PNDialup.h"
#include "sysconfig/PppFiles.h"
#include "sysconfig/PppValues.h"
#include "sysconfig/SysconfigStatus.h"

namespace {

using namespace sysconfig;
using testing_support::argumentOf;
using testing_support::hasWord;
using testing_support::modeOf;
using testing_support::pppdWords;
using testing_support::readFile;
using testing_support::SysconfigTest;

plist::Dictionary dialService(const std::string& device, const std::string& apn, const std::string& login,
                              const std::string& password) {
    PPPDigest digest;
    digest.accountName = login;
    digest.password = password;
    digest.remoteAddress = apn;
    plist::Dictionary ppp;
    EXPECT_EQ(NetPrefCreatePPPEntity(digest, ppp), 0);
    return {{"Interface", plist::Dictionary{{"DeviceName", plist::Value(device)},
                                            {"Hardware", plist::Value("Modem")},
                                            {"Type", plist::Value("PPP")},
                                            {"SubType", plist::Value("PPPSerial")}}},
            {"PPP", ppp},
            {"Modem", plist::Dictionary{{"ConnectionScript", plist::Value("PNGPRS")}}}};
}

// A store whose current set holds the given services, in this order.
plist::Value storeWith(const std::vector<std::pair<std::string, plist::Dictionary>>& services) {
    plist::Dictionary links, all;
    plist::Array order;
    for (const auto& [id, service] : services) {
        links.insert_or_assign(id, plist::Dictionary{{"__LINK__", plist::Value("/NetworkServices/" + id)}});
        all.insert_or_assign(id, service);
        order.emplace_back(id);
    }
    plist::Dictionary set{
        {"Network",
         plist::Dictionary{
             {"Service", links},
             {"Global", plist::Dictionary{{"IPv4", plist::Dictionary{{"ServiceOrder", order}}}}}}}};
    return plist::Dictionary{{"Sets", plist::Dictionary{{"1", set}}},
                             {"NetworkServices", all},
                             {"CurrentSet", plist::Value("/Sets/1")}};
}

class PppFiles : public SysconfigTest {};

TEST_F(PppFiles, RenderedFilesReadBackToTheServicesValues) {
    const std::string password = "p\\w d#1";  // a backslash, a blank and a hash survive quoting
    const plist::Value prefs =
        storeWith({{"4", dialService("ttyUSB2", "internet.example", "web user", password)}});
    ASSERT_EQ(NetPrefApplyChanges(prefs, root.path()), 0);
    const PppFilePaths paths = PppPathsForService(root.path(), "4");

    const auto words = pppdWords(readFile(paths.options));
    ASSERT_GE(words.size(), 2u);
    EXPECT_EQ(words[0], "/dev/ttyUSB2");
    EXPECT_EQ(words[1], std::to_string(kPppSerialSpeed));
    EXPECT_EQ(argumentOf(words, "connect"), std::string(kPppChatProgram) + " -v -f '" + paths.chat + "'");
    EXPECT_EQ(argumentOf(words, "user"), "web user");
    EXPECT_EQ(argumentOf(words, "file"), paths.secrets);
    EXPECT_EQ(argumentOf(words, "logfile"), root / "log/ppp.log");
    EXPECT_EQ(argumentOf(words, "lcp-echo-interval"), "10");
    EXPECT_EQ(argumentOf(words, "idle"), "600");
    EXPECT_TRUE(hasWord(words, "usepeerdns"));
    EXPECT_TRUE(hasWord(words, "defaultroute"));
    EXPECT_FALSE(hasWord(words, "password"));  // the secret stays in the secrets file

    EXPECT_EQ(modeOf(paths.secrets), 0600u);
    EXPECT_EQ(argumentOf(pppdWords(readFile(paths.secrets)), "password"), password);

    const std::string chat = readFile(paths.chat);
    EXPECT_NE(chat.find("OK 'AT+CGDCONT=1,\"IP\",\"internet.example\"'\n"), std::string::npos);
    EXPECT_EQ(chat.find("\\T"), std::string::npos);
}

TEST_F(PppFiles, DaemonAcceptsTheOptionsInADryRun) {
    const char* pppd = "/usr/sbin/pppd";
    if (::access(pppd, X_OK) != 0) GTEST_SKIP() << "pppd is not installed; the files are read back instead";
    const plist::Value prefs =
        storeWith({{"4", dialService("null", "internet.example", "web user", "p\\w d#1")}});
    ASSERT_EQ(NetPrefApplyChanges(prefs, root.path()), 0);
    const std::string command = std::string(pppd) + " file '" + PppPathsForService(root.path(), "4").options +
                                "' dryrun nodetach > '" + (root / "pppd.out") + "' 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    // The daemon reads every option (the secrets file included) before it
    // checks for root and for the kernel's PPP device; an option it refuses
    // ends it with 2 first.
    constexpr int kNotRoot = 3, kNoKernelSupport = 4, kCannotRun = 126;
    const int exitStatus = WEXITSTATUS(status);
    if (exitStatus == kNotRoot || exitStatus == kCannotRun) GTEST_SKIP() << "pppd does not run for this user";
    EXPECT_TRUE(exitStatus == 0 || exitStatus == kNoKernelSupport)
        << "exit status " << exitStatus << ": " << readFile(root / "pppd.out");
}

TEST_F(PppFiles, StaticServersAndALaterPlaceInTheOrderChangeTheChoices) {
    plist::Dictionary second = dialService("ttyUSB3", "", "", "");
    second.insert_or_assign("DNS", plist::Dictionary{{"ServerAddresses", plist::Array{"10.0.0.1"}}});
    const plist::Value prefs =
        storeWith({{"1", dialService("ttyUSB2", "a.example", "u", "p")}, {"2", second}});
    ASSERT_EQ(NetPrefApplyChanges(prefs, root.path()), 0);
    const auto words = pppdWords(readFile(PppPathsForService(root.path(), "2").options));
    EXPECT_FALSE(hasWord(words, "usepeerdns"));
    EXPECT_FALSE(hasWord(words, "defaultroute"));
    EXPECT_FALSE(hasWord(words, "user"));
    EXPECT_FALSE(hasWord(words, "file"));
    EXPECT_FALSE(std::filesystem::exists(PppPathsForService(root.path(), "2").secrets));
}

TEST_F(PppFiles, FilesOfServicesNoLongerDialledAreRemoved) {
    ASSERT_EQ(
        NetPrefApplyChanges(storeWith({{"4", dialService("ttyUSB2", "a.example", "u", "p")}}), root.path()),
        0);
    const PppFilePaths paths = PppPathsForService(root.path(), "4");
    ASSERT_TRUE(std::filesystem::exists(paths.secrets));

    plist::Dictionary inactive = dialService("ttyUSB2", "a.example", "u", "p");
    inactive.insert_or_assign("__INACTIVE__", plist::Value(1));
    ASSERT_EQ(NetPrefApplyChanges(storeWith({{"4", inactive}}), root.path()), 0);
    EXPECT_FALSE(std::filesystem::exists(paths.options));
    EXPECT_FALSE(std::filesystem::exists(paths.chat));
    EXPECT_FALSE(std::filesystem::exists(paths.secrets));
}

TEST_F(PppFiles, HostileStoreValuesAreRefusedAndNothingLandsOutsideTheRoot) {
    const plist::Value prefs = storeWith({{"..", dialService("ttyUSB2", "a.example", "u", "p")},
                                          {"5", dialService("ttyUSB2 plugin", "a.example", "u", "p")},
                                          {"6", dialService("ttyUSB2", "a\"b", "u", "p")},
                                          {"7", dialService("ttyUSB2", "a.example", "u", "p")}});
    EXPECT_EQ(NetPrefApplyChanges(prefs, root.path()), kParamErr);
    std::vector<std::string> peers;
    for (const auto& entry : std::filesystem::directory_iterator(root / "ppp/peers")) {
        peers.push_back(entry.path().filename());
    }
    EXPECT_EQ(peers, (std::vector<std::string>{"pultaro-7"}));
    std::set<std::string> others;
    for (const auto& entry : std::filesystem::directory_iterator(root / "ppp"))
        others.insert(entry.path().filename());
    EXPECT_EQ(others, (std::set<std::string>{"peers", "pultaro-7.chat", "pultaro-7.secrets"}));
}

TEST_F(PppFiles, AMissingScriptIsReportedAndItsServiceNotRendered) {
    plist::Dictionary service = dialService("ttyUSB2", "a.example", "u", "p");
    service.insert_or_assign("Modem", plist::Dictionary{{"ConnectionScript", plist::Value("Nowhere")}});
    EXPECT_EQ(NetPrefApplyChanges(storeWith({{"4", service}}), root.path()), ENOENT);
    EXPECT_FALSE(std::filesystem::exists(PppPathsForService(root.path(), "4").options));
}

TEST(PppValues, AccessPointNames) {
    const std::pair<std::string, bool> cases[] = {
        {"", true},
        {"internet", true},
        {"web.operator-1.example", true},
        {std::string(63, 'a') + "." + std::string(36, 'b'), true},  // 100 octets
        {std::string(63, 'a') + "." + std::string(37, 'b'), false},
        {std::string(64, 'a'), false},
        {"-internet", false},
        {"internet-", false},
        {"a..b", false},
        {".internet", false},
        {"inter net", false},
        {"inter\"net", false},
        {"inter'net", false},
        {"inter\nnet", false},
        {"inter\\net", false},
        {"ABORT", false},
        {"timeout.example", false},
        {"x.HangUp", false},
        {"report", false},
        {"echo", false},
        {"clr_abort", false},
    };
    for (const auto& [apn, valid] : cases) EXPECT_EQ(PppIsValidAccessPointName(apn), valid) << apn;
}

TEST(PppValues, AccountTextsAndDeviceNames) {
    EXPECT_TRUE(PppIsValidAccountText("user@operator.example"));
    EXPECT_TRUE(PppIsValidAccountText("p\xc3\xa4ss w\\rd#"));
    EXPECT_FALSE(PppIsValidAccountText("a\"b"));
    EXPECT_FALSE(PppIsValidAccountText("a'b"));
    EXPECT_FALSE(PppIsValidAccountText("a\rb"));
    EXPECT_FALSE(PppIsValidAccountText("\xff"));
    EXPECT_FALSE(PppIsValidAccountText(std::string(256, 'a')));
    EXPECT_TRUE(PppIsValidDeviceName("ttyUSB0"));
    EXPECT_FALSE(PppIsValidDeviceName("../ttyUSB0"));
    EXPECT_FALSE(PppIsValidDeviceName("tty USB0"));
    EXPECT_FALSE(PppIsValidDeviceName(".hidden"));
    EXPECT_EQ(PppQuote("a\\b"), "\"a\\\\b\"");
}

}  // namespace
