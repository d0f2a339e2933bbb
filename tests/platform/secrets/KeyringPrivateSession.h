#pragma once
// A secret service in a private D-Bus session of the test program's own:
// a dbus-daemon started here, and gnome-keyring's secrets component on it,
// unlocked with a throw-away password under a temporary home, so no keyring
// of the machine's user is touched. GLib keeps the first session bus it
// reaches, so there is one such session for the whole program, made before
// anything talks to the bus.

#include <signal.h>
#include <sys/prctl.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <optional>

class KeyringPrivateSession {
  public:
    static KeyringPrivateSession& instance() {
        static KeyringPrivateSession session;
        return session;
    }

    // Empty when the service runs; else why it cannot.
    const QString& missing() const { return missing_; }

    ~KeyringPrivateSession() {
        keyring_.terminate();
        if (!keyring_.waitForFinished(5000)) keyring_.kill();
        connection_.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("keyring-test"));
        bus_.terminate();
        if (!bus_.waitForFinished(5000)) bus_.kill();
    }

  private:
    static inline const QString kServiceName = QStringLiteral("org.freedesktop.secrets");

    KeyringPrivateSession() {
        ensureApplication();
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        const QString keyring = QStandardPaths::findExecutable(QStringLiteral("gnome-keyring-daemon"));
        if (daemon.isEmpty() || keyring.isEmpty()) {
            missing_ = QStringLiteral("dbus-daemon or gnome-keyring is not installed (scripts/install-deps installs them)");
            return;
        }
        if (!home_.isValid()) {
            missing_ = QStringLiteral("no temporary home");
            return;
        }
        const QString home = home_.path();
        qputenv("HOME", home.toUtf8());
        qputenv("XDG_DATA_HOME", (home + "/data").toUtf8());
        qputenv("XDG_CONFIG_HOME", (home + "/config").toUtf8());
        qputenv("XDG_RUNTIME_DIR", home.toUtf8());
        qputenv("GSETTINGS_BACKEND", "memory");
        bus_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
        bus_.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        if (!bus_.waitForStarted(5000) || !bus_.waitForReadyRead(10000)) {
            missing_ = QStringLiteral("the private bus daemon did not start");
            return;
        }
        const QByteArray address = bus_.readLine().trimmed();
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);
        connection_.emplace(QDBusConnection::connectToBus(QString::fromUtf8(address), QStringLiteral("keyring-test")));
        if (!connection_->isConnected()) {
            missing_ = QStringLiteral("the private bus does not answer");
            return;
        }
        // --unlock reads the login keyring's password on standard input and
        // makes that keyring, unlocked, the default one.
        keyring_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
        keyring_.start(keyring, {QStringLiteral("--unlock"), QStringLiteral("--components=secrets"),
                                 QStringLiteral("--foreground")});
        if (!keyring_.waitForStarted(5000)) {
            missing_ = QStringLiteral("gnome-keyring-daemon did not start");
            return;
        }
        // Without an event loop here the bytes go out only when waited for.
        keyring_.write("throw-away-password");
        keyring_.waitForBytesWritten(5000);
        keyring_.closeWriteChannel();
        QElapsedTimer waited;
        waited.start();
        while (!connection_->interface()->isServiceRegistered(kServiceName).value()) {
            if (waited.elapsed() > 10000 || keyring_.state() == QProcess::NotRunning) {
                missing_ = QStringLiteral("gnome-keyring-daemon did not take the secret service's name: ") +
                           QString::fromLocal8Bit(keyring_.readAllStandardError());
                return;
            }
            QThread::msleep(20);
        }
    }

    static void ensureApplication() {
        if (QCoreApplication::instance()) return;
        static int argc = 1;
        static char name[] = "secret-store-contract-test";
        static char* argv[] = {name, nullptr};
        static QCoreApplication application(argc, argv);
    }

    QTemporaryDir home_;
    QProcess bus_;
    QProcess keyring_;
    std::optional<QDBusConnection> connection_;
    QString missing_;
};
