// modemsim --link PATH | --device-dir DIR [--late-port MS] [--tun NAME] [--profile NAME] [--script FILE]
//          [--log FILE [--log-times]] [--control PATH] [--manual-clock]
// An AT modem on pseudo-terminals; see README.md.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>

#include "tools/modemsim/Directives.h"
#include "tools/modemsim/Family.h"
#include "tools/modemsim/Modem.h"
#include "tools/modemsim/host/Host.h"

namespace {

constexpr std::streamsize kMaxScriptSize = 1 << 20;

// Global because a signal handler gets no context argument. The handler writes to end 1 and
// Host::run watches end 0.
int stopPipe[2] = {-1, -1};

// Does nothing but write, which is safe to call in a signal handler. The byte's value doesn't
// matter: the pipe becoming readable is what stops the host.
void onStopSignal(int) {
    char byte = 0;
    [[maybe_unused]] ssize_t written = ::write(stopPipe[1], &byte, 1);
}

void usage(std::ostream& out) {
    out << "usage: modemsim --link PATH | --device-dir DIR [--late-port MS] [--tun NAME] [--profile NAME] [--script "
           "FILE]\n"
           "                [--log FILE [--log-times]] [--control PATH] [--manual-clock]\n"
           "profiles:";
    for (std::string_view name : modemsim::familyNames()) out << " " << name;
    out << "\n";
}

// Reads at most one byte past the limit, so that an endless file is refused without being held.
bool readScript(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    // The extra byte tells a full file from one that is too long: exactly 1048576 bytes pass,
    // while anything longer reads as 1048577 and is refused.
    text.resize(static_cast<size_t>(kMaxScriptSize) + 1);
    in.read(text.data(), kMaxScriptSize + 1);
    // A file shorter than the buffer sets the stream's fail bit, so the count decides how much was
    // read, not the stream's state.
    text.resize(static_cast<size_t>(in.gcount()));
    return static_cast<std::streamsize>(text.size()) <= kMaxScriptSize;
}

}  // namespace

int main(int argc, char** argv) {
    std::string profile = "generic";
    std::string scriptPath;
    modemsim::HostOptions options;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            usage(std::cout);
            return 0;
        }
        // Options without a value are handled before the check below, so they may stand last on
        // the command line.
        if (arg == "--manual-clock") {
            options.manualClock = true;
            continue;
        }
        if (arg == "--log-times") {
            options.logTimes = true;
            continue;
        }
        if (i + 1 >= argc) {
            usage(std::cerr);
            return 2;
        }
        // Takes the next argument as the value and moves past it, so a value that begins with
        // dashes isn't read as an option.
        std::string value = argv[++i];
        if (arg == "--link") {
            options.link = value;
        } else if (arg == "--device-dir") {
            options.deviceDir = value;
        } else if (arg == "--late-port") {
            char* end = nullptr;
            long millis = std::strtol(value.c_str(), &end, 10);
            // "250ms" is refused because parsing stops at the "m". An empty value would leave end
            // on the terminating null and pass as 0, so it is tested by itself. Numbers too big
            // for long come back as LONG_MAX or LONG_MIN and fail a range test where long is 64
            // bits wide.
            if (value.empty() || *end != '\0' || millis < 0 || millis > 86400000) {
                std::cerr << "modemsim: --late-port takes 0 to 86400000 ms\n";
                return 2;
            }
            options.latePortMillis = millis;
        } else if (arg == "--profile") {
            profile = value;
        } else if (arg == "--script") {
            scriptPath = value;
        } else if (arg == "--tun") {
            options.tunName = value;
        } else if (arg == "--log") {
            options.logPath = value;
        } else if (arg == "--control") {
            options.controlPath = value;
        } else {
            usage(std::cerr);
            return 2;
        }
    }
    // Looked up after all arguments are parsed, so the options may come in any order and the last
    // --profile wins.
    const modemsim::Family* family = modemsim::findFamily(profile);
    bool device = !options.deviceDir.empty();
    // The first test wants exactly one of --link and --device-dir: with both, false == false is an
    // error, with neither, true == true is one too, and with just one the sides differ. The others
    // refuse options that would have no effect in the chosen mode.
    if (options.link.empty() == !device || !family || (options.latePortMillis && !device) ||
        (!options.tunName.empty() && !device) || (options.logTimes && options.logPath.empty())) {
        if (!family) std::cerr << "modemsim: unknown profile " << profile << "\n";
        usage(std::cerr);
        return 2;
    }
    // "/tmp/m" as the device directory gives "/tmp/m/control"; as the link it gives "/tmp/m.ctl".
    if (options.controlPath.empty())
        options.controlPath = device ? options.deviceDir + "/control" : options.link + ".ctl";

    // A whole modem has a data port, a control port that takes the unsolicited results, and a
    // legacy-data port that may come later; all three answer AT.
    modemsim::Modem modem =
        device ? modemsim::Modem(*family, modemsim::kDeviceInterfaces, modemsim::kControlInterface)
               : modemsim::Modem(*family);
    // Set in either clock mode, so the date comes from the system even with --manual-clock.
    modem.setWallClock([] { return std::time(nullptr); });
    if (!scriptPath.empty()) {
        std::string script;
        if (!readScript(scriptPath, script)) {
            std::cerr << "modemsim: can't read script " << scriptPath << " (at most 1 MB)\n";
            return 2;
        }
        std::string error = modemsim::applyScript(modem, script);
        if (!error.empty()) {
            std::cerr << "modemsim: " << scriptPath << ": " << error << "\n";
            return 2;
        }
    }
    // Comes after the script so that it acts on the modem as the directives left it.
    modem.restartRegistration();

    // The pipe must exist before the handlers are installed, since a signal may arrive at once and
    // the handler writes to it.
    if (::pipe2(stopPipe, O_CLOEXEC) != 0) return 1;
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    // A write to a socket whose client has gone then fails with EPIPE instead of ending the
    // process.
    signal(SIGPIPE, SIG_IGN);
    try {
        // The host keeps a reference to the modem, which is declared outside this block and so
        // outlives it. Leaving the block, normally or by an exception from run(), destroys the
        // host before main returns. Failures here exit with 1, bad arguments and scripts with 2.
        modemsim::Host host(modem, options);
        host.run(stopPipe[0]);
    } catch (const std::exception& e) {
        std::cerr << "modemsim: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
