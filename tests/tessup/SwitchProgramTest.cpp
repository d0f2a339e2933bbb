// The built tessup-switch: its dry run, its answers to command lines it cannot
// use, and a device that is not there.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

struct ProgramRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs the switcher with `arguments` and gathers its output; gives up after 10 s.
ProgramRun runSwitch(std::vector<std::string> arguments) {
    int out[2], err[2];
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) return {};
    std::vector<char*> argv{const_cast<char*>(PN_TESSUP_SWITCH_BINARY)};
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(out[1], 1);
        ::dup2(err[1], 2);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    ProgramRun run;
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string* into[2] = {&run.out, &run.err};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int open = 2;
    while (open > 0 && std::chrono::steady_clock::now() < deadline) {
        if (::poll(fds, 2, 100) <= 0) continue;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
            char chunk[4096];
            const ssize_t got = ::read(fds[i].fd, chunk, sizeof chunk);
            if (got > 0) {
                into[i]->append(chunk, static_cast<std::size_t>(got));
            } else {
                ::close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
    for (const pollfd& fd : fds)
        if (fd.fd >= 0) ::close(fd.fd);
    if (child > 0) {
        if (open > 0) ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return run;
}

TEST(SwitchProgram, ADryRunPrintsTheSetupPacket) {
    const ProgramRun run = runSwitch({"--dry-run", "--vid", "0x1234", "--pid", "0x5678"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out,
              "dry run for 1234:5678; nothing is sent\n"
              "setup packet 40 01 00 00 03 00 00 00\n"
              "bmRequestType 0x40 bRequest 1 wValue 0 wIndex 3 wLength 0, no data, time-out 500 ms\n");
    EXPECT_EQ(run.err, "");
}

TEST(SwitchProgram, ACommandLineItCannotUseExitsWithStatus2AndTheUsage) {
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"--vid", "0x12345", "--pid", "1"},
        {"--bus", "0", "--address", "1"},
        {"--bus", "1", "--address", "200", "--dry-run"},
        {"--vid", "1234"},
        {"--frobnicate"},
    };
    for (const auto& arguments : cases) {
        const ProgramRun run = runSwitch(arguments);
        EXPECT_EQ(run.status, 2) << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err.rfind("tessup-switch: ", 0), 0u) << run.err;
        EXPECT_NE(run.err.find("\nusage: tessup-switch"), std::string::npos) << run.err;
    }
    const ProgramRun help = runSwitch({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("usage: tessup-switch", 0), 0u);
}

TEST(SwitchProgram, ADeviceThatIsNotThereIsAnError) {
    // No bus of a test machine has a device at the last address of bus 255
    // (and one without USB cannot list any).
    const ProgramRun run = runSwitch({"--bus", "255", "--address", "127", "--vid", "1209", "--pid", "7a0f"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.rfind("tessup-switch: ", 0), 0u) << run.err;
}

}  // namespace
