// The application's messaging as the application makes it: the store in the
// support folder, the pipeline's cycle only once launching has finished, a
// store that cannot open reported once with the rest going on, and the
// question about unsent messages answered while the store is still open;
// the SMS service the launch makes over it, also without a store, and the
// SMS window it brings forward.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <pugixml.hpp>

#include "PultaroApp/regional/RegionalDocumentQueries.h"
#include "PultaroApp/shell/ApplicationMessaging.h"
#include "PultaroApp/shell/ApplicationServices.h"
#include "PultaroApp/shell/ApplicationSmsWindows.h"
#include "PultaroApp/sms/mailbox/ui/SmsMailboxWindow.h"
#include "PultaroApp/sms/notices/SmsAlerts.h"
#include "PultaroApp/sms/pipeline/PNShortMessageController.h"
#include "PultaroApp/services/KVServiceManager.h"
#include "PultaroApp/services/sms/PNSMSDirectService.h"
#include "PultaroApp/services/sms/UnreadCount.h"
#include "PultaroApp/sms/ui/KVSMSPreferencesController.h"
#include "PultaroApp/sms/store/PhoneDisplayNames.h"
#include "PultaroApp/sms/store/ShortMessageStore.h"
#include "platform/addressbook/AddressBookOnFirstUse.h"
#include "platform/addressbook/InMemoryAddressBook.h"
#include "platform/defaults/Defaults.h"
#include "platform/notifications/NotificationCenter.h"
#include "platform/scheduler/FakeScheduler.h"
#include "platform/workspace/RecordingWorkspace.h"

namespace {

using pn::sms::SmsAlert;
using pn::sms::SmsAlertAnswer;

// Answers alerts without showing them and keeps their titles in the order they were asked. The
// localizer used here returns its key, so the titles are text keys.
class RecordingSmsAlerts final : public pn::sms::SmsAlerts {
  public:
    SmsAlertAnswer runAlert(const SmsAlert& alert) override {
        titles << alert.title;
        // An alert with three buttons gets the answer the case has set, and one with any other
        // number gets 0. A case can thus choose the answer to the question about unsent messages
        // and leave simpler alerts alone. Adding or removing a button there would send the
        // question to the 0 branch.
        return {alert.buttons.size() == 3 ? pendingAnswer : 0, false};
    }
    QStringList titles;
    int pendingAnswer = 0;
};

// A file that does not load is recorded as a failure but still gives a document, an empty one, so
// the checks that follow may fail for that reason alone. The shared pointer is needed because a
// pugixml document cannot be copied.
std::shared_ptr<const pugi::xml_document> document(const QString& path) {
    auto doc = std::make_shared<pugi::xml_document>();
    EXPECT_TRUE(doc->load_file(path.toUtf8().constData())) << path.toStdString();
    return doc;
}

// Sets an environment variable for the scope.
class ScopedEnvironment {
  public:
    // The old value and whether there was one are read in the initializers, before the body
    // overwrites the variable. Both are needed, since qgetenv gives an empty array for an unset
    // variable as well as for an empty one.
    ScopedEnvironment(const char* name, const char* value)
        : name_(name), old_(qgetenv(name)), had_(qEnvironmentVariableIsSet(name)) {
        qputenv(name, value);
    }
    // Restores the former state, so scopes can be nested: the inner one gives back the outer one's
    // value when it ends.
    ~ScopedEnvironment() {
        if (had_) {
            qputenv(name_, old_);
        } else {
            qunsetenv(name_);
        }
    }

  private:
    // Only the pointer is kept, so the name must outlive the object. The string literals used here
    // do.
    const char* name_;
    QByteArray old_;
    bool had_;
};

class ApplicationMessagingTest : public testing::Test {
  protected:
    // The cases run on the in-memory book, not on the desktop's of whoever runs them.
    ScopedEnvironment inMemoryBook{"PULTARO_ADDRESS_BOOK", "memory"};

    // Builds the messaging over the fixture's own members, so it must go before they do, as the
    // cases' local variables do. The modem function counts the calls and gives no modem: a
    // pipeline cycle shows up in the count, while nothing can be sent. Errors are collected in the
    // order they are reported.
    std::unique_ptr<ApplicationMessaging> make(const QString& supportFolder) {
        return std::make_unique<ApplicationMessaging>(ApplicationMessaging::Services{
            scheduler, center, defaults, regional, alerts,
            [this]() -> std::shared_ptr<pn::sms::SmsModem> {
                ++modemAsked;
                return nullptr;
            },
            [](const QString& key) { return key; }, supportFolder,
            [this](const Error& error) { errors.push_back(error); }});
    }
    QString storePath() const { return QDir(support.path()).filePath(QStringLiteral("sms.db")); }
    // The factory as the application makes it, over `messaging`.
    ApplicationServiceFactory factory(ApplicationMessaging* messaging) {
        // The factory gets the messaging through a function and is given nothing for the SMS
        // windows. It keeps a bare pointer, so the messaging has to outlive the factory and the
        // services made from it.
        return ApplicationServiceFactory({defaults, center, scheduler, regional, [](const QString& key) { return key; },
                                          [messaging] { return messaging; }, {},
                                          [this](const Error& error) { errors.push_back(error); }});
    }

    QTemporaryDir support;
    // The members are made from top to bottom: the scheduler comes before the notification centre
    // that takes it. The address book variable is set above them all, before a case can make a
    // messaging that reads it.
    platform::FakeScheduler scheduler;
    platform::NotificationCenter center{scheduler};
    platform::Defaults defaults = platform::Defaults::inMemory();
    // The real document of the source tree, so a change to its SMS settings can change the outcome
    // of the cases below.
    RegionalDocumentQueries regional{
        document(QStringLiteral(PN_SOURCE_DIR "/operators/latam/regional-info/regional-info-latam-mx.xml")),
        QStringLiteral("latam"), QStringLiteral("mx")};
    RecordingSmsAlerts alerts;
    int modemAsked = 0;
    std::vector<Error> errors;
};

TEST_F(ApplicationMessagingTest, TheStoreOpensInTheSupportFolderAndTheCycleWaitsForTheLaunch) {
    ASSERT_TRUE(support.isValid());
    auto messaging = make(support.path());
    ASSERT_NE(messaging->controller(), nullptr);
    EXPECT_TRUE(QFile::exists(storePath()));
    EXPECT_TRUE(messaging->controller()->settings().serviceInstalled);
    EXPECT_FALSE(messaging->controller()->settings().smscByType.isEmpty()) << "the document's message centres";
    // Ten seconds is well beyond the 3 s that the first cycle takes after launching. A cycle
    // scheduled by the constructor with that delay would already have asked for the modem.
    scheduler.advance(std::chrono::seconds(10));
    EXPECT_EQ(modemAsked, 0) << "no cycle before launching has finished";
    messaging->applicationDidFinishLaunching();
    scheduler.advance(std::chrono::seconds(3));
    EXPECT_GT(modemAsked, 0) << "the first cycle 3 s after";
    EXPECT_TRUE(errors.empty());
}

TEST_F(ApplicationMessagingTest, AStoreThatCannotOpenIsReportedOnceAndTheRestGoesOn) {
    // The support "folder" is a file: nothing can be made inside it.
    const QString notAFolder = QDir(support.path()).filePath(QStringLiteral("file"));
    // Creates an empty file, which is then passed as the support folder.
    QFile file(notAFolder);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // The error is already there when the constructor returns; no later call is needed to bring it
    // out.
    auto messaging = make(notAFolder);
    EXPECT_EQ(messaging->controller(), nullptr);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors.front().code, pn::sms::ShortMessageStore::kUnavailableErrorCode);
    EXPECT_FALSE(errors.front().localizedDescription().isEmpty());
    // Finishing the launch, letting time pass and quitting must all work without a controller: no
    // cycle, no question about unsent messages and no second report.
    messaging->applicationDidFinishLaunching();
    scheduler.advance(std::chrono::seconds(10));
    messaging->applicationWillTerminate();
    EXPECT_EQ(modemAsked, 0);
    EXPECT_TRUE(alerts.titles.isEmpty());
    EXPECT_EQ(errors.size(), 1u) << "told once";
}

TEST_F(ApplicationMessagingTest, WithoutAnSmsServiceNothingOpens) {
    // An empty document offers no SMS service. This must be told apart from a store that fails to
    // open: there is no controller either, but no file is made in a folder that could take one.
    RegionalDocumentQueries bare(std::make_shared<pugi::xml_document>(), QStringLiteral("latam"),
                                 QStringLiteral("mx"));
    ApplicationMessaging messaging({scheduler, center, defaults, bare, alerts, {}, {}, support.path(), {}});
    EXPECT_EQ(messaging.controller(), nullptr);
    EXPECT_FALSE(QFile::exists(storePath()));
}

TEST_F(ApplicationMessagingTest, TheAddressBookIsOneForTheRunWhateverTheDocumentOffers) {
    RegionalDocumentQueries bare(std::make_shared<pugi::xml_document>(), QStringLiteral("latam"),
                                 QStringLiteral("mx"));
    ApplicationMessaging messaging({scheduler, center, defaults, bare, alerts, {}, {}, support.path(), {}});
    // The cast shows which kind of book was chosen. The fixture's variable asks for the one in
    // memory, and it is made even though this document has no SMS service.
    ASSERT_NE(dynamic_cast<platform::InMemoryAddressBook*>(messaging.addressBook()), nullptr);
    EXPECT_TRUE(messaging.addressBook()->isAvailable());
}

// The contacts window's import compares numbers through the names of
// numbers, so they are there without messaging too.
TEST_F(ApplicationMessagingTest, WithoutAnSmsServiceNumbersAreNamedAsWritten) {
    RegionalDocumentQueries bare(std::make_shared<pugi::xml_document>(), QStringLiteral("latam"),
                                 QStringLiteral("mx"));
    ApplicationMessaging messaging({scheduler, center, defaults, bare, alerts, {}, {}, support.path(), {}});
    const pn::sms::PhoneDisplayNames* names = messaging.displayNames();
    ASSERT_NE(names, nullptr);
    // Only the spaces go and the plus stays, so the number has the same form as the one stored for
    // the contact below.
    EXPECT_EQ(names->normalizedPhone(QStringLiteral("+52 55 1234 5678")), QStringLiteral("+525512345678"));
    platform::Person ana;
    ana.firstName = QStringLiteral("Ana");
    ana.phones = {{platform::kMobilePhoneLabel, QStringLiteral("+525512345678")}};
    // The contact is added after the names object was made and already used, so the lookup has to
    // see later changes to the book. It is found although the number is stored without spaces and
    // asked for with them.
    messaging.addressBook()->add(ana);
    EXPECT_EQ(names->prettyPhoneFor(QStringLiteral("+52 55 1234 5678")), QStringLiteral("Ana"));
}

TEST_F(ApplicationMessagingTest, WithoutTheDesktopsAddressBookMessagesKeepBareNumbers) {
    // Replaces the fixture's "memory" for this case, and has to be in place before the messaging
    // is made. At the end of the case the two variables are restored in reverse order.
    ScopedEnvironment desktopBook{"PULTARO_ADDRESS_BOOK", ""};
    // Points the session bus at a socket that does not exist, so the case cannot reach the address
    // book of the desktop it runs on.
    ScopedEnvironment noSessionBus{"DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus"};
    auto messaging = make(support.path());
    auto* book = dynamic_cast<platform::AddressBookOnFirstUse*>(messaging->addressBook());
    ASSERT_NE(book, nullptr);
    // Order matters from here: the book must be seen unopened first, because the isAvailable call
    // that follows is itself the first use and opens it. Opened does not mean available, and
    // without the bus the book stays unavailable and empty.
    EXPECT_FALSE(book->opened()) << "the desktop's book is loaded when first used, not at start";
    EXPECT_FALSE(messaging->addressBook()->isAvailable());
    EXPECT_TRUE(book->opened());
    EXPECT_TRUE(messaging->addressBook()->people().empty());
    ASSERT_NE(messaging->controller(), nullptr);
    // With no contacts to match, the number comes back as it was given, so messages can still be
    // shown by number.
    EXPECT_EQ(messaging->displayNames()->prettyPhoneFor(QStringLiteral("5512345678")), QStringLiteral("5512345678"));
}

TEST_F(ApplicationMessagingTest, TheQuestionAtQuitIsAnsweredWhileTheStoreIsOpen) {
    auto messaging = make(support.path());
    ASSERT_NE(messaging->controller(), nullptr);
    messaging->applicationDidFinishLaunching();
    // No modem is available, so the message stays queued, which gives the question at quit
    // something to ask about.
    ASSERT_TRUE(messaging->controller()->sendMessage(QStringLiteral("Hola"), QStringLiteral("+525512345678"), false));
    messaging->controller()->showOfflineMessageWarnning();
    // The whole list is compared: up to here this has been the only alert.
    EXPECT_EQ(alerts.titles, QStringList{QStringLiteral("sms.offline.sms.title")}) << "no modem to send it";

    alerts.pendingAnswer = 1;  // save them as drafts
    // Asks the question and carries out its answer at once. This has to happen while the messaging
    // still holds the store, as the move from queued to draft is a write.
    messaging->applicationWillTerminate();
    EXPECT_EQ(alerts.titles.back(), QStringLiteral("sms.pending.sms.title"));
    // Lets go of the messaging before the file is opened again. The checks below then read what
    // was really saved and not what an open controller remembers.
    messaging.reset();

    Error error;
    auto store = pn::sms::ShortMessageStore::open(storePath(), &error);
    ASSERT_NE(store, nullptr);
    // Both sides are checked: the message has left the queue and is there once as a draft, neither
    // lost nor kept twice.
    EXPECT_TRUE(store->messagesWithStatus(pn::sms::MessageStatus::Queued).empty());
    const auto drafts = store->messagesWithStatus(pn::sms::MessageStatus::Draft);
    ASSERT_EQ(drafts.size(), 1u) << "the answer reached the store before it closed";
    EXPECT_EQ(drafts.front().text, QStringLiteral("Hola"));
}

TEST_F(ApplicationMessagingTest, TheSmsServiceIsMadeOverTheMessaging) {
    // QApplication keeps references to argc and argv for as long as it lives, so they are static.
    // The application is not deleted at the end, and a later case in the same run finds it and
    // uses it again.
    static int argc = 1;
    static char name[] = "application_messaging_test";
    static char* argv[] = {name, nullptr};
    // A process can have only one application object. If another test has made one without
    // widgets, it cannot be replaced, and the case is skipped.
    if (QCoreApplication::instance() == nullptr) new QApplication(argc, argv);
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr)
        GTEST_SKIP() << "needs a widgets application of its own";

    auto messaging = make(support.path());
    ASSERT_NE(messaging->unreadCount(), nullptr);
    ApplicationServiceFactory services = factory(messaging.get());
    // The settings are dereferenced without a check, which relies on the fixture's document
    // offering an SMS service.
    const std::shared_ptr<KVService> made = services.smsDirectService(*regional.smsServiceSettings());
    auto* sms = dynamic_cast<PNSMSDirectService*>(made.get());
    ASSERT_NE(sms, nullptr);
    EXPECT_TRUE(sms->installed()) << "as the document installs it";

    // The service keeps no separate state: switching it off must show in the settings the
    // controller works with.
    sms->setInstalled(false);
    EXPECT_FALSE(messaging->controller()->settings().serviceInstalled);
    QObject* preferences = sms->preferencesController();
    EXPECT_NE(qobject_cast<KVSMSPreferencesController*>(preferences), nullptr);
    // Asking again gives the same object, so the preferences are made once and not for each call.
    EXPECT_EQ(sms->preferencesController(), preferences);
    // The factory has no SMS windows to give here, so the run has nothing to bring forward and
    // must not report that as an error.
    sms->run();
    EXPECT_TRUE(errors.empty());

    // The list the regional manager fills: by uid.
    KVServiceManager registry(defaults);
    registry.addService(made);
    // A null service is skipped, so a service that could not be made needs no check by the caller
    // and leaves no gap in the list.
    registry.addService(nullptr);
    ASSERT_EQ(registry.services().size(), 1u);
    EXPECT_EQ(registry.servicesById().value(QStringLiteral("sms")), made);
}

// A minimised SMS window comes back when the dock's SMS item is pressed, and
// when a new message's toast brings the incoming mailbox forward.
TEST_F(ApplicationMessagingTest, TheSmsItemAndTheToastBringAMinimisedWindowBack) {
    static int argc = 1;
    static char name[] = "application_messaging_test";
    static char* argv[] = {name, nullptr};
    if (QCoreApplication::instance() == nullptr) new QApplication(argc, argv);
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr)
        GTEST_SKIP() << "needs a widgets application of its own";
    auto messaging = make(support.path());
    platform::RecordingWorkspace workspace;
    const auto localize = [](const QString& key) { return key; };
    // Declared after the messaging and the workspace it refers to, and before the services that
    // reach it by reference. Destruction runs the other way round, so none of them outlives what
    // it uses.
    ApplicationSmsWindows windows({*messaging, defaults, center, scheduler, workspace, alerts, localize, false,
                                   QStringLiteral("mx"), QStringLiteral("Pultaro"), {}, {}, {}, {}});
    ApplicationServiceFactory services({defaults, center, scheduler, regional, localize,
                                        [&messaging] { return messaging.get(); }, [&windows] { return &windows; },
                                        [this](const Error& error) { errors.push_back(error); }});
    const std::shared_ptr<KVService> sms = services.smsDirectService(*regional.smsServiceSettings());
    ASSERT_NE(sms, nullptr);
    // The first press opens the mailbox window. It is done before the loop, so that both roads
    // then start from a window that already exists.
    sms->run();
    QWidget* window = windows.mailboxWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->isVisible());

    // Two ways to the same window: through the service, as a press in the dock does, and straight
    // to the windows object, as the toast does.
    const std::pair<const char*, std::function<void()>> roads[] = {
        {"the dock's SMS item", [&sms] { sms->run(); }},
        {"a new message's toast", [&windows] { windows.showIncoming(); }},
    };
    for (const auto& [road, press] : roads) {
        SCOPED_TRACE(road);
        window->showMinimized();
        // Has to hold before the press, or the checks after it would pass on a window that had
        // never been minimised.
        ASSERT_TRUE(window->isMinimized());
        press();
        // Both are needed, since Qt counts a minimised window as visible too: visibility alone
        // would not show that it came back.
        EXPECT_FALSE(window->isMinimized());
        EXPECT_TRUE(window->isVisible());
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(ApplicationMessagingTest, WithoutAStoreTheServiceShowsAndItsPressSaysWhy) {
    const QString notAFolder = QDir(support.path()).filePath(QStringLiteral("file"));
    QFile file(notAFolder);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    auto messaging = make(notAFolder);
    // The one error from the launch. The press below has to add a second, so the count is settled
    // first.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(messaging->unreadCount(), nullptr);

    ApplicationServiceFactory services = factory(messaging.get());
    const std::shared_ptr<KVService> sms = services.smsDirectService(*regional.smsServiceSettings());
    ASSERT_NE(sms, nullptr);
    // The service stays in sight without a store, because its press is how the user learns what is
    // wrong. Having no count of unread messages, it shows no badge.
    EXPECT_FALSE(sms->hidden());
    EXPECT_EQ(sms->badge(), QString());
    sms->run();
    ASSERT_EQ(errors.size(), 2u) << "the press tells the user";
    // The press repeats the launch's own error, so the reason for the failure has to be kept after
    // it was first reported.
    EXPECT_EQ(errors.back(), errors.front()) << "why the messages cannot be opened";
    // With no store the number of unread messages is unknown, so not even a "no" may be stored for
    // it in the defaults.
    EXPECT_FALSE(defaults.hasStoredValue(pn::sms::kExistsUnreadSMSKey));
    // The folder still holds just the file made above: neither the launch nor the press has put a
    // store beside it.
    EXPECT_EQ(QDir(support.path()).entryList(QDir::Files), QStringList{QStringLiteral("file")}) << "nothing written";
}

}  // namespace
