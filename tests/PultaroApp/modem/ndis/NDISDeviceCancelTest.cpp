// The user cancels an NDIS modem's connection through the network manager:
// before the library is called, while its state is polled, and once
// connected. Whatever the moment, the manager's view ends the same way: no
// attempt left, nothing connecting, and no link up. The fake library brings
// a TUN interface up when it dials and down when it hangs up, in a network
// namespace of the test's own; skipped where that can't be had.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/if_tun.h>

#include <dlfcn.h>

#include "PultaroApp/connection/manager/KVNetworkManagerNotifications.h"
#include "PultaroApp/connection/session/KVDataSessionNotifications.h"
#include "PultaroApp/foundation/codecs/ObfuscatedPassword.h"
#include "PultaroApp/modem/device/KVWWANDeviceClasses.h"
#include "PultaroApp/modem/ndis/KVHaldenNDISDevice.h"
#include "platform/hardware/SnapshotHwObject.h"
#include "tests/PultaroApp/modem/ndis/NdisTestSupport.h"
#include "tests/PultaroApp/connection/manager/NetworkManagerTestSupport.h"
#include "tests/support/NetworkNamespace.h"

namespace {

using namespace std::chrono_literals;

constexpr const char* kInterface = "ndis0";
const std::string kCanceled = KVConnectionCanceledByUserNotification.toStdString();
// What the manager posts when the modem's link goes down.
const std::vector<std::string> kLinkWentDown = {PNNetworkControllerDisconnectedNotification.toStdString(),
                                                PNUpdateAvailableNetworksNotification.toStdString()};

// A TUN interface held open (so it has its carrier once up); -1 when it can't be made.
int openTun(const char* name) {
    const int fd = ::open("/dev/net/tun", O_RDWR | O_CLOEXEC);
    if (fd < 0) return -1;
    ifreq ifr{};
    ifr.ifr_flags = IFF_TUN | IFF_NO_PI;
    std::strncpy(ifr.ifr_name, name, IFNAMSIZ - 1);
    if (::ioctl(fd, TUNSETIFF, &ifr) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

template <class Function>
Function fakeEntry(const char* library, const char* name) {
    void* handle = ::dlopen(library, RTLD_NOW | RTLD_LOCAL);
    return handle ? reinterpret_cast<Function>(::dlsym(handle, name)) : nullptr;
}

platform::HwObjectPtr networkObject() {
    auto usb = std::make_shared<platform::SnapshotHwObject>(
        platform::kUsbDeviceClass, "fake:1",
        platform::HwProperties{{platform::kVendorIDKey, std::int64_t{4817}}, {platform::kProductIDKey, std::int64_t{5382}}},
        nullptr);
    return std::make_shared<platform::SnapshotHwObject>(
        platform::kEthernetInterfaceClass, std::string("fake:1/net/") + kInterface,
        platform::HwProperties{{platform::kBSDNameKey, std::string(kInterface)}}, usb);
}

class NDISDeviceCancel : public nmtest::NetworkManagerTest {
  protected:
    void SetUp() override {
        if (std::string why = pn::testing::enterPrivateNetworkNamespace(); !why.empty()) GTEST_SKIP() << why;
        tun_ = openTun(kInterface);
        if (tun_ < 0) GTEST_SKIP() << "no TUN interface";
        nmtest::NetworkManagerTest::SetUp();
    }
    void TearDown() override {
        device_.reset();
        nmtest::NetworkManagerTest::TearDown();
        if (tun_ >= 0) ::close(tun_);
    }

    // The NDIS device of the fake library, registered at home, in the manager's WWAN slot.
    KVHaldenNDISDevice& plugDevice(const char* library) {
        library_ = library;
        fakeEntry<void (*)(const char*)>(library, "FakeNdisSetInterface")(kInterface);
        KVHaldenNDISDevice::setLibraryPath(QString::fromUtf8(library));
        auto object = networkObject();
        device_ = std::dynamic_pointer_cast<KVHaldenNDISDevice>(makeWWANDevice(
            QStringLiteral("KVHaldenNDISDevice"), object, ndistest::tableEntry(),
            KVWWANDeviceServices{scheduler_, defaults_, center_, nullptr, {}, nullptr}));
        EXPECT_TRUE(device_);
        static_cast<KVWWANDevice&>(*device_).addPort(object);
        EXPECT_TRUE(device_->isLibraryLoaded());
        fakeEntry<void (*)(bool, bool)>(library, "FakeNdisSetResults")(true, true);  // its record starts here
        device_->setServiceConfigurator([](const QVariantMap&, const std::optional<QString>&) { return true; });
        device_->updateForNetworkRegistration(QStringLiteral("+CREG: 0,1"), QStringLiteral("+CGREG: 0,1"));
        profiles_.add(QStringLiteral("A"));
        manager();
        deviceManager_->addDevice(device_);
        return *device_;
    }
    QVariantMap request() const {
        return {{"name", "A"},
                {"technology", KVWWANTechnology},
                {"device", KVNetworkManager::deviceValue(device_.get())},
                {"longAPN", "internet.norvane"},
                {"login", "norvane"},
                {"password", QString::fromStdString(pn::ObfuscatedPassword::defaultEncode("s3cret"))},
                {"automaticDNS", true},
                {"modemScript", "PNGPRS"},
                {"originalModemScript", PN_SOURCE_DIR "/operators/latam/modem-scripts/PNGPRS"}};
    }
    std::string libraryCalls() const { return fakeEntry<const char* (*)()>(library_, "FakeNdisCalls")(); }

    // Lets the library calls on the connect worker finish and their results
    // reach the main thread (real time, bounded), without moving virtual time.
    void settle() {
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        do {
            while (device_->isLibraryCallPending() && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(1ms);
            scheduler_.runPending();
        } while (device_->isLibraryCallPending() && std::chrono::steady_clock::now() < deadline);
    }
    void run(platform::Duration total) {
        settle();
        for (platform::Duration done{0}; done < total; done += 500ms) {
            scheduler_.advance(500ms);
            settle();
        }
    }

    std::shared_ptr<KVHaldenNDISDevice> device_;
    const char* library_ = nullptr;
    int tun_ = -1;
};

struct CancelCase {
    const char* moment;
    const char* library;
    platform::Duration before;  // virtual time from the connect to the cancel
    bool linkBeforeCancel;
    std::vector<std::string> notes;  // the manager's, from the cancel on
    std::string calls;               // the library's, all told
};

void PrintTo(const CancelCase& c, std::ostream* os) { *os << c.moment; }

class CancelMoments : public NDISDeviceCancel, public testing::WithParamInterface<CancelCase> {};

TEST_P(CancelMoments, LeaveNoAttemptAndNoLink) {
    const CancelCase& c = GetParam();
    KVHaldenNDISDevice& device = plugDevice(c.library);
    ASSERT_EQ(manager().connectToProfile(request()), 1);
    run(c.before);
    EXPECT_EQ(device.hasActiveLink(), c.linkBeforeCancel);
    const std::size_t notesBefore = notes().size();

    manager().notifyCancelStartConnection();
    settle();
    EXPECT_FALSE(device.isConnecting()) << "the attempt ends at once";
    EXPECT_FALSE(manager().connecting());
    run(40s);  // longer than every step of an attempt

    const std::vector<std::string> all = notes();
    EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(notesBefore), all.end()), c.notes);
    EXPECT_FALSE(manager().connecting());
    const bool cancelledAttempt = c.notes.front() == kCanceled;
    EXPECT_EQ(manager().actualProfile(), cancelledAttempt ? "" : "A") << "a cancelled attempt names no profile";
    EXPECT_EQ(logged("WWAN connection established"), !cancelledAttempt) << "no success of a cancelled attempt is taken";
    EXPECT_FALSE(device.hasActiveLink());
    EXPECT_EQ(libraryCalls(), c.calls);
}

INSTANTIATE_TEST_SUITE_P(
    Moments, CancelMoments,
    testing::Values(CancelCase{"BeforeTheLibraryCall", FAKE_NDIS_CONNECTED_AT_ONCE, 0ms, false, {kCanceled}, ""},
                    CancelCase{"MidPoll", FAKE_NDIS_NEVER_CONNECTED, 5000ms, true, {kCanceled, kLinkWentDown[0], kLinkWentDown[1]},
                               "open connect state state state disconnect close "},
                    CancelCase{"AfterConnected", FAKE_NDIS_CONNECTED_AT_ONCE, 2000ms, true, kLinkWentDown,
                               "open connect state disconnect close "}),
    [](const testing::TestParamInfo<CancelCase>& param) { return std::string(param.param.moment); });

}  // namespace
