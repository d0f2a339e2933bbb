// Sleep and wake from logind's PrepareForSleep signal, sent on a private bus
// of the test's own.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>

#include "platform/power/LogindPowerEvents.h"

namespace {

// Runs a dbus-daemon of its own as a child process and takes the bus address from the line the
// daemon prints. The address stays empty when the daemon is not found or does not start, so
// callers check address() before using the bus.
class PrivateBus {
  public:
    PrivateBus() {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty()) return;
        // The destructor does not run when the test program crashes; with this the kernel kills
        // the daemon as soon as the thread that started it is gone.
        bus_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
        bus_.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        if (!bus_.waitForStarted(5000)) return;
        QElapsedTimer waited;
        waited.start();
        while (!bus_.canReadLine() && waited.elapsed() < 5000) bus_.waitForReadyRead(100);
        address_ = QString::fromUtf8(bus_.readLine()).trimmed();
    }
    ~PrivateBus() {
        // Qt keeps connections by name for the whole process. Dropping this one lets a later
        // PrivateBus use the same name for its own daemon.
        QDBusConnection::disconnectFromBus(QStringLiteral("logind-sender"));
        bus_.terminate();
        if (!bus_.waitForFinished(5000)) bus_.kill();
    }
    const QString& address() const { return address_; }
    void sendPrepareForSleep(bool sleeping) {
        // Only the first call connects: for a name it already knows, connectToBus returns the
        // existing connection, so sleep and wake leave through the same one, in order.
        QDBusConnection sender = QDBusConnection::connectToBus(address_, QStringLiteral("logind-sender"));
        QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/login1"),
                                                         QStringLiteral("org.freedesktop.login1.Manager"),
                                                         QStringLiteral("PrepareForSleep"));
        signal << sleeping;
        sender.send(signal);
    }

  private:
    QProcess bus_;
    QString address_;
};

// Keeps the event loop turning while it waits, since D-Bus signals are delivered through it. The
// predicate is asked once more at the end, so a change made in the last round still counts.
template <typename Predicate>
bool waitFor(Predicate done) {
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return done();
}

TEST(LogindPowerEvents, TellsSleepThenWake) {
    static int argc = 1;
    // Qt keeps references to argc and argv for the life of the application object, so they are
    // static.
    static char name[] = "power_test";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
    PrivateBus bus;
    if (bus.address().isEmpty()) GTEST_SKIP() << "dbus-daemon is not installed (scripts/install-deps installs it)";
    platform::LogindPowerEvents power(bus.address());
    ASSERT_TRUE(power.isListening());
    std::vector<std::string> told;
    power.setHandlers([&] { told.push_back("sleep"); }, [&] { told.push_back("wake"); });
    bus.sendPrepareForSleep(true);
    ASSERT_TRUE(waitFor([&] { return told.size() == 1; }));
    bus.sendPrepareForSleep(false);
    ASSERT_TRUE(waitFor([&] { return told.size() == 2; }));
    EXPECT_EQ(told, (std::vector<std::string>{"sleep", "wake"}));
}

}  // namespace
