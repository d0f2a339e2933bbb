#include "tools/modemsim/host/Host.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <stdexcept>

#include "tools/modemsim/Directives.h"
#include "tools/modemsim/SecretRedaction.h"

namespace modemsim {

namespace {

// While no terminal holds the slave open the master reports a hang-up continuously, so it is
// looked at again after this pause rather than polled.
constexpr Modem::Millis kSlaveCheckMillis = 20;

// Log lines keep printable ASCII and show other bytes as \xHH.
std::string printable(const std::string& line) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : line) {
        if (c >= 0x20 && c < 0x7F) {
            out.push_back(static_cast<char>(c));
        } else {
            out += "\\x";
            out.push_back(digits[c >> 4]);
            out.push_back(digits[c & 0xF]);
        }
    }
    return out;
}

}  // namespace

Host::Host(Modem& modem, HostOptions options) : modem_(modem), options_(std::move(options)) {
    if (!options_.logPath.empty()) {
        log_ = std::fopen(options_.logPath.c_str(), "a");
        if (!log_)
            throw std::runtime_error("can't open log " + options_.logPath + ": " + std::strerror(errno));
    }
    control_ = std::make_unique<ControlServer>(options_.controlPath);
    openLine();
}

Host::~Host() {
    if (pty_.isOpen()) removeSymlinkIfTarget(options_.link, pty_.slavePath());
    if (log_) std::fclose(log_);
}

Host::Millis Host::now() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_)
        .count();
}

void Host::openLine() {
    pty_ = PseudoTerminal::open();
    std::string error = replaceSymlink(pty_.slavePath(), options_.link);
    if (!error.empty()) throw std::runtime_error("can't link " + options_.link + ": " + error);
    slaveOpen_ = false;
    std::cout << pty_.slavePath() << std::endl;
}

void Host::hangUp() {
    removeSymlinkIfTarget(options_.link, pty_.slavePath());
    pty_.close();
    pending_.clear();
    modem_.lineDropped(now());
    slaveOpen_ = false;
}

void Host::enqueue(Output output) {
    log(output.receivedLines);
    for (Action& action : output.actions) pending_.push_back(std::move(action));
}

void Host::log(const std::vector<std::string>& lines) {
    if (!log_) return;
    for (const std::string& line : lines) std::fprintf(log_, "%s\n", printable(redactSecrets(line)).c_str());
    std::fflush(log_);
}

void Host::writePending() {
    while (!pending_.empty() && now() >= readyAt_) {
        Action& action = pending_.front();
        if (action.kind == Action::Kind::Pause) {
            readyAt_ = now() + action.millis;
            pending_.pop_front();
            continue;
        }
        if (action.kind == Action::Kind::HangUp) {
            hangUp();
            return;
        }
        if (!pty_.isOpen() || !slaveOpen_) {
            // Nobody listens: what the modem says is lost, as on a line with DTR down.
            pending_.pop_front();
            continue;
        }
        ssize_t n = ::write(pty_.master(), action.bytes.data(), action.bytes.size());
        if (n < 0) {
            if (errno == EAGAIN || errno == EINTR) return;
            pending_.pop_front();
            continue;
        }
        action.bytes.erase(0, static_cast<size_t>(n));
        if (!action.bytes.empty()) return;
        pending_.pop_front();
    }
}

void Host::readTerminal() {
    char buffer[4096];
    ssize_t n = ::read(pty_.master(), buffer, sizeof buffer);
    if (n > 0) {
        slaveOpen_ = true;
        enqueue(modem_.receive(std::string_view(buffer, static_cast<size_t>(n)), now()));
        return;
    }
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
    // EIO: the last terminal closed the slave, which a modem sees as DTR dropping.
    if (slaveOpen_) {
        slaveOpen_ = false;
        pending_.clear();
        tcflush(pty_.master(), TCIOFLUSH);
        enqueue(modem_.lineDropped(now()));
    }
    nextSlaveCheck_ = now() + kSlaveCheckMillis;
}

void Host::checkSlave() {
    pollfd p{pty_.master(), POLLIN, 0};
    if (::poll(&p, 1, 0) < 0) return;
    if (p.revents & POLLIN) {
        readTerminal();
    } else if (!(p.revents & POLLHUP)) {
        slaveOpen_ = true;
    } else {
        nextSlaveCheck_ = now() + kSlaveCheckMillis;
    }
}

bool Host::handleControl(int client, const std::string& line) {
    std::string error;
    std::optional<std::vector<std::string>> words = splitDirective(line, &error);
    if (words && !words->empty()) {
        const std::string& word = words->front();
        if (word == "quit") {
            control_->reply(client, "ok");
            return false;
        }
        if (word == "hangup") {
            if (pty_.isOpen()) hangUp();
            control_->reply(client, "ok");
            return true;
        }
        if (word == "replug") {
            if (pty_.isOpen()) hangUp();
            try {
                openLine();
            } catch (const std::exception& e) {
                control_->reply(client, std::string("error: ") + e.what());
                return true;
            }
            modem_.powerCycle(now());
            control_->reply(client, "ok " + pty_.slavePath());
            return true;
        }
        error = applyDirective(modem_, *words);
        enqueue(modem_.flush());
    }
    control_->reply(client, error.empty() ? "ok" : "error: " + error);
    return true;
}

void Host::run(int stopFd) {
    while (true) {
        std::vector<pollfd> fds;
        fds.push_back({stopFd, POLLIN, 0});
        bool watchMaster = pty_.isOpen() && (slaveOpen_ || now() >= nextSlaveCheck_);
        if (pty_.isOpen() && !slaveOpen_ && watchMaster) checkSlave();
        watchMaster = pty_.isOpen() && slaveOpen_;
        bool blocked = !pending_.empty() && now() >= readyAt_;
        if (watchMaster)
            fds.push_back({pty_.master(), static_cast<short>(POLLIN | (blocked ? POLLOUT : 0)), 0});
        size_t controlFrom = fds.size();
        control_->addPollFds(fds);

        Millis timeout = 1000;
        if (!pending_.empty() && readyAt_ > now()) timeout = std::min(timeout, readyAt_ - now());
        if (std::optional<Millis> deadline = modem_.nextDeadline())
            timeout = std::min(timeout, std::max<Millis>(0, *deadline - now()));
        if (pty_.isOpen() && !slaveOpen_) timeout = std::min(timeout, kSlaveCheckMillis);
        if (::poll(fds.data(), fds.size(), static_cast<int>(timeout)) < 0 && errno != EINTR)
            throw std::runtime_error(std::string("poll: ") + std::strerror(errno));

        if (fds[0].revents) return;
        if (watchMaster && fds[1].revents) {
            if (fds[1].revents & POLLIN)
                readTerminal();
            else if (fds[1].revents & (POLLHUP | POLLERR))
                readTerminal();
        }
        std::vector<pollfd> controlFds(fds.begin() + static_cast<long>(controlFrom), fds.end());
        for (const auto& [client, line] : control_->service(controlFds))
            if (!handleControl(client, line)) return;
        if (std::optional<Millis> deadline = modem_.nextDeadline(); deadline && *deadline <= now())
            enqueue(modem_.advance(now()));
        writePending();
    }
}

}  // namespace modemsim
