// The modem device's state logic without a modem: a device made with no
// hardware object and no table entry has no port, so every AT command fails
// at once and only the answers the test hands it move its state. Registration
// merging and its announcements, the update's result applied in order,
// signal bars, technology labels and the technology toast, the operator
// name, the user defaults and connection-log lines of a home registration,
// change signals, and the link state of a connection.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <map>

#include "PultaroApp/connection/devices/KVLANPort.h"
#include "PultaroApp/connection/session/KVDataSession.h"
#include "PultaroApp/foundation/strings/StringsTables.h"
#include "PultaroApp/modem/port/KVModemPort.h"
#include "PultaroApp/modem/device/KVWWANDevice.h"
#include "PultaroApp/modem/answers/AccessTechnology.h"
#include "PultaroApp/shell/contracts/ShellDefaults.h"
#include "PultaroApp/shell/contracts/ToastRequests.h"
#include "platform/bundle/ResourcesFolder.h"
#include "platform/defaults/Defaults.h"
#include "platform/notifications/NotificationCenter.h"
#include "platform/scheduler/FakeScheduler.h"
#include "support/TempFolder.h"
#include "tests/logcore/LogTestSupport.h"

namespace {

using Answer = std::optional<QString>;

// Feeds a KVWWANDevice canned modem answers and hand-filled KVDeviceUpdate values, then checks its
// getters, Qt signals, posted notifications, stored defaults and log lines. A test sets the zone
// and defaults it needs, calls make(), and passes answers to updateForNetworkRegistration or a
// whole update to deviceUpdateFinished. The fixture's observer collects the notifications in
// posted and its logger collects the log lines, so counts run from the start of the test unless
// posted is cleared. Technology toasts appear only once the fake scheduler has run, while
// registration announcements are seen at once. The parameterised suites reuse the same fixture and
// check one table row per test.
QString creg(const char* body) { return QStringLiteral("\r\n+CREG: %1\r\n\r\nOK\r\n").arg(QLatin1String(body)); }
QString cgreg(const char* body) { return QStringLiteral("\r\n+CGREG: %1\r\n\r\nOK\r\n").arg(QLatin1String(body)); }
// The body goes in unchanged, so the caller picks the form: "0,1" is a read answer with the
// reporting mode before the state, while a lone "1" would look like an unsolicited report.
QString cereg(const char* body) { return QStringLiteral("\r\n+CEREG: %1\r\n\r\nOK\r\n").arg(QLatin1String(body)); }

// The device with the hooks and port slots a test needs.
class BareDevice final : public KVWWANDevice {
  public:
    using KVWWANDevice::KVWWANDevice;
    // With no hardware object behind the device, ports come in only through this call, in the
    // order the test chooses.
    void attach(std::shared_ptr<KVDevicePort> port, const QString& role) { addPort(std::move(port), role); }
    // Removal uses the port's own role, so a port must be attached under the role it was built
    // with.
    void detach(const std::shared_ptr<KVDevicePort>& port) { removePort(port, port->role()); }
    std::vector<std::pair<QString, QString>> zones;

  protected:
    // Records the pair instead of acting on it, so a test can see exactly what reached the hook
    // and how often.
    void updateCurrentZone(const QString& zoneRaw, const QString& flags) override { zones.emplace_back(zoneRaw, flags); }
};

// A dial-up connection whose status the test sets.
class FakeConnection final : public platform::NetConnection {
  public:
    // The device sees a new status only when it reads it here, in setConnectionRef or
    // notifyConnectionStatus.
    platform::NetConnectionStatus status() const override { return status_; }
    // Changes the value without telling anyone; a test follows it with notifyConnectionStatus() to
    // make the device look.
    void set(platform::NetConnectionStatus status) { status_ = status; }
    bool start(const plist::Dictionary&) override { return false; }
    bool stop() override { return false; }
    // The callback is dropped on purpose of the tests' timing: no status change reaches the device
    // by itself, so each step is triggered by hand.
    void setStatusCallback(StatusCallback) override {}
    std::optional<platform::NetConnectionStatistics> statistics() const override { return counters; }
    std::optional<std::chrono::steady_clock::duration> connectTime() const override { return std::nullopt; }

    // Empty until a test fills it, which statistics() passes on as having no counters to give.
    std::optional<platform::NetConnectionStatistics> counters;

  private:
    platform::NetConnectionStatus status_ = platform::NetConnectionStatus::Invalid;
};

class WWANDeviceState : public ::testing::Test {
  protected:
    void SetUp() override {
        // Logging is shared by the whole process, so it is reset before the recorder is added and
        // again in TearDown; otherwise lines and loggers of one test could reach the next.
        logtest::resetLogging();
        log = std::make_shared<logtest::RecordingLogger>();
        LCLog::addLogger(log);
        // Neither the name nor the sender is narrowed, so posted receives notifications of every
        // kind in the order they are delivered.
        center.addObserver(nullptr, {}, {}, [this](const platform::Notification& n) { posted.push_back(n); });
    }
    void TearDown() override {
        // The device goes while the recorder and the services it was given still exist.
        device.reset();
        logtest::resetLogging();
    }

    BareDevice& make() { return make(defaults); }
    // The device works on the settings object passed in, so that object must outlive it; a test
    // with its own local Defaults has to reset the device before leaving its scope, because
    // TearDown would come too late.
    BareDevice& make(platform::Defaults& settings) {
        // The null hardware object and the empty dictionary are what leave the device without
        // ports or a table entry. Zone and defaults should be filled in before this point, as some
        // settings are read only at creation.
        device = std::make_unique<BareDevice>(
            nullptr, plist::Dictionary{},
            KVWWANDeviceServices{scheduler, settings, center, nullptr, zone, &strings});
        return *device;
    }

    std::size_t logged(const std::string& part) {
        // Lines may still be queued, so they are flushed before the recorder is asked; without
        // this a count could come out too low.
        LCLog::flushLog();
        return log->countContaining(part);
    }
    // Counts only what has arrived since posted was last cleared; a notification still waiting in
    // the scheduler is not included.
    int postedNamed(const QString& name) const {
        return static_cast<int>(std::count_if(posted.begin(), posted.end(),
                                              [&](const platform::Notification& n) { return n.name == name; }));
    }
    // Registers the device: at home (1), roaming (5) or searching (2).
    void registerAs(int state) {
        // State 5, for example, becomes "0,5", and the device is handed +CREG: 0,5 and +CGREG:
        // 0,5. Both answers agree, so the merged state is the one asked for.
        const QByteArray stat = QByteArray("0,") + QByteArray::number(state);
        device->updateForNetworkRegistration(creg(stat.constData()), cgreg(stat.constData()));
        // A failed ASSERT leaves only this helper, not the calling test, which then runs on with
        // the wrong state and reports further failures.
        ASSERT_EQ(device->networkRegistrationStatus(), state);
    }
    // The technology as an update's decoder names it; an unknown one as the operator answer gives it.
    void setTechnology(int technology) {
        // Only the technology is filled in, so the registration stays as it was; the missing
        // signal is logged as an error but leaves the bars alone.
        KVDeviceUpdate update;
        update.answered = true;
        if (technology == pn::kTechnologyUnknown) {
            // A decoded value of unknown is passed over in favour of the raw number, so unknown
            // has to be reached through a raw number without a meaning, such as 9.
            update.networkTech = 9;
        } else {
            update.decodedNetworkTech = technology;
            // A raw 0 alone would mean GPRS; it is set beside the decoded value to keep the
            // decoded one winning.
            update.networkTech = 0;
        }
        device->deviceUpdateFinished(update);
        ASSERT_EQ(device->networkTechnology(), technology);
    }

    // Work queued on this scheduler waits for runPending() or advance(), which lets a test look at
    // the state before and after a queued post.
    platform::FakeScheduler scheduler;
    // Kept in memory, so a test neither finds nor leaves settings on disk.
    platform::Defaults defaults = platform::Defaults::inMemory();
    platform::NotificationCenter center{scheduler};
    // Only the English tables are loaded, and the expected toast texts depend on that.
    pn::StringsTables strings{QString::fromStdString(platform::resourcesFolder()), {QStringLiteral("en")}};
    KVWWANDeviceZone zone;
    std::shared_ptr<logtest::RecordingLogger> log;
    std::vector<platform::Notification> posted;
    // Declared last, so it is destroyed before the services above even if TearDown has not
    // released it.
    std::unique_ptr<BareDevice> device;
};

// ---- Registration ----

struct RegistrationCase {
    const char* name;
    int before;  // reached with answers of that state; 0 by restartNetworkRegistrationStatus
    // An empty optional means the query got no answer at all, which is different from an answer
    // that cannot be read, such as ERROR: one missing circuit or packet answer keeps the old
    // state, while one unreadable answer leaves the decision to the others.
    Answer circuit;
    Answer packet;
    // The state after merging, always 1, 2, 4 or 5 in the table; the raw numbers 3 and 6 to 11
    // never come out as they are.
    int after;
    bool announced;  // "PNDeviceRegistered" posted
    // Defaults to no answer, so rows about circuit and packet registration can leave it out.
    Answer eps = std::nullopt;
};

// GoogleTest finds this overload by argument lookup and prints the row's name in a failure instead
// of the bytes of the struct.
void PrintTo(const RegistrationCase& c, std::ostream* os) { *os << c.name; }

class WWANDeviceRegistration : public WWANDeviceState, public ::testing::WithParamInterface<RegistrationCase> {};

TEST_P(WWANDeviceRegistration, MergesCircuitAndPacketAnswers) {
    const RegistrationCase& c = GetParam();
    make();
    // A new device already stands at 4, so that state needs no step. State 0 cannot be had from an
    // answer here, hence the restart call.
    if (c.before == KVWWANDevice::kRegistrationUndetermined)
        device->restartNetworkRegistrationStatus();
    else if (c.before != KVWWANDevice::kRegistrationNone)
        registerAs(c.before);
    ASSERT_EQ(device->networkRegistrationStatus(), c.before);
    // Reaching the starting state may itself have announced a registration; clearing here leaves
    // only the announcement of the step under test.
    posted.clear();
    int changes = 0;
    // Connected after the starting state is reached, for the same reason: the count covers one
    // update only.
    QObject::connect(device.get(), &KVWWANDevice::networkRegistrationStatusChanged, [&] { ++changes; });
    device->updateForNetworkRegistration(c.circuit, c.packet, c.eps);
    EXPECT_EQ(device->networkRegistrationStatus(), c.after);
    EXPECT_EQ(device->isRoaming(), c.after == KVWWANDevice::kRegistrationRoaming);
    EXPECT_EQ(device->isAttached(),
              c.after == KVWWANDevice::kRegistrationHome || c.after == KVWWANDevice::kRegistrationRoaming);
    // Announced only on entering home or roaming from another state. Going from 1 to 4 fires the
    // change signal but no announcement, and 1 to 1 gives neither.
    EXPECT_EQ(postedNamed(kPNDeviceRegistered), c.announced ? 1 : 0);
    EXPECT_EQ(changes, c.after != c.before ? 1 : 0);
}

// Roaming wins over home, home over searching, and searching over the rest, which all read as 4:
// +CREG 0,1 with +CGREG 0,5 gives 5, and 0,3 with 0,2 gives 2. The +CEREG read answer takes part
// equally and replaces a +CEREG report found inside another answer, so a report of 1 with a read
// answer of 0,0 ends at 4. If nothing is readable, the old state stays; lone +CREG or +CGREG
// reports do not count as readable.
INSTANTIATE_TEST_SUITE_P(
    Answers, WWANDeviceRegistration,
    ::testing::Values(
        RegistrationCase{"homeWithPacketRoaming", 4, creg("0,1"), cgreg("0,5"), 5, true},
        RegistrationCase{"roamingWithPacketHome", 4, creg("0,5"), cgreg("0,1"), 5, true},
        RegistrationCase{"home", 4, creg("0,1"), cgreg("0,1"), 1, true},
        RegistrationCase{"homeCircuitOnly", 4, creg("0,1"), cgreg("0,0"), 1, true},
        RegistrationCase{"homePacketOnly", 2, creg("0,2"), cgreg("0,1"), 1, true},
        RegistrationCase{"homeFromUndetermined", 0, creg("0,1"), cgreg("0,1"), 1, true},
        RegistrationCase{"homeWithLocation", 4, creg("2,1,\"1A2B\",\"00C3D4E5\",2"), cgreg("2,1,\"1A2B\",\"00C3D4E5\",2"),
                         1, true},
        RegistrationCase{"deniedAndNotSearching", 1, creg("0,3"), cgreg("0,0"), 4, false},
        RegistrationCase{"searchingAndNotSearching", 4, creg("0,2"), cgreg("0,0"), 2, false},
        RegistrationCase{"searchingAndDenied", 1, creg("0,3"), cgreg("0,2"), 2, false},
        RegistrationCase{"searchingAndUnknown", 5, creg("0,2"), cgreg("0,4"), 2, false},
        RegistrationCase{"searchingAndUnreadable", 1, creg("0,2"), QStringLiteral("\r\nERROR\r\n"), 2, false},
        RegistrationCase{"unknownStates", 5, creg("0,4"), cgreg("0,8"), 4, false},
        RegistrationCase{"stateAboveTen", 4, creg("0,11"), cgreg("0,2"), 2, false},
        // Restricted registrations still carry data: 6 and 9 at home, 7 and 10 roaming.
        RegistrationCase{"smsOnlyHome", 4, creg("0,6"), cgreg("0,0"), 1, true},
        RegistrationCase{"noCircuitFallbackHome", 4, creg("0,9"), cgreg("0,4"), 1, true},
        RegistrationCase{"smsOnlyRoaming", 4, creg("0,7"), cgreg("0,0"), 5, true},
        RegistrationCase{"noCircuitFallbackRoaming", 1, creg("0,10"), cgreg("0,0"), 5, true},
        // LTE attach reported only in +CEREG: its answer, or its report inside another answer.
        RegistrationCase{"lteOnlyInEps", 4, creg("0,0"), cgreg("0,0"), 1, true, cereg("0,1")},
        RegistrationCase{"lteRoamingOnlyInEps", 4, creg("0,0"), cgreg("0,4"), 5, true,
                         cereg("2,5,\"3039\",\"0E6A9B02\",7")},
        RegistrationCase{"epsReportInTheCircuitAnswer", 4,
                         QStringLiteral("\r\n+CEREG: 1,\"3039\",\"0E6A9B02\",7\r\n\r\n+CREG: 0,0\r\n\r\nOK\r\n"),
                         cgreg("0,0"), 1, true},
        RegistrationCase{"epsReadAnswerOverReports", 1, QStringLiteral("\r\n+CEREG: 1\r\n+CREG: 0,0\r\nOK\r\n"),
                         cgreg("0,0"), 4, false, cereg("0,0")},
        RegistrationCase{"epsRefused", 4, creg("0,2"), cgreg("0,0"), 2, false, QStringLiteral("\r\nERROR\r\n")},
        RegistrationCase{"onlyEpsReadable", 4, QStringLiteral("\r\nERROR\r\n"), QStringLiteral("\r\nERROR\r\n"), 1,
                         true, cereg("0,1")},
        RegistrationCase{"stillHome", 1, creg("0,1"), cgreg("0,1"), 1, false},
        RegistrationCase{"stillRoaming", 5, creg("0,5"), cgreg("0,5"), 5, false},
        RegistrationCase{"homeToRoaming", 1, creg("0,5"), cgreg("0,5"), 5, true},
        RegistrationCase{"roamingToHome", 5, creg("0,1"), cgreg("0,1"), 1, true},
        RegistrationCase{"noCircuitAnswer", 1, std::nullopt, cgreg("0,3"), 1, false},
        RegistrationCase{"noPacketAnswer", 5, creg("0,3"), std::nullopt, 5, false},
        RegistrationCase{"bothUnreadable", 1, QStringLiteral("\r\nERROR\r\n"), QStringLiteral("+CREG: x"), 1, false},
        RegistrationCase{"unsolicitedReportsOnly", 2, QStringLiteral("\r\n+CREG: 1\r\n"),
                         QStringLiteral("\r\n+CGREG: 1\r\n"), 2, false}),
    [](const auto& test) { return std::string(test.param.name); });

// The home announcement is posted before the new state is stored, the roaming one after it. An
// observer that reads the state from the device therefore cannot take it for the new one in both
// cases.
TEST_F(WWANDeviceState, TheHomeAnnouncementSeesTheOldStateTheRoamingOneTheNew) {
    make();
    std::vector<int> seen;
    // Limited to this device as sender, so it can only be registered once make() has created the
    // device.
    center.addObserver(nullptr, kPNDeviceRegistered, platform::senderOf(device.get()),
                       [&](const platform::Notification&) { seen.push_back(device->networkRegistrationStatus()); });
    registerAs(KVWWANDevice::kRegistrationHome);
    registerAs(KVWWANDevice::kRegistrationRoaming);
    registerAs(KVWWANDevice::kRegistrationHome);
    // From 4 to home the observer still reads 4; from home to roaming it already reads 5; from
    // roaming back to home it still reads 5.
    EXPECT_EQ(seen, (std::vector<int>{KVWWANDevice::kRegistrationNone, KVWWANDevice::kRegistrationRoaming,
                                      KVWWANDevice::kRegistrationRoaming}));
}

TEST_F(WWANDeviceState, FakeRoamingSetBeforeCreationRegistersAsRoamingWhateverTheAnswers) {
    // Must come before make(), since the device looks at this setting only when it is created.
    defaults.set(KVWWANDevice::kDebugFakeRoaming, true);
    make();
    device->updateForNetworkRegistration(creg("0,1"), cgreg("0,1"));
    EXPECT_EQ(device->networkRegistrationStatus(), KVWWANDevice::kRegistrationRoaming);
    // Even two missing answers, which otherwise just keep the state, end in roaming here. The
    // state was already 5, so the announcement count stays at one.
    device->updateForNetworkRegistration(std::nullopt, std::nullopt);
    EXPECT_EQ(device->networkRegistrationStatus(), KVWWANDevice::kRegistrationRoaming);
    EXPECT_EQ(postedNamed(kPNDeviceRegistered), 1);
}

TEST_F(WWANDeviceState, FakeRoamingSetAfterCreationChangesNothing) {
    make();
    defaults.set(KVWWANDevice::kDebugFakeRoaming, true);
    // The check is inside registerAs: with fake roaming in force the state would be 5 and its
    // assertion would fail.
    registerAs(KVWWANDevice::kRegistrationHome);
}

// ---- Signal ----

struct SignalCase {
    // The received strength as the modem numbers it, 0 to 31, with 99 for unknown.
    int rssi;
    int bars;
};

class WWANDeviceSignal : public WWANDeviceState, public ::testing::WithParamInterface<SignalCase> {};

TEST_P(WWANDeviceSignal, ShowsBarsAndTheirImage) {
    // Called on the class, without a device, so the mapping is checked apart from the update that
    // uses it.
    EXPECT_EQ(KVWWANDevice::normalizeSignalLevel(GetParam().rssi), GetParam().bars);
    make();
    KVDeviceUpdate update;
    update.answered = true;
    update.signal = pn::answers::SignalQuality{GetParam().rssi, 99};
    device->deviceUpdateFinished(update);
    EXPECT_EQ(device->signalLevel(), GetParam().bars);
    // The bar count goes into the image name, so 3 bars give 03_icn_cobertura_3G. The 3G ending
    // stays whatever the technology.
    EXPECT_EQ(device->signalLevelImage(), QStringLiteral("0%1_icn_cobertura_3G").arg(GetParam().bars));
}

// Both ends of each range are listed: 0 to 1 is one bar, 2 to 8 two, 9 to 13 three, 14 to 21 four,
// 22 to 31 five. The unknown value 99 is the only one giving none, so it must not be treated as a
// very strong signal.
INSTANTIATE_TEST_SUITE_P(Rssi, WWANDeviceSignal,
                         ::testing::Values(SignalCase{99, 0}, SignalCase{0, 1}, SignalCase{1, 1}, SignalCase{2, 2},
                                           SignalCase{8, 2}, SignalCase{9, 3}, SignalCase{13, 3}, SignalCase{14, 4},
                                           SignalCase{21, 4}, SignalCase{22, 5}, SignalCase{31, 5}));

TEST_F(WWANDeviceState, AnUpdateWithoutASignalKeepsTheBars) {
    make();
    KVDeviceUpdate update;
    update.answered = true;
    update.signal = pn::answers::SignalQuality{12, 99};
    device->deviceUpdateFinished(update);
    // The rest of the update stays answered; only the signal is missing. The 3 bars from rssi 12
    // remain, and the gap is logged once.
    update.signal.reset();
    device->deviceUpdateFinished(update);
    EXPECT_EQ(device->signalLevel(), 3);
    EXPECT_EQ(logged("Error getting signal level"), 1u);
}

// ---- Home registration: last signal and technology ----

TEST_F(WWANDeviceState, SignalAndTechnologyAreRememberedOnlyWhileRegisteredAtHome) {
    make();
    KVDeviceUpdate update;
    update.answered = true;
    update.signal = pn::answers::SignalQuality{12, 99};
    // Raw technology 2, which is stored below as "3G".
    update.networkTech = 2;
    // Not registered, then roaming: nothing is remembered.
    device->deviceUpdateFinished(update);
    // Roaming counts as registered and attached, yet it must not overwrite what is remembered from
    // the home network.
    registerAs(KVWWANDevice::kRegistrationRoaming);
    device->deviceUpdateFinished(update);
    EXPECT_FALSE(defaults.value(KVWWANDevice::kLastSignalStrength));
    EXPECT_FALSE(defaults.value(KVWWANDevice::kLastNetworkTechnology));
    EXPECT_EQ(logged("WWAN signal strength"), 0u);
    EXPECT_EQ(logged("WWAN network technology"), 0u);

    // The values were already in the device, but they are stored only when an update brings them
    // while the state is home, so the same update is sent again.
    registerAs(KVWWANDevice::kRegistrationHome);
    device->deviceUpdateFinished(update);
    // The stored number is the raw strength, not the 3 bars shown for it.
    EXPECT_EQ(defaults.integer(KVWWANDevice::kLastSignalStrength), 12);
    EXPECT_EQ(defaults.string(KVWWANDevice::kLastNetworkTechnology), "3G");
    // The logged level is -113 + 2 * rssi, so 12 gives -113 + 24 = -89.
    EXPECT_EQ(logged("WWAN signal strength: -89 dbm or greater"), 1u);
    EXPECT_EQ(logged("WWAN network technology: 3G"), 1u);

    // The same values again: nothing new is written or logged.
    device->deviceUpdateFinished(update);
    EXPECT_EQ(logged("WWAN signal strength"), 1u);
    EXPECT_EQ(logged("WWAN network technology"), 1u);

    // A new strength and technology are; an unknown signal is neither.
    update.signal = pn::answers::SignalQuality{31, 99};
    update.networkTech = 7;
    device->deviceUpdateFinished(update);
    update.signal = pn::answers::SignalQuality{99, 99};
    device->deviceUpdateFinished(update);
    // The 99 that came last did not replace the 31.
    EXPECT_EQ(defaults.integer(KVWWANDevice::kLastSignalStrength), 31);
    EXPECT_EQ(defaults.string(KVWWANDevice::kLastNetworkTechnology), "LTE");
    // Again -113 + 2 * 31 = -51. Together with the first line that makes the two strength lines
    // counted next.
    EXPECT_EQ(logged("WWAN signal strength: -51 dbm or greater"), 1u);
    EXPECT_EQ(logged("WWAN signal strength"), 2u);
    EXPECT_EQ(logged("WWAN network technology: LTE"), 1u);
}

// The technology remembered from the last run is logged again, as the run's
// first, but the settings file is not replaced for it.
TEST_F(WWANDeviceState, TheRunsFirstTechnologyIsLoggedAndOnlyAChangeIsWritten) {
    TempFolder folder;
    platform::Defaults onDisk(folder.path(), "com.example.test");
    // Plays the part of the previous run, so it is written before the device exists.
    onDisk.set(KVWWANDevice::kLastNetworkTechnology, std::string("LTE"));
    // Files are replaced by a rename: a new file is a new inode.
    const auto written = [&] {
        // Gives 0 when there is no file, so a file that appears or vanishes between two calls also
        // counts as a change.
        struct stat st {};
        return ::stat(onDisk.path().c_str(), &st) == 0 ? st.st_ino : 0;
    };
    // Taken after the seeding write, so only what the device writes can make a difference.
    const auto before = written();
    make(onDisk);
    registerAs(KVWWANDevice::kRegistrationHome);
    // Sent twice: the first is logged although it equals the remembered value, the second is
    // neither logged nor written.
    setTechnology(pn::kTechnologyLTE);
    setTechnology(pn::kTechnologyLTE);
    EXPECT_EQ(logged("WWAN network technology: LTE"), 1u);
    EXPECT_EQ(written(), before) << "the same as the one remembered";
    setTechnology(pn::kTechnologyEDGE);
    // A real change does reach the settings, which shows the unchanged file above was not simply a
    // device that never writes.
    EXPECT_EQ(onDisk.string(KVWWANDevice::kLastNetworkTechnology), "EDGE");
    EXPECT_EQ(logged("WWAN network technology: EDGE"), 1u);
    device.reset();  // before the settings it uses
}

// ---- The update's result ----

TEST_F(WWANDeviceState, AnUpdateIsAppliedInOrder) {
    make();
    KVDeviceUpdate update;
    update.answered = true;
    update.signal = pn::answers::SignalQuality{20, 99};
    update.networkSelectionMode = 1;
    update.networkTech = 7;
    update.carrierName = QStringLiteral("Vecino Movil");
    // Registration comes in the same update as the signal and technology, which is what makes the
    // order of applying them visible.
    update.networkRegistration = creg("0,1");
    update.networkRegistrationBasic = cgreg("0,1");
    update.zoneRaw = QStringLiteral("4B797261FFFF");
    update.zoneFlags = QStringLiteral("02");
    std::vector<std::string> order;
    QObject::connect(device.get(), &KVWWANDevice::signalLevelChanged, [&] { order.push_back("signal"); });
    QObject::connect(device.get(), &KVWWANDevice::networkSelectionModeChanged, [&] { order.push_back("mode"); });
    QObject::connect(device.get(), &KVWWANDevice::networkTechnologyChanged, [&] { order.push_back("technology"); });
    QObject::connect(device.get(), &KVWWANDevice::techLabelChanged, [&] { order.push_back("label"); });
    QObject::connect(device.get(), &KVWWANDevice::carrierNameChanged, [&] { order.push_back("carrier"); });
    QObject::connect(device.get(), &KVWWANDevice::networkRegistrationStatusChanged,
                     [&] { order.push_back("registration"); });
    // The operator name is read at the moment of the announcement, so the entry proves that the
    // name was set before observers were told of the registration.
    center.addObserver(nullptr, kPNDeviceRegistered, {}, [&](const platform::Notification&) {
        order.push_back("registered:" + device->carrierName().toStdString());
    });
    device->deviceUpdateFinished(update);
    // The label follows the technology it is derived from. The announcement comes before the
    // registration signal, because a home state is stored only after it has been announced.
    EXPECT_EQ(order, (std::vector<std::string>{"signal", "mode", "technology", "label", "carrier",
                                               "registered:Vecino Movil", "registration"}));
    EXPECT_EQ(device->networkSelectionMode(), 1);
    EXPECT_EQ(device->networkTechnology(), pn::kTechnologyLTE);
    EXPECT_EQ(device->carrierName(), QStringLiteral("Vecino Movil"));
    // Both parts reach the hook once and as they came, without decoding.
    EXPECT_EQ(device->zones, (std::vector<std::pair<QString, QString>>{{"4B797261FFFF", "02"}}));
    // The signal came before the registration: it was not yet a home signal.
    EXPECT_FALSE(defaults.value(KVWWANDevice::kLastSignalStrength));
    // The technology toast of the new registration waits for the main thread's next turn.
    EXPECT_EQ(postedNamed(kPNVislNotification), 0);
    // One toast comes out although the update brought both a new technology and a new
    // registration.
    scheduler.runPending();
    EXPECT_EQ(postedNamed(kPNVislNotification), 1);
}

TEST_F(WWANDeviceState, TheZoneNeedsBothItsParts) {
    make();
    KVDeviceUpdate update;
    update.answered = true;
    update.zoneRaw = QStringLiteral("4B797261");
    device->deviceUpdateFinished(update);
    // The raw part of the first update is not kept to be paired with the flags of the second: both
    // parts must come in the same update.
    update.zoneRaw.reset();
    update.zoneFlags = QStringLiteral("02");
    device->deviceUpdateFinished(update);
    EXPECT_TRUE(device->zones.empty());
}

TEST_F(WWANDeviceState, AnUpdateWithoutOperatorAnswerKeepsTechnologyAndLabel) {
    make();
    setTechnology(pn::kTechnologyLTE);
    KVDeviceUpdate update;
    update.answered = true;
    // Without this rule each update lacking an operator answer would reset the technology to
    // unknown and blank the label.
    device->deviceUpdateFinished(update);
    EXPECT_EQ(device->networkTechnology(), pn::kTechnologyLTE);
    EXPECT_EQ(device->techLabel(), QStringLiteral("LTE"));
}

TEST_F(WWANDeviceState, ASilentUpdateChangesNothing) {
    make();
    KVDeviceUpdate update;
    update.answered = true;
    update.signal = pn::answers::SignalQuality{20, 99};
    device->deviceUpdateFinished(update);
    KVDeviceUpdate silent;  // answered false; whatever else it carries is not looked at
    // Would give 2 bars if it were applied; the 4 bars from rssi 20 must remain.
    silent.signal = pn::answers::SignalQuality{2, 99};
    silent.networkRegistration = creg("0,1");
    silent.networkRegistrationBasic = cgreg("0,1");
    device->deviceUpdateFinished(silent);
    EXPECT_EQ(device->signalLevel(), 4);
    EXPECT_EQ(device->networkRegistrationStatus(), KVWWANDevice::kRegistrationNone);
    EXPECT_TRUE(device->isResponding()) << "one silence is not yet not responding";
}

struct TechnologyCase {
    const char* name;
    // Preferred over raw when it is present and not unknown.
    std::optional<int> decoded;
    std::optional<int> raw;
    // The value of the kKOVAIsConnected3G default. It affects the label of the faster 3G variants,
    // never the technology itself.
    bool connected3G;
    int technology;
    const char* label;
};

void PrintTo(const TechnologyCase& c, std::ostream* os) { *os << c.name; }

class WWANDeviceTechnology : public WWANDeviceState, public ::testing::WithParamInterface<TechnologyCase> {};

TEST_P(WWANDeviceTechnology, IsTakenFromTheUpdateAndLabelled) {
    const TechnologyCase& c = GetParam();
    // Set before the device exists, so it is in place whenever the label is worked out.
    defaults.set(kKOVAIsConnected3G, c.connected3G);
    make();
    KVDeviceUpdate update;
    update.answered = true;
    update.decodedNetworkTech = c.decoded;
    update.networkTech = c.raw;
    device->deviceUpdateFinished(update);
    EXPECT_EQ(device->networkTechnology(), c.technology);
    EXPECT_EQ(device->techLabel(), QString::fromUtf8(c.label));
}

// HSDPA, HSUPA, HSPA, HSPA+ and DC-HSPA+ carry their own label only while connected and otherwise
// show as 3G: raw 4 is "3.5G" with the flag and "3G" without. A decoded HSPA+ beside a raw 2 stays
// HSPA+, but a decoded unknown beside a raw 7 gives LTE.
INSTANTIATE_TEST_SUITE_P(
    Updates, WWANDeviceTechnology,
    ::testing::Values(
        TechnologyCase{"gsm", std::nullopt, 0, false, pn::kTechnologyGPRS, "GPRS"},
        TechnologyCase{"gsmCompact", std::nullopt, 1, false, pn::kTechnologyGPRS, "GPRS"},
        TechnologyCase{"umts", std::nullopt, 2, true, pn::kTechnologyUMTS, "3G"},
        TechnologyCase{"edge", std::nullopt, 3, false, pn::kTechnologyEDGE, "EDGE"},
        TechnologyCase{"hsdpaConnected", std::nullopt, 4, true, pn::kTechnologyHSDPA, "3.5G"},
        TechnologyCase{"hsdpa", std::nullopt, 4, false, pn::kTechnologyHSDPA, "3G"},
        TechnologyCase{"hsupaConnected", std::nullopt, 5, true, pn::kTechnologyHSUPA, "HSUPA"},
        TechnologyCase{"hsupa", std::nullopt, 5, false, pn::kTechnologyHSUPA, "3G"},
        TechnologyCase{"hspaConnected", std::nullopt, 6, true, pn::kTechnologyHSPA, "HSPA"},
        TechnologyCase{"hspa", std::nullopt, 6, false, pn::kTechnologyHSPA, "3G"},
        TechnologyCase{"lte", std::nullopt, 7, false, pn::kTechnologyLTE, "LTE"},
        TechnologyCase{"unknownRaw", std::nullopt, 9, true, pn::kTechnologyUnknown, ""},
        TechnologyCase{"decodedPreferred", pn::kTechnologyHSPAPlus, 2, true, pn::kTechnologyHSPAPlus, "HSPA+"},
        TechnologyCase{"decodedHspaPlus", pn::kTechnologyHSPAPlus, 2, false, pn::kTechnologyHSPAPlus, "3G"},
        TechnologyCase{"decodedDcHspaPlus", pn::kTechnologyDCHSPAPlus, 2, true, pn::kTechnologyDCHSPAPlus,
                       "DC-HSPA+"},
        TechnologyCase{"decodedDcHspaPlusAlone", pn::kTechnologyDCHSPAPlus, std::nullopt, false,
                       pn::kTechnologyDCHSPAPlus, "3G"},
        TechnologyCase{"decodedLte", pn::kTechnologyLTE, 0, false, pn::kTechnologyLTE, "LTE"},
        TechnologyCase{"decodedUnknownIsPassedOver", pn::kTechnologyUnknown, 7, true, pn::kTechnologyLTE, "LTE"}),
    [](const auto& test) { return std::string(test.param.name); });

// ---- The technology toast ----

struct ToastCase {
    const char* name;
    int technology;
    bool connected3G;
    // Changes the name used for LTE in the toast from "LTE" to "4G".
    bool rovidu;
    std::optional<const char*> shown;  // none: no toast
    // What lastNetworkTechnologyRegistered() holds after the toast; -1 when none was shown.
    int lastRegistered;
};

void PrintTo(const ToastCase& c, std::ostream* os) { *os << c.name; }

class WWANDeviceToast : public WWANDeviceState, public ::testing::WithParamInterface<ToastCase> {};

TEST_P(WWANDeviceToast, NamesTheTechnology) {
    const ToastCase& c = GetParam();
    defaults.set(kKOVAIsConnected3G, c.connected3G);
    // The zone is filled in before make(), which hands it to the device.
    zone.isRoviDU = c.rovidu;
    zone.appName = QStringLiteral("Pultaro Norvane Latam");
    make();
    setTechnology(c.technology);
    // Runs and then discards anything setTechnology left queued, so the toast counted below can
    // only come from displayRegisteredNotification().
    scheduler.runPending();
    posted.clear();
    device->displayRegisteredNotification();
    EXPECT_EQ(postedNamed(kPNVislNotification), 0) << "posted soon, not at once";
    scheduler.runPending();
    // Follows the name shown rather than the technology set: HSPA without a 3G connection is shown
    // as 3G and recorded as 10, not 40.
    EXPECT_EQ(device->lastNetworkTechnologyRegistered(), c.lastRegistered);
    if (!c.shown) {
        EXPECT_EQ(postedNamed(kPNVislNotification), 0);
        return;
    }
    // An ASSERT, because front() on an empty list is undefined. The size also shows that nothing
    // but the toast was posted.
    ASSERT_EQ(posted.size(), 1u);
    const platform::Notification& toast = posted.front();
    EXPECT_EQ(toast.name, kPNVislNotification);
    EXPECT_EQ(toast.sender, platform::senderOf(device.get()));
    // The whole map is compared, so an extra or missing key fails as well as a wrong text.
    EXPECT_EQ(toast.userInfo,
              (QVariantMap{{pn::kToastIdKey, QStringLiteral("NetTechChanged")},
                           {pn::kToastMessageKey,
                            QStringLiteral("You are now connected to the %1 network.").arg(QString::fromUtf8(*c.shown))},
                           {pn::kToastTitleKey, QStringLiteral("Pultaro Norvane Latam")}}));
}

// The names differ from the label's in places: HSDPA is "3,5G" here with a comma, against "3.5G"
// there. HSUPA gets no toast with or without a 3G connection and leaves the recorded technology at
// -1, as does unknown.
INSTANTIATE_TEST_SUITE_P(
    Technologies, WWANDeviceToast,
    ::testing::Values(ToastCase{"gprs", 0, false, false, "GPRS", 0}, ToastCase{"umts", 10, false, false, "3G", 10},
                      ToastCase{"hsdpaConnected", 20, true, false, "3,5G", 20},
                      ToastCase{"hsdpa", 20, false, false, "3G", 10},
                      ToastCase{"hsupaConnected", 30, true, false, std::nullopt, -1},
                      ToastCase{"hsupa", 30, false, false, std::nullopt, -1},
                      ToastCase{"hspaConnected", 40, true, false, "HSPA", 40},
                      ToastCase{"hspa", 40, false, false, "3G", 10}, ToastCase{"edge", 50, false, false, "EDGE", 50},
                      ToastCase{"hspaPlusConnected", 60, true, false, "HSPA+", 60},
                      ToastCase{"hspaPlus", 60, false, false, "3G", 10},
                      ToastCase{"dcHspaPlusConnected", 70, true, false, "DC-HSPA+", 70},
                      ToastCase{"dcHspaPlus", 70, false, false, "3G", 10},
                      ToastCase{"lte", 80, false, false, "LTE", 80}, ToastCase{"lteKyraDE", 80, false, true, "4G", 80},
                      ToastCase{"unknown", -1, true, false, std::nullopt, -1}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(WWANDeviceState, TheGermanZonesHaveTheirOwnToastWording) {
    // The wording follows the zone, not the language: the fixture loads only the English tables,
    // yet the text expected below is German.
    zone.isDE = true;
    make();
    setTechnology(pn::kTechnologyEDGE);
    scheduler.runPending();
    posted.clear();
    device->displayRegisteredNotification();
    scheduler.runPending();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted.front().userInfo.value(pn::kToastMessageKey).toString(),
              QStringLiteral("Sie sind jetzt mit dem EDGE-Netz verbunden."));
}

// ---- Operator name ----

struct CarrierCase {
    // The replacement applies only in a zone with this flag; elsewhere the name is shown as the
    // network gave it.
    bool tarvo;
    const char* name;
    const char* shown;
};

class WWANDeviceCarrier : public WWANDeviceState, public ::testing::WithParamInterface<CarrierCase> {};

TEST_P(WWANDeviceCarrier, IsShownAsTheZoneWants) {
    zone.isTarvo = GetParam().tarvo;
    make();
    device->setTheCarrierName(QString::fromUtf8(GetParam().name));
    EXPECT_EQ(device->carrierName(), QString::fromUtf8(GetParam().shown));
}

// The name is replaced only when the whole of it matches, in any letter case. A longer name such
// as "kyra - de mobil", or one without the dash, stays as it is, and an empty name stays empty.
INSTANTIATE_TEST_SUITE_P(Names, WWANDeviceCarrier,
                         ::testing::Values(CarrierCase{true, "kyra - de", "TARVO"},
                                           CarrierCase{true, "KYRA - DE", "TARVO"},
                                           CarrierCase{true, "Kyra - De", "TARVO"},
                                           CarrierCase{false, "KYRA - DE", "KYRA - DE"},
                                           CarrierCase{true, "kyra - de mobil", "kyra - de mobil"},
                                           CarrierCase{true, "kyra de", "kyra de"},
                                           CarrierCase{true, "norvane", "norvane"},
                                           CarrierCase{true, "", ""}));

// ---- Change signals ----

TEST_F(WWANDeviceState, ChangeSignalsFireOncePerRealChange) {
    make();
    // A signal that never fires has no entry at all. Comparing the whole map with once therefore
    // also proves that the imsi and responding signals stayed quiet.
    std::map<std::string, int> fired;
    QObject::connect(device.get(), &KVWWANDevice::signalLevelChanged, [&] { ++fired["signal"]; });
    QObject::connect(device.get(), &KVWWANDevice::networkSelectionModeChanged, [&] { ++fired["mode"]; });
    QObject::connect(device.get(), &KVWWANDevice::networkTechnologyChanged, [&] { ++fired["technology"]; });
    QObject::connect(device.get(), &KVWWANDevice::techLabelChanged, [&] { ++fired["label"]; });
    QObject::connect(device.get(), &KVWWANDevice::carrierNameChanged, [&] { ++fired["carrier"]; });
    QObject::connect(device.get(), &KVWWANDevice::networkRegistrationStatusChanged, [&] { ++fired["registration"]; });
    QObject::connect(device.get(), &KVWWANDevice::imsiChanged, [&] { ++fired["imsi"]; });
    QObject::connect(device.get(), &KVWWANDevice::isRespondingChanged, [&] { ++fired["responding"]; });
    KVDeviceUpdate update;
    update.answered = true;
    update.signal = pn::answers::SignalQuality{20, 99};
    update.networkSelectionMode = 1;
    update.networkTech = 2;
    update.carrierName = QStringLiteral("Vecino Movil");
    update.networkRegistration = creg("0,5");
    update.networkRegistrationBasic = cgreg("0,5");
    const std::map<std::string, int> once{{"signal", 1},     {"mode", 1},    {"technology", 1},
                                          {"label", 1},      {"carrier", 1}, {"registration", 1}};
    device->deviceUpdateFinished(update);
    EXPECT_EQ(fired, once);
    // Every value equals the stored one, so neither a signal nor a new registration change may
    // result.
    device->deviceUpdateFinished(update);
    EXPECT_EQ(fired, once) << "the same update changes nothing";
    // Within the same bars a new rssi is no change.
    update.signal = pn::answers::SignalQuality{21, 99};
    device->deviceUpdateFinished(update);
    EXPECT_EQ(fired["signal"], 1);
    update.signal = pn::answers::SignalQuality{22, 99};
    device->deviceUpdateFinished(update);
    EXPECT_EQ(fired["signal"], 2);
}

// ---- Link state ----

TEST_F(WWANDeviceState, TheLinkFollowsTheConnectionStatus) {
    make();
    int linkChanges = 0;
    int statusChanges = 0;
    QObject::connect(device.get(), &KVNetworkDevice::hasActiveLinkChanged, [&] { ++linkChanges; });
    QObject::connect(device.get(), &KVWWANDevice::lastConnectionStatusChanged, [&] { ++statusChanges; });
    // The starting value -1 lies outside the statuses 0 to 3 seen below, so it can stand for
    // nothing read yet.
    device->updateLinkStatus();
    EXPECT_EQ(device->lastConnectionStatus(), -1) << "no connection, nothing read";

    auto connection = std::make_shared<FakeConnection>();
    connection->set(platform::NetConnectionStatus::Connecting);
    // Handing over the connection reads its status at once; no separate notifyConnectionStatus()
    // is needed.
    device->setConnectionRef(connection);
    EXPECT_EQ(device->getConnectionRef(), connection);
    EXPECT_EQ(device->lastConnectionStatus(), 1);
    EXPECT_FALSE(device->hasActiveLink());

    connection->set(platform::NetConnectionStatus::Connected);
    device->notifyConnectionStatus();
    // Called twice with the same status: the second call must not signal or log again, which the
    // totals at the end check.
    device->notifyConnectionStatus();
    EXPECT_EQ(device->lastConnectionStatus(), 2);
    EXPECT_TRUE(device->hasActiveLink());

    connection->set(platform::NetConnectionStatus::Disconnecting);
    device->notifyConnectionStatus();
    EXPECT_EQ(device->lastConnectionStatus(), 3);
    // The link is already down while disconnecting, not only when the connection is gone.
    EXPECT_FALSE(device->hasActiveLink());

    connection->set(platform::NetConnectionStatus::Disconnected);
    device->notifyConnectionStatus();
    EXPECT_EQ(device->lastConnectionStatus(), 0);
    EXPECT_FALSE(device->hasActiveLink());

    // The four changes are -1 to 1, 1 to 2, 2 to 3 and 3 to 0. The link changes only twice, on at
    // 2 and off at 3; the step to 0 finds it already off.
    EXPECT_EQ(statusChanges, 4);
    EXPECT_EQ(linkChanges, 2);
    EXPECT_EQ(logged("Connection status changed"), 4u);
    EXPECT_EQ(logged("Connection status changed ... 2"), 1u);
}

TEST_F(WWANDeviceState, DroppingTheConnectionDropsTheLink) {
    make();
    auto connection = std::make_shared<FakeConnection>();
    connection->set(platform::NetConnectionStatus::Connected);
    device->setConnectionRef(connection);
    ASSERT_TRUE(device->hasActiveLink());
    // The old connection still reports Connected, so the link must go because the reference is
    // gone, and the status returns to -1.
    device->setConnectionRef(nullptr);
    EXPECT_FALSE(device->hasActiveLink()) << "no connection, no link";
    EXPECT_EQ(device->lastConnectionStatus(), -1);
}

TEST_F(WWANDeviceState, ItsDataSessionCountsTheDialUpLinkAndAnnouncesIt) {
    make();
    // Belongs to the device, so the pointer is good only as long as the device is.
    KVDataSession* session = device->dataSession();
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(session->parent(), device.get()) << "it moves to the main thread with the device";
    auto connection = std::make_shared<FakeConnection>();
    connection->set(platform::NetConnectionStatus::Connected);
    // The first number is bytes received and the second bytes sent. A megabyte is 1024 * 1024
    // here, so they make 2.0 received and 3.00 MB in total. They are set before the connection is
    // handed over, so the first reading already finds them.
    connection->counters = platform::NetConnectionStatistics{2 * 1024 * 1024, 1024 * 1024, 0, 0};
    device->setConnectionRef(connection);
    ASSERT_TRUE(device->hasActiveLink());
    EXPECT_EQ(session->mode(), KVDataSession::Mode::PPP);
    // Moves time on by one tick of the session, so that the counters are read.
    scheduler.advance(KVDataSession::kTickInterval);
    EXPECT_DOUBLE_EQ(session->megaBytesReceived(), 2.0);
    EXPECT_EQ(session->actualSessionTotalTrafficString(), "3.00 MB");

    connection->set(platform::NetConnectionStatus::Disconnected);
    device->notifyConnectionStatus();
    EXPECT_FALSE(session->isMonitoring());
    // Delivers what is still queued, so the list below is complete.
    scheduler.runPending();
    QStringList names;
    for (const platform::Notification& n : posted) {
        // Other notifications may arrive as well and are left out. Name and sender are joined by a
        // space, so one without a sender ends in that space, as the expected strings do.
        if (n.name.startsWith(QLatin1String("PNNetwork")) || n.name.startsWith(QLatin1String("PNUpdate")))
            names << n.name + QLatin1Char(' ') + n.sender.toString();
    }
    EXPECT_EQ(names, (QStringList{"PNNetworkControllerConnectedNotification WWAN",
                                  "PNUpdateAvailableNetworksNotification ",
                                  "PNNetworkControllerDisconnectedNotification WWAN",
                                  "PNUpdateAvailableNetworksNotification "}));
}

// ---- Without a modem ----

TEST_F(WWANDeviceState, WithoutAControlPortNothingOpensAndEveryQueryFails) {
    make();
    EXPECT_FALSE(device->isOpen());
    EXPECT_FALSE(device->activateDeviceControl());
    EXPECT_FALSE(device->hasAllRequiredPorts());
    EXPECT_EQ(device->updateNetworkinfo(), -1);
    // Gives no result to check, so the untouched starting values below show that the failed
    // queries changed nothing.
    device->updateSignalLevel();
    device->updatePinStatus();
    EXPECT_EQ(device->getTheImsi(), QString());
    EXPECT_EQ(device->signalLevel(), 0);
    EXPECT_EQ(device->pinStatus(), KVWWANDevice::kPinStatusUnknown);
    EXPECT_EQ(device->networkRegistrationStatus(), KVWWANDevice::kRegistrationNone);
    EXPECT_EQ(device->networkTechnology(), pn::kTechnologyUnknown);
    EXPECT_EQ(device->technology(), KVWWANTechnology);
    // Starts empty to tell a callback that was never called from one called with false. The
    // scheduler is not run, so the callback must come within turnOnDevice itself.
    std::optional<bool> turnedOn;
    device->turnOnDevice([&](bool answered) { turnedOn = answered; });
    EXPECT_EQ(turnedOn, false);
}

TEST_F(WWANDeviceState, AControlPortThatWillNotOpenLeavesTheDeviceClosed) {
    make();
    // The path does not exist, so opening it must fail. The port itself is in place, which the
    // next check confirms, so the failure is that of opening and not of a missing port.
    device->attach(std::make_shared<KVModemPort>(QStringLiteral("/nonexistent/ttySIM1"), QStringLiteral("modem"),
                                                 KVControlPortRole, QStringLiteral("IOSerialBSDClient"), scheduler,
                                                 defaults),
                   KVControlPortRole);
    ASSERT_NE(device->controlPort(), nullptr);
    EXPECT_FALSE(device->activateDeviceControl());
    EXPECT_FALSE(device->isOpen());
}

TEST_F(WWANDeviceState, UsesPPPDUnlessTheDataPortIsAnEthernetInterface) {
    make();
    EXPECT_TRUE(device->usesPPPD()) << "no data port yet";
    device->attach(std::make_shared<KVModemPort>(QStringLiteral("/nonexistent/ttySIM0"), QStringLiteral("modem"),
                                                 KVDataPortRole, QStringLiteral("IOSerialBSDClient"), scheduler,
                                                 defaults),
                   KVDataPortRole);
    EXPECT_TRUE(device->usesPPPD());
    // Takes the same role as the serial port and replaces it as the data port, which switches the
    // answer of usesPPPD().
    device->attach(std::make_shared<KVLANPort>(QStringLiteral("wwan0"), KVDataPortRole,
                                               QStringLiteral("IOEthernetInterface")),
                   KVDataPortRole);
    EXPECT_FALSE(device->usesPPPD());
    EXPECT_EQ(device->interfaceName(), QStringLiteral("wwan0"));
    EXPECT_TRUE(device->containsInterfaceNamed(QStringLiteral("wwan0")));
    // An empty name matches nothing, so a caller without an interface name does not pick this
    // device.
    EXPECT_FALSE(device->containsInterfaceNamed(QString()));
}

TEST_F(WWANDeviceState, PortsByRoleAndTheDeviceBreaksApartWhateverPortGoes) {
    make();
    auto port = [&](const char* file, const QString& role) {
        return std::make_shared<KVModemPort>(QString::fromLatin1(file), QStringLiteral("modem"), role,
                                             QStringLiteral("IOSerialBSDClient"), scheduler, defaults);
    };
    // The returned pointers are kept by the test, so the ports outlive their removal and can be
    // compared with what the device reports.
    const auto legacy = port("/nonexistent/ttySIM2", KVLegacyDataPortRole);
    const auto data = port("/nonexistent/ttySIM0", KVDataPortRole);
    const auto control = port("/nonexistent/ttySIM1", KVControlPortRole);
    device->attach(legacy, KVLegacyDataPortRole);
    // A legacy data port fills neither the data nor the control role, though it is counted among
    // the ports.
    EXPECT_EQ(device->dataPort(), nullptr);
    EXPECT_EQ(device->controlPort(), nullptr);
    EXPECT_EQ(device->ports().size(), 1u);
    device->attach(data, KVDataPortRole);
    // Data alone is not enough; the control port is needed too.
    EXPECT_FALSE(device->hasAllRequiredPorts());
    device->attach(control, KVControlPortRole);
    EXPECT_TRUE(device->hasAllRequiredPorts());
    EXPECT_EQ(device->dataPort(), data.get());
    EXPECT_EQ(device->controlPort(), control.get());
    // The device file is that of the data port, not of the control port or the one attached first.
    EXPECT_EQ(device->deviceFile(), QStringLiteral("/nonexistent/ttySIM0"));
    // The legacy port is not among the required ones, yet losing it clears the data and control
    // ports too: one port gone is taken as the whole modem gone.
    device->detach(legacy);
    EXPECT_EQ(device->controlPort(), nullptr);
    EXPECT_EQ(device->dataPort(), nullptr);
    EXPECT_FALSE(device->hasAllRequiredPorts());
    EXPECT_EQ(device->deviceFile(), QString());
}

TEST_F(WWANDeviceState, TechnologySelectionModesZeroToFourAreSupported) {
    make();
    // Runs one step past each end, so -1 and 5 check that the range is closed on both sides.
    for (int mode = -1; mode <= 5; ++mode)
        EXPECT_EQ(device->supportsNetworkTechnologySelectionMode(mode), mode >= 0 && mode <= 4) << mode;
    // Mode 1 is supported, so the -1 comes from the missing control port and not from the mode.
    EXPECT_EQ(device->sendchangeNetworkTechnologySelectionMode(1), -1);
    EXPECT_EQ(device->updateTechSelectionMode(), -1);
}

}  // namespace
