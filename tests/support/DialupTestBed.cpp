#include "support/DialupTestBed.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/NetworkNamespace.h"
#include "sysconfig/PppFiles.h"
#include "sysconfig/PrivExecClient.h"
#include "vantrel/VantrelTestSupport.h"

namespace pn::testing {

namespace {

struct HelperCopyPaths {
    std::string tool = VANTREL_TESTROOT_TOOL;
    std::string root = VANTREL_TESTROOT_SYSTEM;
    std::string daemonLink = VANTREL_TESTROOT_PPPD;
    std::string deviceFolder = VANTREL_TESTROOT_DEVICES;
    std::string standIn = PPPD_STANDIN;
    std::string resolverFile = VANTREL_TESTROOT_RESOLV_CONF;
};

const HelperCopyPaths& paths() {
    static const HelperCopyPaths built;
    return built;
}

}  // namespace

const std::string& DialupTestBed::tool() { return paths().tool; }
const std::string& DialupTestBed::root() { return paths().root; }
const std::string& DialupTestBed::deviceFolder() { return paths().deviceFolder; }
const std::string& DialupTestBed::standIn() { return paths().standIn; }
const std::string& DialupTestBed::resolverFile() { return paths().resolverFile; }

std::string DialupTestBed::unavailable() {
    return ::geteuid() == 0 ? std::string() : "needs root: TUN interfaces in a network namespace of its own";
}

DialupTestBed::~DialupTestBed() {
    if (lock_ < 0) return;
    // A daemon still ending (its down hook running) would act on the root
    // the next holder empties and fills: the next holder starts once it is gone.
    for (int tries = 0; tries < 500 && !processesNaming(root()).empty(); ++tries) ::usleep(20000);
    ::close(lock_);
}

// The lock comes before the emptying, which would otherwise pull files from under another holder.
// A second call on the same bed reuses the open descriptor.
std::string DialupTestBed::prepare() {
    if (!enterPrivateNetworkWithLoopback()) return "no network namespace of its own with its loopback up";
    // The lock file lies beside the root, so emptying the root leaves it in place. Close-on-exec
    // keeps programs the test starts from holding the lock after the bed is gone.
    if (lock_ < 0) lock_ = ::open((root() + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (lock_ < 0 || ::flock(lock_, LOCK_EX) != 0) return "the helper copy's lock can't be had";
    std::error_code error;
    std::filesystem::remove_all(root(), error);
    if (error) return "the helper copy's root can't be emptied: " + error.message();
    std::filesystem::create_directories(root(), error);
    if (error) return "the helper copy's root can't be made: " + error.message();
    return useDaemon(standIn());
}

std::string DialupTestBed::useDaemon(const std::string& program) {
    std::error_code error;
    // Removing a link that does not exist is no error, so the first daemon and a replacement take
    // the same path.
    std::filesystem::remove(paths().daemonLink, error);
    if (!error) std::filesystem::create_symlink(program, paths().daemonLink, error);
    if (error) return "the daemon can't be linked: " + error.message();
    return {};
}

void DialupTestBed::linkDevice(const std::string& name, const std::string& target) {
    const std::filesystem::path link = std::filesystem::path(deviceFolder()) / name;
    std::filesystem::remove(link);
    std::filesystem::create_symlink(target, link);
}

void DialupTestBed::linkDevicesOf(const std::string& modemFolder) {
    for (const auto& entry : std::filesystem::directory_iterator(modemFolder)) {
        // The link's text is copied as it stands: a relative target would resolve from the device
        // folder, not the modem's.
        if (entry.is_symlink()) linkDevice(entry.path().filename(), std::filesystem::read_symlink(entry.path()));
    }
}

std::string DialupTestBed::renderDialupService(const std::string& port) {
    vantrel_testing::writeStore(root(), port);
    if (const int status = sysconfig::PrivExecRunVantrelRequest(tool(), vantrel_testing::dialupRequest(port)))
        return "the helper answered the dial-up request with " + std::to_string(status);
    // A zero status alone is not enough; the options file must exist too.
    if (!std::filesystem::exists(sysconfig::PppPathsForService(root(), "9").options))
        return "the helper rendered no daemon options";
    return {};
}

std::string DialupTestBed::daemonLog() const {
    std::ifstream log(sysconfig::PppLogPath(root()));
    std::stringstream text;
    text << log.rdbuf();
    return text.str();
}

pid_t DialupTestBed::daemonPid(const std::string& service) const {
    // Without a pid file the read fails before it stores a number, so -1 stays.
    pid_t pid = -1;
    std::ifstream(root() + "/run/pultaro-" + service + ".pid") >> pid;
    return pid;
}

// Compares lengths, not contents. A lost echo costs up to 5 seconds and the loop goes on, so 3
// sends with one lost give 2; a failed send ends it.
int echoThroughTheLink(int count, std::size_t size) {
    const int socket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (socket < 0) return 0;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    ::inet_pton(AF_INET, kLinkLocalAddress, &local.sin_addr);
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    ::inet_pton(AF_INET, kLinkPeerAddress, &peer.sin_addr);
    peer.sin_port = htons(9);
    int echoed = 0;
    if (::bind(socket, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0) {
        const std::string payload(size, 'x');
        for (int i = 0; i < count; ++i) {
            if (::sendto(socket, payload.data(), payload.size(), 0, reinterpret_cast<sockaddr*>(&peer),
                         sizeof peer) != static_cast<ssize_t>(payload.size()))
                break;
            pollfd echo{socket, POLLIN, 0};
            // Longer datagrams are cut to 2048 bytes and would not match, so `size` must not
            // exceed that.
            char buffer[2048];
            if (::poll(&echo, 1, 5000) == 1 &&
                ::recv(socket, buffer, sizeof buffer, 0) == static_cast<ssize_t>(size))
                ++echoed;
        }
    }
    ::close(socket);
    return echoed;
}

}  // namespace pn::testing
