#pragma once
// Evolution Data Server in a private D-Bus session of the test program's own,
// under a temporary home: the program's session bus is a dbus-daemon started
// here, which starts the source registry and the address-book factory on
// demand. GLib keeps the first session bus it reaches, so there is one such
// session for the whole program, made before anything talks to the bus.

#include <signal.h>
#include <sys/prctl.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <optional>
#include <vector>

class EdsPrivateSession {
  public:
    static EdsPrivateSession& instance() {
        static EdsPrivateSession session;
        return session;
    }

    // Empty when the session runs; else why it cannot.
    const QString& missing() const { return missing_; }

    // Ends every process of the address-book service (registry, factory and
    // the factory's backends) by its id, as when the service crashes, and
    // waits (boundedly) until their names have left the bus. The bus starts
    // them again at the next call.
    void endService() {
        for (const uint pid : servicePids()) ::kill(static_cast<pid_t>(pid), SIGKILL);
        QElapsedTimer waited;
        waited.start();
        while (!servicePids().empty() && waited.elapsed() < 10000) QThread::msleep(10);
    }

    // Stops the source registry's process, or lets it go on: stopped, it
    // keeps its name on the bus and answers nothing, as a service that hangs.
    void holdRegistry(bool held) {
        for (const uint pid : servicePids("Sources")) ::kill(static_cast<pid_t>(pid), held ? SIGSTOP : SIGCONT);
    }

    // Ends the address-book factory's process by its id, as when it crashes;
    // the bus starts it again at the next call.
    void endFactory() {
        for (const uint pid : servicePids("AddressBook")) ::kill(static_cast<pid_t>(pid), SIGKILL);
    }

    ~EdsPrivateSession() {
        if (missing_.isEmpty()) endService();
        connection_.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("eds-test"));
        bus_.terminate();
        if (!bus_.waitForFinished(5000)) bus_.kill();
    }

  private:
    static inline const char kServicePrefix[] = "org.gnome.evolution.dataserver.";

    EdsPrivateSession() {
        ensureApplication();
        const QStringList libexec{QStringLiteral("/usr/libexec"), QStringLiteral("/usr/lib/evolution")};
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty()) {
            missing_ = QStringLiteral("dbus-daemon is not installed (scripts/install-deps installs it)");
            return;
        }
        if (QStandardPaths::findExecutable(QStringLiteral("evolution-addressbook-factory"), libexec)
                .isEmpty() ||
            QStandardPaths::findExecutable(QStringLiteral("evolution-source-registry"), libexec).isEmpty()) {
            missing_ =
                QStringLiteral("evolution-data-server is not installed (scripts/install-deps installs it)");
            return;
        }
        if (!home_.isValid()) {
            missing_ = QStringLiteral("no temporary home");
            return;
        }
        // The bus passes its environment to the services it starts.
        const QString home = home_.path();
        qputenv("HOME", home.toUtf8());
        qputenv("XDG_CONFIG_HOME", (home + "/config").toUtf8());
        qputenv("XDG_DATA_HOME", (home + "/data").toUtf8());
        qputenv("XDG_CACHE_HOME", (home + "/cache").toUtf8());
        qputenv("GSETTINGS_BACKEND", "memory");
        bus_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
        bus_.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"),
                            QStringLiteral("--print-address=1")});
        if (!bus_.waitForStarted(5000) || !bus_.waitForReadyRead(10000)) {
            missing_ = QStringLiteral("the private bus daemon did not start");
            return;
        }
        const QByteArray address = bus_.readLine().trimmed();
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);
        connection_.emplace(
            QDBusConnection::connectToBus(QString::fromUtf8(address), QStringLiteral("eds-test")));
        if (!connection_->isConnected()) missing_ = QStringLiteral("the private bus does not answer");
    }

    static void ensureApplication() {
        if (QCoreApplication::instance()) return;
        static int argc = 1;
        static char name[] = "addressbook-contract-test";
        static char* argv[] = {name, nullptr};
        static QCoreApplication application(argc, argv);
    }

    // The processes owning the service's names on the private bus (those
    // whose name goes on with `kind` when one is given).
    std::vector<uint> servicePids(const char* kind = "") {
        std::vector<uint> pids;
        QDBusConnectionInterface* bus = connection_->interface();
        for (const QString& name : bus->registeredServiceNames().value()) {
            if (!name.startsWith(QLatin1String(kServicePrefix) + QLatin1String(kind))) continue;
            const uint pid = bus->servicePid(name).value();
            if (pid > 1) pids.push_back(pid);
        }
        return pids;
    }

    QTemporaryDir home_;
    QProcess bus_;
    std::optional<QDBusConnection> connection_;
    QString missing_;
};
