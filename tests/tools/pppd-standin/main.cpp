// pppd-standin: plays the PPP daemon on kernels without PPP, for tests. It
// takes the daemon's arguments and options files, opens the serial device,
// runs the connect script (the real chat, against the simulated modem) with
// the device on its standard input and output as the daemon does, and then,
// instead of negotiating PPP, brings up a TUN interface under the name the
// daemon would use ("ppp<unit>") with a point-to-point IPv4 address. Every
// IPv4 packet sent to it comes back with its addresses swapped, so traffic
// moves both counters. It writes the daemon's link pid file, stays until
// SIGTERM, SIGHUP or SIGINT, or until the modem hangs up or drops the
// carrier (its "NO CARRIER" on the line, CarrierWatch.h), also when its
// interface has been deleted under it, and takes the interface down on exit. Exit statuses are the daemon's.
// With "defaultroute" it adds a default route through the interface when the
// system has none, as the daemon does; the route goes with the interface.
// Like the daemon it runs the "ip-up-script" once the interface is up and
// the "ip-down-script" before it takes the interface down, each with
// "<interface> <device> <speed> <local> <remote> <ipparam>" and the
// daemon's environment; with "usepeerdns" the peer offers the DNS servers
// 10.64.<unit>.53 and 10.64.<unit>.54 (DNS1, DNS2). It waits for each.

#include <arpa/inet.h>
#include <fcntl.h>
#include <net/if.h>
#include <linux/if_tun.h>
#include <net/route.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <optional>
#include <string>
#include <vector>

#include "CarrierWatch.h"
#include "PppdOptions.h"

#ifndef PPPD_STANDIN_RUN_DIR
#error "PPPD_STANDIN_RUN_DIR must name the folder of the link pid files"
#endif

namespace {

// The daemon's exit statuses the stand-in can end with.
constexpr int kExitFatal = 1;
constexpr int kExitOptionError = 2;
constexpr int kExitUserRequest = 5;
constexpr int kExitOpenFailed = 7;
constexpr int kExitConnectFailed = 8;
constexpr int kExitHangup = 16;

pppd_standin::PppdOptions options;
// The interface and unit the up hook was run for; the down hook follows.
std::string hookedInterface;
int hookedUnit = -1;

void logLine(const std::string& line) {
    if (options.logfile.empty()) return;
    std::ofstream log(options.logfile, std::ios::app);
    log << "pppd-standin[" << ::getpid() << "]: " << line << "\n";
}

std::string pidFilePath() { return std::string(PPPD_STANDIN_RUN_DIR) + "/ppp-" + options.linkname + ".pid"; }

void writePidFile(const std::string& interfaceName) {
    if (options.linkname.empty()) return;
    const std::string path = pidFilePath();
    const std::string temporary = path + ".new";
    {
        std::ofstream file(temporary, std::ios::trunc);
        file << ::getpid() << "\n";
        if (!interfaceName.empty()) file << interfaceName << "\n";
    }
    std::rename(temporary.c_str(), path.c_str());
}

void removePidFile() {
    if (!options.linkname.empty()) ::unlink(pidFilePath().c_str());
}

std::string unitAddress(int unit, int host) {
    return "10.64." + std::to_string(unit % 256) + "." + std::to_string(host);
}

// Runs a link hook as the daemon does and waits for it.
void runHook(const std::string& script, const std::string& interfaceName, int unit) {
    if (script.empty()) return;
    const pid_t child = ::fork();
    if (child == 0) {
        std::vector<std::string> environment{
            "PATH=/usr/sbin:/usr/bin:/sbin:/bin", "IFNAME=" + interfaceName, "DEVICE=" + options.device,
            "SPEED=" + std::to_string(options.speed.value_or(115200)), "IPLOCAL=" + unitAddress(unit, 1),
            "IPREMOTE=" + unitAddress(unit, 2), "LINKNAME=" + options.linkname,
            "PPPD_PID=" + std::to_string(::getppid())};
        if (options.usePeerDns) {
            environment.push_back("USEPEERDNS=1");
            environment.push_back("DNS1=" + unitAddress(unit, 53));
            environment.push_back("DNS2=" + unitAddress(unit, 54));
        }
        std::vector<std::string> arguments{script,
                                           interfaceName,
                                           options.device,
                                           std::to_string(options.speed.value_or(115200)),
                                           unitAddress(unit, 1),
                                           unitAddress(unit, 2),
                                           options.ipparam};
        std::vector<char*> argv, envp;
        for (auto& each : arguments) argv.push_back(each.data());
        for (auto& each : environment) envp.push_back(each.data());
        argv.push_back(nullptr);
        envp.push_back(nullptr);
        sigset_t none;
        ::sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        ::execve(script.c_str(), argv.data(), envp.data());
        ::_exit(127);
    }
    int status = 0;
    if (child > 0) ::waitpid(child, &status, 0);
    logLine("Script " + script + " finished (" + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : 128) + ")");
}

[[noreturn]] void finish(int status, const std::string& why) {
    logLine(why);
    if (!hookedInterface.empty()) runHook(options.ipDownScript, hookedInterface, hookedUnit);
    removePidFile();
    std::exit(status);
}

speed_t speedOf(long speed) {
    switch (speed) {
        case 9600: return B9600;
        case 19200: return B19200;
        case 38400: return B38400;
        case 57600: return B57600;
        case 115200: return B115200;
        case 230400: return B230400;
        case 460800: return B460800;
        default: return B115200;
    }
}

int openSerial() {
    const int fd = ::open(options.device.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return -1;
    termios settings{};
    if (::tcgetattr(fd, &settings) == 0) {
        ::cfmakeraw(&settings);
        const speed_t speed = speedOf(options.speed.value_or(115200));
        ::cfsetispeed(&settings, speed);
        ::cfsetospeed(&settings, speed);
        settings.c_cflag |= CREAD | HUPCL;
        ::tcsetattr(fd, TCSANOW, &settings);
    }
    return fd;
}

// Runs the connect script on the serial line; its exit status, or -1 when a
// signal came first (the script is then ended).
int runConnectScript(int serial, int signals) {
    const pid_t child = ::fork();
    if (child < 0) return 1;
    if (child == 0) {
        // A group of its own: a stop ends the script and whatever it started.
        ::setpgid(0, 0);
        ::dup2(serial, 0);
        ::dup2(serial, 1);
        sigset_t none;
        ::sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        ::execl("/bin/sh", "sh", "-c", options.connect.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, child, 0));
    pollfd watched[2] = {{signals, POLLIN, 0}, {pidfd, POLLIN, 0}};
    for (;;) {
        if (::poll(watched, pidfd >= 0 ? 2 : 1, -1) < 0 && errno != EINTR) break;
        if (watched[0].revents & POLLIN) {
            ::kill(-child, SIGTERM);
            ::waitpid(child, nullptr, 0);
            return -1;
        }
        if (pidfd < 0 || (watched[1].revents & POLLIN)) break;
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (pidfd >= 0) ::close(pidfd);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

int unitInUse(int unit) {
    const std::string name = "ppp" + std::to_string(unit);
    return ::if_nametoindex(name.c_str()) != 0;
}

int openTun(std::string& name) {
    const int fd = ::open("/dev/net/tun", O_RDWR | O_CLOEXEC);
    if (fd < 0) return -1;
    ifreq request{};
    request.ifr_flags = IFF_TUN | IFF_NO_PI;
    std::strncpy(request.ifr_name, name.c_str(), IFNAMSIZ - 1);
    if (::ioctl(fd, TUNSETIFF, &request) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool setAddress(int socket, const std::string& name, unsigned long request, in_addr_t address) {
    ifreq change{};
    std::strncpy(change.ifr_name, name.c_str(), IFNAMSIZ - 1);
    auto* in = reinterpret_cast<sockaddr_in*>(&change.ifr_addr);
    in->sin_family = AF_INET;
    in->sin_addr.s_addr = address;
    return ::ioctl(socket, request, &change) == 0;
}

// The daemon's addresses: ours 10.64.<unit>.1, the peer's 10.64.<unit>.2.
bool configureInterface(const std::string& name, int unit) {
    const int socket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (socket < 0) return false;
    const in_addr_t base = (10u << 24) | (64u << 16) | (static_cast<unsigned>(unit % 256) << 8);
    bool ok = setAddress(socket, name, SIOCSIFADDR, htonl(base | 1)) &&
              setAddress(socket, name, SIOCSIFDSTADDR, htonl(base | 2)) &&
              setAddress(socket, name, SIOCSIFNETMASK, htonl(0xffffffffu));
    ifreq flags{};
    std::strncpy(flags.ifr_name, name.c_str(), IFNAMSIZ - 1);
    ok = ok && ::ioctl(socket, SIOCGIFFLAGS, &flags) == 0;
    flags.ifr_flags |= IFF_UP | IFF_RUNNING | IFF_POINTOPOINT;
    ok = ok && ::ioctl(socket, SIOCSIFFLAGS, &flags) == 0;
    ::close(socket);
    return ok;
}

// Whether the main table has an IPv4 default route already.
bool hasDefaultRoute() {
    std::ifstream routes("/proc/net/route");
    std::string line;
    std::getline(routes, line);  // the header
    while (std::getline(routes, line)) {
        std::istringstream fields(line);
        std::string interfaceName, destination, gateway, flags, refs, use, metric, mask;
        if (fields >> interfaceName >> destination >> gateway >> flags >> refs >> use >> metric >> mask &&
            destination == "00000000" && mask == "00000000")
            return true;
    }
    return false;
}

bool addDefaultRoute(const std::string& name) {
    const int socket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (socket < 0) return false;
    rtentry route{};
    auto* destination = reinterpret_cast<sockaddr_in*>(&route.rt_dst);
    auto* mask = reinterpret_cast<sockaddr_in*>(&route.rt_genmask);
    destination->sin_family = AF_INET;
    mask->sin_family = AF_INET;
    route.rt_flags = RTF_UP;
    std::string device = name;
    route.rt_dev = device.data();
    const bool added = ::ioctl(socket, SIOCADDRT, &route) == 0;
    ::close(socket);
    return added;
}

// Sends an IPv4 packet back where it came from: addresses swapped, and the
// ports of UDP and TCP, which keeps every checksum valid.
void reflect(int tun) {
    unsigned char packet[65536];
    const ssize_t length = ::read(tun, packet, sizeof packet);
    if (length < 20 || (packet[0] >> 4) != 4) return;
    unsigned char source[4];
    std::memcpy(source, packet + 12, 4);
    std::memcpy(packet + 12, packet + 16, 4);
    std::memcpy(packet + 16, source, 4);
    const std::size_t header = static_cast<std::size_t>(packet[0] & 0x0f) * 4;
    const unsigned char protocol = packet[9];
    if ((protocol == IPPROTO_UDP || protocol == IPPROTO_TCP) && static_cast<std::size_t>(length) >= header + 4) {
        unsigned char port[2];
        std::memcpy(port, packet + header, 2);
        std::memcpy(packet + header, packet + header + 2, 2);
        std::memcpy(packet + header + 2, port, 2);
    }
    [[maybe_unused]] ssize_t written = ::write(tun, packet, static_cast<std::size_t>(length));
}

std::optional<std::string> readFile(const std::string& path) {
    std::ifstream file(path);
    if (!file) return std::nullopt;
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> words(argv + 1, argv + argc);
    std::string error;
    if (!pppd_standin::PppdApplyWords(words, options, readFile, error)) {
        std::fprintf(stderr, "pppd-standin: %s\n", error.c_str());
        return kExitOptionError;
    }
    if (options.device.empty() || options.connect.empty()) {
        std::fputs("pppd-standin: no device or no connect script\n", stderr);
        return kExitOptionError;
    }

    sigset_t stopping;
    ::sigemptyset(&stopping);
    ::sigaddset(&stopping, SIGTERM);
    ::sigaddset(&stopping, SIGHUP);
    ::sigaddset(&stopping, SIGINT);
    ::sigprocmask(SIG_BLOCK, &stopping, nullptr);
    ::signal(SIGPIPE, SIG_IGN);
    const int signals = ::signalfd(-1, &stopping, SFD_CLOEXEC);
    if (signals < 0) return kExitFatal;

    writePidFile({});
    const int serial = openSerial();
    if (serial < 0) finish(kExitOpenFailed, "Failed to open " + options.device + ": " + std::strerror(errno));
    const int script = runConnectScript(serial, signals);
    if (script < 0) finish(kExitUserRequest, "Terminating on signal while connecting");
    if (script != 0) finish(kExitConnectFailed, "Connect script failed (" + std::to_string(script) + ")");

    int unit = options.unit.value_or(0);
    if (!options.unit) {
        while (unitInUse(unit)) ++unit;
    }
    std::string name = "ppp" + std::to_string(unit);
    const int tun = openTun(name);
    if (tun < 0) finish(kExitFatal, "Couldn't create interface " + name + ": " + std::strerror(errno));
    if (!configureInterface(name, unit)) finish(kExitFatal, "Couldn't configure " + name);
    if (options.defaultRoute && !hasDefaultRoute()) {
        if (addDefaultRoute(name))
            logLine("default route set through " + name);
        else
            logLine("Couldn't set the default route through " + name + ": " + std::strerror(errno));
    }
    writePidFile(name);
    logLine("Connect: " + name + " <--> " + options.device);
    hookedInterface = name;
    hookedUnit = unit;
    runHook(options.ipUpScript, name, unit);

    pppd_standin::CarrierWatch carrier;
    pollfd watched[3] = {{signals, POLLIN, 0}, {tun, POLLIN, 0}, {serial, POLLIN, 0}};
    for (;;) {
        if (::poll(watched, 3, -1) < 0) {
            if (errno == EINTR) continue;
            finish(kExitFatal, "poll failed");
        }
        if (watched[0].revents & POLLIN) finish(kExitUserRequest, "Terminating on signal");
        if (watched[2].revents & POLLIN) {
            char line[256];
            const ssize_t got = ::read(serial, line, sizeof line);
            if (got > 0 && carrier.lost(std::string_view(line, static_cast<std::size_t>(got))))
                finish(kExitHangup, "Modem hangup (no carrier)");
        }
        if (watched[2].revents & (POLLHUP | POLLERR)) finish(kExitHangup, "Modem hangup");
        if (watched[1].revents & (POLLHUP | POLLERR | POLLNVAL)) {
            // Like a daemon that does not notice: it stays until stopped.
            logLine("Interface gone");
            watched[1].fd = -1;
        } else if (watched[1].revents & POLLIN) {
            reflect(tun);
        }
    }
}
