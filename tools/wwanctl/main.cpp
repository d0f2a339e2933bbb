// wwanctl [--pin CODE] [--table FILE] [--once] [--ussd CODE] [--phonebook]
// [--operators] [--select NUMERIC|auto] | [--connect [--watch] [--regional FILE]]
// [--verbose]: drives one modem headless.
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
// --connect finds the modem through the device manager and, after the first
// picture (SIM ready, registered), connects with the default profile through
// the network manager, as the application does (see ConnectionDriver.h); it
// disconnects on SIGINT or SIGTERM (or right after "connected" with --once).
// --sms-send and --sms-list, once registered, send a message or list the
// stored ones through the application's message pipeline (see SmsRunner.h).
// The helper tool's progress lines reach the standard error with --verbose
// only.

#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <QTimer>
#include <cstdio>
#include <memory>

#include "ConnectionDriver.h"
#include "ConsoleLine.h"
#include "DeviceFollower.h"
#include "InterruptWatch.h"
#include "PultaroApp/connection/core/KVConnectionCore.h"
#include "PultaroApp/connection/helper/DeveloperHelperTool.h"
#include "PultaroApp/shell/contracts/KVNetworkManagerDelegate.h"
#include "RegionalProfiles.h"
#include "ModemDiscovery.h"
#include "PultaroApp/modem/commands/ATArgumentChecks.h"
#include "SimServiceText.h"
#include "SmsRunner.h"
#include "platform/bundle/ResourcesFolder.h"
#include "platform/defaults/Defaults.h"
#include "platform/notifications/NotificationCenter.h"
#include "platform/scheduler/QtScheduler.h"
#include "sysconfig/PrivExecClient.h"

namespace {

// --once gives up waiting for a modem after this long.
constexpr int kOnceModemWaitMs = 10000;

constexpr const char* kUsage =
    "usage: wwanctl [--pin CODE] [--table WWANDevices.plist] [--once]\n"
    "               [--ussd CODE] [--phonebook] [--operators] [--select NUMERIC|auto]\n"
    "       wwanctl [--pin CODE] [--table WWANDevices.plist] [--once]\n"
    "               --connect [--watch] [--regional DOCUMENT] [--verbose]\n"
    "       wwanctl [--pin CODE] [--table WWANDevices.plist] [--regional DOCUMENT]\n"
    "               --sms-send NUMBER TEXT [--report] | --sms-list\n"
    "  --pin CODE   unlock the SIM with this PIN when it asks for one\n"
    "  --table FILE the device table (default: the resources' WWANDevices.plist)\n"
    "  --once       print the identity and the state, then exit\n"
    "  --ussd CODE  send the USSD code once registered and print the answer\n"
    "  --phonebook  print the SIM phonebook\n"
    "  --operators  scan for operators and print them\n"
    "  --select NUMERIC|auto\n"
    "               select the operator by hand (or automatically), then follow\n"
    "  --connect    once registered, connect with the default profile through the\n"
    "               network manager; Ctrl-C (SIGINT, SIGTERM) disconnects, and\n"
    "               wwanctl exits with 0 after \"disconnected\" (1 when the\n"
    "               connection fails); with --once it disconnects at once\n"
    "  --watch      while connected, print the session's figures every second\n"
    "  --regional DOCUMENT\n"
    "               the regional document whose profiles --connect uses, or whose\n"
    "               SMS settings the SMS commands use (default: the installed\n"
    "               zone's, else the first in the resources)\n"
    "  --sms-send NUMBER TEXT\n"
    "               once registered, send TEXT to NUMBER (\"+\" and digits, * and #\n"
    "               for service numbers), print each PDU's verdict and the\n"
    "               message's state; exit 0 when sent, 1 when it failed\n"
    "  --report     ask for a delivery report with --sms-send\n"
    "  --sms-list   once registered, move the SIM's messages into the store and\n"
    "               print every stored message: box, sender or recipient, date,\n"
    "               state and text (tab-separated; line breaks as \\n)\n"
    "  --verbose    show the helper tool's progress lines on standard error\n"
    "The messages are kept in sms.db in the application's data folder\n"
    "($XDG_DATA_HOME/<application>), as the application keeps them.\n"
    "The SIM services run in this order after the first picture of the network,\n"
    "then wwanctl exits: 0 when all worked, 1 otherwise (a selection that worked\n"
    "is followed, unless --once).\n";

struct Arguments {
    FollowOptions follow;
    QString table;
    bool connect = false;
    ConnectOptions connection;
    QString regional;
    std::optional<SmsRequest> sms;
    bool report = false;
    bool verbose = false;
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
        } else if (argument == QStringLiteral("--connect")) {
            parsed.connect = true;
        } else if (argument == QStringLiteral("--verbose")) {
            parsed.verbose = true;
        } else if (argument == QStringLiteral("--watch")) {
            parsed.connection.watch = true;
        } else if (argument == QStringLiteral("--regional") && hasValue) {
            parsed.regional = arguments[++i];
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
        } else if (argument == QStringLiteral("--sms-send") && i + 2 < arguments.size()) {
            const QString recipient = arguments[++i];
            if (const QString why = SmsRunner::recipientProblem(recipient); !why.isEmpty()) {
                std::fprintf(stderr, "wwanctl: --sms-send: %s\n", why.toUtf8().constData());
                return std::nullopt;
            }
            if (parsed.sms) {
                std::fprintf(stderr, "wwanctl: --sms-send and --sms-list go one at a time\n%s", kUsage);
                return std::nullopt;
            }
            parsed.sms = SmsRequest{SmsRequest::Kind::Send, recipient.trimmed(), arguments[++i], false};
        } else if (argument == QStringLiteral("--sms-send")) {
            std::fprintf(stderr, "wwanctl: --sms-send needs a number and a text\n%s", kUsage);
            return std::nullopt;
        } else if (argument == QStringLiteral("--sms-list")) {
            if (parsed.sms) {
                std::fprintf(stderr, "wwanctl: --sms-send and --sms-list go one at a time\n%s", kUsage);
                return std::nullopt;
            }
            parsed.sms = SmsRequest{};
        } else if (argument == QStringLiteral("--report")) {
            parsed.report = true;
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
                    argument == QStringLiteral("--regional") ||
                    argument == QStringLiteral("--ussd") || argument == QStringLiteral("--select"))) {
            std::fprintf(stderr, "wwanctl: %s needs a value\n%s", argument.toUtf8().constData(), kUsage);
            return std::nullopt;
        } else {
            std::fprintf(stderr, "wwanctl: unexpected argument %s\n%s", argument.toUtf8().constData(),
                         kUsage);
            return std::nullopt;
        }
    }
    if (parsed.report && !(parsed.sms && parsed.sms->kind == SmsRequest::Kind::Send)) {
        std::fprintf(stderr, "wwanctl: --report goes with --sms-send\n%s", kUsage);
        return std::nullopt;
    }
    if (parsed.sms) {
        parsed.sms->report = parsed.report;
        if (parsed.connect || parsed.connection.watch || parsed.follow.services.any()) {
            std::fprintf(stderr, "wwanctl: %s does not go with --connect nor the SIM services\n%s",
                         parsed.sms->kind == SmsRequest::Kind::Send ? "--sms-send" : "--sms-list", kUsage);
            return std::nullopt;
        }
        return parsed;
    }
    if (!parsed.connect && (parsed.connection.watch || !parsed.regional.isEmpty())) {
        std::fprintf(stderr, "wwanctl: %s goes with --connect\n%s",
                     parsed.connection.watch ? "--watch" : "--regional", kUsage);
        return std::nullopt;
    }
    if (parsed.connect && parsed.follow.services.any()) {
        std::fprintf(stderr, "wwanctl: --connect does not go with the SIM services\n%s", kUsage);
        return std::nullopt;
    }
    parsed.connection.once = parsed.follow.once;
    return parsed;
}

// The network manager's delegate for a headless connect: the first modem
// takes the WWAN place; no other device is wanted, and no password asked.
class HeadlessNetworkDelegate final : public KVNetworkManagerDelegate {
  public:
    bool shouldChangeWIFIDevice(KVNetworkManager&, KVNetworkDevice*, KVNetworkDevice&) override { return false; }
    bool shouldChangeLANDevice(KVNetworkManager&, KVNetworkDevice*, KVNetworkDevice&) override { return false; }
    bool shouldChangeWWANDevice(KVNetworkManager&, KVNetworkDevice* current, KVNetworkDevice&) override {
        return current == nullptr;
    }
    std::optional<QString> passwordForProfile(const QVariantMap&) override {
        std::fprintf(stderr, "wwanctl: the profile asks for a password, which wwanctl does not ask for\n");
        return std::nullopt;
    }
};

// --connect: the modem through the device manager and the network manager.
int runConnect(QCoreApplication& application, const Arguments& arguments, int interruptDescriptor) {
    if (pn::developerHelperTool() && ::geteuid() != 0) {
        std::fprintf(stderr,
                     "wwanctl: dialling the simulated modem starts a PPP daemon (a TUN interface on kernels "
                     "without PPP), which needs root: run wwanctl as root or with sudo\n");
        return 1;
    }
    platform::QtScheduler scheduler;
    platform::Defaults defaults = platform::Defaults::inMemory();
    platform::NotificationCenter center(scheduler);
    QString why;
    const QString document = arguments.regional.isEmpty() ? RegionalProfiles::defaultDocumentPath() : arguments.regional;
    std::unique_ptr<RegionalProfiles> profiles = RegionalProfiles::load(document, center, why);
    if (!profiles) {
        std::fprintf(stderr, "wwanctl: %s\n", why.toUtf8().constData());
        return 2;
    }

    ConsoleToasts toasts;
    HeadlessNetworkDelegate delegate;
    KVConnectionCore core(
        {scheduler, center, defaults, toasts, nullptr, arguments.table, {}, nullptr, {}, nullptr, {}, {}, {}});
    KVNetworkManager& manager = core.networkManager();
    manager.setDelegate(&delegate);
    manager.setWwanProfileManger(&profiles->source());

    std::unique_ptr<ConnectionDriver> driver;
    std::unique_ptr<DeviceFollower> follower;
    auto finish = [&application](int status) {
        QTimer::singleShot(0, &application, [status] { QCoreApplication::exit(status); });
    };
    toasts.failed = [&driver](const QString& message) {
        if (driver) driver->attemptFailed(message);
    };
    QObject::connect(&manager, &KVNetworkManager::wwanDeviceChanged, &application, [&] {
        auto modem = std::dynamic_pointer_cast<KVWWANDevice>(manager.wwanDevice());
        if (follower) {
            if (modem != follower->device()) follower->deviceRemoved();
            return;
        }
        if (!modem) return;
        driver = std::make_unique<ConnectionDriver>(manager, modem, arguments.connection, finish);
        FollowOptions follow = arguments.follow;
        follow.once = false;
        follow.firstPictureTaken = [&driver] { driver->connectWithDefaultProfile(); };
        follower = std::make_unique<DeviceFollower>(modem, scheduler, follow, finish);
        follower->start();
    });

    const InterruptWatch interrupts(interruptDescriptor, [&driver] {
        if (driver) {
            driver->disconnect();
        } else {
            QCoreApplication::exit(0);
        }
    });
    printLine(QStringLiteral("Waiting for a modem..."));
    core.start();
    if (arguments.follow.once) {
        QTimer::singleShot(kOnceModemWaitMs, &application, [&] {
            if (follower) return;
            std::fprintf(stderr, "wwanctl: no modem found\n");
            QCoreApplication::exit(1);
        });
    }
    const int status = application.exec();
    follower.reset();
    driver.reset();
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    const int interruptDescriptor = InterruptWatch::blockAndOpenDescriptor();
    QCoreApplication application(argc, argv);
    bool help = false;
    const std::optional<Arguments> arguments = parseArguments(application.arguments().mid(1), help);
    if (help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (!arguments) return 2;
    // The helper tool's lines are for whoever debugs it, not the run's report.
    sysconfig::PrivExecShowToolDiagnostics(arguments->verbose);
    QString why;
    if (!KVWWANDeviceFactory::loadTable(arguments->table, why)) {
        std::fprintf(stderr, "wwanctl: the device table %s can't be used: %s\n",
                     arguments->table.toUtf8().constData(), why.toUtf8().constData());
        return 2;
    }

    if (arguments->connect) {
        const int status = runConnect(application, *arguments, interruptDescriptor);
        if (interruptDescriptor >= 0) ::close(interruptDescriptor);
        return status;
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
    FollowOptions follow = arguments->follow;
    // Made before the modem is found, so that the pipeline sees it register.
    std::unique_ptr<SmsRunner> sms;
    if (arguments->sms) {
        QString problem;
        const QString document =
            arguments->regional.isEmpty() ? RegionalProfiles::defaultDocumentPath() : arguments->regional;
        sms = SmsRunner::open(
            *arguments->sms, document,
            {scheduler, center, defaults,
             [&follower] { return follower ? follower->device() : std::shared_ptr<KVWWANDevice>(); }, finish},
            problem);
        if (!sms) {
            std::fprintf(stderr, "wwanctl: %s\n", problem.toUtf8().constData());
            return 2;
        }
        follow.once = false;
        follow.firstPictureTaken = [&sms] { sms->start(); };
        follow.firstPictureFor = QStringLiteral("messaging");
    }
    auto arrived = [&](const std::shared_ptr<KVWWANDevice>& device) {
        if (follower) return;  // one modem at a time: the first one found
        follower = std::make_unique<DeviceFollower>(device, scheduler, follow, finish);
        follower->start();
    };
    auto removed = [&](const std::shared_ptr<KVWWANDevice>& device) {
        if (follower && follower->device() == device) follower->deviceRemoved();
    };
    ModemDiscovery discovery(platform::makeSystemHardwareRegistry(), arguments->table,
                             KVWWANDeviceServices{scheduler, defaults, center, nullptr, {}, nullptr}, arrived,
                             removed);

    const InterruptWatch interrupts(interruptDescriptor, [] { QCoreApplication::exit(0); });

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
    if (sms) sms->conclude();
    sms.reset();       // before the modem it sends through
    follower.reset();  // the maintenance cycle stops and the port closes
    if (interruptDescriptor >= 0) ::close(interruptDescriptor);
    return status;
}
