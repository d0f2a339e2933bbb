// The live control channel: a Unix stream socket that takes one directive per line and answers
// "ok" or "error: <reason>" on a line of its own.
#pragma once

#include <poll.h>

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace modemsim {

class ControlServer {
  public:
    static constexpr size_t kMaxLineLength = 8192;

    // Listens at `path`, replacing a stale socket left by an earlier run; throws
    // std::runtime_error when the path is taken by something else or can't be bound.
    explicit ControlServer(std::string path);
    ~ControlServer();
    ControlServer(const ControlServer&) = delete;
    ControlServer& operator=(const ControlServer&) = delete;

    void addPollFds(std::vector<pollfd>& fds) const;
    // Accepts connections and reads from the descriptors that `fds` marks ready; the complete
    // lines received, each with the client that sent it.
    std::vector<std::pair<int, std::string>> service(const std::vector<pollfd>& fds);
    void reply(int client, std::string_view text);
    const std::string& path() const { return path_; }

  private:
    void drop(int client);

    std::string path_;
    int listener_ = -1;
    std::map<int, std::string> clients_;  // descriptor -> partial line
};

}  // namespace modemsim
