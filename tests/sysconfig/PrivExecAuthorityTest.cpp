// Whom the helper tool acts for: the start time read from a process's stat
// line, and the decision for the process that started the tool, asked of a
// recording authority. Refusals need a caller other than root, so those
// cases run in a child that gives up root and starts a grandchild as the
// "tool": the grandchild decides on a channel its parent made.

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "sysconfig/PrivExecAuthority.h"
#include "sysconfig/PrivExecCaller.h"
#include "sysconfig/PrivExecProtocol.h"
#include "sysconfig/RecordingAuthority.h"

namespace {

using namespace sysconfig;

constexpr uid_t kNobody = 65534;

TEST(PrivExecCallerStartTime, IsField22OfTheStatLine) {
    struct Case {
        const char* name;
        const char* stat;
        std::optional<std::uint64_t> startTime;
    };
    const Case cases[] = {
        {"plain", "4242 (pultaro) S 1 4242 4242 0 -1 4194560 1803 0 0 0 12 3 0 0 20 0 4 0 987654 123 45",
         987654},
        {"name with blanks and parentheses",
         "77 (a) b (c) R 1 77 77 0 -1 4194560 1 0 0 0 0 0 0 0 20 0 1 0 31337 0 0", 31337},
        {"start time last", "9 (x) S 1 9 9 0 -1 0 0 0 0 0 0 0 0 0 20 0 1 0 55", 55},
        {"too few fields", "9 (x) S 1 9 9 0 -1 0 0 0 0 0 0 0 0 0 20 0 1 0", std::nullopt},
        {"start time not a number", "9 (x) S 1 9 9 0 -1 0 0 0 0 0 0 0 0 0 20 0 1 0 5x5 0", std::nullopt},
        {"start time negative", "9 (x) S 1 9 9 0 -1 0 0 0 0 0 0 0 0 0 20 0 1 0 -5 0", std::nullopt},
        {"double blank", "9 (x) S 1 9 9 0 -1 0 0 0 0 0 0 0 0 0 20 0 1  0 55 0", std::nullopt},
        {"no name", "9 S 1 9 9 0 -1 0 0 0 0 0 0 0 0 0 20 0 1 0 55 0", std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(PrivExecParseStartTime(c.stat), c.startTime) << c.name;
}

TEST(PrivExecCallerStartTime, ReadsThisProcesssOwnLine) {
    std::ifstream file("/proc/self/stat");
    const std::string line((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const std::optional<std::uint64_t> startTime = PrivExecParseStartTime(line);
    ASSERT_TRUE(startTime.has_value()) << line;
    EXPECT_GT(*startTime, 0u);
}

TEST(PrivExecAuthorize, ARootCallerPassesWithoutAsking) {
    if (::getuid() != 0) GTEST_SKIP() << "needs a real user id of 0";
    RecordingAuthority authority(PrivExecVerdict::Denied);
    EXPECT_EQ(PrivExecAuthorizeCaller(-1, authority), 0);
    EXPECT_TRUE(authority.asked().empty());
}

// What the grandchild found, as its exit status.
enum Outcome : int {
    kAuthorized = 0,
    kDenied = 1,
    kCanceled = 2,
    kOtherStatus = 3,
    kAskedAboutSomeoneElse = 4,
    kAskedWhenItShouldNot = 5,
    kCouldNotDropRoot = 6,
};

int outcomeOf(std::int32_t status) {
    switch (status) {
        case 0:
            return kAuthorized;
        case kPrivExecAuthorizationDenied:
            return kDenied;
        case kPrivExecAuthorizationCanceled:
            return kCanceled;
        default:
            return kOtherStatus;
    }
}

// As "nobody": makes a socket pair (or has the grandchild make it, when
// `channelFromParent` is false), starts the grandchild, which decides with
// an authority answering `verdict` and checks whom it was asked about.
int decideAsNobody(PrivExecVerdict verdict, bool channelFromParent) {
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
            ::_exit(kCouldNotDropRoot);
        int pair[2];
        if (channelFromParent && ::socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0) ::_exit(kOtherStatus);
        const pid_t caller = ::getpid();
        const pid_t tool = ::fork();
        if (tool == 0) {
            if (!channelFromParent && ::socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0) ::_exit(kOtherStatus);
            RecordingAuthority authority(verdict);
            const int outcome = outcomeOf(PrivExecAuthorizeCaller(pair[1], authority));
            if (!channelFromParent) ::_exit(authority.asked().empty() ? outcome : kAskedWhenItShouldNot);
            if (authority.asked().size() != 1) ::_exit(kAskedAboutSomeoneElse);
            const PrivExecCaller& asked = authority.asked()[0];
            std::ifstream file("/proc/" + std::to_string(caller) + "/stat");
            const std::string line((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
            const PrivExecCaller expected{caller, PrivExecParseStartTime(line).value_or(0), kNobody};
            ::_exit(asked == expected ? outcome : kAskedAboutSomeoneElse);
        }
        int status = 0;
        if (tool < 0 || ::waitpid(tool, &status, 0) != tool || !WIFEXITED(status)) ::_exit(kOtherStatus);
        ::_exit(WEXITSTATUS(status));
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

TEST(PrivExecAuthorize, AnyOtherCallerGetsTheAuthoritysVerdictAboutItself) {
    if (::getuid() != 0) GTEST_SKIP() << "needs root to run a caller as another user";
    struct Case {
        const char* name;
        PrivExecVerdict verdict;
        int outcome;
    };
    const Case cases[] = {
        {"authorized", PrivExecVerdict::Authorized, kAuthorized},
        {"denied", PrivExecVerdict::Denied, kDenied},
        {"dialog dismissed", PrivExecVerdict::Dismissed, kCanceled},
        {"authority not running", PrivExecVerdict::Unavailable, kDenied},
    };
    for (const Case& c : cases) EXPECT_EQ(decideAsNobody(c.verdict, true), c.outcome) << c.name;
}

TEST(PrivExecAuthorize, AChannelThatTheParentDidNotMakeIsRefusedWithoutAsking) {
    if (::getuid() != 0) GTEST_SKIP() << "needs root to run a caller as another user";
    EXPECT_EQ(decideAsNobody(PrivExecVerdict::Authorized, false), kDenied);
}

}  // namespace
