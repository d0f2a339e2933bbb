// The PPP daemon's files rendered on apply, read back the way the daemon and
// chat read them; checks on the values that go into them.

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "PppStores.h"
#include "PppdWords.h"
#include "SysconfigFixture.h"
#include "platform/netprefs/NetPrefsStatus.h"
#include "sysconfig/NetPrefEntityBuilders.h"
#include "sysconfig/NetPrefSession.h"
#include "sysconfig/PNDialup.h"
#include "sysconfig/PppFiles.h"
#include "sysconfig/PppValues.h"
#include "sysconfig/SysconfigStatus.h"

namespace {

using namespace sysconfig;
using testing_support::argumentOf;
using testing_support::dialService;
using testing_support::hasWord;
using testing_support::modeOf;
using testing_support::pppdWords;
using testing_support::readFile;
using testing_support::storeWith;
using testing_support::SysconfigTest;

// Applies hand-built stores to the fixture's root with NetPrefApplyChanges, then reads the
// options, chat, secrets and resolver files back through the paths that PppPathsForService gives.
// pppdWords splits the options as the daemon would, so the tests compare values and not quoting.
// The link hooks set by PppSetLinkHooks outlast an apply, so tests that set them clear them again.
// The last two tests call the value checks directly, without a store.
class PppFiles : public SysconfigTest {};

TEST_F(PppFiles, RenderedFilesReadBackToTheServicesValues) {
    const std::string password = "p\\w d#1";  // a backslash, a blank and a hash survive quoting
    const plist::Value prefs =
        storeWith({{"4", dialService("ttyUSB2", "internet.example", "web user", password)}});
    ASSERT_EQ(NetPrefApplyChanges(prefs, root.path()), 0);
    const PppFilePaths paths = PppPathsForService(root.path(), "4");

    const auto words = pppdWords(readFile(paths.options));
    // The device and the speed are bare words without an option name, so they are checked by
    // position; the size check guards the two index reads.
    ASSERT_GE(words.size(), 2u);
    EXPECT_EQ(words[0], "/dev/ttyUSB2");
    EXPECT_EQ(words[1], std::to_string(kPppSerialSpeed));
    // The whole chat command has to come back as one word, with the single quotes around the
    // script's path still inside it, because the daemon hands that word to a shell.
    EXPECT_EQ(argumentOf(words, "connect"), std::string(kPppChatProgram) + " -v -f '" + paths.chat + "'");
    EXPECT_EQ(argumentOf(words, "file"), paths.secrets);
    EXPECT_EQ(argumentOf(words, "logfile"), root / "log/ppp.log");
    // dialService sets neither the echo interval nor the idle time, so both values come from the
    // entity builder or the renderer.
    EXPECT_EQ(argumentOf(words, "lcp-echo-interval"), "10");
    EXPECT_EQ(argumentOf(words, "idle"), "600");
    EXPECT_TRUE(hasWord(words, "usepeerdns"));
    EXPECT_EQ(argumentOf(words, "ipparam"), "4");
    EXPECT_FALSE(hasWord(words, "password"));  // the secret stays in the secrets file

    EXPECT_EQ(modeOf(paths.secrets), 0600u);
    // Reading the password back through the word splitter proves the quoting: an unquoted blank
    // would cut it short, and a lone backslash would vanish.
    EXPECT_EQ(argumentOf(pppdWords(readFile(paths.secrets)), "password"), password);
    // The login sits beside the password, so one rename changes both.
    EXPECT_EQ(argumentOf(pppdWords(readFile(paths.secrets)), "user"), "web user");
    // A login left in the options as well would have to be kept in step with the one in the
    // secrets file.
    EXPECT_FALSE(hasWord(words, "user"));

    const std::string chat = readFile(paths.chat);
    // The single quotes make the AT command one chat string and keep the double quotes that the
    // modem needs around "IP" and the access point name.
    EXPECT_NE(chat.find("OK 'AT+CGDCONT=1,\"IP\",\"internet.example\"'\n"), std::string::npos);
    // chat replaces \T with the number given by its -T option, and the connect command above
    // passes none, so none may be left in the script.
    EXPECT_EQ(chat.find("\\T"), std::string::npos);
}

TEST_F(PppFiles, DaemonAcceptsTheOptionsInADryRun) {
    const char* pppd = "/usr/sbin/pppd";
    if (::access(pppd, X_OK) != 0) GTEST_SKIP() << "pppd is not installed; the files are read back instead";
    // The device name is rendered under /dev, so "null" becomes /dev/null, which exists without a
    // modem. The password again has a backslash, a blank and a hash, this time for the real
    // parser.
    const plist::Value prefs =
        storeWith({{"4", dialService("null", "internet.example", "web user", "p\\w d#1")}});
    // With hooks set, the two script options are in the file too and the daemon's parser sees
    // them. They can be cleared right after the apply, because the file is written by then.
    PppSetLinkHooks("/bin/true", "/bin/true");
    ASSERT_EQ(NetPrefApplyChanges(prefs, root.path()), 0);
    PppSetLinkHooks("", "");
    // dryrun makes the daemon stop after handling its options, and nodetach keeps it in the
    // foreground, so that its exit status reaches the shell. Both output streams go to a file that
    // the failure message quotes.
    const std::string command = std::string(pppd) + " file '" + PppPathsForService(root.path(), "4").options +
                                "' dryrun nodetach > '" + (root / "pppd.out") + "' 2>&1";
    const int status = std::system(command.c_str());
    // std::system answers a wait status, not an exit code; WEXITSTATUS means something only after
    // a normal exit.
    ASSERT_TRUE(WIFEXITED(status));
    // The daemon reads every option (the secrets file included) before it
    // checks for root and for the kernel's PPP device; an option it refuses
    // ends it with 2 first.
    constexpr int kNotRoot = 3, kNoKernelSupport = 4, kCannotRun = 126;
    const int exitStatus = WEXITSTATUS(status);
    // 126 is the shell's own status for a program it found but could not execute, so the daemon
    // has judged nothing in that case.
    if (exitStatus == kNotRoot || exitStatus == kCannotRun) GTEST_SKIP() << "pppd does not run for this user";
    // Lacking kernel support still counts as a pass, since the options were accepted before that
    // check. A refused option, status 2, fails here with the daemon's message.
    EXPECT_TRUE(exitStatus == 0 || exitStatus == kNoKernelSupport)
        << "exit status " << exitStatus << ": " << readFile(root / "pppd.out");
}

// An empty list leaves its key out altogether, so {} means "not set" and not "set to nothing". The
// service is taken by value, so one base service can be reused for several variants.
plist::Dictionary withDNS(plist::Dictionary service, plist::Array servers, plist::Array domains) {
    plist::Dictionary dns;
    if (!servers.empty()) dns.insert_or_assign("ServerAddresses", std::move(servers));
    if (!domains.empty()) dns.insert_or_assign("SearchDomains", std::move(domains));
    service.insert_or_assign("DNS", std::move(dns));
    return service;
}

TEST_F(PppFiles, AServicesOwnDNSSettingsGoToItsResolverFile) {
    // One service without DNS settings, one with servers and domains, and one with domains only:
    // the three combinations that decide between usepeerdns, a resolver file, or both.
    const plist::Value prefs =
        storeWith({{"1", dialService("ttyUSB1", "a.example", "u", "p")},
                   {"2", withDNS(dialService("ttyUSB2", "", "", ""), {"10.0.0.1", "192.168.1.53"},
                                 {"corp.example", "", "lab.corp.example"})},
                   {"3", withDNS(dialService("ttyUSB3", "", "", ""), {}, {"corp.example"})}});
    ASSERT_EQ(NetPrefApplyChanges(prefs, root.path()), 0);

    // Servers set by hand replace those the peer offers; empty search
    // domains (a request may hold them) are left out.
    const PppFilePaths manual = PppPathsForService(root.path(), "2");
    EXPECT_FALSE(hasWord(pppdWords(readFile(manual.options)), "usepeerdns"));
    // The whole text is compared, so the order of the servers counts, as does the single search
    // line: the empty domain between the two names must leave no extra blank.
    EXPECT_EQ(readFile(manual.resolver),
              "# Written by the network configuration; replaced whenever it changes.\n"
              "nameserver 10.0.0.1\nnameserver 192.168.1.53\nsearch corp.example lab.corp.example\n");
    // Unlike the secrets file this one is readable by all, since programs of any user resolve
    // names.
    EXPECT_EQ(modeOf(manual.resolver), 0644u);

    // Search domains alone still take the peer's servers.
    const PppFilePaths searchOnly = PppPathsForService(root.path(), "3");
    EXPECT_TRUE(hasWord(pppdWords(readFile(searchOnly.options)), "usepeerdns"));
    EXPECT_EQ(readFile(searchOnly.resolver),
              "# Written by the network configuration; replaced whenever it changes.\nsearch corp.example\n");

    const PppFilePaths automatic = PppPathsForService(root.path(), "1");
    EXPECT_TRUE(hasWord(pppdWords(readFile(automatic.options)), "usepeerdns"));
    // Without settings of its own the service relies on the peer's servers alone, and no resolver
    // file is written.
    EXPECT_FALSE(std::filesystem::exists(automatic.resolver));
}

// The daemon adds no default route of its own (it would only where none
// exists, whatever the priority): the helper's hooks, named with the
// service, place it.
TEST_F(PppFiles, TheDaemonRunsTheLinkHooksAndAddsNoDefaultRouteItself) {
    const plist::Value prefs =
        storeWith({{"4", dialService("ttyUSB2", "a.example", "u", "p")}, {"9", dialService("ttyACM0", "", "", "")}});
    struct Case {
        const char* name;
        std::string up, down;
        bool named;
    };
    // In the second case only the up path has a blank, yet neither hook may be named: the pair is
    // accepted or dropped as a whole.
    const Case cases[] = {
        {"hooks set", "/usr/libexec/pultaro/link-up", "/usr/libexec/pultaro/link-down", true},
        {"a hook path that is not safe", "/usr/libexec/link up", "/usr/libexec/link-down", false},
        {"none set", "", "", false},
    };
    // Each case applies over the files of the one before, so the later two also show that hook
    // options written earlier do not linger.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PppSetLinkHooks(c.up, c.down);
        ASSERT_EQ(NetPrefApplyChanges(prefs, root.path()), 0);
        for (const char* id : {"4", "9"}) {
            const auto words = pppdWords(readFile(PppPathsForService(root.path(), id).options));
            EXPECT_FALSE(hasWord(words, "defaultroute")) << "service " << id;
            // pppd passes the ipparam value to its scripts as an argument, which is how a hook can
            // tell the two services apart. It is there even when no hook is named.
            EXPECT_EQ(argumentOf(words, "ipparam"), id);
            // argumentOf answers "" for an absent option, so the empty expectation stands for an
            // option that is not written.
            EXPECT_EQ(argumentOf(words, "ip-up-script"), c.named ? c.up : "") << "service " << id;
            EXPECT_EQ(argumentOf(words, "ip-down-script"), c.named ? c.down : "") << "service " << id;
        }
    }
    PppSetLinkHooks("", "");
}

TEST_F(PppFiles, AServiceWithoutPasswordOrAccountHasNoSecretsFile) {
    ASSERT_EQ(NetPrefApplyChanges(storeWith({{"2", dialService("ttyUSB3", "", "", "")}}), root.path()), 0);
    const auto words = pppdWords(readFile(PppPathsForService(root.path(), "2").options));
    EXPECT_FALSE(hasWord(words, "user"));
    // No "file" option either: it would point the daemon to a secrets file that does not exist.
    EXPECT_FALSE(hasWord(words, "file"));
    EXPECT_FALSE(std::filesystem::exists(PppPathsForService(root.path(), "2").secrets));
}

TEST_F(PppFiles, ALoginWithoutPasswordStaysInTheOptions) {
    ASSERT_EQ(NetPrefApplyChanges(storeWith({{"2", dialService("ttyUSB3", "", "web", "")}}), root.path()), 0);
    const auto words = pppdWords(readFile(PppPathsForService(root.path(), "2").options));
    // Without a password there is no secrets file to hold the login, so it goes into the options,
    // unlike in the first test, where both sit in the secrets file.
    EXPECT_EQ(argumentOf(words, "user"), "web");
    EXPECT_FALSE(hasWord(words, "file"));
    EXPECT_FALSE(std::filesystem::exists(PppPathsForService(root.path(), "2").secrets));
}

TEST_F(PppFiles, FilesOfServicesNoLongerDialledAreRemoved) {
    ASSERT_EQ(
        NetPrefApplyChanges(storeWith({{"4", dialService("ttyUSB2", "a.example", "u", "p")}}), root.path()),
        0);
    const PppFilePaths paths = PppPathsForService(root.path(), "4");
    // Makes sure that the file was there, or its absence after the second apply would prove
    // nothing.
    ASSERT_TRUE(std::filesystem::exists(paths.secrets));

    // The service stays in the store and in the set's order; the inactive mark alone must be
    // enough to have its files removed.
    plist::Dictionary inactive = dialService("ttyUSB2", "a.example", "u", "p");
    inactive.insert_or_assign("__INACTIVE__", plist::Value(1));
    ASSERT_EQ(NetPrefApplyChanges(storeWith({{"4", inactive}}), root.path()), 0);
    EXPECT_FALSE(std::filesystem::exists(paths.options));
    EXPECT_FALSE(std::filesystem::exists(paths.chat));
    EXPECT_FALSE(std::filesystem::exists(paths.secrets));
}

TEST_F(PppFiles, HostileStoreValuesAreRefusedAndNothingLandsOutsideTheRoot) {
    const plist::Dictionary good = dialService("ttyUSB2", "a.example", "u", "p");
    // Every service but "7" has one bad value. ".." would climb out of the peers folder, the blank
    // in "ttyUSB2 plugin" would add a word to the options, and the quote in the access point name
    // would break the chat string. The line breaks in dns1 and dns4 would add a nameserver line to
    // the resolver file. The others have an octet of 256, four servers, a domain with a blank,
    // seven domains, and a domain that is not text.
    const plist::Value prefs =
        storeWith({{"..", good},
                   {"5", dialService("ttyUSB2 plugin", "a.example", "u", "p")},
                   {"6", dialService("ttyUSB2", "a\"b", "u", "p")},
                   {"7", good},
                   {"dns1", withDNS(good, {"10.0.0.1\nnameserver 6.6.6.6"}, {})},
                   {"dns2", withDNS(good, {"10.0.0.256"}, {})},
                   {"dns3", withDNS(good, {"1.1.1.1", "1.1.1.2", "1.1.1.3", "1.1.1.4"}, {})},
                   {"dns4", withDNS(good, {}, {"corp.example\nnameserver 6.6.6.6"})},
                   {"dns5", withDNS(good, {}, {"corp example"})},
                   {"dns6", withDNS(good, {},
                                    {"a.example", "b.example", "c.example", "d.example", "e.example",
                                     "f.example", "g.example"})},
                   {"dns7", withDNS(good, {}, {plist::Value(1)})}});
    // The apply reports the bad values but still renders the sound service, so one bad entry does
    // not cut off the others.
    EXPECT_EQ(NetPrefApplyChanges(prefs, root.path()), kParamErr);
    std::vector<std::string> peers;
    for (const auto& entry : std::filesystem::directory_iterator(root / "ppp/peers")) {
        peers.push_back(entry.path().filename());
    }
    EXPECT_EQ(peers, (std::vector<std::string>{"pultaro-7"}));
    // A set, because a directory is listed in no particular order. The comparison is exact:
    // service 7 has no DNS settings, so even a resolver file here would be one too many.
    std::set<std::string> others;
    for (const auto& entry : std::filesystem::directory_iterator(root / "ppp"))
        others.insert(entry.path().filename());
    EXPECT_EQ(others, (std::set<std::string>{"peers", "pultaro-7.chat", "pultaro-7.secrets"}));
}

TEST_F(PppFiles, AMissingScriptIsReportedAndItsServiceNotRendered) {
    plist::Dictionary service = dialService("ttyUSB2", "a.example", "u", "p");
    // Replaces the whole Modem entity, so the service names a script that is not installed. That
    // is an error, unlike naming none at all, which the next test covers.
    service.insert_or_assign("Modem", plist::Dictionary{{"ConnectionScript", plist::Value("Nowhere")}});
    EXPECT_EQ(NetPrefApplyChanges(storeWith({{"4", service}}), root.path()), ENOENT);
    EXPECT_FALSE(std::filesystem::exists(PppPathsForService(root.path(), "4").options));
}

TEST_F(PppFiles, AServiceNamingNoScriptIsReportedButDoesNotFailTheOthers) {
    // A new set's modem service names no script when none is installed;
    // the configuration is sound, but that service can't be dialled.
    plist::Dictionary unscripted = dialService("ttyUSB3", "a.example", "u", "p");
    // Two ways to name no script: an empty name here, and no Modem entity at all in service 5.
    // Both must end the same way.
    unscripted.insert_or_assign("Modem", plist::Dictionary{{"ConnectionScript", plist::Value("")}});
    plist::Dictionary withoutModem = dialService("ttyUSB4", "a.example", "u", "p");
    withoutModem.erase("Modem");
    // Has to start before the apply: with a status of 0, the message on stderr is the only sign
    // that a service was skipped.
    testing::internal::CaptureStderr();
    const std::int32_t status = NetPrefApplyChanges(
        storeWith(
            {{"3", unscripted}, {"4", dialService("ttyUSB2", "a.example", "u", "p")}, {"5", withoutModem}}),
        root.path());
    const std::string errors = testing::internal::GetCapturedStderr();
    // Success, although two of the three services were left out; service 4 must still be rendered.
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(std::filesystem::exists(PppPathsForService(root.path(), "4").options));
    for (const char* id : {"3", "5"}) {
        EXPECT_FALSE(std::filesystem::exists(PppPathsForService(root.path(), id).options)) << id;
        EXPECT_NE(errors.find(std::string("PPP service ") + id + " names no modem script"), std::string::npos)
            << errors;
    }
}

TEST_F(PppFiles, APasswordReferenceTheSecretStoreLacksIsReportedAndItsServiceNotRendered) {
    plist::Dictionary service = dialService("ttyUSB2", "a.example", "u", "p");
    // A reference into the service, so the two changes below land in the entity that is applied.
    plist::Dictionary& ppp = *service.at("PPP").asDictionary();
    // With the "Keychain" mark the password field holds a key into the secret store and not a
    // password. Nothing was stored under "4" in this root, so the lookup fails.
    ppp.insert_or_assign("AuthPassword", plist::Value("4"));
    ppp.insert_or_assign("AuthPasswordEncryption", plist::Value("Keychain"));
    // Rendering without the password would give a service that cannot log in, so the missing key
    // is reported and no options file is written.
    EXPECT_EQ(NetPrefApplyChanges(storeWith({{"4", service}}), root.path()), netprefs::kNoKey);
    EXPECT_FALSE(std::filesystem::exists(PppPathsForService(root.path(), "4").options));
}

TEST(PppValues, AccessPointNames) {
    // A label may have 63 characters and the whole name 100: 63 + 1 + 36 = 100 passes, and one
    // more "b" makes 101 and fails. The empty name is valid and means that none is set. The last
    // six are refused because a label is a chat keyword, in any case and at any place: "x.HangUp"
    // has it second and in mixed case.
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
    // "\xc3\xa4" is one letter in UTF-8, and "\\r" is a backslash and an r, not the carriage
    // return refused below. Blanks, backslashes and hashes are fine because quoting preserves
    // them.
    EXPECT_TRUE(PppIsValidAccountText("p\xc3\xa4ss w\\rd#"));
    EXPECT_FALSE(PppIsValidAccountText("a\"b"));
    EXPECT_FALSE(PppIsValidAccountText("a'b"));
    EXPECT_FALSE(PppIsValidAccountText("a\rb"));
    // The byte 0xff occurs in no valid UTF-8 text.
    EXPECT_FALSE(PppIsValidAccountText("\xff"));
    EXPECT_FALSE(PppIsValidAccountText(std::string(256, 'a')));
    EXPECT_TRUE(PppIsValidDeviceName("ttyUSB0"));
    // The name is appended to /dev/, so a path part would lead out of that folder, and a blank
    // would split the device word in the options.
    EXPECT_FALSE(PppIsValidDeviceName("../ttyUSB0"));
    EXPECT_FALSE(PppIsValidDeviceName("tty USB0"));
    EXPECT_FALSE(PppIsValidDeviceName(".hidden"));
    // The three characters a\b come back in double quotes with the backslash doubled, which the
    // daemon's word splitting undoes.
    EXPECT_EQ(PppQuote("a\\b"), "\"a\\\\b\"");
}

}  // namespace
