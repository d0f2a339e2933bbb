/*
 * Starts the simulator with fork and exec, then talks to it over three channels. A pipe on its
 * standard output brings one line each time the modem is plugged in, a Unix socket opened at the
 * first directive carries directives and answers in turn, and received lines are read back from a
 * log watched with inotify. After a plug or replug the pipe must be read as well as the socket, or
 * the next call would pick up an old line. stop() ends the child before it removes the folder they
 * share.
 */
#include "tools/modemsim/harness/ModemSimProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace modemsim {

namespace {

constexpr auto kAnswerTimeout = std::chrono::seconds(5);
constexpr auto kStopTimeout = std::chrono::seconds(3);

// Reads one line from `fd`, waiting at most `timeout`.
std::string readLine(int fd, std::chrono::milliseconds timeout) {
    std::string line;
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (true) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                          std::chrono::steady_clock::now());
        if (left.count() <= 0) throw std::runtime_error("modemsim: no answer in time");
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
        // Takes one byte per read, so that whatever follows the newline stays in the descriptor
        // for the next call; there is no buffer to carry it over.
        char c;
        ssize_t n = ::read(fd, &c, 1);
        if (n <= 0) throw std::runtime_error("modemsim: the simulator went away");
        if (c == '\n') return line;
        line.push_back(c);
    }
}

}  // namespace

std::string ModemSimProcess::executable() {
    if (const char* path = std::getenv("MODEMSIM_EXECUTABLE"); path && *path) return path;
    return MODEMSIM_EXECUTABLE;
}

ModemSimProcess::ModemSimProcess() : ModemSimProcess(Options{}) {}

ModemSimProcess::ModemSimProcess(const Options& options) {
    std::string base = std::filesystem::temp_directory_path() / "modemsim-XXXXXX";
    // mkdtemp writes the chosen name over the X's, so it needs a writable, terminated buffer.
    std::vector<char> pattern(base.begin(), base.end());
    pattern.push_back('\0');
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("modemsim: mkdtemp failed");
    directory_ = pattern.data();
    controlPath_ = directory_ + "/control";
    logPath_ = directory_ + "/received.log";
    std::vector<std::string> args = {executable(), "--profile", options.profile, "--log",
                                     logPath_,     "--control", controlPath_};
    // Just one of devicePath_ and linkPath_ gets a value; an empty devicePath_ later stands for
    // one-port mode.
    if (options.wholeModem) {
        devicePath_ = directory_ + "/device";
        args.insert(args.end(), {"--device-dir", devicePath_});
        if (options.latePort)
            args.insert(args.end(), {"--late-port", std::to_string(options.latePort->count())});
        if (!options.tun.empty()) args.insert(args.end(), {"--tun", options.tun});
    } else {
        linkPath_ = directory_ + "/modem";
        args.insert(args.end(), {"--link", linkPath_});
    }
    if (options.manualClock) args.push_back("--manual-clock");
    if (options.logTimes) args.push_back("--log-times");
    if (!options.script.empty()) {
        std::string scriptPath = directory_ + "/script";
        std::ofstream(scriptPath) << options.script;
        args.push_back("--script");
        args.push_back(scriptPath);
    }
    int pipeFds[2];
    // Close-on-exec takes both pipe ends from the child, while the copy that dup2 puts on standard
    // output stays. Once the parent has closed its own writing end too, the child's exit ends the
    // pipe and readLine fails at once instead of waiting out its time.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) throw std::runtime_error("modemsim: pipe failed");
    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("modemsim: fork failed");
    // When exec fails, _exit leaves without running the parent's exit handlers in the copy; the
    // parent sees the pipe end and throws.
    if (pid_ == 0) {
        ::dup2(pipeFds[1], STDOUT_FILENO);
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    output_ = pipeFds[0];
    // The destructor doesn't run for a constructor that throws, so the child and the folder are
    // cleared up here.
    try {
        // The slave path, or the device directory once it describes the modem.
        std::string announced = readLine(output_, options.startTimeout);
        if (devicePath_.empty()) slavePath_ = announced;
    } catch (...) {
        stop();
        throw;
    }
}

ModemSimProcess::~ModemSimProcess() { stop(); }

std::string ModemSimProcess::control(const std::string& directive) {
    // The socket is there by now: the host binds it before it prints the line the constructor
    // waited for.
    if (controlSocket_ < 0) {
        controlSocket_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, controlPath_.c_str(), sizeof address.sun_path - 1);
        if (::connect(controlSocket_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            ::close(controlSocket_);
            controlSocket_ = -1;
            throw std::runtime_error("modemsim: can't reach the control socket");
        }
    }
    std::string line = directive + "\n";
    // MSG_NOSIGNAL turns a dead simulator into an error here instead of a SIGPIPE that would end
    // the test.
    if (::send(controlSocket_, line.data(), line.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(line.size()))
        throw std::runtime_error("modemsim: control write failed");
    return readLine(controlSocket_, kAnswerTimeout);
}

std::vector<std::string> ModemSimProcess::sentPdus() {
    std::string answer = control("sms-sent");
    // With nothing sent the answer is a bare "ok", so the prefix is checked without a space; "ok
    // A1 B2" gives two entries.
    if (!answer.starts_with("ok")) throw std::runtime_error("modemsim: sms-sent failed: " + answer);
    std::vector<std::string> pdus;
    std::istringstream words(answer.substr(2));
    for (std::string pdu; words >> pdu;) pdus.push_back(pdu);
    return pdus;
}

std::size_t ModemSimProcess::heldMessages() {
    std::string answer = control("sms-held");
    if (!answer.starts_with("ok ")) throw std::runtime_error("modemsim: sms-held failed: " + answer);
    return std::stoul(answer.substr(3));
}

std::vector<std::string> ModemSimProcess::receivedLines() const {
    std::vector<std::string> lines;
    std::ifstream in(logPath_);
    // A last line without its newline is still being written: it counts once whole.
    for (std::string line; std::getline(in, line);)
        if (!in.eof()) lines.push_back(line);
    return lines;
}

// `count` is a total since the start, not a number of new lines, since each look reads the whole
// log again.
bool ModemSimProcess::waitForReceivedLines(std::size_t count, std::chrono::milliseconds within) {
    const int watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (watch < 0) throw std::runtime_error("modemsim: inotify failed");
    // The folder holding the log, watched before the first look so that no write between the
    // two goes unseen.
    if (::inotify_add_watch(watch, directory_.c_str(), IN_MODIFY | IN_CREATE) < 0) {
        ::close(watch);
        throw std::runtime_error("modemsim: can't watch " + directory_);
    }
    const auto deadline = std::chrono::steady_clock::now() + within;
    bool reached = false;
    // Looks before it checks the time, so lines already there count even when `within` is zero.
    while (!(reached = receivedLines().size() >= count)) {
        // Rounded up: a remainder of 0.4 ms waits 1 ms, where rounding down would give up early.
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd p{watch, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
        char events[4096];
        // Empties the event queue, else the next poll would return at once and the loop would
        // spin. What the events say doesn't matter, as the log is read again.
        while (::read(watch, events, sizeof events) > 0) {
        }
    }
    ::close(watch);
    return reached;
}

// Must give the same name as DeviceDirectory::linkName(). The link keeps its name over a replug,
// while the terminal behind it changes.
std::string ModemSimProcess::portPath(std::size_t interface) const {
    return devicePath_ + "/ttySIM" + std::to_string(interface);
}

std::string ModemSimProcess::replug() {
    std::string answer = control("replug");
    if (!answer.starts_with("ok ")) throw std::runtime_error("modemsim: replug failed: " + answer);
    // The simulator prints the new path as well; keep the pipe drained.
    return announced();
}

std::string ModemSimProcess::announced() {
    std::string line = readLine(output_, kAnswerTimeout);
    if (devicePath_.empty()) slavePath_ = line;
    return line;
}

void ModemSimProcess::unplug() {
    if (std::string answer = control("unplug"); answer != "ok")
        throw std::runtime_error("modemsim: unplug failed: " + answer);
}

std::string ModemSimProcess::plug() {
    std::string answer = control("plug");
    if (!answer.starts_with("ok ")) throw std::runtime_error("modemsim: plug failed: " + answer);
    return announced();
}

void ModemSimProcess::addLatePort() {
    if (std::string answer = control("late-port"); answer != "ok")
        throw std::runtime_error("modemsim: late-port failed: " + answer);
}

// The host takes 0 to 86400000 ms, so a jump beyond 24 hours needs several calls.
void ModemSimProcess::advance(std::chrono::milliseconds duration) {
    if (std::string answer = control("advance " + std::to_string(duration.count())); answer != "ok")
        throw std::runtime_error("modemsim: advance failed: " + answer);
}

// Can be called again: each resource is marked as gone once released, so the destructor finds
// nothing left to do after an explicit stop().
void ModemSimProcess::stop() {
    if (controlSocket_ >= 0) ::close(controlSocket_);
    controlSocket_ = -1;
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        auto deadline = std::chrono::steady_clock::now() + kStopTimeout;
        int status = 0;
        // Zero means the child still runs. The loop ends once it is reaped, or after kStopTimeout,
        // when SIGKILL is followed by a blocking wait that leaves no zombie.
        while (::waitpid(pid_, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                ::kill(pid_, SIGKILL);
                ::waitpid(pid_, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        pid_ = -1;
    }
    if (output_ >= 0) ::close(output_);
    output_ = -1;
    if (!directory_.empty()) {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(directory_, ignored);
        directory_.clear();
    }
}

}  // namespace modemsim
