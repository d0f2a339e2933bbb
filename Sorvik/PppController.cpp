/*
 * Puts two ways of running a PPP link behind one interface: calls to the controller's socket, or
 * calls to the helper's link. Both fill the same nine status words, so the caller need not know
 * which one it has. The socket backend must be opened before its other calls, since its descriptor
 * is -1 until then; the helper backend has nothing to open. makePppController() decides at the
 * time of the call.
 */
#include "Sorvik/PppController.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "Sorvik/Environment.h"
#include "Sorvik/HelperPppLink.h"
#include "Sorvik/PppControllerClient.h"

namespace sorvik {

namespace {

class SocketPppController final : public PppController {
  public:
    ~SocketPppController() override { close(); }
    int open() override {
        // A second open keeps the existing connection. PPPInit writes the descriptor only on
        // success, so a failed open leaves -1 and can be repeated.
        if (socket_ >= 0) return 0;
        return PPPInit(&socket_);
    }
    void close() override {
        if (socket_ >= 0) PPPDispose(socket_);
        // The reset keeps a second close, or the destructor after a close, from disposing of a
        // descriptor number that may since belong to something else.
        socket_ = -1;
    }
    int setOption(const std::string& serviceID, std::uint32_t option, const void* value,
                  std::uint32_t length) override {
        return PPPSetOption(socket_, serviceID.c_str(), option, value, length);
    }
    int connect(const std::string& serviceID) override { return PPPConnect(socket_, serviceID.c_str()); }
    int disconnect(const std::string& serviceID) override { return PPPDisconnect(socket_, serviceID.c_str()); }
    int status(const std::string& serviceID, PppStatusWords& words) override {
        void* reply = nullptr;
        const int result = PPPStatus(socket_, serviceID.c_str(), &reply);
        // PPPStatus answers 0 only for a reply of exactly kStatusReplySize bytes. The fixed copy
        // of nine 32-bit words, 36 bytes, depends on that check.
        if (result == 0) std::memcpy(words.data(), reply, sizeof words);
        // The reply is malloc'd and belongs to this caller. After a failure it is null, which free
        // accepts.
        std::free(reply);
        return result;
    }

  private:
    int socket_ = -1;
};

// The options the controller would take are the service's own here: the
// helper renders the daemon's files from the network configuration.
class HelperPppController final : public PppController {
  public:
    int open() override { return 0; }
    void close() override {}
    int setOption(const std::string&, std::uint32_t, const void*, std::uint32_t) override { return 0; }
    // Only the start uses the service ID; stop and read act on the one link this object holds.
    int connect(const std::string& serviceID) override { return link_.start(serviceID); }
    int disconnect(const std::string&) override { return link_.stop(); }
    int status(const std::string&, PppStatusWords& words) override {
        // Cleared first, so the byte counts read zero in every state but Connected.
        words.fill(0);
        const PppLinkReading reading = link_.read();
        switch (reading.status) {
            case PppLinkStatus::Idle: words[0] = 0; break;
            case PppLinkStatus::Connecting: words[0] = 1; break;
            case PppLinkStatus::Connected:
                words[0] = 8;
                // The controller's words are 32-bit; the RAS type follows
                // their wrap.
                words[3] = static_cast<std::uint32_t>(reading.bytesIn);
                // Only the low 32 bits are kept: a count of 4294967301 is reported as 5.
                words[6] = static_cast<std::uint32_t>(reading.bytesOut);
                break;
            case PppLinkStatus::Disconnecting: words[0] = 9; break;
        }
        return 0;
    }

  private:
    HelperPppLink link_;
};

}  // namespace

std::unique_ptr<PppController> makeSocketPppController() { return std::make_unique<SocketPppController>(); }
std::unique_ptr<PppController> makeHelperPppController() { return std::make_unique<HelperPppController>(); }

std::unique_ptr<PppController> makePppController() {
    struct stat info {};
    const char* own = environmentValue("SORVIK_PPP_CONTROLLER");
    // A non-empty variable selects the socket without a check that anything is there, so a wrong
    // path shows up only in open(). The default path must exist and be a socket.
    if ((own != nullptr && *own != '\0') || (::stat(kPppControllerPath, &info) == 0 && S_ISSOCK(info.st_mode)))
        return makeSocketPppController();
    return makeHelperPppController();
}

}  // namespace sorvik
