// Running the helper tool: the exit status of every way a tool can end, the
// response and its descriptors, and what the tool is left of the
// environment it was started in. The tool is a stand-in built by the tests.

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "support/TempFolder.h"
#include "sysconfig/PrivExecClient.h"
#include "sysconfig/PrivExecPrivileges.h"
#include "sysconfig/PrivExecProtocol.h"
#include "sysconfig/PrivExecToolErrorRelay.h"
#include "sysconfig/SysconfigStatus.h"

namespace {

using namespace sysconfig;

// Each request carries a "behaviour" that the test tool acts out, and the tests compare what it
// did with what the client calls return. PrivExecExecuteRequestInVantrel yields the status of the
// transport and fills a response, while PrivExecRunVantrelRequest folds the tool's own result into
// one status. The environment tests first spoil the state of the test process, run the tool, and
// read back what the tool reports about itself. Some tests change process-wide state such as
// limits, the umask or standard error, so they save it and put it back. The setuid test works in a
// forked child, because giving up root can't be undone.
const std::string kFakeTool = PRIVEXEC_FAKE_TOOL;

// Takes `more` by value and sets "behaviour" last, so the named behaviour wins over an entry of
// that key in `more`.
plist::Dictionary request(const char* behaviour, plist::Dictionary more = {}) {
    more.insert_or_assign("behaviour", plist::Value(behaviour));
    return more;
}

// The two mappings are not inverses: an exit status has less room than a status.
// kPrivExecAuthorizationDenied leaves as 2 and comes back as 5362, and kParamErr leaves as 4 and
// comes back as 5364.
TEST(PrivExecResults, ExitStatusesAndStatusesMapBothWays) {
    struct Case {
        std::int32_t status;
        int exitStatus;
    };
    for (const Case& c :
         {Case{0, 0}, Case{kPrivExecAuthorizationDenied, 2}, Case{kPrivExecAuthorizationCanceled, 3},
          Case{5361, 1}, Case{5362, 2}, Case{5363, 3}, Case{5364, 4}, Case{kParamErr, 4}, Case{EPIPE, 4}}) {
        EXPECT_EQ(PrivExecErrorToVantrelResult(c.status), c.exitStatus) << c.status;
    }
    // Exit statuses beyond 4 fold into 5364, so 9 and 255 can't be told from 4 by the caller.
    for (const Case& c : {Case{0, 0}, Case{5361, 1}, Case{5362, 2}, Case{5363, 3}, Case{5364, 4},
                          Case{5364, 9}, Case{5364, 255}}) {
        EXPECT_EQ(PrivExecVantrelResultToError(c.exitStatus), c.status) << c.exitStatus;
    }
}

struct EndingCase {
    const char* name;
    plist::Dictionary request;
    std::int32_t transport;
    // GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
    // bytes of the struct.
    friend void PrintTo(const EndingCase& c, std::ostream* out) { *out << c.name; }
};

class ToolEnding : public testing::TestWithParam<EndingCase> {};

TEST_P(ToolEnding, DecidesTheStatusAndLeavesNoResponseOnFailure) {
    // The stale entry makes the check below mean something: a failed run has to clear the
    // dictionary, not merely leave it alone.
    plist::Dictionary response{{"stale", plist::Value(1)}};
    EXPECT_EQ(PrivExecExecuteRequestInVantrel(kFakeTool, GetParam().request, response), GetParam().transport);
    if (GetParam().transport != 0) {
        EXPECT_TRUE(response.empty());
    }
}

// "Answered" expects 0 although the tool's result is 7, since that result travels inside the
// response. "MalformedDescriptorList" exits with 0 too, so its status can only come from reading
// the answer. The case names become test names, which must be free of blanks and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, ToolEnding,
    testing::Values(EndingCase{"Answered", request("answer", {{"result", plist::Value(7)}}), 0},
                    EndingCase{"Exit1", request("exit", {{"status", plist::Value(1)}}), 5361},
                    EndingCase{"Exit2", request("exit", {{"status", plist::Value(2)}}), 5362},
                    EndingCase{"Exit3", request("exit", {{"status", plist::Value(3)}}), 5363},
                    EndingCase{"Exit4", request("exit", {{"status", plist::Value(4)}}), 5364},
                    EndingCase{"Exit9", request("exit", {{"status", plist::Value(9)}}), 5364},
                    EndingCase{"KilledBySignal", request("signal"), 5364},
                    // Exit status 0 without an answer: the work was not done.
                    EndingCase{"Exit0WithoutAnswer", request("exit", {{"status", plist::Value(0)}}), EPIPE},
                    EndingCase{"MalformedDescriptorList", request("malformed-descriptor-list"),
                               kKeyPathNotDictionaryErr}),
    [](const testing::TestParamInfo<EndingCase>& each) { return each.param.name; });

// A tool that never finishes is killed and reaped once the patience is over,
// however far it got.
TEST(PrivExecClient, AToolThatNeverFinishesIsKilledAndReapedAtTheDeadline) {
    constexpr std::chrono::milliseconds kPatience{300};
    // "hang" stops before an answer is written and "answer-then-hang" after it, so even a complete
    // answer is dropped if the tool doesn't exit. "stop" suspends itself with SIGSTOP; a stopped
    // process acts on SIGKILL, but would leave a SIGTERM pending.
    for (const char* behaviour : {"hang", "stop", "answer-then-hang"}) {
        plist::Dictionary response{{"stale", plist::Value(1)}};
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(PrivExecExecuteRequestInVantrel(kFakeTool, request(behaviour), response, kPatience),
                  ETIMEDOUT)
            << behaviour;
        const auto took = std::chrono::steady_clock::now() - start;
        // The lower bound shows that the tool was given its full 300 ms, the upper one that the
        // client did not wait for it to end by itself; 5 s leaves room for a slow machine.
        EXPECT_GE(took, kPatience) << behaviour;
        EXPECT_LT(took, std::chrono::seconds(5)) << behaviour;
        EXPECT_TRUE(response.empty()) << behaviour;
        // Nothing is left to reap: the tool was this process's only child.
        EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1) << behaviour;
        // From waitpid, 0 would mean a child still running and a positive number one that had
        // ended unreaped; -1 with ECHILD means there is no child at all.
        EXPECT_EQ(errno, ECHILD) << behaviour;
    }
    EXPECT_EQ(PrivExecRunVantrelRequest(kFakeTool, request("hang"), kPatience), ETIMEDOUT);
}

// A result of -50 is still a successful transport, so the first call returns 0 and leaves -50 in
// the response. The second returns -50 itself, and falls back to the transport's status when no
// answer came, as with EPIPE.
TEST(PrivExecClient, ACallerJudgesARunByTheToolsOwnResult) {
    plist::Dictionary response;
    ASSERT_EQ(PrivExecExecuteRequestInVantrel(kFakeTool, request("answer", {{"result", plist::Value(-50)}}),
                                              response),
              0);
    EXPECT_EQ(*response.at(kPrivExecErrorNumberKey).asInteger(), -50);
    EXPECT_EQ(PrivExecRunVantrelRequest(kFakeTool, request("answer", {{"result", plist::Value(-50)}})), -50);
    // Without a "result" entry the tool's numberOf yields 0, which is its success.
    EXPECT_EQ(PrivExecRunVantrelRequest(kFakeTool, request("answer")), 0);
    EXPECT_EQ(PrivExecRunVantrelRequest(kFakeTool, request("exit", {{"status", plist::Value(0)}})), EPIPE);
}

// The tool fills one pipe per text and sends the read ends. The list in the response must hold
// numbers valid in this process, in the order sent, and the receiver has to close them.
TEST(PrivExecClient, DescriptorsArriveAsFreshDescriptorsInOrder) {
    plist::Dictionary response;
    ASSERT_EQ(PrivExecExecuteRequestInVantrel(
                  kFakeTool,
                  request("descriptors", {{"first", plist::Value("one")}, {"second", plist::Value("two")}}),
                  response),
              0);
    const plist::Array& fds = *response.at(kPrivExecFDsKey).asArray();
    ASSERT_EQ(fds.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        const int fd = static_cast<int>(*fds[i].asInteger());
        char text[8] = {};
        // Each text is 3 bytes long, and the zeroed buffer of 8 keeps it terminated for the
        // comparison below.
        EXPECT_EQ(::read(fd, text, sizeof text), 3);
        EXPECT_STREQ(text, i == 0 ? "one" : "two");
        // Without close-on-exec, a received descriptor would leak into programs this process
        // starts later.
        EXPECT_EQ(::fcntl(fd, F_GETFD) & FD_CLOEXEC, FD_CLOEXEC);
        ::close(fd);
    }
}

// The tool's standard error: all of it when its progress is shown, else
// its error lines alone, so that a failed request still says why.
TEST(PrivExecClient, PassesOnTheToolsErrorLinesEvenWithItsProgressHidden) {
    struct Case {
        bool progressShown;
        std::string shown;
    };
    // With progress shown, the bytes pass unchanged, including the last line without its end. With
    // it hidden, " ERROR: indented" is dropped because the prefix must begin the line, and the
    // unended last line gains a newline.
    const Case cases[] = {
        {true,
         "INFO: cambiando al nuevo set 1\nERROR: nothing saved: 5\nCleanup OK\n ERROR: indented\n"
         "ERROR: PPP daemon of A not started: 16"},
        {false, "ERROR: nothing saved: 5\nERROR: PPP daemon of A not started: 16\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.progressShown);
        PrivExecShowToolDiagnostics(c.progressShown);
        testing::internal::CaptureStderr();
        plist::Dictionary response;
        // The status and the captured text are only kept here; they are checked after the capture
        // has ended and the setting is back to true for later tests.
        const std::int32_t status = PrivExecExecuteRequestInVantrel(kFakeTool, request("diagnose"), response);
        const std::string shown = testing::internal::GetCapturedStderr();
        PrivExecShowToolDiagnostics(true);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(shown, c.shown);
    }
}

// take() returns the error lines completed by a chunk and holds the unfinished tail. "ERR" waits
// for "OR: split\n" and comes out as one line, while "rest" is held until the next newline shows
// that it is no error line.
TEST(PrivExecToolErrorLines, KeepsTheErrorLinesAcrossChunksAndCutsOverlongOnes) {
    PrivExecToolErrorLines lines;
    EXPECT_EQ(lines.take("INFO: a\nERR"), "");
    EXPECT_EQ(lines.take("OR: split\nrest"), "ERROR: split\n");
    // The limit counts the 7 bytes of "ERROR: " but not the newline, so kMaxLineBytes - 7 of the
    // x's survive.
    EXPECT_EQ(lines.take("\nERROR: " + std::string(2 * PrivExecToolErrorLines::kMaxLineBytes, 'x') + "\n"),
              "ERROR: " + std::string(PrivExecToolErrorLines::kMaxLineBytes - 7, 'x') + "\n");
    EXPECT_EQ(lines.take("ERROR: unended"), "");
    // rest() ends the held line with a newline and empties the buffer, so a second call has
    // nothing to give.
    EXPECT_EQ(lines.rest(), "ERROR: unended\n");
    EXPECT_EQ(lines.rest(), "");
}

// An absolute path with no program behind it is reported like a tool that exited with 4. A
// relative path, or one of 1025 characters, gets a different status.
TEST(PrivExecClient, AToolThatCantBeStartedIsReportedWithoutAResponse) {
    plist::Dictionary response;
    EXPECT_EQ(PrivExecExecuteRequestInVantrel("/nonexistent/vantrel", request("answer"), response),
              kToolExitStatus4Err);
    EXPECT_EQ(PrivExecExecuteRequestInVantrel("relative/vantrel", request("answer"), response),
              kCoreFoundationUnknownErr);
    EXPECT_EQ(PrivExecExecuteRequestInVantrel("/" + std::string(1024, 'a'), request("answer"), response),
              kCoreFoundationUnknownErr);
    EXPECT_TRUE(response.empty());
}

// The test process sets up everything a caller could hand a setuid program.
class InheritedEnvironment : public testing::Test {
  protected:
    void SetUp() override {
        ::setenv("PN_LEAKED_VARIABLE", "1", 1);
        // A mask of 077 differs from the 022 expected of the tool, so a mask merely inherited
        // would show.
        oldMask = ::umask(077);
        ASSERT_EQ(::pipe(leaked), 0);  // without close-on-exec
        ::getrlimit(RLIMIT_CORE, &oldCore);
        rlimit core = oldCore;
        // Raises the soft limit as far as the hard one allows, so that a core limit of 0 in the
        // report is the tool's doing wherever the hard limit is above 0.
        core.rlim_cur = core.rlim_max;
        ::setrlimit(RLIMIT_CORE, &core);
        ::getrlimit(RLIMIT_FSIZE, &oldFileSize);
        rlimit fileSize = oldFileSize;
        // Only the soft limit drops, to 1 GiB. The hard limit stays, which lets the tool raise the
        // soft one again without privileges.
        fileSize.rlim_cur = 1 << 30;
        ::setrlimit(RLIMIT_FSIZE, &fileSize);
    }
    void TearDown() override {
        ::unsetenv("PN_LEAKED_VARIABLE");
        ::umask(oldMask);
        ::close(leaked[0]);
        ::close(leaked[1]);
        ::setrlimit(RLIMIT_CORE, &oldCore);
        ::setrlimit(RLIMIT_FSIZE, &oldFileSize);
    }

    mode_t oldMask = 0;
    int leaked[2] = {-1, -1};
    rlimit oldCore{}, oldFileSize{};
};

TEST_F(InheritedEnvironment, IsUndoneBeforeTheToolReadsItsRequest) {
    plist::Dictionary response;
    ASSERT_EQ(PrivExecExecuteRequestInVantrel(kFakeTool, request("report"), response), 0);
    EXPECT_EQ(*response.at("environment").asInteger(), 0);
    // The tool probes descriptors 3 to 4095, so either end of the leaked pipe would appear here.
    EXPECT_EQ(*response.at("openDescriptors").asArray(), plist::Array{});
    EXPECT_EQ(*response.at("umask").asInteger(), 022);
    EXPECT_EQ(*response.at("cwd").asString(), "/");
    EXPECT_EQ(*response.at("dumpable").asInteger(), 0);
    EXPECT_EQ(*response.at("coreLimit").asInteger(), 0);
    // The tool reports an unlimited value as -1. A soft limit can't exceed the hard one, so this
    // is expected only where the hard limit was unlimited to begin with.
    if (oldFileSize.rlim_max == RLIM_INFINITY) {
        EXPECT_EQ(*response.at("fileSizeLimit").asInteger(), -1);
    }
}

// A setuid-root copy run by a user with groups of its own: what it makes
// for its caller is the caller's group's, what it makes as root is root's
// group's, none of the caller's supplementary groups stays with it, and it
// ends with its caller's ids alone.
TEST(SetuidTool, ActsInTheCallersGroupAndMakesRootsFilesInRootsGroup) {
    if (::getuid() != 0) GTEST_SKIP() << "needs root to install a setuid copy and run it as another user";
    constexpr uid_t kNobody = 65534;
    constexpr gid_t kCallersGroup = 4242;
    const gid_t callersGroups[] = {kCallersGroup, 100};
    TempFolder folder;
    // The other user must be able to pass through the folder to run the tool, yet not write in it:
    // "as-root" can then be created only with root's rights.
    ASSERT_EQ(::chmod(folder.path().c_str(), 0755), 0);
    const std::string tool = folder / "tool";
    std::filesystem::copy_file(kFakeTool, tool);
    ASSERT_EQ(::chown(tool.c_str(), 0, 0), 0);
    // The mode is set after the owner, because a change of owner can clear the setuid bit.
    ASSERT_EQ(::chmod(tool.c_str(), 04755), 0);
    const std::string open = folder / "open";
    ASSERT_EQ(::mkdir(open.c_str(), 0755), 0);
    // mkdir's mode is cut by the umask, so the world-writable, sticky mode needs its own chmod.
    ASSERT_EQ(::chmod(open.c_str(), 01777), 0);
    const std::string asCaller = open + "/as-caller";
    const std::string asRoot = folder / "as-root";

    const pid_t child = ::fork();
    if (child == 0) {
        // The user id goes last: once root is given up, the group calls would fail. Setting real,
        // effective and saved ids leaves the child no way back to root.
        if (::setgroups(2, callersGroups) != 0 || ::setresgid(kCallersGroup, kCallersGroup, kCallersGroup) != 0 ||
            ::setresuid(kNobody, kNobody, kNobody) != 0)
            ::_exit(1);
        plist::Dictionary response;
        const plist::Dictionary paths{{"asCaller", plist::Value(asCaller)}, {"path", plist::Value(asRoot)}};
        ::_exit(PrivExecExecuteRequestInVantrel(tool, request("make-files", paths), response) == 0 ? 0 : 2);
    }
    int childStatus = 0;
    ASSERT_EQ(::waitpid(child, &childStatus, 0), child);
    ASSERT_TRUE(WIFEXITED(childStatus)) << childStatus;
    ASSERT_EQ(WEXITSTATUS(childStatus), 0)
        << "1: the caller could not be set up; 2: the tool failed, or ended with ids other than its caller's";

    struct Made {
        std::string path;
        uid_t owner;
        gid_t group;
        const char* groupIds;  // real, effective, saved group; supplementary groups
    };
    // As root only the effective group changes, hence "4242 0 4242 0". The final 0 counts
    // supplementary groups, although the caller started the tool with two.
    for (const Made& m : {Made{asCaller, kNobody, kCallersGroup, "4242 4242 4242 0"},
                          Made{asRoot, 0, 0, "4242 0 4242 0"}}) {
        struct stat st {};
        ASSERT_EQ(::stat(m.path.c_str(), &st), 0) << m.path;
        EXPECT_EQ(st.st_uid, m.owner) << m.path;
        EXPECT_EQ(st.st_gid, m.group) << m.path;
        EXPECT_EQ(TempFolder::contents(m.path), m.groupIds) << m.path;
    }
}

// Where the kernel can't close a range at once: a caller may leave a
// descriptor open and then lower its descriptor limit below it.
TEST(InheritedDescriptors, AreClosedAboveALoweredLimitToo) {
    // CloseDescriptorsFrom acts on the test process itself, so the numbers are high enough to
    // spare the descriptors the test run needs.
    constexpr int kKept = 899, kLeaked = 900;
    ASSERT_EQ(::dup2(STDERR_FILENO, kKept), kKept);
    ASSERT_EQ(::dup2(STDERR_FILENO, kLeaked), kLeaked);
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit lowered = saved;
    // Descriptors already open stay open above a lowered limit. Closing only up to the limit would
    // end at 63 and miss 900.
    lowered.rlim_cur = 64;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &lowered), 0);

    CloseDescriptorsFrom(kLeaked);
    // errno is read at once, before another call can change it. The findings are held until the
    // limit is restored, and only then checked.
    const bool leakedClosed = ::fcntl(kLeaked, F_GETFD) == -1 && errno == EBADF;
    const bool keptOpen = ::fcntl(kKept, F_GETFD) != -1;

    ::setrlimit(RLIMIT_NOFILE, &saved);
    ::close(kKept);
    ::close(kLeaked);
    EXPECT_TRUE(leakedClosed);
    EXPECT_TRUE(keptOpen) << "below the first number to close";
}

}  // namespace
