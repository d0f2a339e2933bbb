/*
 * Serves control clients from the caller's poll loop without blocking. In each round the caller
 * collects descriptors with addPollFds(), polls, hands them to service() and answers the returned
 * lines with reply(). An entry in clients_ stands for an open descriptor and holds the start of a
 * line whose end hasn't come yet. A client can be dropped while its lines are still being worked
 * on; a reply to it then goes nowhere.
 */
#include "tools/modemsim/host/ControlServer.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace modemsim {

namespace {

sockaddr_un addressOf(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Leaves room for the terminating zero that the copy below includes.
    if (path.size() >= sizeof address.sun_path)
        throw std::runtime_error("control socket path too long: " + path);
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return address;
}

// True when nothing answers at the socket, so that the file is left over from an earlier run.
bool isStaleSocket(const std::string& path, const sockaddr_un& address) {
    struct stat info {};
    // Nothing there, so nothing to unlink. lstat judges a symbolic link itself, which is then
    // refused as no socket.
    if (::lstat(path.c_str(), &info) != 0) return false;
    if (!S_ISSOCK(info.st_mode)) throw std::runtime_error("control path exists and is not a socket: " + path);
    int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    bool alive =
        probe >= 0 && ::connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    if (probe >= 0) ::close(probe);
    if (alive) throw std::runtime_error("another simulator listens at " + path);
    return true;
}

}  // namespace

ControlServer::ControlServer(std::string path) : path_(std::move(path)) {
    sockaddr_un address = addressOf(path_);
    // bind fails on a path that exists, so the leftover file has to go first.
    if (isStaleSocket(path_, address)) ::unlink(path_.c_str());
    listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (listener_ < 0) throw std::runtime_error(std::string("socket: ") + std::strerror(errno));
    if (::bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 8) != 0) {
        // Kept before close, which may change errno.
        std::string reason = std::strerror(errno);
        ::close(listener_);
        throw std::runtime_error("control socket " + path_ + ": " + reason);
    }
}

ControlServer::~ControlServer() {
    for (const auto& [fd, pending] : clients_) ::close(fd);
    if (listener_ >= 0) {
        ::close(listener_);
        ::unlink(path_.c_str());
    }
}

void ControlServer::addPollFds(std::vector<pollfd>& fds) const {
    fds.push_back({listener_, POLLIN, 0});
    for (const auto& [fd, pending] : clients_) fds.push_back({fd, POLLIN, 0});
}

std::vector<std::pair<int, std::string>> ControlServer::service(const std::vector<pollfd>& fds) {
    std::vector<std::pair<int, std::string>> lines;
    for (const pollfd& p : fds) {
        if (p.revents == 0) continue;
        if (p.fd == listener_) {
            int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            // Indexing creates the client's entry with an empty partial line.
            if (client >= 0) clients_[client];
            continue;
        }
        auto it = clients_.find(p.fd);
        if (it == clients_.end()) continue;
        char buffer[1024];
        ssize_t n = ::read(p.fd, buffer, sizeof buffer);
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
        if (n <= 0) {
            drop(p.fd);
            continue;
        }
        std::string& pending = it->second;
        pending.append(buffer, static_cast<size_t>(n));
        size_t newline;
        // One read can hold several lines or part of one: "unplug\nplu" yields "unplug" and keeps
        // "plu" for the next read.
        while ((newline = pending.find('\n')) != std::string::npos) {
            lines.emplace_back(p.fd, pending.substr(0, newline));
            pending.erase(0, newline + 1);
        }
        // The limit applies to the unfinished rest only. Complete lines from the same read are
        // still returned after the drop.
        if (pending.size() > kMaxLineLength) {
            reply(p.fd, "error: line too long");
            drop(p.fd);
        }
    }
    return lines;
}

void ControlServer::reply(int client, std::string_view text) {
    if (!clients_.count(client)) return;
    std::string line = std::string(text) + "\n";
    // Answers fit the socket's buffer (the longest, "sms-sent", is under 100 KB); a client
    // that does not read them loses its connection.
    if (::send(client, line.data(), line.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(line.size()))
        drop(client);
}

void ControlServer::drop(int client) {
    ::close(client);
    // The system can give the same number to the next client, so the entry must not outlive the
    // descriptor.
    clients_.erase(client);
}

}  // namespace modemsim
