/*
 * Starts a private dbus-daemon, runs the python3-dbusmock template as a second child process on
 * it, and opens a connection of its own to that bus. The constructor does all of this and stops at
 * the first step that fails, leaving the reason in missing_; connection_ may then still be null,
 * so missing() has to be checked before bus() or anything that calls the mock. The helpers that
 * add devices, set properties or replace methods all go through control(), which blocks for the
 * reply and keeps the text of a failure in lastError_.
 */
#pragma once
// NetworkManager as python3-dbusmock's template plays it, on a private bus
// daemon of the test's own: the bus, the mock's controls, and the reason
// when the tools are missing (the test then skips).

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <QUuid>
#include <memory>

#include <signal.h>
#include <sys/prctl.h>

class NetworkManagerMock {
  public:
    static inline const QString kService = QStringLiteral("org.freedesktop.NetworkManager");
    static inline const QString kMockInterface = QStringLiteral("org.freedesktop.DBus.Mock");
    static inline const QString kTemplateObject = QStringLiteral("/org/freedesktop");
    static inline const QString kManagerPath = QStringLiteral("/org/freedesktop/NetworkManager");

    // QtDBus wants an application object; one for the whole program.
    static void ensureApplication() {
        if (QCoreApplication::instance()) return;
        // QCoreApplication keeps references to argc and argv, so they must live as long as the
        // static application does.
        static int argc = 1;
        static char name[] = "wifi-contract-test";
        static char* argv[] = {name, nullptr};
        static QCoreApplication application(argc, argv);
    }

    NetworkManagerMock() {
        ensureApplication();
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty()) {
            missing_ = QStringLiteral("dbus-daemon is not installed (scripts/install-deps installs it)");
            return;
        }
        python_ = QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                    : QStandardPaths::findExecutable("python3");
        // The exit code is 0 only when the import worked; a missing module, a crash and an
        // interpreter that cannot start all give something else.
        if (python_.isEmpty() ||
            QProcess::execute(python_, {QStringLiteral("-c"), QStringLiteral("import dbusmock")}) != 0) {
            missing_ = QStringLiteral("python3-dbusmock is not installed (scripts/install-deps installs it)");
            return;
        }
        // Neither outlives the test, even one that crashes.
        for (QProcess* process : {&bus_, &mock_})
            process->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
        // --nofork keeps the daemon as our direct child, so that terminate() reaches it; the
        // address it prints on standard output is the line waitForLine() waits for.
        bus_.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        if (!bus_.waitForStarted(5000) || !waitForLine()) {
            missing_ = QStringLiteral("the private bus daemon did not start");
            return;
        }
        address_ = QString::fromUtf8(bus_.readLine()).trimmed();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Both variables name the private bus, so the child cannot reach the machine's real system
        // or session bus through them.
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address_);
        environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), address_);
        mock_.setProcessEnvironment(environment);
        // The mock's errors, such as a Python traceback, show up in the test's own output.
        mock_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        mock_.start(python_, {QStringLiteral("-m"), QStringLiteral("dbusmock"), QStringLiteral("--session"),
                              QStringLiteral("--template"), QStringLiteral("networkmanager")});
        // connectToBus() returns the existing connection when a name is already in use, so each
        // mock needs a fresh name to reach its own daemon.
        connectionName_ = QUuid::createUuid().toString();
        connection_ = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address_, connectionName_));
        QElapsedTimer waited;
        waited.start();
        // A started process is not yet a service on the bus: poll until the name is registered,
        // and give up after 15 s or as soon as the process has ended.
        while (!connection_->interface()->isServiceRegistered(kService).value()) {
            if (waited.elapsed() > 15000 || mock_.state() == QProcess::NotRunning) {
                missing_ = QStringLiteral("python3-dbusmock's NetworkManager template did not start");
                return;
            }
            QThread::msleep(20);
        }
    }

    ~NetworkManagerMock() {
        // Let go of the connection before its daemon stops, and stop the mock before the bus it is
        // on. After an early return from the constructor a process may never have started; waiting
        // for it then returns at once.
        connection_.reset();
        QDBusConnection::disconnectFromBus(connectionName_);
        for (QProcess* process : {&mock_, &bus_}) {
            process->terminate();
            if (!process->waitForFinished(5000)) process->kill();
            process->waitForFinished(2000);
        }
    }

    // Empty when the mock runs.
    const QString& missing() const { return missing_; }
    QDBusConnection bus() const { return *connection_; }

    QVariantList control(const QString& method, const QVariantList& args, const QString& path = kTemplateObject) {
        QDBusMessage message = QDBusMessage::createMethodCall(kService, path, kMockInterface, method);
        message.setArguments(args);
        const QDBusMessage reply = connection_->call(message, QDBus::Block, 10000);
        // A later success does not clear the text, so an empty lastError() speaks for all calls so
        // far.
        if (reply.type() != QDBusMessage::ReplyMessage) lastError_ = reply.errorMessage();
        return reply.arguments();
    }
    QString lastError() const { return lastError_; }

    QString addWiFiDevice(const QString& name, const QString& interface) {
        return control(QStringLiteral("AddWiFiDevice"), {name, interface, 30u}).value(0).toString();
    }
    // `security` is NetworkManager's security flags; the strength a percentage.
    QString addAccessPoint(const QString& device, const QString& name, const QString& ssid, uchar strength,
                           uint security) {
        // Only the parameters differ between access points; the other values are the same for
        // each. fromValue() keeps the strength a uchar, which goes over D-Bus as a byte.
        return control(QStringLiteral("AddAccessPoint"),
                       {device, name, ssid, QStringLiteral("00:11:22:33:44:55"), 2u, 2437u, 54000u,
                        QVariant::fromValue(strength), security})
            .value(0)
            .toString();
    }
    void setProperty(const QString& path, const QString& interface, const QString& name, const QVariant& value) {
        // QDBusVariant makes the value travel as a D-Bus variant with its own type inside (1u
        // stays an unsigned integer); without it the bare value would be sent.
        control(QStringLiteral("SetProperty"), {path, interface, name, QVariant::fromValue(QDBusVariant(value))});
    }
    // Replaces a method of one of the mock's objects by Python code.
    void replaceMethod(const QString& path, const QString& interface, const QString& name, const QString& in,
                       const QString& out, const QString& code) {
        // Called on the object whose method is replaced, not on the template object as the other
        // helpers do.
        control(QStringLiteral("AddMethod"), {interface, name, in, out, code}, path);
    }

  private:
    bool waitForLine() {
        QElapsedTimer waited;
        waited.start();
        while (!bus_.canReadLine()) {
            // 100 ms of silence is no failure; only the 5 s limit ends the wait.
            if (waited.elapsed() > 5000 || !bus_.waitForReadyRead(100)) {
                if (waited.elapsed() > 5000) return false;
            }
        }
        return true;
    }

    QString missing_;
    QString python_;
    QString address_;
    QString connectionName_;
    QString lastError_;
    QProcess bus_;
    QProcess mock_;
    std::unique_ptr<QDBusConnection> connection_;
};
