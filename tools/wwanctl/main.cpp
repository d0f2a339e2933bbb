// wwanctl [--pin CODE] [--table FILE] [--once] [--ussd CODE] [--phonebook]
// [--operators] [--select NUMERIC|auto]: drives one modem headless.
// It finds the modem (plugged in, or the simulated one that
// PULTARO_SIMULATED_MODEM names), prints its identity and the SIM's state,
// unlocks the SIM with the PIN when it asks for one, and follows
// registration, operator, technology and signal, one line per change, until
// interrupted (exit 0) or the modem is unplugged (exit 1). --once stops after
// the first picture of the network; a refused PIN makes it exit with 1
// after "PIN refused (<the SIM state code the PIN left>)". The SIM services
// (--ussd, --phonebook, --operators, --select, run in that order after the
// first picture) end it with 0 when all of them worked and 1 otherwise; a
// selection that worked is followed like the start, unless --once. Bad
// usage exits with 2.

#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QSocketNotifier>
#include <QStringList>
#include <QTimer>
#include <cstdio>
#include <memory>

#include "ConsoleLine.h"
#include "DeviceFollower.h"
#include "ModemDiscovery.h"
#include "PultaroApp/modem/ATArgumentChecks.h"
#include "SimServiceText.h"
#include "platform/bundle/ResourcesFolder.h"
#include "platform/defaults/Defaults.h"
#include "platform/notifications/NotificationCenter.h"
#include "platform/scheduler/QtScheduler.h"

namespace {

// --once gives up waiting for a modem after this long.
constexpr int kOnceModemWaitMs = 10000;

constexpr const char* kUsage =
    "usage: wwanctl [--pin CODE] [--table WWANDevices.plist] [--once]\n"
    "               [--ussd CODE] [--phonebook] [--operators] [--select NUMERIC|auto]\n"
    "  --pin CODE   unlock the SIM with this PIN when it asks for one\n"
    "  --table FILE the device table (default: the resources' WWANDevices.plist)\n"
    "  --once       print the identity and the state, then exit\n"
    "  --ussd CODE  send the USSD code once registered and print the answer\n"
    "  --phonebook  print the SIM phonebook\n"
    "  --operators  scan for operators and print them\n"
    "  --select NUMERIC|auto\n"
    "               select the operator by hand (or automatically), then follow\n"
    "The SIM services run in this order after the first picture of the network,\n"
    "then wwanctl exits: 0 when all worked, 1 otherwise (a selection that worked\n"
    "is followed, unless --once).\n";

struct Arguments {
    FollowOptions follow;
    QString table;
};

// The arguments, or none (with the reason on standard error).
std::optional<Arguments> parseArguments(const QStringList& arguments, bool& help) {
    Arguments parsed;
    parsed.table =
        QFile::decodeName(platform::resourcesFolder().c_str()) + QStringLiteral("/WWANDevices.plist");
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        const bool hasValue = i + 1 < arguments.size();
        if (argument == QStringLiteral("--help") || argument == QStringLiteral("-h")) {
            help = true;
        } else if (argument == QStringLiteral("--once")) {
            parsed.follow.once = true;
        } else if (argument == QStringLiteral("--table") && hasValue) {
            parsed.table = arguments[++i];
        } else if (argument == QStringLiteral("--pin") && hasValue) {
            const QString pin = arguments[++i];
            if (const QString why = pn::ATCheckPin(pin); !why.isEmpty()) {
                std::fprintf(stderr, "wwanctl: --pin: %s\n", why.toUtf8().constData());
                return std::nullopt;
            }
            parsed.follow.pin = pin;
        } else if (argument == QStringLiteral("--ussd") && hasValue) {
            const QString code = arguments[++i];
            if (const QString why = ussdCodeProblem(code); !why.isEmpty()) {
                std::fprintf(stderr, "wwanctl: --ussd: %s\n", why.toUtf8().constData());
                return std::nullopt;
            }
            parsed.follow.services.ussd = code;
        } else if (argument == QStringLiteral("--phonebook")) {
            parsed.follow.services.phonebook = true;
        } else if (argument == QStringLiteral("--operators")) {
            parsed.follow.services.operators = true;
        } else if (argument == QStringLiteral("--select") && hasValue) {
            const QString choice = arguments[++i];
            if (const QString why = operatorChoiceProblem(choice); !why.isEmpty()) {
                std::fprintf(stderr, "wwanctl: --select: %s\n", why.toUtf8().constData());
                return std::nullopt;
            }
            parsed.follow.services.select = choice;
        } else if (!hasValue &&
                   (argument == QStringLiteral("--pin") || argument == QStringLiteral("--table") ||
                    argument == QStringLiteral("--ussd") || argument == QStringLiteral("--select"))) {
            std::fprintf(stderr, "wwanctl: %s needs a value\n%s", argument.toUtf8().constData(), kUsage);
            return std::nullopt;
        } else {
            std::fprintf(stderr, "wwanctl: unexpected argument %s\n%s", argument.toUtf8().constData(),
                         kUsage);
            return std::nullopt;
        }
    }
    return parsed;
}

// SIGINT and SIGTERM as a descriptor the event loop watches. Blocked before
// any thread starts, so that every thread inherits the mask and none of them
// takes the signal instead.
int signalDescriptor() {
    sigset_t blocked;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGINT);
    sigaddset(&blocked, SIGTERM);
    if (pthread_sigmask(SIG_BLOCK, &blocked, nullptr) != 0) return -1;
    return ::signalfd(-1, &blocked, SFD_CLOEXEC | SFD_NONBLOCK);
}

}  // namespace

int main(int argc, char** argv) {
    const int interruptDescriptor = signalDescriptor();
    QCoreApplication application(argc, argv);
    bool help = false;
    const std::optional<Arguments> arguments = parseArguments(application.arguments().mid(1), help);
    if (help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (!arguments) return 2;
    QString why;
    if (!KVWWANDeviceFactory::loadTable(arguments->table, why)) {
        std::fprintf(stderr, "wwanctl: the device table %s can't be used: %s\n",
                     arguments->table.toUtf8().constData(), why.toUtf8().constData());
        return 2;
    }

    platform::QtScheduler scheduler;
    // In-memory settings: a look at the modem must not change what the
    // application remembers (last signal and technology) nor follow its
    // debugging switches (fake roaming).
    platform::Defaults defaults = platform::Defaults::inMemory();
    platform::NotificationCenter center(scheduler);

    std::unique_ptr<DeviceFollower> follower;
    auto finish = [&application](int status) {
        QTimer::singleShot(0, &application, [status] { QCoreApplication::exit(status); });
    };
    auto arrived = [&](const std::shared_ptr<KVWWANDevice>& device) {
        if (follower) return;  // one modem at a time: the first one found
        follower = std::make_unique<DeviceFollower>(device, scheduler, arguments->follow, finish);
        follower->start();
    };
    auto removed = [&](const std::shared_ptr<KVWWANDevice>& device) {
        if (follower && follower->device() == device) follower->deviceRemoved();
    };
    ModemDiscovery discovery(platform::makeSystemHardwareRegistry(), arguments->table,
                             KVWWANDeviceServices{scheduler, defaults, center, nullptr, {}, nullptr}, arrived,
                             removed);

    std::unique_ptr<QSocketNotifier> interrupts;
    if (interruptDescriptor >= 0) {
        interrupts = std::make_unique<QSocketNotifier>(interruptDescriptor, QSocketNotifier::Read);
        QObject::connect(interrupts.get(), &QSocketNotifier::activated, &application, [interruptDescriptor] {
            signalfd_siginfo info{};
            while (::read(interruptDescriptor, &info, sizeof info) == sizeof info) {
            }
            QCoreApplication::exit(0);
        });
    }

    const bool watching = discovery.start();
    // A modem found at the start arrives on the first turn of the event loop.
    QTimer::singleShot(0, &application, [&] {
        if (follower) return;
        if (!watching) {
            std::fprintf(stderr, "wwanctl: no modem, and arrivals can't be watched\n");
            QCoreApplication::exit(1);
            return;
        }
        printLine(QStringLiteral("Waiting for a modem..."));
    });
    if (arguments->follow.once) {
        QTimer::singleShot(kOnceModemWaitMs, &application, [&] {
            if (follower) return;
            std::fprintf(stderr, "wwanctl: no modem found\n");
            QCoreApplication::exit(1);
        });
    }

    const int status = application.exec();
    follower.reset();  // the maintenance cycle stops and the port closes
    if (interruptDescriptor >= 0) ::close(interruptDescriptor);
    return status;
}
