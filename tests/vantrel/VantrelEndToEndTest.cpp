// The real client against the real tool (the copy whose system root lies in
// the build tree, run without privileges): what a request writes, what a
// refused request or a malformed stream leaves (nothing), and what the tool
// refuses to start with. The tool's root is shared by every run of these
// tests, so each test holds a lock on it.

#include <fcntl.h>
#include <grp.h>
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
#include "platform/netprefs/NetPrefsStatus.h"
#include "platform/netprefs/StoppedLockHolder.h"
#include "support/FileContents.h"
#include "sysconfig/PppFiles.h"
#include "sysconfig/PrivExecAuthority.h"
#include "sysconfig/PrivExecCaller.h"
#include "sysconfig/PrivExecClient.h"
#include "sysconfig/PrivExecFrames.h"
#include "sysconfig/PrivExecProtocol.h"
#include "sysconfig/SysconfigStatus.h"
#include "sysconfig/UnixIO.h"

// Starts the built tool as a process of its own and judges it by its result, exit status, log and
// the files it leaves under kRoot. Well-formed requests mostly go through
// PrivExecRunVantrelRequest, while runRaw and runAndKill drive the stream by hand, to send broken
// bytes or to kill the tool midway. The RealTool fixture rebuilds the root before each test and
// keeps the store's first bytes in before, against which refusals are compared. For callers
// without privileges, runAsNobody forks a client under another user and AuthorityStandIn plays the
// program that decides about it.
extern char** environ;

namespace {

using namespace vantrel_testing;
using testing_support::readFile;

// These come from the build's definitions, so that the tests look at the same root, authority path
// and lock patience the tool was built with.
const std::string kTool = VANTREL_TESTROOT_TOOL;
const std::string kRoot = VANTREL_TESTROOT_SYSTEM;
const std::string kAuthorityCheck = VANTREL_TESTROOT_AUTHORITY;
constexpr std::chrono::milliseconds kLockPatience{VANTREL_TESTROOT_LOCK_PATIENCE_MS};

struct ToolRun {
    // Stays at -1 when the tool could not be started or was ended by a signal; a real exit status
    // lies between 0 and 255.
    int exitStatus = -1;
    std::string answer;  // every byte the tool wrote back
};

// Starts the tool with `arguments`, its standard input and output on one end
// of a socket pair (or on `channel` when given), sends `bytes` and ends the
// stream.
ToolRun runRaw(const std::string& bytes, std::vector<std::string> arguments = {}, int channel = -1) {
    // With a channel from the caller the pair stays at -1, and then no bytes are sent and no
    // answer is read: such a run yields an exit status alone.
    int pair[2] = {-1, -1};
    if (channel < 0) {
        // Close-on-exec keeps the test's end out of the tool, which would otherwise hold its own
        // input open and wait in vain for the end of the stream. The copies made on descriptors 0
        // and 1 do not inherit the flag.
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return {};
        channel = pair[1];
    }
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_adddup2(&actions, channel, 0);
    ::posix_spawn_file_actions_adddup2(&actions, channel, 1);
    // The pointers lead into kTool and into arguments, which is taken by value so that its strings
    // are writable and last until the spawn is done.
    std::vector<char*> argv{const_cast<char*>(kTool.c_str())};
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, kTool.c_str(), &actions, nullptr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    ToolRun run;
    // The tool's end is closed here first: while this process kept a copy, the read loop below
    // would not see the end of the answer.
    if (pair[0] >= 0) {
        ::close(pair[1]);
        if (spawned == 0) {
            sysconfig::UnixIOWrite(pair[0], bytes.data(), bytes.size());
            ::shutdown(pair[0], SHUT_WR);
            // Only the sending direction was shut down, so the tool finds the end of its input
            // while its answer can still be read up to its exit.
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

// Puts the body's length before it as four bytes in the machine's own order. It does not look at
// the body, so it can frame an empty one or one that is not a valid request.
std::string withLength(const std::string& body) {
    const auto length = static_cast<std::uint32_t>(body.size());
    return std::string(reinterpret_cast<const char*>(&length), 4) + body;
}

// Goes ahead of the frame on the stream. A stream that differs from it in the last byte alone ends
// with status 2 in the table of malformed streams.
const std::string kAuthorization(32, '\0');

std::string requestBytes(const plist::Dictionary& request) {
    std::string frame;
    sysconfig::PrivExecEncodeFrame(request, frame);
    return kAuthorization + frame;
}

class RealTool : public testing::Test {
  protected:
    void SetUp() override {
        // The lock file lies beside the root, not in it: remove_all would delete it there, and the
        // next process would create and lock a different file while this one still held the old.
        // Close-on-exec keeps the lock from passing to a spawned tool.
        lock = ::open((kRoot + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        ASSERT_GE(lock, 0);
        // Waits as long as another run holds the root. Nothing under it may be touched before this
        // succeeds.
        ASSERT_EQ(::flock(lock, LOCK_EX), 0);
        std::filesystem::remove_all(kRoot);
        std::filesystem::create_directories(kRoot);
        // The modem's service 9 is seeded on port lo, which is why the dial-up requests in these
        // tests name lo.
        writeStore(kRoot, "lo");
        before = storeBytes();
    }
    // Closing the descriptor releases the lock, as it was opened once and is not shared with a
    // running child.
    void TearDown() override { ::close(lock); }

    static std::string storeBytes() { return readFile(kRoot + "/preferences.plist"); }
    static plist::Value content() { return storedContent(kRoot); }

    // Runs the request with this process's standard error (which the tool
    // inherits) going to `errors`.
    std::int32_t runCapturing(const plist::Dictionary& request, std::string& errors) {
        TempFolder folder;
        const std::string path = folder / "stderr";
        const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        // Descriptor 2 is process-wide, so the original is kept and put back before this function
        // returns. No check stands between the switch and the return that could leave it
        // redirected.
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
    // The installed script is referred to by its prefixed name, and the file of that name is
    // compared below with the one in the source tree.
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
    // The password has to be found here; its absence from the store would otherwise also fit a
    // tool that had lost it.
    EXPECT_NE(readFile(kRoot + "/secrets.plist").find(kPassword), std::string::npos);
    // The daemon runs the copy's own link hooks, which place the route and
    // the DNS servers; its own DNS server replaces the peer's.
    const std::string options = readFile(files.options);
    EXPECT_NE(options.find("\nip-up-script \"" + std::string(VANTREL_TESTROOT_LINK_UP) + "\"\n"), std::string::npos)
        << options;
    EXPECT_NE(options.find("\nip-down-script \"" + std::string(VANTREL_TESTROOT_LINK_DOWN) + "\"\n"),
              std::string::npos)
        << options;
    EXPECT_EQ(options.find("usepeerdns"), std::string::npos) << options;
    const std::string resolver = readFile(files.resolver);
    EXPECT_NE(resolver.find("\nnameserver 10.0.0.1\nsearch corp.example\n"), std::string::npos) << resolver;

    // Finding the tool's own closing message proves that its log was captured. Without that, the
    // next check would pass on an empty log.
    EXPECT_NE(errors.find("fin tooolproc"), std::string::npos) << errors;
    EXPECT_EQ(errors.find(kPassword), std::string::npos) << errors;
}

TEST_F(RealTool, WritesTheServiceOrder) {
    ASSERT_EQ(sysconfig::PrivExecRunVantrelRequest(kTool, serviceOrderRequest({"9", "7"})), 0);
    EXPECT_EQ(*at(content(), {"Sets", "1", "Network", "Global", "IPv4", "ServiceOrder"}),
              plist::Value(plist::Array{"9", "7"}));
    // The result 1 for a request without ServiceOrder must come through the process and the client
    // unchanged, apart from 0 and from kParamErr.
    EXPECT_EQ(sysconfig::PrivExecRunVantrelRequest(kTool, without(serviceOrderRequest({}), "ServiceOrder")),
              1);
}

TEST_F(RealTool, RefusesEveryRequestOfTheTableAndLeavesTheStoreAsItWas) {
    for (const RejectedRequest& rejected : rejectedRequests()) {
        std::string errors;
        EXPECT_EQ(runCapturing(rejected.request, errors), sysconfig::kParamErr) << rejected.name;
        EXPECT_EQ(storeBytes(), before) << rejected.name;
        // The fresh root has no modem-scripts folder, so finding one would mean that a refused
        // request got as far as installing its script.
        EXPECT_FALSE(std::filesystem::exists(kRoot + "/modem-scripts")) << rejected.name;
        EXPECT_EQ(errors.find(kPassword), std::string::npos) << rejected.name;
    }
}

TEST_F(RealTool, LogsARefusedKeyEscapedAndShort) {
    // Line ends are what a frame can carry of control characters.
    std::string errors;
    // The key is 21 bytes of text, line ends included, and 5000 times k, which gives the 5021
    // bytes the log must report.
    const std::string key = "x\nERROR: forged line\r" + std::string(5000, 'k');
    EXPECT_EQ(runCapturing(changed(dialupRequest("lo"), key, plist::Value("v")), errors),
              sysconfig::kParamErr);
    EXPECT_NE(errors.find("request refused: key not used by this request (\"x\\nERROR: forged line\\rkkk"),
              std::string::npos)
        << errors;
    EXPECT_NE(errors.find("\"... (5021 bytes))"), std::string::npos) << errors;
    // A raw line end from the key would let the caller's text begin a line of its own in the log;
    // the escaped form stays within the refusal's line.
    EXPECT_EQ(errors.find("\nERROR: forged"), std::string::npos) << errors;
    // The key is cut well before its end: a run of even 100 k in the log would be too long.
    EXPECT_EQ(errors.find(std::string(100, 'k')), std::string::npos) << errors;
}

TEST_F(RealTool, RefusesMalformedStreamsWithoutAnswering) {
    // Put together by hand rather than by requestBytes, so that the cases can change the
    // authorization, the length or the end of the same valid stream.
    const std::string valid = withLength(plist::writeXml(plist::Value(serviceOrderRequest({"9", "7"}))));
    struct Case {
        const char* name;
        std::string bytes;
        int exitStatus;
    };
    // A wrong authorization ends with 2 and a malformed stream with 4. In the case over the limit
    // the four bytes read as 1048577 on a little-endian machine, and the length alone is sent,
    // with no body behind it. The valid stream must stay last, because it changes the store that
    // the other cases compare with before.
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
    // The valid stream did write, so the refusals above came from what was wrong with each stream
    // and not from something they all share.
    EXPECT_NE(storeBytes(), before);
}

TEST_F(RealTool, RefusesToStartWithArgumentsOrWithoutASocket) {
    // The request itself is well formed, so the extra argument is what makes the tool stop with
    // status 1.
    EXPECT_EQ(runRaw(requestBytes(serviceOrderRequest({"9"})), {"--self-repair"}).exitStatus, 1);
    EXPECT_EQ(runRaw(requestBytes(serviceOrderRequest({"9"})), {"extra"}).exitStatus, 1);
    const int devNull = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    // Neither /dev/null nor the pipe below is a socket, though both can be opened as standard
    // input and output. The status 1 sets this refusal apart from the 4 for an empty stream on a
    // real socket.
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
    // Taken before the spawn, so the answered time includes starting the process, whereas the
    // delay below begins only after the request has been sent.
    const auto started = std::chrono::steady_clock::now();
    const int spawned = ::posix_spawn(&pid, kTool.c_str(), &actions, nullptr, argv, environ);
    ::posix_spawn_file_actions_destroy(&actions);
    ::close(pair[1]);
    if (spawned == 0) {
        const std::string bytes = requestBytes(request);
        sysconfig::UnixIOWrite(pair[0], bytes.data(), bytes.size());
        ::shutdown(pair[0], SHUT_WR);
        if (delay) {
            // The child is not reaped until after the kill, so its process id cannot have passed
            // to another process even if the tool has already ended.
            std::this_thread::sleep_for(*delay);
            ::kill(pid, SIGKILL);
        }
        ::waitpid(pid, nullptr, 0);
    }
    ::close(pair[0]);
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);
}

TEST_F(RealTool, KilledAtRandomMomentsLeavesOneRequestsAccountWhole) {
    // The two accounts differ in login, in password and in the third argument, so a mixture of two
    // requests equals neither of them.
    const DialupAccount accounts[] = {appliedAccount("alpha", "pw-alpha", true),
                                      appliedAccount("beta", "pw-beta", false)};
    const auto requestFor = [](const DialupAccount& account) {
        return accountRequest("lo", account.login, account.storedSecret, account.resolverFile);
    };
    // Leaves a whole account in place first, so that a kill before any change still leaves one of
    // the two.
    ASSERT_EQ(sysconfig::PrivExecRunVantrelRequest(kTool, requestFor(accounts[0])), 0);
    // The kills land anywhere from before the tool reads its request to the
    // end of its run, whose time sets the range.
    const std::chrono::microseconds whole = runAndKill(requestFor(accounts[1]), std::nullopt);
    // Confirms that the timed run finished its work; the time of a run that failed early would set
    // too short a range for the kills.
    ASSERT_EQ(dialupAccountIn(kRoot), accounts[1]);
    // The seed is shown with a failure so that the same accounts and delays can be drawn again,
    // though where a kill lands still depends on the machine.
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    // Spread evenly over the orders of magnitude of the run's time, so that
    // the kills reach its end while the loop takes a few seconds.
    std::uniform_real_distribution<double> logDelay(std::log(100.0), std::log(double(whole.count())));
    // Turns the evenly drawn logarithm back into microseconds. For a run of 10000 us the draws lie
    // between 100 and 10000, and half of them fall below 1000.
    const auto delay = [&](std::mt19937& generator) { return long(std::exp(logDelay(generator))); };
    std::uniform_int_distribution<int> which(0, 1);

    int leftToFinish = 0;
    for (int round = 0; round < 100; ++round) {
        runAndKill(requestFor(accounts[which(random)]), std::chrono::microseconds(delay(random)));
        // Every other round the next run of the tool finishes what this one
        // left, and may be killed doing it.
        if (round % 2 == 0) continue;
        // Looked at before the store is locked below, since taking the lock settles a switch that
        // was cut short and would hide it from the count.
        if (std::filesystem::exists(kRoot + "/.switch")) ++leftToFinish;
        {
            // Taking the lock for writing must succeed on whatever the kill left behind. The block
            // then gives the lock up, so that the next round's tool can have it.
            netprefs::Store store(kRoot);
            ASSERT_EQ(store.lock(true), netprefs::kOK) << store.lastError();
        }
        const DialupAccount account = dialupAccountIn(kRoot);
        // Either account is right, as the kill may have come before or after the change took hold;
        // a mixture is not.
        EXPECT_TRUE(account == accounts[0] || account == accounts[1]) << "round " << round << ": " << account;
    }
    // Printed and not checked, because how many kills land in the middle of a switch is a matter
    // of timing. The 50 are the odd rounds out of 100.
    std::cout << "kill -9 at random moments within " << whole.count() << " us: " << leftToFinish
              << " of 50 checked left a switch to finish or roll back\n";

    // One run left to finish must still succeed after all the kills, and must also clear the
    // temporary files they left.
    ASSERT_EQ(sysconfig::PrivExecRunVantrelRequest(kTool, requestFor(accounts[0])), 0);
    EXPECT_EQ(dialupAccountIn(kRoot), accounts[0]);
    EXPECT_EQ(temporariesUnder(kRoot), std::vector<std::string>{});
}

TEST_F(RealTool, TakesItsRootFromNothingButItsBuild) {
    TempFolder elsewhere;
    // A complete store like the one under kRoot, so a tool led here by the environment would
    // succeed and be noticed by the changed file.
    writeStore(elsewhere.path(), "lo");
    const std::string elsewhereBefore = readFile(elsewhere / "preferences.plist");
    // As a developer's session has them, the simulated modem included.
    ::setenv("PULTARO_SIMULATED_MODEM", elsewhere.path().c_str(), 1);
    ::setenv("PULTARO_SYSTEM_ROOT", elsewhere.path().c_str(), 1);
    ::setenv("PULTARO_RESOURCES", elsewhere.path().c_str(), 1);
    const std::int32_t result = sysconfig::PrivExecRunVantrelRequest(kTool, serviceOrderRequest({"9", "7"}));
    ::unsetenv("PULTARO_SIMULATED_MODEM");
    ::unsetenv("PULTARO_SYSTEM_ROOT");
    ::unsetenv("PULTARO_RESOURCES");
    // Checked after the variables are removed, because a failed ASSERT leaves the test at once and
    // would hand them to the tests that follow.
    ASSERT_EQ(result, 0);
    EXPECT_NE(storeBytes(), before);
    EXPECT_EQ(readFile(elsewhere / "preferences.plist"), elsewhereBefore);
}

TEST_F(RealTool, AStoppedHolderOfTheStoresLockMakesEveryRequestBusyWithinTheToolsPatience) {
    testing_support::StoppedLockHolder holder(kRoot);
    ASSERT_TRUE(holder.holds());
    // Both kinds of request need the store's lock, so each has to wait for it and give up with the
    // same result.
    for (const plist::Dictionary& request : {serviceOrderRequest({"9", "7"}), dialupRequest("lo")}) {
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(sysconfig::PrivExecRunVantrelRequest(kTool, request), netprefs::kPrefsBusy);
        const auto took = std::chrono::steady_clock::now() - start;
        // The lower bound shows that the tool really waited for the lock; the upper one, that a
        // holder that does not move cannot keep it waiting without end.
        EXPECT_GE(took, kLockPatience);
        EXPECT_LT(took, std::chrono::seconds(5));
        EXPECT_EQ(storeBytes(), before);
    }
    holder.end();
    // Once the holder is gone the same request succeeds, so it was the lock that made it busy.
    EXPECT_EQ(sysconfig::PrivExecRunVantrelRequest(kTool, serviceOrderRequest({"9", "7"})), 0);
}

// Used as both the user id and the group id of the unprivileged client.
constexpr uid_t kNobody = 65534;

// The authority's checking program as the tool runs it: a script that notes
// its arguments and exits as told.
class AuthorityStandIn {
  public:
    explicit AuthorityStandIn(int exitStatus) {
        ::chmod(notes_.path().c_str(), 0777);
        // Written to the path the tool was built to call. The arguments go to a folder opened to
        // everyone just before, because the client and its copy of the tool run as another user.
        testing_support::writeFile(kAuthorityCheck, "#!/bin/sh\necho \"$@\" > '" + (notes_ / "arguments") +
                                                        "'\nexit " + std::to_string(exitStatus) + "\n");
        ::chmod(kAuthorityCheck.c_str(), 0755);
    }
    // Removing the script leaves no checking program for the next case, or for the run that needs
    // it missing.
    ~AuthorityStandIn() { std::filesystem::remove(kAuthorityCheck); }
    std::string arguments() const { return testing_support::readFile(notes_ / "arguments"); }

  private:
    TempFolder notes_;
};

struct UnprivilegedRun {
    // While this is false no result arrived, and the 0 in result must not be read as success.
    bool ran = false;
    std::int32_t result = 0;
    sysconfig::PrivExecCaller caller;  // the client process, as the authority should be told
};

// The client run by "nobody" with a copy of the tool that anyone may run.
UnprivilegedRun runAsNobody(const plist::Dictionary& request) {
    // The folder and the copy are opened to others below, so that the client can still reach and
    // run the tool after it has given up root.
    TempFolder folder;
    ::chmod(folder.path().c_str(), 0755);
    const std::string tool = folder / "vantrel";
    std::filesystem::copy_file(kTool, tool);
    ::chmod(tool.c_str(), 0755);
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        // The groups go first and the user last: once the user id is changed, the process has no
        // right left to change its groups.
        if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(1);
        // The child leaves through _exit on every path. An ordinary exit or return would run the
        // test program's own cleanup a second time in the copied process, such as writing out
        // buffers or removing the folder.
        const std::int32_t result = sysconfig::PrivExecRunVantrelRequest(tool, request);
        ::_exit(sysconfig::UnixIOWrite(pipeEnds[1], &result, sizeof result) == 0 ? 0 : 1);
    }
    ::close(pipeEnds[1]);
    UnprivilegedRun run;
    // The parent closed its copy of the writing end above, so a child that fails before it answers
    // ends this read instead of blocking it.
    run.ran = child > 0 && sysconfig::UnixIORead(pipeEnds[0], &run.result, sizeof run.result) == 0;
    ::close(pipeEnds[0]);
    // Read before the child is reaped, while its process entry is still there.
    const std::string stat = readFile("/proc/" + std::to_string(child) + "/stat");
    run.caller = {child, sysconfig::PrivExecParseStartTime(stat).value_or(0), kNobody};
    ::waitpid(child, nullptr, 0);
    return run;
}

TEST_F(RealTool, ACallerOtherThanRootIsDecidedByTheAuthorityAboutItsOwnProcess) {
    if (::getuid() != 0) GTEST_SKIP() << "needs root to run a caller as another user";
    // A request the tool refuses on its own: it is answered only past the authority.
    const plist::Dictionary refusedByTheTool = rejectedRequests().front().request;
    struct Case {
        const char* name;
        int checkExitStatus;
        std::int32_t result;
    };
    // Of the statuses tried, 3 alone is reported as canceled and the other failures as denied.
    // Status 127 is what a shell gives for a command it cannot find.
    const Case cases[] = {
        {"authorized", 0, sysconfig::kParamErr},
        {"not authorized", 1, sysconfig::kPrivExecAuthorizationDenied},
        {"no agent to ask for the password", 2, sysconfig::kPrivExecAuthorizationDenied},
        {"dialog dismissed", 3, sysconfig::kPrivExecAuthorizationCanceled},
        {"authority not running", 127, sysconfig::kPrivExecAuthorizationDenied},
    };
    for (const Case& c : cases) {
        // Lives for one round of the loop, so each case has its own script and its own notes.
        const AuthorityStandIn authority(c.checkExitStatus);
        const UnprivilegedRun run = runAsNobody(refusedByTheTool);
        ASSERT_TRUE(run.ran) << c.name;
        EXPECT_EQ(run.result, c.result) << c.name;
        // The process is named by its id, start time and user. The start time matters because an
        // id can be used again by a later process. The line end at the close comes from the
        // script's echo.
        EXPECT_EQ(authority.arguments(),
                  std::string("--action-id ") + sysconfig::kPrivExecChangeNetworkAction + " --process " +
                      std::to_string(run.caller.pid) + "," + std::to_string(run.caller.startTime) + "," +
                      std::to_string(kNobody) + " --allow-user-interaction\n")
            << c.name;
        EXPECT_EQ(storeBytes(), before) << c.name;
    }
    // No checking program at all: refused as well.
    const UnprivilegedRun run = runAsNobody(serviceOrderRequest({"9", "7"}));
    ASSERT_TRUE(run.ran);
    EXPECT_EQ(run.result, sysconfig::kPrivExecAuthorizationDenied);
    EXPECT_EQ(storeBytes(), before);
}

}  // namespace
