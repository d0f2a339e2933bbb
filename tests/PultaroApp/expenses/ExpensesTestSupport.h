/*
 * Supplies the fakes and the wiring that the expenses tests share. TestRegional parses XML text
 * into the document the regional queries read, TestModem and TestDevices answer from plain fields,
 * and Model joins them with a fake scheduler, defaults, notifications and a store in its own
 * folder. Tests change the fakes through Model and obtain managers from makeManager, which also
 * builds the store. Managers report back into the Model, so they must not outlive it.
 */
#pragma once
// A whole accounting model on virtual time for the tests: a regional document
// given as text, settings in memory, the shared object store in a temporary
// folder, and a modem whose IMSI, roaming state and link the test sets, with
// its real data session counting scripted interface counters.

#include <QDate>
#include <QDateTime>
#include <QTemporaryDir>
#include <QTimeZone>
#include <memory>
#include <string>
#include <vector>

#include "PultaroApp/connection/devices/KVNetworkDevice.h"
#include "PultaroApp/connection/session/KVDataSession.h"
#include "PultaroApp/expenses/KVExpensesDevices.h"
#include "PultaroApp/expenses/KVExpensesManager.h"
#include "PultaroApp/regional/KVRegionalQueries.h"
#include "PultaroApp/regional/profiles/KVCoreDataManager.h"
#include "platform/defaults/Defaults.h"
#include "platform/notifications/NotificationCenter.h"
#include "platform/scheduler/FakeScheduler.h"

namespace expensestest {

// The traffic and alert elements of a regional document.
inline std::string trafficBody(const std::string& billingType = "custom", const std::string& day = "10",
                               const std::string& alertsAvailable = "1") {
    // Returns sibling elements without a root, which setBody adds. The arguments are pasted in as
    // they are, so they must be valid XML text. The default limits are 1000 for home and 50 for
    // roaming.
    return "<profile-info><app-name>Pultaro</app-name></profile-info>"
           "<traffic available=\"1\" alerts-available=\"" + alertsAvailable + "\"><billing-day type=\"" + billingType +
           "\">" + day + "</billing-day></traffic>"
           "<monthly-limits><limit>500</limit><limit default=\"1\">1000</limit><limit>-1</limit></monthly-limits>"
           "<monthly-roaming-limits><limit default=\"1\">50</limit><limit>100</limit></monthly-roaming-limits>"
           "<alert-list><alert level=\"100\" active=\"1\"/><alert level=\"90\" active=\"1\"/>"
           "<alert level=\"75\" active=\"1\"/><alert level=\"50\" active=\"1\"/></alert-list>"
           "<alert-roaming-list><alert level=\"100\" active=\"1\"/><alert level=\"90\" active=\"1\"/>"
           "<alert level=\"75\" active=\"1\"/><alert level=\"50\" active=\"1\"/></alert-roaming-list>";
}

// Replaces the source of the document, the zone and the subzone, leaving the queries of the base
// class to work on them as usual.
class TestRegional final : public KVRegionalQueries {
  public:
    TestRegional(const std::string& body, QString zone = "latam", QString subzone = "mx")
        : zone_(std::move(zone)), subzone_(std::move(subzone)) {
        setBody(body);
    }
    // Parses into a new document and then swaps the pointer, so anyone still holding the earlier
    // document keeps it unchanged.
    void setBody(const std::string& body) {
        auto document = std::make_shared<pugi::xml_document>();
        document->load_string(("<regional-info>" + body + "</regional-info>").c_str());
        document_ = document;
    }
    void setZone(QString zone, QString subzone) {
        zone_ = std::move(zone);
        subzone_ = std::move(subzone);
    }
    QString zone() const override { return zone_; }
    QString subZone() const override { return subzone_; }

  protected:
    std::shared_ptr<const pugi::xml_document> regionalDocument() const override { return document_; }

  private:
    QString zone_;
    QString subzone_;
    std::shared_ptr<const pugi::xml_document> document_;
};

// A modem that never connects by itself: its link, roaming state and session are whatever the test
// last set.
class TestModem final : public KVNetworkDevice {
  public:
    void setLink(bool up) {
        // Setting the same state again emits nothing, so a signal always means a real change. The
        // field is written before the signal, and slots that ask for the link see the new value.
        if (up == link_) return;
        link_ = up;
        emit hasActiveLinkChanged();
    }
    // Emits no signal. A test that needs the manager to react at once has to post a notification
    // itself.
    void setRoaming(bool roaming) { roaming_ = roaming; }
    // The session is borrowed, not owned: whoever sets it must keep it alive or set null again.
    void setSession(KVDataSession* session) { session_ = session; }

    std::int32_t connectToProfile(QVariantMap, KVDeviceConnectionDelegate*, bool) override { return -1; }
    bool containsInterfaceNamed(const QString& name) const override { return name == interfaceName(); }
    bool disconnect() override { return true; }
    QString name() const override { return QStringLiteral("Modem"); }
    void setName(const QString&) override {}
    QString technology() const override { return KVWWANTechnology; }
    QString deviceFile() const override { return {}; }
    QString interfaceName() const override { return QStringLiteral("wwan0"); }
    bool hasActiveLink() const override { return link_; }
    // The address comes and goes with the link, so the two cannot be tested apart with this modem.
    bool hasValidAddress() const override { return link_; }
    bool isRoaming() const override { return roaming_; }
    KVDataSession* dataSession() const override { return session_; }

  private:
    bool link_ = false;
    bool roaming_ = false;
    KVDataSession* session_ = nullptr;
};

// Clearing `present` takes away the device and the IMSI together, as when the modem is unplugged;
// setting it again brings back the same ones.
class TestDevices final : public KVExpensesDevices {
  public:
    KVNetworkDevice* wwanDevice() const override { return present ? modem : nullptr; }
    QString wwanImsi() const override { return present ? imsi : QString(); }
    KVNetworkDevice* monitorizedForExpensesDevice() const override { return present ? modem : nullptr; }

    // Not owned; Model points it at its own modem.
    TestModem* modem = nullptr;
    QString imsi;
    bool present = true;
};

// Milliseconds of a local date and time.
inline expenses::Millis at(int year, int month, int day, int hour = 12) {
    // Without a time zone given, QDateTime takes local time, so the value depends on the machine's
    // zone. Tests should compare with another at() and not with a fixed number.
    return QDateTime(QDate(year, month, day), QTime(hour, 0)).toMSecsSinceEpoch();
}

inline std::chrono::system_clock::time_point wall(int year, int month, int day, int hour = 12) {
    return std::chrono::system_clock::time_point(std::chrono::milliseconds(at(year, month, day, hour)));
}

// The model's pieces, built in a temporary folder.
struct Model {
    // Settings in memory, or in `settingsFolder`'s file when one is given.
    explicit Model(const std::string& regionalBody = trafficBody(), QString zone = "latam", QString subzone = "mx",
                   const std::string& settingsFolder = {})
        : regional(regionalBody, std::move(zone), std::move(subzone)),
          defaults(settingsFolder.empty() ? platform::Defaults::inMemory()
                                          : platform::Defaults(settingsFolder, "com.pultaro.norvane")),
          notifications(scheduler),
          store(notifications, folder.path(), [this](const Error& e) { storeErrors.push_back(e); }) {
        devices.modem = &modem;
        devices.imsi = QStringLiteral("214011234567890");
    }

    // A manager; the first one made sees the shared stack built, as at launch.
    std::unique_ptr<KVExpensesManager> makeManager(QString installationPath = {}) {
        // The manager is made before the context is asked for, because it registers its store
        // configuration and that has to happen before the stack is built. For later managers the
        // stack already exists.
        auto manager = std::make_unique<KVExpensesManager>(KVExpensesManager::Services{
            notifications, defaults, scheduler, regional, store, &devices,
            [this](const Error& e) { saveErrors.push_back(e); }, std::move(installationPath)});
        store.managedObjectContext();
        return manager;
    }
    // Sets the wall clock directly, in either direction, whereas scheduler.advance moves time
    // forward from where it is.
    void setNow(int year, int month, int day, int hour = 12) { scheduler.fakeClock().setNow(wall(year, month, day, hour)); }

    // Members are constructed in this order: the store takes the folder's path and the
    // notifications, and those take the scheduler. Being first, the folder is also removed last,
    // after the store has closed its files.
    QTemporaryDir folder;
    platform::FakeScheduler scheduler;
    TestRegional regional;
    platform::Defaults defaults;
    platform::NotificationCenter notifications;
    KVCoreDataManager store;
    TestModem modem;
    TestDevices devices;
    // Declared after the store whose callback fills it, so that callback must not run until the
    // Model is fully constructed.
    std::vector<Error> storeErrors;
    std::vector<Error> saveErrors;
};

}  // namespace expensestest
