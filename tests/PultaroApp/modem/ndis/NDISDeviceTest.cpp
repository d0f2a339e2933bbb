// The NDIS modem device over fake NDIS libraries built by the tests: loading
// and binding, the dial record, the connection attempt with its state
// polls in virtual time, and disconnecting.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <thread>

#include "PultaroApp/connection/devices/KVDeviceConnectionDelegate.h"
#include "PultaroApp/foundation/codecs/ObfuscatedPassword.h"
#include "PultaroApp/modem/ndis/KVHaldenNDISDevice.h"
#include "PultaroApp/modem/device/KVWWANDeviceClasses.h"
#include "platform/defaults/Defaults.h"
#include "platform/hardware/SnapshotHwObject.h"
#include "platform/notifications/NotificationCenter.h"
#include "tests/PultaroApp/modem/ndis/NdisTestSupport.h"
#include "tests/PultaroApp/modem/port/ModemPortTestSupport.h"

namespace {

using namespace std::chrono_literals;

// Turns each report into one word in a list, so a test can check how many reports came and in what
// order, not just the last. A failure becomes "failed" or "next", depending on whether
// connectToProfile was called with iterate false or true. The error argument is dropped, so it
// cannot be checked through this class.
class RecordingDelegate final : public KVDeviceConnectionDelegate {
  public:
    void deviceConnectionFailedToProfile(const QVariantMap& request, const std::optional<Error>&) override {
        outcomes << "failed";
        last = request;
    }
    void deviceSmartConnectionFailed_NextProfile(const QVariantMap& request, const std::optional<Error>&) override {
        outcomes << "next";
        last = request;
    }
    void deviceConnectionSucceedToProfile(const QVariantMap& request) override {
        outcomes << "succeeded";
        last = request;
    }
    // An unset typedPassword plays a user who gave none, which makes a request with askPassword
    // fail at once. The counter proves that other profiles never ask.
    std::optional<QString> passwordForProfile(const QVariantMap&) override {
        ++passwordQuestions;
        return typedPassword;
    }
    void incrementaPasswordCount() override {}

    QStringList outcomes;
    QVariantMap last;
    std::optional<QString> typedPassword;
    int passwordQuestions = 0;
};

// The network interface object of a modem with the product id; "lo" is up and running.
platform::HwObjectPtr networkObject(std::int64_t product = 5382, const std::string& name = "lo") {
    // Vendor and product id sit on the USB parent, not on the interface, so the device can learn
    // its product only by way of the parent.
    auto usb = std::make_shared<platform::SnapshotHwObject>(
        platform::kUsbDeviceClass, "fake:1",
        platform::HwProperties{{platform::kVendorIDKey, std::int64_t{4817}}, {platform::kProductIDKey, product}},
        nullptr);
    // The path is built from the name, so two calls with the same name give equal paths on
    // different objects. The unplug test relies on that: it hands removePort a newly built object,
    // not the one that was added.
    return std::make_shared<platform::SnapshotHwObject>(platform::kEthernetInterfaceClass, "fake:1/net/" + name,
                                                        platform::HwProperties{{platform::kBSDNameKey, name}}, usb);
}

class NDISDeviceTest : public ::testing::Test {
  protected:
    // A device of the fake library `library`, its data port added, registered at home.
    std::shared_ptr<KVHaldenNDISDevice> makeDevice(const char* library, bool registered = true) {
        // The path is a static setting shared by all devices, so it has to be set before the
        // device that shall load this library is made. It stays set until the next call.
        KVHaldenNDISDevice::setLibraryPath(QString::fromUtf8(library));
        auto object = networkObject();
        auto device = std::dynamic_pointer_cast<KVHaldenNDISDevice>(
            makeWWANDevice(QStringLiteral("KVHaldenNDISDevice"), object, ndistest::tableEntry(), services));
        EXPECT_TRUE(device) << "the table's class name makes the NDIS device";
        // Adding the interface is what gives the device its data port. When the library lacks an
        // entry point or does not exist, dataPort() stays null even after this call.
        static_cast<KVWWANDevice&>(*device).addPort(object);
        device->setServiceConfigurator([this](const QVariantMap& request, const std::optional<QString>& typed) {
            toolRequests << request;
            typedPasswords << typed.value_or(QStringLiteral("<none>"));
            return toolWorks;
        });
        // The 1 after the comma reports registration in the home network, for circuit and packet
        // service. Without these two lines connectToProfile refuses with -1.
        if (registered)
            device->updateForNetworkRegistration(QStringLiteral("+CREG: 0,1"), QStringLiteral("+CGREG: 0,1"));
        return device;
    }

    // The fake library's own record of calls (the library the device loaded).
    static std::string calls(const char* library) {
        // Opening a library that is already loaded yields the same instance with the same globals,
        // so this reads what the device's own calls wrote. The handle is kept, so the record
        // outlives the device.
        void* handle = ::dlopen(library, RTLD_NOW | RTLD_LOCAL);
        auto read = reinterpret_cast<const char* (*)()>(::dlsym(handle, "FakeNdisCalls"));
        // A library without the function gives a text no expected record equals, so the comparison
        // fails readably instead of calling a null pointer.
        return read ? read() : "<no fake>";
    }
    // Sets what the library's open and connect answer. Tests call it after makeDevice and before
    // connecting; the loops expect each case's record to begin at "open" although the library
    // stays loaded between cases.
    static void setResults(const char* library, bool open, bool connect) {
        void* handle = ::dlopen(library, RTLD_NOW | RTLD_LOCAL);
        reinterpret_cast<void (*)(bool, bool)>(::dlsym(handle, "FakeNdisSetResults"))(open, connect);
    }
    static tagNDISDIALPARAMS lastParams(const char* library) {
        void* handle = ::dlopen(library, RTLD_NOW | RTLD_LOCAL);
        // Returns a copy, so a later dial cannot change a record the test already holds.
        return *reinterpret_cast<const tagNDISDIALPARAMS* (*)()>(::dlsym(handle, "FakeNdisLastParams"))();
    }

    // Lets the library calls on the connect worker finish and their results
    // reach the main thread (real time, bounded), without moving virtual time.
    void settle(KVHaldenNDISDevice& device) {
        // Bounded in real time because the worker runs on a real thread: a call that never returns
        // ends in a failed expectation, not in a hung test.
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        // A result delivered by runPending may start the next library call, as connect follows
        // open and the state follows connect. So the loop looks again after each delivery and
        // stops only when no call is left.
        do {
            while (device.isLibraryCallPending() && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(1ms);
            scheduler.runPending();
        } while (device.isLibraryCallPending() && std::chrono::steady_clock::now() < deadline);
    }
    // Moves virtual time on in steps, settling after each.
    void run(KVHaldenNDISDevice& device, platform::Duration total, platform::Duration step = 500ms) {
        // Work already handed to the worker is finished before the clock first moves, so its
        // follow-up timers count from the present virtual time.
        settle(device);
        // Small steps keep timers honest: a pause that starts when a result arrives is counted
        // from that step, not from the end of one big jump. For 1000 ms this makes two steps of
        // 500 ms. A total that is no multiple of the step runs over to the next one.
        for (platform::Duration done{0}; done < total; done += step) {
            scheduler.advance(step);
            settle(device);
        }
    }
    std::chrono::steady_clock::time_point now() const { return scheduler.clock().monotonicNow(); }

    static QVariantMap profile() {
        // A complete request that the device accepts; tests change one key to provoke one refusal.
        // The password is in its stored, encoded form, as the dial record expects to decode it.
        // With automaticDNS false both addresses go into the record.
        return {{"device", "modem"},
                {"longAPN", "internet.norvane"},
                {"login", "norvane"},
                {"password", QString::fromStdString(pn::ObfuscatedPassword::defaultEncode("s3cret"))},
                {"automaticDNS", false},
                {"primaryDNS", "10.0.0.1"},
                {"secondaryDNS", "10.0.0.2"},
                {"name", "Norvane"},
                // What the network manager adds to every modem's request.
                {"modemScript", "PNGPRS"},
                {"originalModemScript", PN_SOURCE_DIR "/operators/latam/modem-scripts/PNGPRS"}};
    }

    // Declared first because center and services are built on it; members are destroyed in reverse
    // order, so it also goes last.
    modemtest::PauseRecordingScheduler scheduler;
    platform::Defaults defaults = platform::Defaults::inMemory();
    platform::NotificationCenter center{scheduler};
    KVWWANDeviceServices services{scheduler, defaults, center, nullptr, {}, nullptr};
    RecordingDelegate delegate;
    QList<QVariantMap> toolRequests;
    QStringList typedPasswords;
    bool toolWorks = true;
};

// One missing entry point makes the whole library count as not loaded; the ones that did bind are
// not used. The connection is then refused before the configurator is asked. A path without a file
// ends the same way.
TEST_F(NDISDeviceTest, ALibraryWithoutAnEntryPointLeavesTheDeviceIncomplete) {
    auto device = makeDevice(FAKE_NDIS_WITHOUT_CLOSE);
    EXPECT_FALSE(device->isLibraryLoaded());
    EXPECT_EQ(device->dataPort(), nullptr) << "the data port is not added";
    EXPECT_EQ(device->connectToProfile(profile(), &delegate, false), -1);
    EXPECT_TRUE(toolRequests.isEmpty());

    auto missing = makeDevice("/nonexistent/libndis.so");
    EXPECT_FALSE(missing->isLibraryLoaded());
    EXPECT_EQ(missing->dataPort(), nullptr);
}

// Follows one attempt from start to hang-up. The value 1 means the attempt has started; the result
// comes later through the delegate, after the service is written, 1000 ms have passed and open,
// connect and one state read have run.
TEST_F(NDISDeviceTest, StateOneAtOnceConnectsWithoutAnyPause) {
    auto device = makeDevice(FAKE_NDIS_CONNECTED_AT_ONCE);
    ASSERT_TRUE(device->isLibraryLoaded());
    ASSERT_NE(device->dataPort(), nullptr);
    EXPECT_TRUE(device->isNDIS());
    setResults(FAKE_NDIS_CONNECTED_AT_ONCE, true, true);
    const auto start = now();
    ASSERT_EQ(device->connectToProfile(profile(), &delegate, false), 1);
    EXPECT_TRUE(device->expectedDisconnection());
    run(*device, 1000ms);
    EXPECT_EQ(delegate.outcomes, QStringList{"succeeded"});
    // The clock moves only by what run gives it, so the success reported within these 1000 ms
    // shows that no two-second poll pause was waited for.
    EXPECT_EQ(now() - start, 1000ms) << "only the pause after writing the service";
    EXPECT_EQ(calls(FAKE_NDIS_CONNECTED_AT_ONCE), "open connect state ");
    EXPECT_TRUE(device->expectedDisconnection()) << "success leaves it as it was";

    ASSERT_EQ(toolRequests.size(), 1);
    const QVariantMap& request = toolRequests.front();
    // The prepared request differs from the profile: "device" is gone, and the data port's
    // interface name and forcePrimary have been added.
    EXPECT_FALSE(request.contains("device"));
    EXPECT_EQ(request.value("bsdPort"), "lo");
    EXPECT_EQ(request.value("forcePrimary"), true);
    EXPECT_EQ(delegate.last, request) << "the delegate gets the prepared request";
    EXPECT_EQ(delegate.passwordQuestions, 0) << "a profile without askPassword is not asked";

    tagNDISDIALPARAMS params = lastParams(FAKE_NDIS_CONNECTED_AT_ONCE);
    EXPECT_STREQ(params.apn, "internet.norvane");
    EXPECT_STREQ(params.user, "norvane");
    EXPECT_STREQ(params.password, "s3cret") << "the stored password decoded";
    EXPECT_STREQ(params.primaryDNS, "10.0.0.1");
    EXPECT_STREQ(params.secondaryDNS, "10.0.0.2");
    EXPECT_EQ(params.mode, 2);

    // The record is compared without settling first, so on a connected device both the hang-up and
    // the close are done by the time disconnect returns.
    EXPECT_TRUE(device->disconnect());
    EXPECT_EQ(calls(FAKE_NDIS_CONNECTED_AT_ONCE), "open connect state disconnect close ");
    EXPECT_FALSE(device->disconnect()) << "not connected: nothing is called";
    EXPECT_EQ(calls(FAKE_NDIS_CONNECTED_AT_ONCE), "open connect state disconnect close ");

    // The next connection opens the library again.
    ASSERT_EQ(device->connectToProfile(profile(), &delegate, true), 1);
    run(*device, 1000ms);
    EXPECT_EQ(delegate.outcomes, (QStringList{"succeeded", "succeeded"}));
}

// The first state is read at 1000 ms, after the pause for the service, and the fifteenth at 1000 +
// 14 * 2000 = 29000 ms. One more pause of 2000 ms follows before the attempt is given up, hence
// failure at 31000 ms and silence at 30500 ms.
TEST_F(NDISDeviceTest, StateNeverOneFailsAfterFifteenPollsTwoSecondsApart) {
    for (bool iterate : {false, true}) {
        SCOPED_TRACE(iterate);
        auto device = makeDevice(FAKE_NDIS_NEVER_CONNECTED);
        setResults(FAKE_NDIS_NEVER_CONNECTED, true, true);
        // The delegate belongs to the fixture and serves both passes, while the device is new in
        // each.
        delegate.outcomes.clear();
        const auto start = now();
        ASSERT_EQ(device->connectToProfile(profile(), &delegate, iterate), 1);
        run(*device, 30500ms);
        EXPECT_TRUE(delegate.outcomes.isEmpty()) << "still waiting after the fifteenth state";
        run(*device, 500ms);
        EXPECT_EQ(delegate.outcomes, QStringList{iterate ? "next" : "failed"});
        EXPECT_EQ(now() - start, 31000ms);
        std::string expected = "open connect ";
        for (int i = 0; i < 15; ++i) expected += "state ";
        EXPECT_EQ(calls(FAKE_NDIS_NEVER_CONNECTED), expected + "disconnect close ")
            << "the failed dial is hung up and the library closed";
        EXPECT_FALSE(device->isConnecting());
        // "lo" is up, so the device counts a link: its watch and the data session's tick run on.
        EXPECT_EQ(scheduler.pendingCount(), 2u) << "nothing left but the link watch and the session's tick";
    }
}

// A disconnect reads no state of the library first (a modem slow to answer
// that read would hold the main thread): the device's own record says
// whether there is a call to hang up. While the attempt still polls, the
// attempt ends and its call is hung up on the connect worker.
TEST_F(NDISDeviceTest, ADisconnectHangsUpWithoutReadingTheStateFirst) {
    const struct {
        const char* what;
        const char* library;
        // Brings the device into the state in which disconnect is then called; the first case
        // leaves it as it was made.
        std::function<void(KVHaldenNDISDevice&)> before;
        std::string calls;  // the library's, all told
        QStringList outcomes;
    } cases[] = {
        {"the link left by an earlier run", FAKE_NDIS_CONNECTED_AT_ONCE, [](KVHaldenNDISDevice&) {},
         "open disconnect close ", {}},
        {"while the attempt polls", FAKE_NDIS_NEVER_CONNECTED,
         [&](KVHaldenNDISDevice& device) {
             ASSERT_EQ(device.connectToProfile(profile(), &delegate, false), 1);
             // The states are read at 1000 and 3000 ms, which gives the two "state" entries
             // expected and stops with the attempt still polling.
             run(device, 3000ms);
         },
         "open connect state state disconnect close ", {"failed"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // In the first case this device never connected, so the library is not open yet.
        // Disconnect has to open it before it can hang up, which is why the record starts with
        // "open" and has no "connect".
        auto device = makeDevice(c.library);  // "lo": the link is up as the modem arrives
        setResults(c.library, true, true);
        delegate.outcomes.clear();
        c.before(*device);
        EXPECT_TRUE(device->disconnect());
        // Checked before any time passes or any result is settled: the failure is reported from
        // within disconnect itself.
        EXPECT_EQ(delegate.outcomes, c.outcomes) << "an attempt ends at once";
        // Lets the worker finish the hang-up and then covers five more poll intervals, so a poll
        // that survived would show up in the record.
        run(*device, 10000ms);
        EXPECT_EQ(calls(c.library), c.calls);
        EXPECT_FALSE(device->isConnecting());
        EXPECT_FALSE(device->disconnect()) << "nothing left to hang up";
        EXPECT_EQ(calls(c.library), c.calls);
    }
}

// When open is refused there is nothing to close; when connect is refused the library is closed,
// but nothing is hung up because no call was made. Either way connectToProfile has already
// returned 1, so the refusal arrives through the delegate.
TEST_F(NDISDeviceTest, OpenOrConnectRefusedReportsFailure) {
    const struct {
        bool open;
        bool connect;
        std::string calls;
    } cases[] = {{false, true, "open "}, {true, false, "open connect close "}};  // what opened is closed
    for (const auto& c : cases) {
        auto device = makeDevice(FAKE_NDIS_CONNECTED_AT_ONCE);
        setResults(FAKE_NDIS_CONNECTED_AT_ONCE, c.open, c.connect);
        delegate.outcomes.clear();
        ASSERT_EQ(device->connectToProfile(profile(), &delegate, false), 1);
        run(*device, 1000ms);
        EXPECT_EQ(delegate.outcomes, QStringList{"failed"}) << c.calls;
        EXPECT_EQ(calls(FAKE_NDIS_CONNECTED_AT_ONCE), c.calls);
    }
}

// These refusals are known before any library call, so connectToProfile returns -1 itself instead
// of starting an attempt.
TEST_F(NDISDeviceTest, FailsAtOnceWithoutRegistrationPasswordServiceOrFittingTexts) {
    auto unregistered = makeDevice(FAKE_NDIS_CONNECTED_AT_ONCE, false);
    EXPECT_EQ(unregistered->connectToProfile(profile(), &delegate, false), -1);
    // The mark is set even though the request was refused.
    EXPECT_TRUE(unregistered->expectedDisconnection());

    auto device = makeDevice(FAKE_NDIS_CONNECTED_AT_ONCE);
    QVariantMap asking = profile();
    asking.insert("askPassword", true);
    EXPECT_EQ(device->connectToProfile(asking, &delegate, false), -1) << "no password given";
    EXPECT_EQ(delegate.passwordQuestions, 1);

    QVariantMap tooLong = profile();
    // A field holds 127 characters and the closing zero, so 128 letters are one too many. The text
    // is refused, not cut short.
    tooLong.insert("longAPN", QString(128, QLatin1Char('a')));
    EXPECT_EQ(device->connectToProfile(tooLong, &delegate, false), -1);
    QVariantMap notAscii = profile();
    notAscii.insert("login", QStringLiteral("jos\u00e9"));
    EXPECT_EQ(device->connectToProfile(notAscii, &delegate, false), -1);
    EXPECT_TRUE(toolRequests.isEmpty()) << "nothing is configured for a refused request";

    toolWorks = false;
    EXPECT_EQ(device->connectToProfile(profile(), &delegate, false), -1);
    // The count of one comes from this last request alone: the earlier refusals happened before
    // the configurator was reached.
    EXPECT_EQ(toolRequests.size(), 1);
    EXPECT_FALSE(device->isConnecting());
}

// The profile still carries its stored password, so this also shows that the typed one takes its
// place. It is copied as it is, while a stored one has to be decoded first; the configurator
// receives it too.
TEST_F(NDISDeviceTest, ATypedPasswordReachesTheRecordInClear) {
    auto device = makeDevice(FAKE_NDIS_CONNECTED_AT_ONCE);
    setResults(FAKE_NDIS_CONNECTED_AT_ONCE, true, true);
    delegate.typedPassword = QStringLiteral("typed!");
    QVariantMap asking = profile();
    asking.insert("askPassword", true);
    ASSERT_EQ(device->connectToProfile(asking, &delegate, false), 1);
    run(*device, 1000ms);
    EXPECT_STREQ(lastParams(FAKE_NDIS_CONNECTED_AT_ONCE).password, "typed!");
    EXPECT_EQ(typedPasswords, QStringList{"typed!"});
}

TEST_F(NDISDeviceTest, TheDialRecord) {
    QVariantMap request = profile();
    request.insert("automaticDNS", true);
    // The static conversion is tested without a device; nullopt means that no password was typed,
    // so the stored one is decoded.
    auto automatic = KVHaldenNDISDevice::ndisParamsFromProfile(request, std::nullopt);
    ASSERT_TRUE(automatic);
    EXPECT_STREQ(automatic->primaryDNS, "") << "automatic DNS leaves both fields empty";
    EXPECT_STREQ(automatic->secondaryDNS, "");
    EXPECT_EQ(automatic->mode, 2);
    const auto* bytes = reinterpret_cast<const unsigned char*>(&*automatic);
    // Read as raw bytes, so the layout of the record is checked and not just its named fields.
    // These offsets stay zero although APN, login and password are filled in.
    for (size_t offset : {256u, 384u, 640u}) EXPECT_EQ(bytes[offset], 0) << offset;

    auto bare = KVHaldenNDISDevice::ndisParamsFromProfile(QVariantMap{}, std::nullopt);
    ASSERT_TRUE(bare) << "absent values leave their fields empty";
    EXPECT_STREQ(bare->apn, "");
    EXPECT_STREQ(bare->password, "");

    QVariantMap undecodable = profile();
    // A password that cannot be decoded yields no record at all, so no dial is tried with a wrong
    // one.
    undecodable.insert("password", "not the stored form");
    EXPECT_FALSE(KVHaldenNDISDevice::ndisParamsFromProfile(undecodable, std::nullopt));

    QVariantMap longest = profile();
    // The longest text that fits: 127 letters plus the closing zero fill 128 bytes. The refusal
    // test covers one letter more.
    longest.insert("longAPN", QString(127, QLatin1Char('a')));
    EXPECT_TRUE(KVHaldenNDISDevice::ndisParamsFromProfile(longest, std::nullopt));
}

TEST_F(NDISDeviceTest, TechnologyModesFiveAndSixOnlyForTheirProduct) {
    KVHaldenNDISDevice::setLibraryPath(QString::fromUtf8(FAKE_NDIS_CONNECTED_AT_ONCE));
    for (std::int64_t product : {std::int64_t{5386}, std::int64_t{5382}}) {
        // Built directly, without the factory or any port, as the answer depends on the product id
        // alone. Modes 0 to 4 hold for both products and 7 for neither; only 5 and 6 tell them
        // apart.
        KVHaldenNDISDevice device(networkObject(product), ndistest::tableEntry(), services);
        for (int mode = 0; mode <= 4; ++mode) EXPECT_TRUE(device.supportsNetworkTechnologySelectionMode(mode));
        EXPECT_EQ(device.supportsNetworkTechnologySelectionMode(5), product == 5386);
        EXPECT_EQ(device.supportsNetworkTechnologySelectionMode(6), product == 5386);
        EXPECT_FALSE(device.supportsNetworkTechnologySelectionMode(7));
    }
}

TEST_F(NDISDeviceTest, AModemUnpluggedMidConnectFailsAtOnceAndLeavesNothingRunning) {
    auto device = makeDevice(FAKE_NDIS_NEVER_CONNECTED);
    setResults(FAKE_NDIS_NEVER_CONNECTED, true, true);
    ASSERT_EQ(device->connectToProfile(profile(), &delegate, false), 1);
    run(*device, 3000ms);
    EXPECT_TRUE(delegate.outcomes.isEmpty());
    // The failure is expected straight after this call, with no virtual time moved in between.
    static_cast<KVWWANDevice&>(*device).removePort(networkObject());
    EXPECT_EQ(delegate.outcomes, QStringList{"failed"});
    EXPECT_FALSE(device->isConnecting());
    const std::string before = calls(FAKE_NDIS_NEVER_CONNECTED);
    // Longer than the 31000 ms a whole attempt can take, so a poll or timeout left behind would
    // have come due by now.
    run(*device, 40000ms);
    EXPECT_EQ(calls(FAKE_NDIS_NEVER_CONNECTED), before) << "no more polls";
    EXPECT_EQ(delegate.outcomes.size(), 1);
    // Zero here, where a failed attempt with the modem still plugged in leaves two: with the data
    // port gone the link watch and the session's tick stop as well.
    EXPECT_EQ(scheduler.pendingCount(), 0u);
}

}  // namespace

// Run from the build tree the resources are the source tree's: the library
// is found all the same, and it is the NDIS library (its entry points bind).
TEST(NDISLibraryLocation, RunFromTheBuildTreeTheBuildsLibraryIsFound) {
    const char* resources = std::getenv("PULTARO_RESOURCES");
    // Copied because the pointer from getenv need not stay valid once the variable is unset.
    const std::string saved = resources ? resources : "";
    ::unsetenv("PULTARO_RESOURCES");
    // Drops the path that earlier tests may have set, so that libraryPath has to search for the
    // library itself.
    KVHaldenNDISDevice::setLibraryPath(QString());
    const QString path = KVHaldenNDISDevice::libraryPath();
    // Restored before the first assertion, since a failed ASSERT leaves the test at once and would
    // skip it.
    if (!saved.empty()) ::setenv("PULTARO_RESOURCES", saved.c_str(), 1);
    ASSERT_TRUE(QFileInfo::exists(path)) << path.toStdString();
    // Lazy binding resolves functions only when they are called, so one that cannot be resolved
    // here does not stop the load.
    void* library = ::dlopen(path.toLocal8Bit().constData(), RTLD_LAZY | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << ::dlerror();
    EXPECT_NE(::dlsym(library, "NdisConnect"), nullptr);
    ::dlclose(library);
}
