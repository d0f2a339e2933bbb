// The programs as they are installed: the helper tool that needs to run as
// root, and its installer. Both are run as an unprivileged user (this
// process's own user, or "nobody" when the tests run as root), which is how
// they meet anyone who has not gone through pkexec or a setuid bit. Neither
// may get as far as touching the compiled-in system root or install folder.

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "VantrelTestSupport.h"
#include "support/FileContents.h"
#include "sysconfig/PrivExecFrames.h"
#include "sysconfig/PrivExecProtocol.h"
#include "sysconfig/SysconfigStatus.h"
#include "sysconfig/UnixIO.h"

namespace {

constexpr uid_t kNobody = 65534;
constexpr int kCouldNotDropRoot = 200;

// A copy of `program` that any user may run, in a folder of its own.
class ProgramCopy {
  public:
    explicit ProgramCopy(const std::string& program) {
        ::chmod(folder_.path().c_str(), 0755);
        path_ = folder_ / std::filesystem::path(program).filename().string();
        std::filesystem::copy_file(program, path_);
        ::chmod(path_.c_str(), 0755);
    }
    const std::string& path() const { return path_; }

  private:
    TempFolder folder_;
    std::string path_;
};

// Runs `program` with `arguments` as an unprivileged user, its standard input
// and output on `channel` when given, and answers its exit status
// (kCouldNotDropRoot when root could not be given up).
int runUnprivileged(const std::string& program, std::vector<std::string> arguments, int channel = -1) {
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        // Only async-signal-safe calls from here on.
        if (channel >= 0 && (::dup2(channel, 0) < 0 || ::dup2(channel, 1) < 0)) ::_exit(kCouldNotDropRoot);
        if (::getuid() == 0 || ::geteuid() == 0) {
            if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
                ::_exit(kCouldNotDropRoot);
        }
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    if (child < 0) return -1;
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(InstalledTool, WithoutItsSetuidBitRefusesToStartAndAnswersNothing) {
    const ProgramCopy tool(VANTREL_INSTALLED_TOOL);
    int pair[2] = {-1, -1};
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
    // The whole request is queued before the tool starts: it never gets to read it.
    std::string frame;
    ASSERT_EQ(sysconfig::PrivExecEncodeFrame(vantrel_testing::serviceOrderRequest({"9", "7"}), frame), 0);
    const std::string bytes(sysconfig::kPrivExecAuthorizationStandIn.begin(),
                            sysconfig::kPrivExecAuthorizationStandIn.end());
    ASSERT_EQ(sysconfig::UnixIOWrite(pair[0], (bytes + frame).data(), bytes.size() + frame.size()), 0);
    ::shutdown(pair[0], SHUT_WR);

    const int exitStatus = runUnprivileged(tool.path(), {}, pair[1]);
    ::close(pair[1]);
    std::string answer;
    char buffer[256];
    for (ssize_t n; (n = ::read(pair[0], buffer, sizeof buffer)) > 0;) answer.append(buffer, n);
    ::close(pair[0]);
    if (exitStatus == kCouldNotDropRoot) GTEST_SKIP() << "could not run the tool as an unprivileged user";

    EXPECT_EQ(exitStatus, 1);
    EXPECT_EQ(sysconfig::PrivExecVantrelResultToError(exitStatus), sysconfig::kToolExitStatus1Err);
    EXPECT_EQ(answer, "");
}

TEST(InstalledInstaller, RefusesArgumentsAndCallersOtherThanRoot) {
    const ProgramCopy installer(VANTREL_INSTALLER);
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        int exitStatus;
    };
    const Case cases[] = {
        {"an argument", {"/tmp/elsewhere"}, EINVAL},
        {"two arguments", {"/tmp/template", "/tmp/tool"}, EINVAL},
        {"no argument, not root", {}, EPERM},
    };
    for (const Case& c : cases) {
        const int exitStatus = runUnprivileged(installer.path(), c.arguments);
        if (exitStatus == kCouldNotDropRoot) GTEST_SKIP() << "could not run the installer unprivileged";
        EXPECT_EQ(exitStatus, c.exitStatus) << c.name;
    }
}

}  // namespace
