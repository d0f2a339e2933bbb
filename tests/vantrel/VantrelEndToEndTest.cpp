// The real client against the real tool (the copy whose system root lies in
// the build tree, run without privileges): what a request writes, what a
// refused request or a malformed stream leaves (nothing), and what the tool
// refuses to start with. The tool's root is shared by every run of these
// tests, so each test holds a lock on it.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <random>
#include <thread>

#include "DialupAccount.h"
#include "RejectedRequests.h"
#include "platform/netprefs/TempRoot.h"
#include "platform/netprefs/NetPrefsStatus.h"
#include "sysconfig/PppFiles.h"
#include "sysconfig/PrivExecClient.h"
#include "sysconfig/PrivExecFrames.h"
#include "sysconfig/SysconfigStatus.h"
#include "sysconfig/UnixIO.h"

extern char** environ;

namespace {

using namespace vantrel_testing;
using testing_support::readFile;

const std::string kTool = VANTREL_TESTROOT_TOOL;
const std::string kRoot = VANTREL_TESTROOT_SYSTEM;

struct ToolRun {
    int exitStatus = -1;
    std::string answer;  // every byte the tool wrote back
};

// Starts the tool with `arguments`, its standard input and output on one end
// of a socket pair (or on `channel` when given), sends `bytes` and ends the
// stream.
ToolRun runRaw(const std::string& bytes, std::vector<std::string> arguments = {}, int channel = -1) {
    int pair[2] = {-1, -1};
    if (channel < 0) {
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return {};
        channel = pair[1];
    }
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_adddup2(&actions, channel, 0);
    ::posix_spawn_file_actions_adddup2(&actions, channel, 1);
    std::vector<char*> argv{const_cast<char*>(kTool.c_str())};
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, kTool.c_str(), &actions, nullptr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    ToolRun run;
    if (pair[0] >= 0) {
        ::close(pair[1]);
        if (spawned == 0) {
            sysconfig::UnixIOWrite(pair[0], bytes.data(), bytes.size());
            ::shutdown(pair[0], SHUT_WR);
            char buffer[4096];
            for (ssize_t n; (n = ::read(pair[0], buffer, sizeof buffer)) > 0;) run.answer.append(buffer, n);
        }
        ::close(pair[0]);
    }
    int status = 0;
    if (spawned == 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status))
        run.exitStatus = WEXITSTATUS(status);
    return run;
}

std::string withLength(const std::string& body) {
    const auto length = static_cast<std::uint32_t>(body.size());
    return std::string(reinterpret_cast<const char*>(&length), 4) + body;
}

const std::string kAuthorization(32, '\0');

std::string requestBytes(const plist::Dictionary& request) {
    std::string frame;
    sysconfig::PrivExecEncodeFrame(request, frame);
    return kAuthorization + frame;
}

class RealTool : public testing::Test {
  protected:
    void SetUp() override {
        lock = ::open((kRoot + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        ASSERT_GE(lock, 0);
        ASSERT_EQ(::flock(lock, LOCK_EX), 0);
        std::filesystem::remove_all(kRoot);
        std::filesystem::create_directories(kRoot);
        writeStore(kRoot, "lo");
        before = storeBytes();
    }
    void TearDown() override { ::close(lock); }

    static std::string storeBytes() { return readFile(kRoot + "/preferences.plist"); }
    static plist::Value content() { return storedContent(kRoot); }

    // Runs the request with this process's standard error (which the tool
    // inherits) going to `errors`.
    std::int32_t runCapturing(const plist::Dictionary& request, std::string& errors) {
        testing_support::TempRoot folder;
        const std::string path = folder / "stderr";
        const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        const int saved = ::dup(2);
        ::fflush(stderr);
        ::dup2(file, 2);
        const std::int32_t result = sysconfig::PrivExecRunVantrelRequest(kTool, request);
        ::dup2(saved, 2);
        ::close(saved);
        ::close(file);
        errors = readFile(path);
        return result;
    }

    int lock = -1;
    std::string before;
};

TEST_F(RealTool, WritesTheDialupConfigurationAndLogsNoPassword) {
    std::string errors;
    ASSERT_EQ(runCapturing(dialupRequest("lo"), errors), 0);

    const plist::Value prefs = content();
    EXPECT_EQ(at(prefs, {"Sets", "2"}), nullptr);
    EXPECT_EQ(*at(prefs, {"NetworkServices", "9", "PPP", "AuthName"})->asString(), "web");
    EXPECT_EQ(*at(prefs, {"NetworkServices", "9", "Modem", "ConnectionScript"})->asString(),
              "Datacard-PNGPRS");
    EXPECT_EQ(readFile(kRoot + "/modem-scripts/Datacard-PNGPRS"),
              readFile(std::string(PN_SOURCE_DIR) + "/operators/latam/modem-scripts/PNGPRS"));
    const sysconfig::PppFilePaths files = sysconfig::PppPathsForService(kRoot, "9");
    EXPECT_EQ(testing_support::modeOf(files.secrets), 0600u);
    // The store every user may read holds a reference; the password is in
    // the root-only secret store.
    EXPECT_EQ(storeBytes().find(kPassword), std::string::npos);
    EXPECT_EQ(*at(prefs, {"NetworkServices", "9", "PPP", "AuthPasswordEncryption"})->asString(), "Keychain");
    EXPECT_EQ(testing_support::modeOf(kRoot + "/secrets.plist"), 0600u);
    EXPECT_NE(readFile(kRoot + "/secrets.plist").find(kPassword), std::string::npos);
    // The service stands after Wi-Fi in the order and still takes the route
    // when it is the only link; its own DNS server replaces the peer's.
    const std::string options = readFile(files.options);
    EXPECT_NE(options.find("\ndefaultroute\n"), std::string::npos) << options;
    EXPECT_EQ(options.find("usepeerdns"), std::string::npos) << options;
    const std::string resolver = readFile(files.resolver);
    EXPECT_NE(resolver.find("\nnameserver 10.0.0.1\nsearch corp.example\n"), std::string::npos) << resolver;

    EXPECT_NE(errors.find("fin tooolproc"), std::string::npos) << errors;
    EXPECT_EQ(errors.find(kPassword), std::string::npos) << errors;
}

TEST_F(RealTool, WritesTheServiceOrder) {
    ASSERT_EQ(sysconfig::PrivExecRunVantrelRequest(kTool, serviceOrderRequest({"9", "7"})), 0);
    EXPECT_EQ(*at(content(), {"Sets", "1", "Network", "Global", "IPv4", "ServiceOrder"}),
              plist::Value(plist::Array{"9", "7"}));
    EXPECT_EQ(sysconfig::PrivExecRunVantrelRequest(kTool, without(serviceOrderRequest({}), "ServiceOrder")),
              1);
}

TEST_F(RealTool, RefusesEveryRequestOfTheTableAndLeavesTheStoreAsItWas) {
    for (const RejectedRequest& rejected : rejectedRequests()) {
        std::string errors;
        EXPECT_EQ(runCapturing(rejected.request, errors), sysconfig::kParamErr) << rejected.name;
        EXPECT_EQ(storeBytes(), before) << rejected.name;
        EXPECT_FALSE(std::filesystem::exists(kRoot + "/modem-scripts")) << rejected.name;
        EXPECT_EQ(errors.find(kPassword), std::string::npos) << rejected.name;
    }
}

TEST_F(RealTool, RefusesMalformedStreamsWithoutAnswering) {
    const std::string valid = withLength(plist::writeXml(plist::Value(serviceOrderRequest({"9", "7"}))));
    struct Case {
        const char* name;
        std::string bytes;
        int exitStatus;
    };
    const Case cases[] = {
        {"nothing", "", 4},
        {"authorization only", kAuthorization, 4},
        {"other authorization", std::string(31, '\0') + "x" + valid, 2},
        {"length 0", kAuthorization + withLength(""), 4},
        {"length over the limit", kAuthorization + std::string("\x01\x00\x10\x00", 4), 4},
        {"bytes after the frame", kAuthorization + valid + "x", 4},
        {"array root",
         kAuthorization + withLength("<plist version=\"1.0\"><array><string>9</string></array></plist>"), 4},
        {"invalid UTF-8",
         kAuthorization +
             withLength(
                 "<plist version=\"1.0\"><dict><key>cmd</key><string>\xc3\x28</string></dict></plist>"),
         4},
        {"valid, for comparison", kAuthorization + valid, 0},
    };
    for (const Case& c : cases) {
        const ToolRun run = runRaw(c.bytes);
        EXPECT_EQ(run.exitStatus, c.exitStatus) << c.name;
        if (c.exitStatus != 0) {
            EXPECT_EQ(run.answer, "") << c.name;
            EXPECT_EQ(storeBytes(), before) << c.name;
        }
    }
    EXPECT_NE(storeBytes(), before);
}

TEST_F(RealTool, RefusesToStartWithArgumentsOrWithoutASocket) {
    EXPECT_EQ(runRaw(requestBytes(serviceOrderRequest({"9"})), {"--self-repair"}).exitStatus, 1);
    EXPECT_EQ(runRaw(requestBytes(serviceOrderRequest({"9"})), {"extra"}).exitStatus, 1);
    const int devNull = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    EXPECT_EQ(runRaw("", {}, devNull).exitStatus, 1);
    ::close(devNull);
    int pipeEnds[2];
    ASSERT_EQ(::pipe2(pipeEnds, O_CLOEXEC), 0);
    EXPECT_EQ(runRaw("", {}, pipeEnds[0]).exitStatus, 1);
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    EXPECT_EQ(storeBytes(), before);
}

// Starts the tool on `request` and, with a delay, kills it after that
// delay, wherever it is; without one, waits for its end. Answers the time
// from its start to its end.
std::chrono::microseconds runAndKill(const plist::Dictionary& request,
                                     std::optional<std::chrono::microseconds> delay) {
    int pair[2] = {-1, -1};
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return {};
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_adddup2(&actions, pair[1], 0);
    ::posix_spawn_file_actions_adddup2(&actions, pair[1], 1);
    char* argv[] = {const_cast<char*>(kTool.c_str()), nullptr};
    pid_t pid = -1;
    const auto started = std::chrono::steady_clock::now();
    const int spawned = ::posix_spawn(&pid, kTool.c_str(), &actions, nullptr, argv, environ);
    ::posix_spawn_file_actions_destroy(&actions);
    ::close(pair[1]);
    if (spawned == 0) {
        const std::string bytes = requestBytes(request);
        sysconfig::UnixIOWrite(pair[0], bytes.data(), bytes.size());
        ::shutdown(pair[0], SHUT_WR);
        if (delay) {
            std::this_thread::sleep_for(*delay);
            ::kill(pid, SIGKILL);
        }
        ::waitpid(pid, nullptr, 0);
    }
    ::close(pair[0]);
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);
}

TEST_F(RealTool, KilledAtRandomMomentsLeavesOneRequestsAccountWhole) {
    const DialupAccount accounts[] = {appliedAccount("alpha", "pw-alpha", true),
                                      appliedAccount("beta", "pw-beta", false)};
    const auto requestFor = [](const DialupAccount& account) {
        return accountRequest("lo", account.login, account.storedSecret, account.resolverFile);
    };
    ASSERT_EQ(sysconfig::PrivExecRunVantrelRequest(kTool, requestFor(accounts[0])), 0);
    // The kills land anywhere from before the tool reads its request to the
    // end of its run, whose time sets the range.
    const std::chrono::microseconds whole = runAndKill(requestFor(accounts[1]), std::nullopt);
    ASSERT_EQ(dialupAccountIn(kRoot), accounts[1]);
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    // Spread evenly over the orders of magnitude of the run's time, so that
    // the kills reach its end while the loop takes a few seconds.
    std::uniform_real_distribution<double> logDelay(std::log(100.0), std::log(double(whole.count())));
    const auto delay = [&](std::mt19937& random) { return long(std::exp(logDelay(random))); };
    std::uniform_int_distribution<int> which(0, 1);

    int leftToFinish = 0;
    for (int round = 0; round < 100; ++round) {
        runAndKill(requestFor(accounts[which(random)]), std::chrono::microseconds(delay(random)));
        // Every other round the next run of the tool finishes what this one
        // left, and may be killed doing it.
        if (round % 2 == 0) continue;
        if (std::filesystem::exists(kRoot + "/.switch")) ++leftToFinish;
        {
            netprefs::Store store(kRoot);
            ASSERT_EQ(store.lock(true), netprefs::kOK) << store.lastError();
        }
        const DialupAccount account = dialupAccountIn(kRoot);
        EXPECT_TRUE(account == accounts[0] || account == accounts[1]) << "round " << round << ": " << account;
    }
    std::cout << "kill -9 at random moments within " << whole.count() << " us: " << leftToFinish
              << " of 50 checked left a switch to finish or roll back\n";

    ASSERT_EQ(sysconfig::PrivExecRunVantrelRequest(kTool, requestFor(accounts[0])), 0);
    EXPECT_EQ(dialupAccountIn(kRoot), accounts[0]);
    EXPECT_EQ(temporariesUnder(kRoot), std::vector<std::string>{});
}

TEST_F(RealTool, TakesItsRootFromNothingButItsBuild) {
    testing_support::TempRoot elsewhere;
    writeStore(elsewhere.path(), "lo");
    const std::string elsewhereBefore = readFile(elsewhere / "preferences.plist");
    ::setenv("PULTARO_SYSTEM_ROOT", elsewhere.path().c_str(), 1);
    ::setenv("PULTARO_RESOURCES", elsewhere.path().c_str(), 1);
    const std::int32_t result = sysconfig::PrivExecRunVantrelRequest(kTool, serviceOrderRequest({"9", "7"}));
    ::unsetenv("PULTARO_SYSTEM_ROOT");
    ::unsetenv("PULTARO_RESOURCES");
    ASSERT_EQ(result, 0);
    EXPECT_NE(storeBytes(), before);
    EXPECT_EQ(readFile(elsewhere / "preferences.plist"), elsewhereBefore);
}

}  // namespace
