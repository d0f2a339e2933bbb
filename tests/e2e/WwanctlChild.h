#pragma once
// wwanctl run as a child process by the whole-road tests: started at once with
// this process's environment (plus the variables given) and network
// namespace, its output read as it comes, killed when still running as it goes.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace e2etest {

struct WwanctlRun {
    std::optional<int> status;  // none: killed, or ended by a signal
    std::string out;
    std::string err;
};

class WwanctlChild {
  public:
    using Environment = std::vector<std::pair<std::string, std::string>>;

    // `arguments` follow "--table <the zone's device table>".
    explicit WwanctlChild(std::vector<std::string> arguments, const Environment& environment = {}) {
        arguments.insert(arguments.begin(),
                         {"wwanctl", "--table", PN_SOURCE_DIR "/operators/latam/WWANDevices.plist"});
        std::vector<char*> argv;
        for (std::string& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        int out[2];
        int err[2];
        if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) return;
        child_ = ::fork();
        if (child_ == 0) {
            ::dup2(out[1], 1);
            ::dup2(err[1], 2);
            for (const auto& [name, value] : environment) ::setenv(name.c_str(), value.c_str(), 1);
            ::execv(WWANCTL_PATH, argv.data());
            ::_exit(127);
        }
        ::close(out[1]);
        ::close(err[1]);
        pipes_[0] = {out[0], POLLIN, 0};
        pipes_[1] = {err[0], POLLIN, 0};
        open_ = 2;
    }
    ~WwanctlChild() { finish(std::chrono::milliseconds(0)); }
    WwanctlChild(const WwanctlChild&) = delete;
    WwanctlChild& operator=(const WwanctlChild&) = delete;

    // Reads its output until standard output holds `text` (true) or the deadline.
    bool waitForOutput(const std::string& text, std::chrono::milliseconds deadline) {
        const auto end = std::chrono::steady_clock::now() + deadline;
        while (run_.out.find(text) == std::string::npos) {
            if (open_ == 0 || std::chrono::steady_clock::now() > end) return false;
            readSome();
        }
        return true;
    }

    void signal(int number) {
        if (child_ > 0) ::kill(child_, number);
    }

    // Reads its output to the end (killed at the deadline) and reaps it.
    const WwanctlRun& finish(std::chrono::milliseconds deadline = std::chrono::seconds(60)) {
        if (child_ <= 0) return run_;
        const auto end = std::chrono::steady_clock::now() + deadline;
        while (open_ > 0 && std::chrono::steady_clock::now() < end) readSome();
        if (open_ > 0) ::kill(child_, SIGKILL);
        int status = 0;
        ::waitpid(child_, &status, 0);
        if (open_ == 0 && WIFEXITED(status)) run_.status = WEXITSTATUS(status);
        for (pollfd& pipe : pipes_) {
            if (pipe.fd >= 0) ::close(pipe.fd);
            pipe.fd = -1;
        }
        child_ = -1;
        return run_;
    }

    const WwanctlRun& output() const { return run_; }

  private:
    void readSome() {
        if (::poll(pipes_, 2, 100) <= 0) return;
        std::string* texts[2] = {&run_.out, &run_.err};
        for (int i = 0; i < 2; ++i) {
            if (pipes_[i].fd < 0 || pipes_[i].revents == 0) continue;
            char chunk[4096];
            const ssize_t got = ::read(pipes_[i].fd, chunk, sizeof chunk);
            if (got > 0) {
                texts[i]->append(chunk, static_cast<std::size_t>(got));
            } else {
                ::close(pipes_[i].fd);
                pipes_[i].fd = -1;
                --open_;
            }
        }
    }

    pid_t child_ = -1;
    pollfd pipes_[2] = {{-1, 0, 0}, {-1, 0, 0}};
    int open_ = 0;
    WwanctlRun run_;
};

}  // namespace e2etest
