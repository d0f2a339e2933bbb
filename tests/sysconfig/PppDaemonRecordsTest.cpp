// The helper's records of its PPP daemons, as the helper and the application
// read them: what a record may hold, and which records name a daemon that
// still runs (a record outlives its daemon, and a pid may go to another
// program).

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "support/FileContents.h"
#include "support/TempFolder.h"
#include "sysconfig/PppDaemonRecords.h"

namespace {

using sysconfig::PppDaemonRecord;
using testing_support::writeFile;

// Checks how a daemon record is parsed, how a command line is tied to one service's link, and how
// the lookups combine the two. The first two tests work on strings alone. The last one writes
// records under a temporary root and starts real processes, so that lookups by service, by
// interface and over the whole folder have to agree on the one live daemon.
TEST(PppDaemonRecords, AcceptsAPidAndAnInterfaceNameOnly) {
    // The newline after the interface name is optional, but the one between pid and name is not.
    // The pid range ends at 4194304: one more is refused, as are zero, a negative number, trailing
    // letters and a number too large for 64 bits.
    const std::pair<const char*, std::optional<PppDaemonRecord>> cases[] = {
        {"4242\nppp0\n", PppDaemonRecord{4242, "ppp0"}},
        {"4242\nppp12", PppDaemonRecord{4242, "ppp12"}},
        {"4194304\nppp0\n", PppDaemonRecord{4194304, "ppp0"}},
        {"4194305\nppp0\n", std::nullopt},
        {"0\nppp0\n", std::nullopt},
        {"-7\nppp0\n", std::nullopt},
        {"42x\nppp0\n", std::nullopt},
        {"99999999999999999999\nppp0\n", std::nullopt},
        {"4242\n", std::nullopt},
        {"4242\n../../etc\n", std::nullopt},
        {"4242\nppp0123456789abc\n", std::nullopt},  // 16 characters: longer than any interface name
        {"", std::nullopt},
    };
    for (const auto& [text, record] : cases) {
        EXPECT_EQ(sysconfig::PppDaemonRecordParse(text), record) << text;
    }
    const PppDaemonRecord written{77, "ppp3"};
    EXPECT_EQ(sysconfig::PppDaemonRecordParse(sysconfig::PppDaemonRecordText(written)), written);
}

TEST(PppDaemonRecords, TheCommandLineNamesTheLinkOnlyAsTheLinknameOptionsValue) {
    using namespace std::string_literals;
    // The s suffix keeps the embedded NULs that end each argument. An octal escape takes at most
    // three digits, so "\0000" is a NUL followed by the argument "0". The refused cases have a
    // longer id that merely starts with the link name, the words in the wrong order, and both
    // words in one argument.
    const std::pair<std::string, bool> cases[] = {
        {"pppd\0file\0/p\0linkname\0pultaro-9\0unit\0000\0"s, true},
        {"/bin/sh\0/x/pppd\0linkname\0pultaro-9"s, true},
        {"pppd\0linkname\0pultaro-90\0"s, false},
        {"pppd\0pultaro-9\0linkname\0"s, false},
        {"pppd\0linkname pultaro-9\0"s, false},
        {""s, false},
    };
    for (const auto& [commandLine, names] : cases) {
        EXPECT_EQ(sysconfig::PppDaemonCommandLineNamesLink(commandLine, "pultaro-9"), names) << commandLine;
    }
}

// A process whose command line names the link of `serviceID`, as the daemon's does.
pid_t startDaemonNamingLinkOf(const std::string& serviceID) {
    const std::string link = sysconfig::PppDaemonLinkName(serviceID);
    const pid_t pid = ::fork();
    // With sh -c, the words after the script become $0 and $1, so they show in the command line
    // without being run. The trailing ":" keeps the shell from replacing itself with sleep, which
    // would drop them.
    if (pid == 0) {
        ::execl("/bin/sh", "sh", "-c", "sleep 30; :", "linkname", link.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    return pid;
}

TEST(PppDaemonRecords, OnlyARecordWhoseProcessRunsAndNamesTheLinkIsARunningDaemon) {
    TempFolder root;
    const pid_t daemon = startDaemonNamingLinkOf("9");
    // Reaped at once, so the pid in record 7 belongs to no process, not even a zombie.
    const pid_t exited = ::fork();
    if (exited == 0) ::_exit(0);
    ::waitpid(exited, nullptr, 0);

    writeFile(sysconfig::PppDaemonRecordPath(root.path(), "9"),
              sysconfig::PppDaemonRecordText({daemon, "ppp3"}));
    // This pid is alive, but it is the test's own and its command line names no link: running
    // alone is not enough.
    writeFile(sysconfig::PppDaemonRecordPath(root.path(), "8"),
              sysconfig::PppDaemonRecordText({::getpid(), "ppp1"}));
    writeFile(sysconfig::PppDaemonRecordPath(root.path(), "7"),
              sysconfig::PppDaemonRecordText({exited, "ppp2"}));
    writeFile(sysconfig::PppDaemonRecordPath(root.path(), "6"), "garbage\n");

    // The shell may still be exec'ing: wait until its command line names the link.
    std::optional<PppDaemonRecord> running;
    // Polls for at most 200 times 10 ms, about two seconds, and keeps the last answer for the
    // check below.
    for (int i = 0; i < 200 && !(running = sysconfig::PppRunningDaemon(root.path(), "9")); ++i)
        ::usleep(10000);
    EXPECT_EQ(running, (PppDaemonRecord{daemon, "ppp3"}));
    // "5" has no record at all, and "../9" must not reach the record of the running service 9 by
    // way of a path.
    for (const char* notRunning : {"8", "7", "6", "5", "../9"}) {
        EXPECT_FALSE(sysconfig::PppRunningDaemon(root.path(), notRunning)) << notRunning;
    }

    const std::vector<sysconfig::RunningPppDaemon> all = sysconfig::PppRunningDaemons(root.path());
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].serviceID, "9");
    const auto byInterface = sysconfig::PppRunningDaemonWithInterface(root.path(), "ppp3");
    ASSERT_TRUE(byInterface);
    EXPECT_EQ(byInterface->serviceID, "9");
    // ppp1 and ppp2 do stand in records, but in those whose processes fail the check.
    for (const char* other : {"ppp1", "ppp2", ""}) {
        EXPECT_FALSE(sysconfig::PppRunningDaemonWithInterface(root.path(), other)) << other;
    }

    ::kill(daemon, SIGKILL);
    ::waitpid(daemon, nullptr, 0);
    // The record is still on disk; only its process is gone.
    EXPECT_FALSE(sysconfig::PppRunningDaemon(root.path(), "9"));
}

}  // namespace
