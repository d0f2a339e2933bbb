// The SMS service of the dock: its badge and the user default follow the
// store's unread messages, on the service's button and on the application's
// tile; whether it is installed is the user's choice over the regional
// default and reaches the pipeline; its settings view is made once and is
// what the Services pane of the preferences window shows.

#include <gtest/gtest.h>

#include <QLabel>
#include <QPointer>
#include <QTabWidget>

#include "PultaroApp/preferences/KVPreferencesWindowController.h"
#include "PultaroApp/preferences/KVServicesPreferencesPane.h"
#include "PultaroApp/regional/KVRegionalQueries.h"
#include "PultaroApp/services/contracts/ServiceRegistry.h"
#include "PultaroApp/services/sms/PNSMSDirectService.h"
#include "PultaroApp/services/sms/UnreadCount.h"
#include "PultaroApp/sms/ui/KVSMSPreferencesController.h"
#include "PultaroApp/widgets/buttons/KVRollOverButtonWithImages.h"
#include "PultaroApp/shell/DockTestSupport.h"
#include "PultaroApp/sms/pipeline/PipelineTestSupport.h"
#include "PultaroApp/sms/store/SmsStoreFixtures.h"

namespace {

using pipelinetest::PipelineBench;
using pn::sms::MessageId;

// The title differs from the "SMS" that the fixture's strings give, so a test can tell which of
// the two a name came from. The argument stands for the regional default that a stored choice
// overrides.
SmsServiceSettings esSettings(bool installedByDefault = true) {
    SmsServiceSettings settings;
    settings.installedByDefault = installedByDefault;
    settings.title = QStringLiteral("Pultaro Norvane");
    settings.subzone = QStringLiteral("es");
    return settings;
}

// Answers with a fixed zone and subzone and has no regional document, so nothing here depends on a
// zone's files.
class NoDocumentRegional final : public KVRegionalQueries {
  public:
    QString zone() const override { return QStringLiteral("latam"); }
    QString subZone() const override { return QStringLiteral("es"); }

  protected:
    std::shared_ptr<const pugi::xml_document> regionalDocument() const override { return nullptr; }
};

// The vector keeps the order of adding, which the tab order of the pane test relies on. In the map
// a later service with the same uid would replace the earlier one.
class ListOfServices final : public ServiceRegistry {
  public:
    void addService(std::shared_ptr<KVService> service) override { list.push_back(std::move(service)); }
    std::vector<std::shared_ptr<KVService>> services() const override { return list; }
    QMap<QString, std::shared_ptr<KVService>> servicesById() const override {
        QMap<QString, std::shared_ptr<KVService>> byId;
        for (const auto& service : list) byId.insert(service->uid(), service);
        return byId;
    }
    std::vector<std::shared_ptr<KVService>> list;
};

// Another service, with a settings view of its own or without one (then
// the Services pane gives it no tab).
class PlainService final : public KVService {
  public:
    PlainService(QString uid, bool withSettings) : uid_(std::move(uid)) {
        if (withSettings) view_ = new QLabel(uid_);
    }
    // A tab that takes the view in becomes its parent and deletes it. The service deletes only a
    // view that still has no parent; the QPointer turns null if the view went first, which avoids
    // deleting it twice.
    ~PlainService() override {
        if (view_ && !view_->parent()) delete view_.data();
    }
    QString uid() const override { return uid_; }
    void run() override {}
    // Null for a service made without settings, which is how the pane knows to give it no tab.
    QObject* preferencesController() override { return view_.data(); }

  private:
    QString uid_;
    QPointer<QLabel> view_;
};

// The service over a real store and pipeline, with what it calls out to counted.
class SmsServiceTest : public DockFixture {
  protected:
    // Builds the service over the fixture's pipeline and unread count. The change observer is
    // added after construction, so changesSeen leaves out whatever construction announces. The
    // installed callback is in place before it, so a call made while constructing would show in
    // installedChanges.
    std::shared_ptr<PNSMSDirectService> make(const SmsServiceSettings& settings = esSettings()) {
        // The first four members are given by position: defaults, pipeline controller, unread
        // count and string lookup. The lookup knows only the service's name and returns other keys
        // unchanged.
        PNSMSDirectService::Services services{pipeline.defaults, &pipeline.controller(), &unread,
                                              [](const QString& key) {
                                                  return key == QLatin1String("service.sms.name") ? QStringLiteral("SMS")
                                                                                                  : key;
                                              }};
        services.showWindow = [this] { ++windowsShown; };
        // Counts each view made, so the tests can check that asking several times makes just one.
        services.makePreferencesController = [this]() -> QObject* {
            ++preferencesMade;
            return new KVSMSPreferencesController({pipeline.defaults, pipeline.center, pipeline.scheduler, regional,
                                                   [] { return QStringLiteral("+34600000000"); },
                                                   [](const QString& key) { return key; }});
        };
        services.serviceInstalledChanged = [this](bool installed) { installedChanges.push_back(installed); };
        auto service = std::make_shared<PNSMSDirectService>(std::move(services), settings);
        service->observeChanges([this] { ++changesSeen; });
        return service;
    }
    // Stores a message as if it had arrived, with a raw form that differs for each text. If the
    // store refuses it, the test is marked as failed but goes on with the id 0.
    MessageId receive(const QString& text) {
        const auto stored = pipeline.store().insertReceived(sms_store_test::deliver(QStringLiteral("600123456"), text),
                                                            QStringLiteral("RAW ") + text);
        EXPECT_TRUE(stored);
        return stored ? stored->id : 0;
    }
    // A default that was never written counts as false here. The test of the stale default reads
    // it the other way round.
    bool existsUnread() const { return pipeline.defaults.boolean(pn::sms::kExistsUnreadSMSKey).value_or(false); }

    // The order of these members matters: unread is built from the pipeline's store and defaults,
    // so the pipeline must be declared before it, and is then also destroyed after it.
    PipelineBench pipeline;
    pn::sms::UnreadCount unread{pipeline.store(), pipeline.defaults};
    NoDocumentRegional regional;
    int windowsShown = 0;
    int preferencesMade = 0;
    int changesSeen = 0;
    std::vector<bool> installedChanges;
};

// The four announcements are the four changes of the count: 0 to 1, 1 to 2, 2 to 1 and 1 to 0. The
// draft stored in between changes the store but not the count, so it adds none. The default turns
// false only with the last message read; the badge is then empty rather than "0".
TEST_F(SmsServiceTest, TheBadgeAndTheDefaultFollowTheUnreadMessages) {
    auto service = make();
    EXPECT_EQ(service->badge(), QString());
    EXPECT_FALSE(existsUnread());

    const MessageId first = receive(QStringLiteral("Hola"));
    const MessageId second = receive(QStringLiteral("Adiós"));
    EXPECT_EQ(service->badge(), QStringLiteral("2"));
    EXPECT_TRUE(existsUnread());
    EXPECT_EQ(changesSeen, 2) << "each new count is announced";

    // A change that leaves the count alone announces nothing.
    ASSERT_TRUE(pipeline.store().createDraftMessage({QStringLiteral("600111222")}, QStringLiteral("x"), false));
    EXPECT_EQ(changesSeen, 2);

    ASSERT_TRUE(pipeline.store().setRead(first, true));
    EXPECT_EQ(service->badge(), QStringLiteral("1"));
    ASSERT_TRUE(pipeline.store().setRead(second, true));
    EXPECT_EQ(service->badge(), QString()) << "no badge for none";
    EXPECT_FALSE(existsUnread());
    EXPECT_EQ(changesSeen, 4);
}

TEST_F(SmsServiceTest, AStaleDefaultFromAnEarlierRunIsCorrectedAtOnce) {
    // A bench of its own is needed because the fixture's unread count already exists before the
    // test body runs. Here the old value has to be in the defaults before the count is made.
    PipelineBench other;
    other.defaults.set(pn::sms::kExistsUnreadSMSKey, plist::Value(true));
    pn::sms::UnreadCount count(other.store(), other.defaults);
    // Falling back to true makes a missing key fail as well: the count must have written false,
    // not just removed the old value.
    EXPECT_FALSE(other.defaults.boolean(pn::sms::kExistsUnreadSMSKey).value_or(true));
}

// Two unread messages in subzone "es" while connected: the service's button
// and the application's tile show "2"; reading the last one clears both and
// gives the tile back its plain connected picture.
TEST_F(SmsServiceTest, TheDockButtonAndTheTileShowTheCount) {
    // This is the regional data of the dock's rig, not the fixture's own "regional", which only
    // the settings view gets. It is set before the modem and the link come up, so the dock already
    // works with "es" when it draws the tile.
    rig.regional.subZoneName = QStringLiteral("es");
    registeredModem();
    linkUp();
    auto service = make();
    dock().observeBadgeOf(service);
    dock().addDockable(service);

    receive(QStringLiteral("uno"));
    const MessageId last = receive(QStringLiteral("dos"));
    EXPECT_EQ(rig.tile.image, QStringLiteral("conect_sms.icns"));
    EXPECT_EQ(rig.tile.badge, QStringLiteral("2"));
    // The dock names each button after the service's uid, here "dockButton_" and "sms".
    auto* button = dock().window()->findChild<pn::KVRollOverButtonWithImages*>(QStringLiteral("dockButton_sms"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->badge(), QStringLiteral("2"));

    // Marks each received message but the last as read. Of "uno" and "dos" only "uno" is changed,
    // which takes the tile from "2" to "1".
    for (const auto& message : pipeline.store().messagesWithStatus(pn::sms::MessageStatus::Received)) {
        if (message.id == last) continue;
        ASSERT_TRUE(pipeline.store().setRead(message.id, true));
    }
    EXPECT_EQ(rig.tile.badge, QStringLiteral("1"));
    ASSERT_TRUE(pipeline.store().setRead(last, true));
    EXPECT_EQ(rig.tile.image, QStringLiteral("icon_conect.icns"));
    EXPECT_EQ(rig.tile.badge, QString());
    // Looked up again rather than reusing the earlier pointer, so the test does not depend on the
    // dock keeping the same button through its updates.
    button = dock().window()->findChild<pn::KVRollOverButtonWithImages*>(QStringLiteral("dockButton_sms"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->badge(), QString());

    // The click travels from the button to the service and on to showWindow, which the fixture
    // counts.
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(windowsShown, 1) << "a press opens the messages' window";
}

// The name comes from the string lookup even though the settings carry a title. The title is used
// only when there are no strings, as a later test shows.
TEST_F(SmsServiceTest, WhatTheDockShows) {
    auto service = make();
    EXPECT_EQ(service->uid(), QStringLiteral("sms"));
    EXPECT_EQ(service->name(), QStringLiteral("SMS")) << "the title is the window's, not the button's";
    EXPECT_EQ(service->dockImage(), ImageRef{QStringLiteral("sms-normal")});
}

// With nothing stored the regional default decides; a stored choice wins in both directions. In
// the second row nothing is stored and the default is false: the pipeline is first set to true,
// and making the service must turn it to false and store false.
TEST_F(SmsServiceTest, InstalledIsTheUsersChoiceOverTheRegionalDefault) {
    const struct {
        std::optional<bool> stored;
        bool regionalDefault;
        bool installed;
    } cases[] = {
        {std::nullopt, true, true},
        {std::nullopt, false, false},
        {false, true, false},
        {true, false, true},
    };
    for (const auto& c : cases) {
        // The service made for the row before has left a value under this key, so it is cleared
        // first; otherwise the rows without a stored choice would not test the default.
        pipeline.defaults.remove(PNSMSDirectService::installedKey().toStdString());
        if (c.stored) pipeline.defaults.set(PNSMSDirectService::installedKey().toStdString(), plist::Value(*c.stored));
        // Starting the pipeline from the opposite value shows that the service itself set it, and
        // that the match is not left over from before.
        pipeline.controller().setServiceInstalled(!c.installed);
        auto service = make(esSettings(c.regionalDefault));
        EXPECT_EQ(service->installed(), c.installed) << c.regionalDefault;
        EXPECT_EQ(service->hidden(), !c.installed);
        EXPECT_EQ(pipeline.controller().settings().serviceInstalled, c.installed) << "the pipeline follows";
        // Read without a fallback, so a key still missing fails. Making the service writes the
        // value in force even when the user never chose one.
        EXPECT_EQ(pipeline.defaults.boolean(PNSMSDirectService::installedKey().toStdString()), c.installed)
            << "the default in force is kept";
    }
}

// One call must reach four places: the stored default, the pipeline, the installed callback and
// the change observer. The last two are checked for exactly one call, so a repeated announcement
// fails too.
TEST_F(SmsServiceTest, SwitchingItOffReachesThePipelineTheWindowsAndTheDock) {
    auto service = make(esSettings(true));
    service->setInstalled(false);
    EXPECT_FALSE(service->installed());
    EXPECT_TRUE(service->hidden());
    EXPECT_FALSE(pipeline.controller().settings().serviceInstalled);
    EXPECT_EQ(installedChanges, std::vector<bool>{false});
    EXPECT_EQ(changesSeen, 1) << "the dock hides the button";
    EXPECT_EQ(pipeline.defaults.boolean(PNSMSDirectService::installedKey().toStdString()), false);

    // A second service over the same defaults plays the next run. Its regional default is true, so
    // only the stored false can make it not installed.
    auto again = make(esSettings(true));
    EXPECT_FALSE(again->installed()) << "the user's choice outlives the run";
}

// The second request must return the same object, and the counter shows that the maker was not
// called again for it.
TEST_F(SmsServiceTest, ThePreferencesViewIsMadeOnce) {
    auto service = make();
    QObject* first = service->preferencesController();
    ASSERT_NE(qobject_cast<KVSMSPreferencesController*>(first), nullptr);
    EXPECT_EQ(service->preferencesController(), first);
    EXPECT_EQ(preferencesMade, 1);
}

// There is no pipeline, no unread count and no string lookup, and the callbacks for the settings
// view and the installed change are unset. The service has to check each before using it: the
// badge is empty, the name falls back to the title and the settings view is null. It still shows,
// since installedByDefault is true.
TEST_F(SmsServiceTest, WithoutMessagingTheServiceStillShowsAndItsPressGoesOn) {
    int shown = 0;
    PNSMSDirectService service({pipeline.defaults, nullptr, nullptr, {}, [&shown] { ++shown; }}, esSettings());
    EXPECT_EQ(service.badge(), QString());
    EXPECT_FALSE(service.hidden());
    EXPECT_EQ(service.name(), QStringLiteral("Pultaro Norvane")) << "no strings: the title";
    EXPECT_EQ(service.preferencesController(), nullptr);
    service.setInstalled(false);  // no pipeline to reach
    service.run();
    EXPECT_EQ(shown, 1);
}

// The Services pane of the preferences window hosts the SMS settings; the
// window opened on it with "sms" asked for before it was ever built shows them.
TEST_F(SmsServiceTest, TheServicesPaneHostsTheSmsSettings) {
    // Declared before the window and the pane, so the registry that the pane was built from
    // outlives both.
    ListOfServices services;
    // The services are added as web, help, sms. The tabs keep that order and leave out help, which
    // gives "web" and "sms".
    auto web = std::make_shared<PlainService>(QStringLiteral("web"), true);
    services.addService(web);
    services.addService(std::make_shared<PlainService>(QStringLiteral("help"), false));
    auto sms = make();
    services.addService(sms);

    KVPreferencesWindowController window({pipeline.scheduler, pipeline.center});
    auto pane = std::make_shared<KVServicesPreferencesPane>(services, QStringLiteral("Services"), QIcon(),
                                                            [](const KVDockable& item) { return item.name(); });
    // As the pane factory hands it over.
    window.addPanelController(std::shared_ptr<ServicesPreferencePane>(pane));

    // Asked for before the pane's view exists: selected once it does.
    window.selectService(QStringLiteral("sms"));
    window.selectPreferencesWithIdentifier(kServicesPreferencesPanelId);
    window.showWindow();
    EXPECT_EQ(window.selectedTabIdentifier(), kServicesPreferencesPanelId);
    EXPECT_EQ(pane->serviceTabIdentifiers(), (QStringList{QStringLiteral("web"), QStringLiteral("sms")}))
        << "a service without settings has no tab";
    EXPECT_EQ(pane->selectedServiceIdentifier(), QStringLiteral("sms"));
    auto* tabs = window.window()->findChild<QTabWidget*>(QStringLiteral("serviceDetailsTabs"));
    ASSERT_NE(tabs, nullptr);
    // The tab holds the very object the service returns, not a wrapper around it. Pane and test
    // both ask for it, yet the count of views made below stays at 1.
    EXPECT_EQ(tabs->currentWidget(), sms->preferencesController());
    EXPECT_TRUE(tabs->currentWidget()->isVisible());
    EXPECT_EQ(preferencesMade, 1);

    // With the tabs already built, a selection takes effect at once: an unknown uid leaves "sms"
    // in front, and "web" then brings its own view forward.
    pane->selectService(QStringLiteral("nothing"));
    EXPECT_EQ(pane->selectedServiceIdentifier(), QStringLiteral("sms")) << "an unknown uid changes nothing";
    pane->selectService(QStringLiteral("web"));
    EXPECT_EQ(tabs->currentWidget(), web->preferencesController());
    window.window()->close();
}

}  // namespace
