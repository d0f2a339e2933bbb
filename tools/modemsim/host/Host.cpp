/*
 * Runs one modem in a single poll loop, joined to its pseudo-terminals, an optional TUN interface
 * and the control socket. Bytes read from a terminal go to the modem; enqueue() sorts its answers
 * into a queue per line, and writePending() sends them once the line's readyAt has come. runDue()
 * does the work that has fallen due by now(), which is either real time or a manual value moved on
 * request. plug() and unplug() open and close the lines together with what is published about
 * them. All this state is shared without locks, so it belongs to the thread that calls run().
 */
#include "tools/modemsim/host/Host.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <iostream>
#include <stdexcept>

#include "tools/modemsim/Directives.h"
#include "tools/modemsim/SecretRedaction.h"
#include "tools/modemsim/Text.h"

namespace modemsim {

namespace {

// While no terminal holds a slave open its master reports a hang-up continuously, so it is
// looked at again after this pause (real time, whatever the modem's clock) rather than polled.
constexpr auto kSlaveCheck = std::chrono::milliseconds(20);
// The usage text for "advance" repeats this limit as 86400000; change both together.
constexpr Modem::Millis kMaxAdvanceMillis = 24LL * 3600 * 1000;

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

std::optional<Modem::Millis> millisOf(const std::string& word) {
    Modem::Millis value = 0;
    auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    // The whole word has to be the number: "10x", "-5" and "86400001" are refused, "86400000" is
    // taken.
    if (error != std::errc() || end != word.data() + word.size() || value < 0 || value > kMaxAdvanceMillis)
        return std::nullopt;
    return value;
}

}  // namespace

Host::Host(Modem& modem, HostOptions options) : modem_(modem), options_(std::move(options)) {
    if (!options_.logPath.empty()) {
        log_ = std::fopen(options_.logPath.c_str(), "a");
        if (!log_)
            throw std::runtime_error("can't open log " + options_.logPath + ": " + std::strerror(errno));
    }
    lines_.resize(modem_.portCount());
    if (!options_.deviceDir.empty()) {
        if (modem_.portCount() != kDeviceInterfaces)
            throw std::logic_error("a whole modem has " + std::to_string(kDeviceInterfaces) + " ports");
        // The serial number stays for the life of the process, across plugging.
        directory_ = std::make_unique<DeviceDirectory>(options_.deviceDir, modem_.family(),
                                                       "SIM" + std::to_string(::getpid()));
    }
    if (options_.manualClock) manualNow_ = 0;
    latePortAt_ = options_.latePortMillis;
    // Comes before plug(): the announced line then tells a reader that the socket is ready, and a
    // path held by another simulator fails before any link is touched.
    control_ = std::make_unique<ControlServer>(options_.controlPath);
    plug();
}

Host::~Host() {
    if (plugged_) unplug();
    if (log_) std::fclose(log_);
}

Host::Millis Host::now() const {
    if (manualNow_) return *manualNow_;
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_)
        .count();
}

void Host::openLine(size_t port) {
    Line& line = lines_[port];
    line.pty = PseudoTerminal::open();
    line.pending.clear();
    line.slaveOpen = false;
    line.nextSlaveCheck = std::chrono::steady_clock::now();
}

void Host::closeLine(size_t port) {
    Line& line = lines_[port];
    if (!line.pty.isOpen()) return;
    line.pty.close();
    line.pending.clear();
    line.slaveOpen = false;
    // What the modem says to the drop is thrown away, as the port it would go to is closed.
    modem_.lineDropped(port, now());
}

std::string Host::publish() {
    if (!deviceMode()) return replaceSymlink(lines_[0].pty.slavePath(), options_.link);
    std::vector<DevicePort> ports;
    for (size_t port = 0; port < lines_.size(); ++port)
        if (lines_[port].pty.isOpen()) ports.push_back({port, lines_[port].pty.slavePath()});
    return directory_->publish(ports, tun_ ? tun_->name() : std::string());
}

void Host::plug() {
    if (deviceMode()) {
        // A modem that comes back gets a new interface: the old one went with it.
        if (!options_.tunName.empty()) tun_ = std::make_unique<TunPort>(options_.tunName);
        openLine(kDataInterface);
        openLine(kControlInterface);
        if (latePortWanted_) openLine(kLegacyDataInterface);
    } else {
        openLine(0);
    }
    // Links are in place before announce(), since whoever reads that line may open them at once.
    if (std::string error = publish(); !error.empty()) {
        for (size_t port = 0; port < lines_.size(); ++port) lines_[port].pty.close();
        throw std::runtime_error(error);
    }
    plugged_ = true;
    announce();
}

void Host::unplug() {
    if (deviceMode())
        directory_->withdraw();
    else
        removeSymlinkIfTarget(options_.link, lines_[0].pty.slavePath());
    for (size_t port = 0; port < lines_.size(); ++port) closeLine(port);
    tun_.reset();
    plugged_ = false;
}

// The slave path (one port) or the device directory, one line on standard output, each time the
// modem is plugged in.
void Host::announce() {
    std::cout << (deviceMode() ? directory_->path() : lines_[0].pty.slavePath()) << std::endl;
}

void Host::addLatePort() {
    // The moment is used up, but the wish stays: later plug() calls open the port as well, and
    // while unplugged only the wish is noted. Needs a whole modem, since otherwise lines_ need not
    // have this port.
    latePortAt_.reset();
    latePortWanted_ = true;
    if (!plugged_ || lines_[kLegacyDataInterface].pty.isOpen()) return;
    openLine(kLegacyDataInterface);
    if (std::string error = publish(); !error.empty()) std::cerr << "modemsim: " << error << std::endl;
}

// The line closes as a modem that resets drops off the bus: with it the whole device goes.
void Host::hangUp(size_t) {
    if (plugged_) unplug();
}

void Host::syncDataLink() {
    if (!tun_) return;
    if (std::string error = tun_->apply(modem_.packet().link); !error.empty())
        std::cerr << "modemsim: " << tun_->name() << ": " << error << std::endl;
}

void Host::enqueue(Output output) {
    log(output.receivedLines);
    syncDataLink();
    for (Action& action : output.actions) {
        if (action.port >= lines_.size()) continue;
        Line& line = lines_[action.port];
        // An empty queue starts at now, unless a pause that ended it still runs: with now at 300,
        // a readyAt of 500 stays and one of 100 becomes 300. A queue with entries keeps its time.
        if (line.pending.empty()) line.readyAt = std::max(line.readyAt, now());
        line.pending.push_back(std::move(action));
    }
}

void Host::log(const std::vector<std::string>& lines) {
    if (!log_) return;
    timespec received{};
    // One time for the whole batch, from the real clock even when the modem's is manual. The
    // nanoseconds are padded, so 345 prints as ".000000345".
    if (options_.logTimes) ::clock_gettime(CLOCK_REALTIME, &received);
    for (const std::string& line : lines) {
        if (options_.logTimes)
            std::fprintf(log_, "%lld.%09ld ", static_cast<long long>(received.tv_sec), received.tv_nsec);
        std::fprintf(log_, "%s\n", printable(redactSecrets(line)).c_str());
    }
    // Without the flush the lines could sit in the stdio buffer while a test watching the file
    // waits for them.
    std::fflush(log_);
}

void Host::writePending(size_t port) {
    Line& line = lines_[port];
    while (!line.pending.empty() && now() >= line.readyAt) {
        Action& action = line.pending.front();
        if (action.kind == Action::Kind::Pause) {
            // A pause of 200 met at 1000 sets readyAt to 1200, which ends the loop and holds back
            // all that is queued behind it.
            line.readyAt = std::max(line.readyAt, now()) + action.millis;
            line.pending.pop_front();
            continue;
        }
        if (action.kind == Action::Kind::HangUp) {
            // unplug() clears the queues, so `action` must not be used after this call.
            hangUp(port);
            return;
        }
        if (!line.pty.isOpen() || !line.slaveOpen) {
            // Nobody listens: what the modem says is lost, as on a line with DTR down.
            line.pending.pop_front();
            continue;
        }
        ssize_t n = ::write(line.pty.master(), action.bytes.data(), action.bytes.size());
        if (n < 0) {
            // The terminal's buffer is full: the rest stays at the front and run() waits for room.
            if (errno == EAGAIN || errno == EINTR) return;
            line.pending.pop_front();
            continue;
        }
        action.bytes.erase(0, static_cast<size_t>(n));
        if (!action.bytes.empty()) return;
        line.pending.pop_front();
    }
}

void Host::readTerminal(size_t port) {
    Line& line = lines_[port];
    char buffer[4096];
    // Read until the port is empty: a terminal that wrote and then closed
    // the port is seen to close in this same look, before anything else is
    // answered (a control's answer then comes after the line's drop).
    ssize_t n;
    while ((n = ::read(line.pty.master(), buffer, sizeof buffer)) > 0) {
        line.slaveOpen = true;
        enqueue(modem_.receive(port, std::string_view(buffer, static_cast<size_t>(n)), now()));
        if (!line.pty.isOpen()) return;  // a hang-up while reading
    }
    // Drained, with a terminal still there.
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
    // EIO: the last terminal closed the slave, which a modem sees as DTR dropping.
    if (line.slaveOpen) {
        line.slaveOpen = false;
        // Neither queued answers nor bytes left in the terminal's buffers should reach whoever
        // opens the slave next. Clearing slaveOpen above keeps the same drop from being reported
        // twice.
        line.pending.clear();
        tcflush(line.pty.master(), TCIOFLUSH);
        enqueue(modem_.lineDropped(port, now()));
    }
    line.nextSlaveCheck = std::chrono::steady_clock::now() + kSlaveCheck;
}

void Host::checkSlave(size_t port) {
    Line& line = lines_[port];
    // A look without waiting. Input is read even if its writer has already closed; no hang-up
    // means that a terminal holds the slave open; otherwise the line is looked at again 20 ms
    // later.
    pollfd p{line.pty.master(), POLLIN, 0};
    if (::poll(&p, 1, 0) < 0) return;
    if (p.revents & POLLIN) {
        readTerminal(port);
    } else if (!(p.revents & POLLHUP)) {
        line.slaveOpen = true;
    } else {
        line.nextSlaveCheck = std::chrono::steady_clock::now() + kSlaveCheck;
    }
}

void Host::runDue() {
    // The order matters: the modem's due work runs before the queues are written, so that what it
    // says now can go out in this same call.
    if (latePortAt_ && now() >= *latePortAt_) addLatePort();
    if (std::optional<Millis> deadline = modem_.nextDeadline(); deadline && *deadline <= now())
        enqueue(modem_.advance(now()));
    for (size_t port = 0; port < lines_.size(); ++port) writePending(port);
}

// Moves the manual clock on, stopping at every moment something falls due on the way, so that
// timed work sees the time it was due at and schedules what follows from there.
void Host::advanceClock(Millis millis) {
    // Needs a manual clock. From 0 with 1000 to go, a modem deadline at 300 and a line ready at
    // 500, work runs at 0, 300, 500 and 1000. Terminals aren't read on the way, so a command typed
    // meanwhile reaches the modem at the target time.
    Millis target = *manualNow_ + millis;
    while (true) {
        runDue();
        std::optional<Millis> next;
        auto consider = [&](std::optional<Millis> when) {
            // Only later moments count, or the loop would stop moving at work that stays overdue.
            if (when && *when > *manualNow_ && (!next || *when < *next)) next = when;
        };
        consider(modem_.nextDeadline());
        consider(latePortAt_);
        for (const Line& line : lines_)
            if (!line.pending.empty()) consider(line.readyAt);
        if (!next || *next > target) break;
        manualNow_ = *next;
    }
    manualNow_ = target;
    runDue();
}

bool Host::handleControl(int client, const std::string& text) {
    std::string error;
    std::optional<std::vector<std::string>> words = splitDirective(text, &error);
    if (!words || words->empty()) {
        control_->reply(client, error.empty() ? "ok" : "error: " + error);
        return true;
    }
    const std::string& word = words->front();
    std::string location = deviceMode() ? directory_->path() : "";
    auto reply = [&](const std::string& answer) { control_->reply(client, answer); };
    if (word == "quit") {
        reply("ok");
        return false;
    }
    if (word == "hangup" || word == "unplug") {
        if (plugged_) unplug();
        reply("ok");
        return true;
    }
    if (word == "replug" || word == "plug") {
        if (word == "plug" && plugged_) {
            reply("error: already plugged in");
            return true;
        }
        if (plugged_) unplug();
        try {
            plug();
        } catch (const std::exception& e) {
            reply(std::string("error: ") + e.what());
            return true;
        }
        // Reached only when plug() succeeded; after a failure the modem keeps its state and stays
        // unplugged.
        modem_.powerCycle(now());
        reply("ok " + (deviceMode() ? directory_->path() : lines_[0].pty.slavePath()));
        return true;
    }
    if (word == "late-port") {
        if (!deviceMode()) {
            reply("error: only a whole modem (--device-dir) has a legacy-data port");
            return true;
        }
        addLatePort();
        reply("ok");
        return true;
    }
    if (word == "clock") {
        if (words->size() != 2 || (*words)[1] != "manual") {
            reply("error: usage: clock manual");
            return true;
        }
        // Freezes the clock at the present moment, so that deadlines already set keep their
        // distance; a second "clock manual" changes nothing.
        if (!manualNow_) manualNow_ = now();
        reply("ok");
        return true;
    }
    if (word == "advance") {
        std::optional<Millis> millis = words->size() == 2 ? millisOf((*words)[1]) : std::nullopt;
        if (!manualNow_) {
            reply("error: the clock is not manual (clock manual)");
        } else if (!millis) {
            reply("error: usage: advance MS (0 to 86400000)");
        } else {
            advanceClock(*millis);
            reply("ok");
        }
        return true;
    }
    if (word == "sms-sent" || word == "sms-held") {
        if (words->size() != 1) {
            reply("error: usage: " + word);
        } else if (word == "sms-held") {
            reply("ok " + std::to_string(modem_.messageSettings().heldMessages.size()));
        } else {
            std::string answer = "ok";
            for (const std::string& pdu : modem_.messageSettings().sentPdus) answer += " " + toHex(pdu);
            reply(answer);
        }
        return true;
    }
    error = applyDirective(modem_, *words);
    // Output and due work are handled before the answer, so a client that reads "ok" can look for
    // the effect at once.
    enqueue(modem_.flush());
    runDue();
    reply(error.empty() ? "ok" : "error: " + error);
    return true;
}

void Host::run(int stopFd) {
    while (true) {
        auto realNow = std::chrono::steady_clock::now();
        std::vector<pollfd> fds;
        std::vector<size_t> fdPorts;
        // fds holds the stop descriptor, the open lines, the TUN if there is one, then the control
        // sockets. fds[i + 1] therefore belongs to fdPorts[i].
        fds.push_back({stopFd, POLLIN, 0});
        Millis timeout = 1000;
        for (size_t port = 0; port < lines_.size(); ++port) {
            Line& line = lines_[port];
            if (!line.pty.isOpen()) continue;
            if (!line.slaveOpen && realNow >= line.nextSlaveCheck) checkSlave(port);
            if (!line.pty.isOpen()) continue;  // a hang-up while reading
            if (!line.slaveOpen) {
                timeout = std::min<Millis>(timeout, kSlaveCheck.count());
                continue;
            }
            // POLLOUT is asked for only when something is due, as a writable terminal would
            // otherwise end the poll at once in each pass.
            bool due = !line.pending.empty() && now() >= line.readyAt;
            fds.push_back({line.pty.master(), static_cast<short>(POLLIN | (due ? POLLOUT : 0)), 0});
            fdPorts.push_back(port);
            if (!manualNow_ && !line.pending.empty() && line.readyAt > now())
                timeout = std::min(timeout, line.readyAt - now());
        }
        const size_t tunAt = fds.size();
        if (tun_) fds.push_back({tun_->descriptor(), POLLIN, 0});
        size_t controlFrom = fds.size();
        control_->addPollFds(fds);
        // A manual clock doesn't move while poll waits, so its deadlines set no timeout. On real
        // time a deadline of 1500 seen at 1460 gives 40 ms, and one already past gives 0.
        if (!manualNow_) {
            if (std::optional<Millis> deadline = modem_.nextDeadline())
                timeout = std::min(timeout, std::max<Millis>(0, *deadline - now()));
            if (latePortAt_) timeout = std::min(timeout, std::max<Millis>(0, *latePortAt_ - now()));
        }
        if (::poll(fds.data(), fds.size(), static_cast<int>(timeout)) < 0 && errno != EINTR)
            throw std::runtime_error(std::string("poll: ") + std::strerror(errno));

        if (fds[0].revents) return;
        for (size_t i = 0; i < fdPorts.size(); ++i) {
            size_t port = fdPorts[i];
            if ((fds[i + 1].revents & (POLLIN | POLLHUP | POLLERR)) && lines_[port].pty.isOpen())
                readTerminal(port);
        }
        // tunAt equals controlFrom when no TUN was polled in this pass. After a loss the modem is
        // published again without the network name.
        if (tun_ && tunAt < controlFrom && fds[tunAt].revents && !tun_->service()) {
            std::cerr << "modemsim: the network data port " << tun_->name() << " was taken away" << std::endl;
            tun_.reset();
            if (std::string error = publish(); !error.empty()) std::cerr << "modemsim: " << error << std::endl;
        }
        // Directives come after terminal input, so an "advance" already sees the deadlines that
        // commands read earlier in this pass have set.
        std::vector<pollfd> controlFds(fds.begin() + static_cast<long>(controlFrom), fds.end());
        for (const auto& [client, line] : control_->service(controlFds))
            if (!handleControl(client, line)) return;
        runDue();
    }
}

}  // namespace modemsim
