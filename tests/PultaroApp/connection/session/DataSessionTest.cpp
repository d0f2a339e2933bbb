// The data session over a device the test drives, scripted interface
// counters or a scripted dial-up connection, and virtual time.
#include <gtest/gtest.h>

#include "DataSessionTestSupport.h"
#include "PultaroApp/connection/session/KVDataSession.h"
#include "platform/netconnection/ScriptedNetConnection.h"
#include "platform/notifications/NotificationCenter.h"
#include "platform/scheduler/FakeScheduler.h"

namespace {

using namespace std::chrono_literals;
using sessiontest::LinkDevice;
using sessiontest::ScriptedCounters;

// Drives a data session on virtual time and checks its figures, texts, mode and notifications.
// Apart from the mode table, a test builds a Session, scripts interface counters or dial-up
// statistics, raises the link on the device and then ticks the clock, so a reading has to be
// scripted before the tick that takes it. Figures are read straight from the session, while
// notifications gather in posted and arrive only once the scheduler runs its pending work. The
// session and the tests share one scheduler, which is what makes exact speeds and durations
// testable.
constexpr std::uint64_t kMiB = 1024 * 1024;

// The member order matters: destruction runs backwards, so the device, and with it the session it
// owns, goes before the counters, center and scheduler the session was given. The observer below
// captures this, so a Session must stay where it was built.
struct Session {
    // The defaults describe a modem that appears as a network interface: with no dial-up source,
    // the WWAN tests count wwan0 from the scripted counters.
    Session(const QString& technology, const QString& name = QStringLiteral("Modem"),
            const QString& interfaceName = QStringLiteral("wwan0"),
            KVDataSession::DialupSource dialup = {})
        : device(technology, name, interfaceName) {
        session = new KVDataSession(device, {.scheduler = scheduler,
                                             .center = &center,
                                             .readCounters = counters.reader(),
                                             .dialup = std::move(dialup)});
        // One observer takes notifications of different names, so posted also keeps their order
        // relative to each other.
        center.addObserver(nullptr, {}, {}, [this](const platform::Notification& n) {
            QString line = n.name;
            // A line is the name, then the sender if it is text, then the technology that went
            // away, as in "<name> WWAN / WWAN". A sender that is an object adds nothing to the
            // line.
            if (n.sender.typeId() == QMetaType::QString) line += QLatin1Char(' ') + n.sender.toString();
            if (n.userInfo.contains(KVTechnologyDisconnectedKey))
                line += QLatin1String(" / ") + n.userInfo.value(KVTechnologyDisconnectedKey).toString();
            // This notification's sender is the session object and not a text, so it is compared
            // here by pointer.
            if (n.name == PNUpdateAvailableNetworksNotification) {
                EXPECT_EQ(n.sender.value<QObject*>(), session);
            }
            posted << line;
        });
    }
    // The expected values take a tick as one second: 1 MiB counted in a tick is 1048576 * 8 / 1024
    // = 8192 kilobits per second.
    void tick() { scheduler.advance(KVDataSession::kTickInterval); }

    platform::FakeScheduler scheduler;
    platform::NotificationCenter center{scheduler};
    ScriptedCounters counters;
    std::shared_ptr<platform::ScriptedNetConnection> connection;  // for PPP mode; goes before the scheduler
    LinkDevice device;
    KVDataSession* session = nullptr;  // the device's child
    QStringList posted;
};

TEST(DataSession, FirstTickTakesTheBaselineThenCountsFiguresTextsAndMaxima) {
    Session s(KVWIFITechnology, QStringLiteral("Airport (wlan0)"), QStringLiteral("wlan0"));
    KVDataSession& session = *s.session;
    EXPECT_EQ(session.actualSessionTotalTrafficString(), "0 Bytes");
    EXPECT_EQ(session.sessionDurationAsString(), "0:00:00");

    // The counters start well above zero, so a session that took the first reading as traffic
    // would show about 4.8 MB received after one tick.
    s.counters.set(QStringLiteral("wlan0"), 5'000'000, 100'000);
    s.device.setLink(true);
    // Monitoring starts inside setLink(), before the scheduler has run anything.
    EXPECT_TRUE(session.isMonitoring());
    EXPECT_EQ(session.mode(), KVDataSession::Mode::Interface);
    EXPECT_EQ(session.ethernetPort(), "wlan0");
    s.tick();
    EXPECT_TRUE(session.trafficInitialized());
    EXPECT_EQ(session.megaBytesReceived(), 0);
    // The baseline tick has no traffic to show, so it already counts as an inactive second; the
    // next tick with traffic sets this back to 0.
    EXPECT_EQ(session.lifetimeInactive(), 1);
    EXPECT_EQ(session.seconds(), 1);

    s.counters.add(QStringLiteral("wlan0"), kMiB, kMiB / 2);
    s.tick();
    EXPECT_EQ(session.lifetimeInactive(), 0);
    EXPECT_DOUBLE_EQ(session.megaBytesReceived(), 1.0);
    EXPECT_DOUBLE_EQ(session.megaBytesSent(), 0.5);
    EXPECT_DOUBLE_EQ(session.actualSessionTotalTraffic(), 1.5);
    EXPECT_EQ(session.actualSessionTotalTrafficString(), "1.50 MB");
    EXPECT_DOUBLE_EQ(session.instantInputSpeedInKilobits(), 8192);
    EXPECT_DOUBLE_EQ(session.inputSpeedInKilobits(), 8192);
    EXPECT_DOUBLE_EQ(session.instantOutputSpeedInKilobits(), 4096);
    EXPECT_DOUBLE_EQ(session.maxSessionInputSpeedInKilobits(), 8192);
    EXPECT_DOUBLE_EQ(session.maxAcumulatedOutputSpeedInKilobits(), 4096);

    // A slower second keeps the maxima.
    s.counters.add(QStringLiteral("wlan0"), kMiB / 4, kMiB / 4);
    // A quarter of a MiB in one second is 262144 * 8 / 1024 = 2048 kilobits per second, below both
    // maxima.
    s.tick();
    EXPECT_DOUBLE_EQ(session.instantInputSpeedInKilobits(), 2048);
    EXPECT_DOUBLE_EQ(session.maxSessionInputSpeedInKilobits(), 8192);
    EXPECT_DOUBLE_EQ(session.maxSessionOutputSpeedInKilobits(), 4096);

    // A reading half a second after the tick: the speed is over that half second.
    s.scheduler.advance(500ms);
    s.counters.add(QStringLiteral("wlan0"), kMiB, 0);
    // The next tick is not due for another half second, so the reading is taken by hand: 8192
    // kilobits in 0.5 s make 16384 per second.
    session.timerExpired();
    EXPECT_DOUBLE_EQ(session.instantInputSpeedInKilobits(), 16384);
    EXPECT_DOUBLE_EQ(session.maxAcumulatedInputSpeedInKilobits(), 16384);
}

TEST(DataSession, WrapsCountAndFallsTakeANewBaseline) {
    Session s(KVLANTechnology, QStringLiteral("LAN (/dev/eth0)"), QStringLiteral("eth0"));
    KVDataSession& session = *s.session;
    const QString eth0 = QStringLiteral("eth0");
    constexpr std::uint64_t k32 = std::uint64_t{1} << 32;
    // Received stands 1000 bytes below 2^32 and sent 10 bytes below, so the next readings pass the
    // wrap by different amounts.
    s.counters.set(eth0, k32 - 1000, k32 - 10);
    s.device.setLink(true);
    s.tick();
    // Both 32-bit counters wrap.
    s.counters.set(eth0, 2 * kMiB - 1000, 1024 - 10);
    // Received moves 1000 bytes up to the wrap and 2 MiB - 1000 past it, 2 MiB in all; sent moves
    // 10 + 1014 = 1024 bytes.
    s.tick();
    EXPECT_DOUBLE_EQ(session.megaBytesReceived(), 2.0);
    EXPECT_DOUBLE_EQ(session.megaBytesSent(), 1024.0 / kMiB);
    // The interface was made anew: its counters fell; nothing is lost or invented.
    s.counters.set(eth0, 300, 200);
    // Read as a wrap, the fall from 2 MiB - 1000 to 300 would be almost 4 GiB in a second. It is
    // taken as a reset, and 300 and 200 become the new baseline.
    s.tick();
    EXPECT_DOUBLE_EQ(session.megaBytesReceived(), 2.0);
    EXPECT_EQ(session.instantInputSpeedInKilobits(), 0);
    s.counters.add(eth0, kMiB, kMiB);
    s.tick();
    EXPECT_DOUBLE_EQ(session.megaBytesReceived(), 3.0);
    EXPECT_DOUBLE_EQ(session.megaBytesSent(), 1.0 + 1024.0 / kMiB);
}

TEST(DataSession, RunningTimeAndANewSessionFromZero) {
    Session s(KVWWANTechnology, QStringLiteral("Modem"), QStringLiteral("wwan0"));
    KVDataSession& session = *s.session;
    s.counters.set(QStringLiteral("wwan0"), 1000, 1000);
    s.device.setLink(true);
    // The first MiB is added before the first tick and so vanishes into the baseline. That leaves
    // 91 seconds but only 90 MB each way, 180 MB in total.
    for (int i = 0; i < 91; ++i) {
        s.counters.add(QStringLiteral("wwan0"), kMiB, kMiB);
        s.tick();
    }
    EXPECT_EQ(session.seconds(), 91);
    EXPECT_EQ(session.sessionDurationAsString(), "0:01:31");
    EXPECT_DOUBLE_EQ(session.megaBytesReceived(), 90.0);
    EXPECT_EQ(session.actualSessionTotalTrafficString(), "180.00 MB");
    // A count other than zero, so that the check after the disconnection shows it was cleared.
    session.setSessionTotalsmssent(3);

    s.device.setLink(false);
    EXPECT_FALSE(session.isMonitoring());
    // The disconnection clears the total, the time and the SMS counts; the
    // megabytes and speeds stay until the next start.
    EXPECT_EQ(session.actualSessionTotalTrafficString(), "0 Bytes");
    EXPECT_EQ(session.sessionDurationAsString(), "0:00:00");
    EXPECT_EQ(session.sessionTotalsmssent(), 0);
    EXPECT_DOUBLE_EQ(session.megaBytesReceived(), 90.0);
    s.tick();
    EXPECT_EQ(session.seconds(), 0) << "no tick while stopped";

    // Raising the link again clears the megabytes and the session maxima at once, before any tick.
    s.device.setLink(true);
    EXPECT_EQ(session.megaBytesReceived(), 0);
    EXPECT_EQ(session.maxSessionInputSpeedInKilobits(), 0);
    EXPECT_DOUBLE_EQ(session.maxAcumulatedInputSpeedInKilobits(), 8192) << "kept for the session object's life";
    s.tick();
    EXPECT_EQ(session.megaBytesReceived(), 0) << "a new baseline";
    EXPECT_EQ(session.sessionDurationAsString(), "0:00:01");
}

TEST(DataSession, AVanishedInterfaceEndsTheSessionKeepingItsFigures) {
    Session s(KVWIFITechnology, QStringLiteral("Airport (wlan0)"), QStringLiteral("wlan0"));
    KVDataSession& session = *s.session;
    s.counters.set(QStringLiteral("wlan0"), 10, 10);
    s.device.setLink(true);
    s.tick();
    s.counters.add(QStringLiteral("wlan0"), kMiB, kMiB);
    s.tick();
    // From here the reader returns no counters for wlan0, and the session finds that out only on
    // its next tick.
    s.counters.interfaces.clear();
    s.tick();
    EXPECT_FALSE(session.isMonitoring());
    EXPECT_DOUBLE_EQ(session.megaBytesReceived(), 1.0);
    EXPECT_EQ(session.actualSessionTotalTrafficString(), "2.00 MB");
    // The tick that finds the interface gone still counts as the third second.
    EXPECT_EQ(session.seconds(), 3);
    const int reads = s.counters.reads;
    // An unchanged read count shows that the polling itself has stopped, not just that the figures
    // stand still.
    s.scheduler.advance(5s);
    EXPECT_EQ(s.counters.reads, reads);
    EXPECT_EQ(session.seconds(), 3);
}

TEST(DataSession, ConnectionNotificationsComeInOrderOncePerChange) {
    Session s(KVWWANTechnology);
    s.counters.set(QStringLiteral("wwan0"), 1, 1);
    // Up, down, down again, up: nothing coalesced, the repeated down silent.
    s.device.setLink(true);
    s.device.setLink(false);
    s.session->stopMonitoringConnection();
    s.device.setLink(true);
    EXPECT_TRUE(s.posted.isEmpty()) << "posted on the next turn";
    s.scheduler.runPending();
    // Three real changes give two notifications each, and the update follows the announcement it
    // belongs to. On a disconnection the technology comes both as the sender and in the user info.
    EXPECT_EQ(s.posted, (QStringList{
                            PNNetworkControllerConnectedNotification + " WWAN",
                            PNUpdateAvailableNetworksNotification,
                            PNNetworkControllerDisconnectedNotification + " WWAN / WWAN",
                            PNUpdateAvailableNetworksNotification,
                            PNNetworkControllerConnectedNotification + " WWAN",
                            PNUpdateAvailableNetworksNotification,
                        }));
    // The last change was a connection, which leaves 0 here; the LAN session below, which
    // announces nothing, still has -1 after its link went up and down.
    EXPECT_EQ(s.session->lastNetworkStatus(), 0);
}

TEST(DataSession, ALANSessionCountsButAnnouncesNothing) {
    Session s(KVLANTechnology, QStringLiteral("LAN (/dev/eth0)"), QStringLiteral("eth0"));
    s.counters.set(QStringLiteral("eth0"), 1, 1);
    s.device.setLink(true);
    s.tick();
    s.counters.add(QStringLiteral("eth0"), kMiB, kMiB);
    s.tick();
    EXPECT_DOUBLE_EQ(s.session->megaBytesSent(), 1.0);
    s.device.setLink(false);
    s.scheduler.runPending();
    EXPECT_TRUE(s.posted.isEmpty());
    EXPECT_EQ(s.session->lastNetworkStatus(), -1);
    EXPECT_EQ(s.session->actualSessionTotalTrafficString(), "2.00 MB") << "a LAN stop clears nothing";
}

TEST(DataSession, ModeFollowsTheDeviceAndHowItDials) {
    const struct {
        QString technology;
        bool overPPP;
        QString name;
        QString interfaceName;
        KVDataSession::Mode mode;
    } cases[] = {
        {KVWWANTechnology, true, "Modem", "", KVDataSession::Mode::PPP},
        {KVWWANTechnology, false, "Modem", "wwan0", KVDataSession::Mode::Interface},  // NDIS
        {KVWWANTechnology, true, "Corvent", "wwan", KVDataSession::Mode::PPP},
        {KVWWANTechnology, true, "Corvent", "WWAN", KVDataSession::Mode::PPP},
        {KVWWANTechnology, true, "Corvent", "wwan0", KVDataSession::Mode::Interface},
        {KVWWANTechnology, true, "corvent", "usb0", KVDataSession::Mode::PPP},
        {KVWIFITechnology, true, "Airport (wlan0)", "wlan0", KVDataSession::Mode::Interface},
        {KVLANTechnology, false, "LAN (/dev/eth0)", "eth0", KVDataSession::Mode::Interface},
    };
    // Only WWAN with overPPP set can give PPP. One device name is an exception: with an interface
    // other than "wwan" it counts by interface. That device name is matched with case, so its
    // lowercase form on usb0 stays PPP, while "wwan" is matched without case, so "WWAN" stays PPP
    // too.
    for (const auto& c : cases) {
        EXPECT_EQ(KVDataSession::modeFor(c.technology, c.overPPP, c.name, c.interfaceName), c.mode)
            << qPrintable(c.technology) << " " << qPrintable(c.name) << " " << qPrintable(c.interfaceName);
    }
}

TEST(DataSession, PPPModeCountsTheLinksOwnCountersAndTime) {
    // The source looks up s.connection each time it is called. The connection can therefore be
    // made after the session, which it has to be, since it needs the scheduler inside s.
    Session s(KVWWANTechnology, QStringLiteral("Modem"), QString(), [&s] {
        return KVDataSession::Dialup{true, s.connection};
    });
    s.connection = std::make_shared<platform::ScriptedNetConnection>(s.scheduler);
    platform::ScriptedNetConnection* connection = s.connection.get();
    KVDataSession& session = *s.session;
    // The scripted connection is not up at once: it reaches Connected after the second of virtual
    // time that follows.
    ASSERT_TRUE(connection->start({}));
    s.scheduler.advance(1s);
    ASSERT_EQ(connection->status(), platform::NetConnectionStatus::Connected);
    s.scheduler.advance(9s);  // the link came up 9 s before the device said so

    connection->setStatistics({2 * kMiB, kMiB, 0, 0});
    s.device.setLink(true);
    EXPECT_EQ(session.mode(), KVDataSession::Mode::PPP);
    s.tick();
    // 9 seconds before the device reported the link plus this tick make 10, although the session
    // itself has run for one second.
    EXPECT_EQ(session.seconds(), 10) << "the link's own time";
    EXPECT_DOUBLE_EQ(session.megaBytesReceived(), 2.0) << "the link's counters start with it";
    // The first reading counts towards the totals but has no earlier reading to measure a speed
    // from.
    EXPECT_EQ(session.instantInputSpeedInKilobits(), 0);
    connection->setStatistics({3 * kMiB, kMiB + kMiB / 2, 0, 0});
    s.tick();
    // Since the last tick 1 MiB came in and half a MiB went out, hence 8192 and 4096; the 2 MiB
    // already there do not enter the speed.
    EXPECT_DOUBLE_EQ(session.instantInputSpeedInKilobits(), 8192);
    EXPECT_DOUBLE_EQ(session.instantOutputSpeedInKilobits(), 4096);

    // Without statistics the session shows no traffic and keeps its time going.
    connection->changeStatus(platform::NetConnectionStatus::Disconnecting);
    s.tick();
    s.tick();
    // A dial-up link without statistics does not end the session, unlike an interface that has
    // vanished.
    EXPECT_TRUE(session.isMonitoring());
    EXPECT_EQ(session.lifetimeInactive(), 2);
    // Four ticks have passed since setLink(true), so the time falls back from the link's 11
    // seconds to the session's own 4.
    EXPECT_EQ(session.seconds(), 4) << "from the session's start once the link has no time";
    EXPECT_DOUBLE_EQ(session.megaBytesReceived(), 3.0);
}

}  // namespace
