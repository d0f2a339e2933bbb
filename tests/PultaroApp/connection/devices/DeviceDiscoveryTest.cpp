// Device discovery end to end over the in-memory registry: the manager's
// thread, the modem factory with a device table of its own, and the list,
// hooks and notifications on the (test's) main thread.

#include <gtest/gtest.h>

#include <QMetaObject>
#include <chrono>
#include <functional>
#include <thread>

#include "PultaroApp/connection/manager/KVDeviceManager.h"
#include "PultaroApp/modem/port/KVModemPort.h"
#include "PultaroApp/modem/device/KVWWANDeviceFactory.h"
#include "platform/defaults/Defaults.h"
#include "platform/hardware/FakeHardwareRegistry.h"
#include "platform/notifications/NotificationCenter.h"
#include "platform/scheduler/FakeScheduler.h"
#include "support/TempFolder.h"

using platform::HwProperties;

namespace {

// Vendor 4617: one known product (31236). Vendor 4817: any product. Vendor
// 6610: only product 49. Vendor "0": anything else (never reached by a
// listed vendor). Product 31237 names a class this build lacks.
const char* kTable = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>4617</key><dict>
    <key>31236</key><dict>
      <key>class</key><string>KVWWANDevice</string><key>name</key><string>Known modem</string>
      <key>autoselect</key><true/>
      <key>ports</key><array>
        <dict><key>role</key><string>data</string><key>matchs</key><dict>
          <key>IOClass</key><string>IOSerialBSDClient</string><key>bInterfaceNumber</key><string>0</string></dict></dict>
        <dict><key>role</key><string>control</string><key>matchs</key><dict>
          <key>IOClass</key><string>IOSerialBSDClient</string><key>bInterfaceNumber</key><string>1</string></dict></dict>
        <dict><key>role</key><string>legacy-data</string><key>matchs</key><dict>
          <key>IOClass</key><string>IOSerialBSDClient</string><key>bInterfaceNumber</key><string>2</string></dict></dict>
      </array>
      <key>setupAT</key><array><string>AT+CMEE=2</string></array>
    </dict>
    <key>31237</key><dict>
      <key>class</key><string>KVNoSuchWWANDevice</string><key>name</key><string>Classless modem</string>
      <key>ports</key><array>
        <dict><key>role</key><string>data-control</string><key>matchs</key><dict>
          <key>IOClass</key><string>IOSerialBSDClient</string></dict></dict>
      </array>
    </dict>
  </dict>
  <key>4817</key><dict>
    <key>0</key><dict>
      <key>name</key><string>Any product</string>
      <key>ports</key><array>
        <dict><key>role</key><string>data</string><key>matchs</key><dict>
          <key>bInterfaceNumber</key><string>0</string></dict></dict>
        <dict><key>role</key><string>control</string><key>matchs</key><dict>
          <key>bInterfaceNumber</key><string>2</string></dict></dict>
      </array>
    </dict>
  </dict>
  <key>6610</key><dict>
    <key>49</key><dict><key>name</key><string>Listed product</string><key>ports</key><array/></dict>
  </dict>
  <key>0</key><dict>
    <key>0</key><dict><key>name</key><string>Any vendor</string>
      <key>ports</key><array>
        <dict><key>role</key><string>data-control</string><key>matchs</key><dict>
          <key>IOClass</key><string>IOSerialBSDClient</string></dict></dict>
      </array></dict>
  </dict>
</dict></plist>)";

// The delegate hooks and the notification observer both write to one log through note(), which
// makes their relative order visible: "hook" marks the direct call and "note" the posted
// notification.
class Recorder : public KVDeviceManagerDelegate {
  public:
    explicit Recorder(const KVDeviceManager& manager) : manager_(manager) {}
    void deviceManagerWillAddDevice(const platform::Notification& n) override { note("hook", n); }
    void deviceManagerDidAddDevice(const platform::Notification& n) override { note("hook", n); }
    void deviceManagerWillRemoveDevice(const platform::Notification& n) override { note("hook", n); }
    void deviceManagerDidRemoveDevice(const platform::Notification& n) override { note("hook", n); }

    // "<who> <notification> <device name> <list size>"
    void note(const char* who, const platform::Notification& n) {
        // The device travels as a QObject pointer in the user info. If it is missing or of another
        // type the cast gives null, and the entry shows "?" instead of crashing.
        auto* device = qobject_cast<KVNetworkDevice*>(n.userInfo.value(KVDeviceManager::KVDeviceKey).value<QObject*>());
        QString name = n.name;
        // The removed suffix has to match the spelling used in the notification names,
        // "Nofication" included. What remains is the short event, such as WillAdd.
        name.remove(QStringLiteral("KVDeviceManager")).remove(QStringLiteral("DeviceNofication"));
        // The list size is read at the moment of the call, which shows on which side of the change
        // the event came: adding a first device logs 0 for WillAdd and 1 for DidAdd.
        log.push_back(QStringLiteral("%1 %2 %3 %4")
                          .arg(who, name, device ? device->name() : QStringLiteral("?"))
                          .arg(manager_.devices().size())
                          .toStdString());
    }
    std::vector<std::string> log;

  private:
    const KVDeviceManager& manager_;
};

class DeviceDiscoveryTest : public testing::Test {
  protected:
    // The table is written before the manager is built, since the manager is given its path at
    // construction.
    void SetUp() override {
        TempFolder::write(folder_.file("WWANDevices.plist"), kTable);
        makeManager(folder_.file("WWANDevices.plist"));
    }
    // The manager goes first because it holds a plain pointer to the recorder. Left to the member
    // order, the recorder, declared later, would be destroyed while the manager still lived.
    void TearDown() override { manager_.reset(); }

    // Separate from SetUp so that a test can build a manager on another table.
    void makeManager(const std::string& tablePath) {
        manager_ = std::make_unique<KVDeviceManager>(registry_, scheduler_, center_,
                                                     KVWWANDeviceServices{scheduler_, defaults_, center_},
                                                     QString::fromStdString(tablePath));
        recorder_ = std::make_unique<Recorder>(*manager_);
        manager_->setDelegate(recorder_.get());
        // The lambda captures the fixture and not the recorder, so it writes to whichever recorder
        // is current when the notification comes.
        center_.addObserver(nullptr, {}, {}, [this](const platform::Notification& n) { recorder_->note("note", n); });
        QObject::connect(manager_.get(), &KVDeviceManager::hardwareMonitoringStarted, [this] { started_ = true; });
    }

    // Runs the main thread's tasks until the condition holds (a few seconds at most).
    bool waitUntil(const std::function<bool()>& condition) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            // Pending tasks run before the condition is tested, so the condition sees their
            // effects and is evaluated on the test's thread. Work from the manager's thread
            // reaches the list only through these tasks; without this call a wait would just time
            // out.
            scheduler_.runPending();
            if (condition()) return true;
            // Gives the manager's thread a chance to run and queue its next task.
            std::this_thread::yield();
        }
        return false;
    }
    // Returns once monitoring has been reported as started. The flag is not cleared by stopping,
    // so a test that restarts must set started_ to false first, or the wait would succeed at once
    // on the old value. A failed assertion here leaves only this helper, not the calling test.
    void start() {
        manager_->startHardwareMonitoring();
        ASSERT_TRUE(waitUntil([this] { return started_; }));
    }
    // Names come in list order, and two modems of the same kind give the same name twice, so tests
    // that must tell them apart compare root paths.
    std::vector<std::string> names() const {
        std::vector<std::string> all;
        for (const auto& device : manager_->devices()) all.push_back(device->name().toStdString());
        return all;
    }
    bool listed(const std::string& name) const {
        auto all = names();
        return std::find(all.begin(), all.end(), name) != all.end();
    }

    // A USB device and its ports ("<root>/<interface>/<port>").
    void usb(const std::string& root, std::int64_t vendor, std::int64_t product) {
        // This adds the bare device. It has no interfaces yet, so no port of the table can match
        // until port() is called.
        registry_->add(root, platform::kUsbDeviceClass, {},
                       {{platform::kVendorIDKey, vendor}, {platform::kProductIDKey, product}});
    }
    void port(const std::string& root, int interface, const std::string& cls = platform::kSerialClientClass) {
        const std::string interfacePath = root + "/" + std::to_string(interface);
        // The interface object is added once and survives unport(), so a port that comes back is
        // hung under the existing interface.
        if (!registry_->objectAtPath(interfacePath))
            registry_->add(interfacePath, platform::kUsbInterfaceClass, root,
                           {{platform::kInterfaceNumberKey, std::int64_t{interface}}});
        // The name joins the last part of the root and the interface number: root "/usb/1-1" with
        // interface 0 gives "1-1-0", and so the callout device "/dev/1-1-0".
        const std::string name = root.substr(root.rfind('/') + 1) + "-" + std::to_string(interface);
        // Serial ports are described by a callout device and a tty name, other classes by a BSD
        // interface name, so the keys must follow the class.
        HwProperties properties = cls == platform::kSerialClientClass
                                      ? HwProperties{{platform::kCalloutDeviceKey, "/dev/" + name},
                                                     {platform::kTTYDeviceKey, name}}
                                      : HwProperties{{platform::kBSDNameKey, name}};
        registry_->add(interfacePath + "/port", cls, interfacePath, std::move(properties));
    }
    // Takes away the port object alone. The USB device and its interface stay registered, so what
    // the manager hears about is the loss of a port.
    void unport(const std::string& root, int interface) {
        registry_->remove(root + "/" + std::to_string(interface) + "/port");
    }
    // Interfaces 0 and 1 are the data and control ports, which is enough for the modem to be
    // listed. The legacy data port on interface 2 is left for tests that want it to arrive later.
    void plugKnown(const std::string& root = "/usb/1-1") {
        usb(root, 4617, 31236);
        port(root, 0);
        port(root, 1);
    }
    KVWWANDeviceFactory& modemFactory() { return *manager_->wwanFactory(); }

    TempFolder folder_;
    std::shared_ptr<platform::FakeHardwareRegistry> registry_ = std::make_shared<platform::FakeHardwareRegistry>();
    // Declared ahead of the center and the manager, which both take references to it, so it is
    // built before them and destroyed after them.
    platform::FakeScheduler scheduler_;
    platform::NotificationCenter center_{scheduler_};
    platform::Defaults defaults_ = platform::Defaults::inMemory();
    std::unique_ptr<KVDeviceManager> manager_;
    std::unique_ptr<Recorder> recorder_;
    // Set by the manager's signal and cleared by hand before a restart.
    bool started_ = false;
};

// One arrival makes four entries: for each of will and did the hook comes before the notification,
// and the size goes from 0 to 1 between the two pairs.
const std::vector<std::string> kAddedOnce{"hook WillAdd Known modem 0", "note WillAdd Known modem 0",
                                          "hook DidAdd Known modem 1", "note DidAdd Known modem 1"};
const std::vector<std::string> kRemovedOnce{"hook WillRemove Known modem 1", "note WillRemove Known modem 1",
                                            "hook DidRemove Known modem 0", "note DidRemove Known modem 0"};

}  // namespace

TEST_F(DeviceDiscoveryTest, AModemPresentAtStartIsAddedOnceRegistrationIsDone) {
    // Plugged before the start, so the modem is found while the existing hardware is listed and
    // not through a later arrival.
    plugKnown();
    start();
    // There is no further wait here: when the started signal has arrived, the modems present at
    // the start must already be in the list.
    EXPECT_EQ(names(), std::vector<std::string>{"Known modem"});
    EXPECT_EQ(recorder_->log, kAddedOnce) << "hook before notification, will and did around the change";
    auto* modem = dynamic_cast<KVWWANDevice*>(manager_->devices()[0].get());
    ASSERT_NE(modem, nullptr);
    EXPECT_EQ(modem->rootPath(), "/usb/1-1");
    EXPECT_EQ(modem->vendorID(), 4617);
    EXPECT_TRUE(modem->isAutoSelectable());
    EXPECT_EQ(modem->deviceFile(), "/dev/1-1-0");
    EXPECT_EQ(modem->dataPort()->role(), "data");
    EXPECT_EQ(modem->controlPort()->name(), "control (/dev/1-1-1)");
    // A QObject belongs to the thread that made it until it is moved, and the modem must belong to
    // the main thread by the time it is listed.
    EXPECT_EQ(modem->thread(), QThread::currentThread()) << "handed to the main thread";
}

TEST_F(DeviceDiscoveryTest, ArrivalRemovalAndALatePortReachTheListInOrder) {
    // Started on an empty registry, so all that follows arrives as live events.
    start();
    plugKnown();
    ASSERT_TRUE(waitUntil([this] { return listed("Known modem"); }));
    EXPECT_EQ(recorder_->log, kAddedOnce);

    // A legacy data port that appears later joins the modem.
    port("/usb/1-1", 2);
    // The list owns the modem. This pointer is good only while the modem is listed and must not be
    // used after the ports are pulled below.
    auto* modem = dynamic_cast<KVWWANDevice*>(manager_->devices()[0].get());
    ASSERT_TRUE(waitUntil([&] { return modem->ports().size() == 3; }));
    EXPECT_EQ(modem->ports()[2]->role(), "legacy-data");
    EXPECT_EQ(manager_->devices().size(), 1u);

    recorder_->log.clear();
    unport("/usb/1-1", 0);
    unport("/usb/1-1", 1);
    unport("/usb/1-1", 2);
    // The list must be seen empty before the marker is plugged in: both modems have the same name,
    // so the next wait could otherwise be satisfied by the old one.
    ASSERT_TRUE(waitUntil([this] { return manager_->devices().empty(); }));
    plugKnown("/usb/1-9");  // a marker: everything before it has been handled
    ASSERT_TRUE(waitUntil([this] { return listed("Known modem"); }));
    // Cuts off the marker's own arrival entries. If the removal had logged fewer than four, the
    // marker's entries or empty strings would fill the gap and the comparison would fail.
    recorder_->log.resize(4);
    EXPECT_EQ(recorder_->log, kRemovedOnce) << "one removal, however many ports go";
}

TEST_F(DeviceDiscoveryTest, TheTableDecidesWhichModemsAreKnown) {
    // One USB device to plug in and what should become of it.
    struct Case {
        const char* what;
        std::int64_t vendor, product;
        std::vector<int> interfaces;   // in order of arrival
        const char* expected;          // the device name, or nullptr for none
        const char* expectedClass;
    };
    // The rows follow the lookup. 4617/31236 needs both data and control, in either order, so
    // control alone is never listed. A class name that can't be found falls back to KVWWANDevice.
    // 6610 lists only product 49, so product 50 gets nothing, not even the any-vendor entry. 4817
    // has product "0", which takes 5382, and the unlisted vendor 1234 ends at vendor "0".
    const Case cases[] = {
        {"control before data", 4617, 31236, {1, 0}, "Known modem", "KVWWANDevice"},
        {"only the control port", 4617, 31236, {1}, nullptr, nullptr},
        {"a class this build lacks", 4617, 31237, {5}, "Classless modem", "KVWWANDevice"},
        {"vendor listed without the product", 6610, 50, {0, 1}, nullptr, nullptr},
        {"product \"0\" of a vendor", 4817, 5382, {0, 2}, "Any product", "KVWWANDevice"},
        {"vendor \"0\"", 1234, 5678, {3}, "Any vendor", "KVWWANDevice"},
    };
    start();
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        manager_->setDelegate(nullptr);
        // Modems from earlier rows stay plugged in, so each row needs a root of its own. The
        // counter moves on here, so row 0 uses case0 and marker1.
        const std::string root = "/usb/case" + std::to_string(n++);
        usb(root, c.vendor, c.product);
        for (int interface : c.interfaces) port(root, interface);
        const std::string marker = "/usb/marker" + std::to_string(n);
        plugKnown(marker);
        // That a modem is not listed can't be waited for. The marker is plugged in after the row's
        // device, so once it is listed the row's events have been handled and a missing modem is a
        // real result.
        ASSERT_TRUE(waitUntil([&] {
            // The search goes by root path because each marker carries the same name, and so does
            // the modem of the first row.
            return std::any_of(manager_->devices().begin(), manager_->devices().end(), [&](auto& d) {
                       return dynamic_cast<KVWWANDevice&>(*d).rootPath() == QString::fromStdString(marker);
                   });
        }));
        // Stays null if no listed device has the row's root, which is the expected outcome for
        // rows without a name.
        const KVNetworkDevice* found = nullptr;
        for (const auto& d : manager_->devices())
            if (dynamic_cast<KVWWANDevice&>(*d).rootPath() == QString::fromStdString(root)) found = d.get();
        if (c.expected == nullptr) {
            EXPECT_EQ(found, nullptr);
        } else {
            ASSERT_NE(found, nullptr);
            EXPECT_EQ(found->name(), c.expected);
            // The meta object gives the class of the object actually made, whatever the pointer's
            // static type.
            EXPECT_STREQ(found->metaObject()->className(), c.expectedClass);
        }
    }
}

TEST_F(DeviceDiscoveryTest, AnInterfaceTheModemDoesNotUseIsDeclinedAndItsRemovalLeavesTheModem) {
    start();
    plugKnown();
    // The table asks for serial ports on interfaces 0 to 2, so a network interface on interface 4
    // fits none of the modem's roles.
    port("/usb/1-1", 4, platform::kEthernetInterfaceClass);
    ASSERT_TRUE(waitUntil([this] { return listed("Known modem"); }));
    unport("/usb/1-1", 4);
    plugKnown("/usb/1-9");
    // The second modem is plugged in after the removal, so a size of two means the removal was
    // handled and the first modem survived it.
    ASSERT_TRUE(waitUntil([this] { return manager_->devices().size() == 2; }));
    EXPECT_EQ(dynamic_cast<KVWWANDevice&>(*manager_->devices()[0]).rootPath(), "/usb/1-1");
}

TEST_F(DeviceDiscoveryTest, AFlappingHubLeavesNoPendingDeviceAndNoDuplicate) {
    start();
    plugKnown();
    port("/usb/1-1", 2);
    // Hundreds of events: ports vanish and come back in every order, and
    // sometimes only one of them flaps while the others stay.
    for (int round = 0; round < 150; ++round) {
        // a moves through the three ports, and b is a second port used in every fourth round. In
        // round 0 ports 0 and 1 both go, which takes both required ports; in round 1 only port 1
        // flaps; in round 4 ports 1 and 0 go and come back in that order.
        const int a = round % 3, b = (round + 1 + round / 3) % 3;
        unport("/usb/1-1", a);
        if (round % 4 == 0) unport("/usb/1-1", b);
        port("/usb/1-1", a);
        if (round % 4 == 0) port("/usb/1-1", b);
    }
    plugKnown("/usb/1-9");
    ASSERT_TRUE(waitUntil([this] { return manager_->devices().size() == 2; }));
    // The factory works on the manager's thread, so monitoring is stopped before the test reads
    // the factory's own lists.
    manager_->stopHardwareMonitoring();
    // Runs what was queued for the main thread before the stop, so that the list is final.
    scheduler_.runPending();
    EXPECT_EQ(names(), (std::vector<std::string>{"Known modem", "Known modem"}));
    EXPECT_TRUE(modemFactory().pendingDevices().empty());
    // One object for each root: the flapping modem, however often it was rebuilt, must not leave
    // old copies behind in the factory.
    EXPECT_EQ(modemFactory().createdDevices().size(), 2u);
    auto* modem = dynamic_cast<KVWWANDevice*>(manager_->devices()[0].get());
    EXPECT_EQ(modem->rootPath(), "/usb/1-1");
    EXPECT_TRUE(modem->hasAllRequiredPorts());
}

TEST_F(DeviceDiscoveryTest, UnpluggingAModemBeforeItIsCompleteTellsNobody) {
    start();
    usb("/usb/1-1", 4617, 31236);
    // The control port alone starts a modem that still waits for its data port, so it is pending
    // when the port goes again.
    port("/usb/1-1", 1);
    unport("/usb/1-1", 1);
    plugKnown("/usb/1-9");
    ASSERT_TRUE(waitUntil([this] { return listed("Known modem"); }));
    // Compares the whole log, so a single extra hook or notification from the unfinished modem
    // would fail it.
    EXPECT_EQ(recorder_->log, kAddedOnce) << "only the marker modem was ever announced";
}

TEST_F(DeviceDiscoveryTest, StoppingWakesTheThreadAtOnceAndARestartSeesTheHardwareAgain) {
    plugKnown();
    start();
    const auto before = std::chrono::steady_clock::now();
    manager_->stopHardwareMonitoring();
    // A generous bound for a slow machine; the call must come back without waiting for a hardware
    // event, since none is on its way.
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(5));
    port("/usb/1-1", 2);  // while stopped: nobody watches
    started_ = false;
    // The restart goes through the present hardware again and meets a modem that is still listed
    // from the first run, which it has to recognise instead of adding.
    start();
    EXPECT_EQ(manager_->devices().size(), 1u) << "the modem already listed is not listed twice";
}

TEST_F(DeviceDiscoveryTest, AModemUnpluggedWhileStoppedIsRemovedAtTheRestart) {
    plugKnown();
    start();
    ASSERT_TRUE(listed("Known modem"));
    manager_->stopHardwareMonitoring();
    // Nobody watches while the ports go, so no removal event will ever come. The restart has to
    // notice that a listed modem no longer has its hardware.
    unport("/usb/1-1", 0);
    unport("/usb/1-1", 1);
    started_ = false;
    start();
    EXPECT_TRUE(waitUntil([this] { return manager_->devices().empty(); }));

    manager_->stopHardwareMonitoring();
    // A different root from the first modem's, so this can't be taken for the old one coming back.
    plugKnown("/usb/1-2");
    started_ = false;
    start();
    EXPECT_TRUE(waitUntil([this] { return listed("Known modem"); })) << "and one plugged meanwhile is added";
}

TEST(DeviceTable, AMissingOrMalformedTableRecognisesNoModemAndSaysWhy) {
    TempFolder folder;
    // Each row is a way for the table to be unusable, and the reason should name the faulty entry.
    // Vendor keys are decimal numbers, so "0x12d1" is refused although it could be read as
    // hexadecimal.
    const struct {
        const char* what;
        const char* text;  // nullptr: no file
        const char* reason;
    } cases[] = {
        {"missing", nullptr, ""},
        {"not a property list", "<plist><dict>", ""},
        {"not a dictionary", "<plist version=\"1.0\"><array/></plist>", "not a dictionary"},
        {"a vendor that is no number", "<plist version=\"1.0\"><dict><key>0x12d1</key><dict/></dict></plist>",
         "vendor \"0x12d1\""},
        {"a product without a description",
         "<plist version=\"1.0\"><dict><key>4817</key><dict><key>0</key><string>x</string></dict></dict></plist>",
         "product \"0\" of vendor \"4817\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = folder.file(std::string(c.what) + ".plist");
        // With no text nothing is written, so the path names a file that does not exist.
        if (c.text != nullptr) TempFolder::write(path, c.text);
        // Fresh for each row, so a reason left by an earlier row can't satisfy the checks.
        QString why;
        EXPECT_FALSE(KVWWANDeviceFactory::loadTable(QString::fromStdString(path), why));
        EXPECT_FALSE(why.isEmpty());
        EXPECT_TRUE(why.contains(QString::fromUtf8(c.reason))) << why.toStdString();
    }
}

TEST_F(DeviceDiscoveryTest, WithoutATableTheApplicationRunsOnAndKnowsNoModem) {
    // The manager from SetUp was given the valid table, so it is replaced by one whose table path
    // was never written.
    manager_.reset();
    makeManager(folder_.file("missing.plist"));
    plugKnown();
    // A missing table must not hold up the start: the started signal still has to arrive.
    start();
    EXPECT_TRUE(manager_->devices().empty());
}

TEST(ShippedDeviceTable, ListsEverySimulatedFamilyWithItsPortsAndVerboseErrors) {
    QString why;
    // Reads the real table from the source tree, so editing that file can break this test.
    // PN_SOURCE_DIR must be a string literal, as it is joined to the path at compile time.
    auto table = KVWWANDeviceFactory::loadTable(PN_SOURCE_DIR "/operators/latam/WWANDevices.plist", why);
    ASSERT_TRUE(table) << why.toStdString();
    const plist::Dictionary* simulated = (*table)["4617"].asDictionary();
    ASSERT_NE(simulated, nullptr);
    // Seven consecutive products, 31232 to 31238, each with a device class of its own.
    const std::pair<int, const char*> families[] = {
        {31232, "KVWWANDevice"},        {31233, "KVAtiWWANDevice"},     {31234, "KVMistralWWANDevice"},
        {31235, "KVVexoWWANDevice"},    {31236, "KVHaldenWWANDevice"},  {31237, "KVCorventWWANDevice"},
        {31238, "KVAveronWWANDevice"}};
    for (auto [product, cls] : families) {
        SCOPED_TRACE(product);
        const plist::Value& entry = simulated->at(std::to_string(product));
        EXPECT_EQ(*entry.find("class")->asString(), cls);
        const plist::Array& ports = *entry.find("ports")->asArray();
        // Asserted and not just expected, because the next lines index the three entries; their
        // order in the table is part of what is checked.
        ASSERT_EQ(ports.size(), 3u);
        EXPECT_EQ(*ports[0].find("role")->asString(), "data");
        EXPECT_EQ(*ports[1].find("role")->asString(), "control");
        EXPECT_EQ(*ports[2].find("role")->asString(), "legacy-data");
        const plist::Array& setup = *entry.find("setupAT")->asArray();
        // AT+CMEE=2 makes a modem report errors as text. It is searched for anywhere in the list,
        // so a family may have other setup commands before or after it.
        EXPECT_NE(std::find(setup.begin(), setup.end(), plist::Value("AT+CMEE=2")), setup.end());
    }
}
