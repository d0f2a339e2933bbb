// The SMS window's whole road, in process under the offscreen platform: a
// whole simulated modem (modemsim) found by the connection objects as the
// application assembles them (KVConnectionCore), set up and registered as
// the headless road does it (no PIN, no dialling: neither root nor a network
// namespace is needed); the messaging, the SMS service with its badge and
// the SMS windows as the application assembles them, on a store in a
// temporary folder and the latam-mx regional document.
//
// A message the network delivers reaches the badge, the tray's tooltip and
// the incoming mailbox; reading it clears them; the reply written in the
// compose window goes out through the modem, which decodes it with its own
// decoder, and lands in the sent mailbox. Messages as other phones send them
// (one line written two ways, a person of the book without a name, a sender
// that gives a name spelling the operator's number) are filed, named and
// answered as the user expects. The pipeline's cycle runs on the real
// scheduler: every wait is real time, bounded, processing events.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTreeWidget>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <pugixml.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "PultaroApp/connection/core/KVConnectionCore.h"
#include "PultaroApp/connection/manager/KVNetworkManager.h"
#include "PultaroApp/foundation/strings/QtPrinters.h"
#include "PultaroApp/foundation/strings/StringsTables.h"
#include "PultaroApp/modem/device/KVWWANDevice.h"
#include "PultaroApp/modem/device/KVWWANDeviceFactory.h"
#include "PultaroApp/regional/RegionalDocumentQueries.h"
#include "PultaroApp/services/sms/UnreadCount.h"
#include "PultaroApp/shell/ApplicationMessaging.h"
#include "PultaroApp/shell/ApplicationServices.h"
#include "PultaroApp/shell/ApplicationSmsWindows.h"
#include "PultaroApp/shell/ApplicationTile.h"
#include "PultaroApp/shell/contracts/KVNetworkManagerDelegate.h"
#include "PultaroApp/shell/contracts/ToastNotifications.h"
#include "PultaroApp/shell/contracts/ToastRequests.h"
#include "PultaroApp/sms/compose/ui/ComposeWindowsFactory.h"
#include "PultaroApp/sms/mailbox/MailboxRows.h"
#include "PultaroApp/sms/mailbox/MessageTableModel.h"
#include "PultaroApp/sms/mailbox/ui/SmsMailboxWindow.h"
#include "PultaroApp/sms/notices/SmsAlerts.h"
#include "PultaroApp/sms/store/ShortMessageStore.h"
#include "PultaroApp/sms/ui/PNSMSChatController.h"
#include "RoadSupport.h"
#include "SentSubmitPdu.h"
#include "fakes/CallRecorder.h"
#include "fakes/FakeToasts.h"
#include "platform/addressbook/AddressBook.h"
#include "platform/bundle/ResourcesFolder.h"
#include "platform/defaults/Defaults.h"
#include "platform/notifications/NotificationCenter.h"
#include "platform/scheduler/QtScheduler.h"
#include "platform/workspace/RecordingWorkspace.h"
#include "tools/modemsim/harness/ModemSimProcess.h"

namespace {

using namespace std::chrono_literals;
using e2etest::AcceptingModems;
using e2etest::waitUntil;
using pn::sms::Mailbox;

// No panel is expected on this road; any that comes is recorded and answered by default.
class RecordingSmsAlerts final : public pn::sms::SmsAlerts {
  public:
    pn::sms::SmsAlertAnswer runAlert(const pn::sms::SmsAlert& alert) override {
        titles << alert.title;
        return {};
    }
    QStringList titles;
};

QString localize(const QString& key) { return pn::StringsTables::shared().localizedString(key); }

std::shared_ptr<const pugi::xml_document> latamMexico() {
    auto document = std::make_shared<pugi::xml_document>();
    const char* path = PN_SOURCE_DIR "/operators/latam/regional-info/regional-info-latam-mx.xml";
    if (!document->load_file(path)) throw std::runtime_error(std::string("cannot read ") + path);
    return document;
}

template <typename T>
T* outlet(const QWidget& window, const char* name) {
    T* found = window.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// A press on the row, where a user's pointer would make it.
void pressRow(QTableView& table, int row) {
    const QRect cell = table.visualRect(table.model()->index(row, pn::sms::MessageTableModel::TextColumn));
    QTest::mouseClick(table.viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
}

// A press on the mailbox's name in the outline.
void pressMailbox(QTreeWidget& outline, Mailbox mailbox) {
    for (int i = 0; i < outline.topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = outline.topLevelItem(i);
        if (item->text(0) != localize(pn::sms::mailboxRow(mailbox).nameKey)) continue;
        QTest::mouseClick(outline.viewport(), Qt::LeftButton, Qt::NoModifier, outline.visualItemRect(item).center());
        return;
    }
    ADD_FAILURE() << "no such mailbox in the outline";
}

QString cellText(const QTableView& table, int row, int column) {
    return table.model()->index(row, column).data().toString();
}

// The phone column of the table, top to bottom.
QStringList phoneColumn(const QTableView& table) {
    QStringList shown;
    for (int row = 0; row < table.model()->rowCount(); ++row)
        shown << cellText(table, row, pn::sms::MessageTableModel::PhoneColumn);
    return shown;
}

// The row whose text is `text`, or -1.
int rowWithText(const QTableView& table, const QString& text) {
    for (int row = 0; row < table.model()->rowCount(); ++row) {
        if (cellText(table, row, pn::sms::MessageTableModel::TextColumn) == text) return row;
    }
    return -1;
}

platform::Person personWithMobile(const QString& first, const QString& last, const QString& mobile) {
    platform::Person person;
    person.firstName = first;
    person.lastName = last;
    person.phones = {{platform::kMobilePhoneLabel, mobile}};
    return person;
}

// A deliver from the sender that gave the name "333" (an alphanumeric
// address, type 0xD0), reading "Hola".
const char* const kFromTheName333 = "000406D0B3D90C00005210709100000004C8373B0C";

class SmsWindowRoad : public testing::Test {
  protected:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "sms-window-road";
        static char* argv[] = {name, nullptr};
        if (QCoreApplication::instance() == nullptr) new QApplication(argc, argv);
        if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr)
            GTEST_SKIP() << "needs a widgets application of its own";
        ASSERT_TRUE(support.isValid());

        modemsim::ModemSimProcess::Options options;
        options.profile = "halden";
        options.script = "signal 18\ntechnology umts HSPA+\n";  // no PIN lock
        options.wholeModem = true;
        try {
            sim = std::make_unique<modemsim::ModemSimProcess>(options);
        } catch (const std::exception& failure) {
            GTEST_SKIP() << "the simulated modem cannot run on this machine: " << failure.what();
        }
        ::setenv("PULTARO_SIMULATED_MODEM", sim->devicePath().c_str(), 1);
        ::setenv("PULTARO_ADDRESS_BOOK", "memory", 1);  // not the desktop's of whoever runs it

        QString why;
        ASSERT_TRUE(KVWWANDeviceFactory::loadTable(QStringLiteral(PN_SOURCE_DIR "/operators/latam/WWANDevices.plist"), why))
            << why.toStdString();
        core = std::make_unique<KVConnectionCore>(KVConnectionCoreServices{
            scheduler, center, defaults, toasts, nullptr, {}, {}, nullptr, {}, nullptr, {}, {}, {}});
        core->networkManager().setDelegate(&delegate);

        // The messaging, the windows and the service as the application's launch makes them.
        messaging = std::make_unique<ApplicationMessaging>(ApplicationMessaging::Services{
            scheduler, center, defaults, regional, alerts, ApplicationMessaging::currentModemOf(core->networkManager()),
            localize, support.path(), [this](const Error& error) { errors.push_back(error); }});
        ASSERT_NE(messaging->controller(), nullptr) << "the document offers the service and the store opened";
        windows = std::make_unique<ApplicationSmsWindows>(ApplicationSmsWindows::Services{
            *messaging, defaults, center, scheduler, workspace, alerts, localize, regional.isDE(), regional.subZone(),
            regional.appName(), localize(QStringLiteral("window.sms.banner.title")),
            QFile::decodeName(platform::resourcesFolder().c_str()), {}, {}});
        factory = std::make_unique<ApplicationServiceFactory>(ApplicationServiceFactory::Services{
            defaults, center, scheduler, regional, localize, [this] { return messaging.get(); },
            [this] { return windows.get(); }, [this](const Error& error) { errors.push_back(error); }});
        service = factory->smsDirectService(*regional.smsServiceSettings());
        ASSERT_NE(service, nullptr);
        service->observeChanges([this] { ++dockTold; });
    }

    void TearDown() override {
        // The windows and the service go before the messaging, the messaging before the modem.
        windows.reset();
        service.reset();
        factory.reset();
        messaging.reset();
        if (modem) modem->deactivateDeviceControl();
        modem.reset();
        core.reset();
        sim.reset();
        ::unsetenv("PULTARO_SIMULATED_MODEM");
        ::unsetenv("PULTARO_ADDRESS_BOOK");
    }

    // The modem discovered, its SIM read and registered, as the headless road brings it up.
    void bringUpTheModem() {
        KVNetworkManager& manager = core->networkManager();
        core->start();
        ASSERT_TRUE(waitUntil([&] { return manager.wwanDevice() != nullptr; })) << "the modem was not discovered";
        modem = std::dynamic_pointer_cast<KVWWANDevice>(manager.wwanDevice());
        ASSERT_TRUE(modem);
        ASSERT_TRUE(modem->activateDeviceControl());
        modem->updatePinStatus();
        ASSERT_EQ(modem->pinStatus(), KVWWANDevice::kPinStatusReady);
        modem->updateRadioStatus();
        modem->updateNetworkinfo();
        modem->startMaintenanceCycle();
        ASSERT_TRUE(waitUntil([&] { return modem->isAttached(); })) << "the modem did not register";
    }

    // The senders of the SMS toasts posted from now on, in order.
    void recordToasts() {
        center.addObserver(&toastWatch, kPNVislNotification, {}, [this](const platform::Notification& toast) {
            if (toast.userInfo.value(pn::kToastCategoryKey) == pn::kToastSMSCategory)
                toastSenders << toast.userInfo.value(pn::kToastFromKey).toString();
        });
    }

    // The window on the dock's press, and its conversation view.
    pn::sms::SmsMailboxWindow* openWindow() {
        service->run();
        return windows->mailboxWindow();
    }
    static pn::sms::PNSMSChatController* conversations(const pn::sms::SmsMailboxWindow& window) {
        return window.findChild<pn::sms::PNSMSChatController*>();
    }

    // The modem's last commands, for a failure's message.
    std::string modemLog() const {
        const std::vector<std::string> lines = sim->receivedLines();
        std::string tail = "\nthe modem's last commands:";
        for (std::size_t i = lines.size() > 30 ? lines.size() - 30 : 0; i < lines.size(); ++i) tail += "\n  " + lines[i];
        return tail;
    }

    // What the store holds and what the window shows of it, for a failure's message.
    std::string storeAndWindow() const {
        std::string state = "\nstored:";
        for (const pn::sms::PNShortMessage& message : messaging->store()->allMessages())
            state += "\n  status " + std::to_string(int(message.status)) + (message.read ? " read " : " unread ") +
                     message.text.toStdString();
        if (const pn::sms::SmsMailboxWindow* window = windows->mailboxWindow()) {
            state += "\nthe window's counts:";
            for (Mailbox mailbox : {Mailbox::Incoming, Mailbox::Outgoing, Mailbox::Drafts, Mailbox::Errors})
                state += " \"" + window->countText(mailbox).toStdString() + "\"";
        }
        return state;
    }

    QObject toastWatch;
    QStringList toastSenders;
    platform::QtScheduler scheduler;
    platform::Defaults defaults = platform::Defaults::inMemory();
    platform::NotificationCenter center{scheduler};
    CallRecorder toastCalls;
    FakeVisualNotificationFactory toasts{toastCalls};
    AcceptingModems delegate;
    RegionalDocumentQueries regional{latamMexico(), QStringLiteral("latam"), QStringLiteral("mx")};
    RecordingSmsAlerts alerts;
    platform::RecordingWorkspace workspace;
    QTemporaryDir support;
    std::vector<Error> errors;
    int dockTold = 0;

    std::unique_ptr<modemsim::ModemSimProcess> sim;
    std::unique_ptr<KVConnectionCore> core;
    std::shared_ptr<KVWWANDevice> modem;
    std::unique_ptr<ApplicationMessaging> messaging;
    std::unique_ptr<ApplicationSmsWindows> windows;
    std::unique_ptr<ApplicationServiceFactory> factory;
    std::shared_ptr<KVService> service;
};

TEST_F(SmsWindowRoad, AReceivedMessageIsBadgedReadAndAnsweredFromTheWindow) {
    ASSERT_NO_FATAL_FAILURE(bringUpTheModem());
    messaging->applicationDidFinishLaunching();

    // The network delivers a message: the badge, the dock told, the tray's tooltip.
    const QString sender = QStringLiteral("+5215511112222");
    const QString received = QStringLiteral("Hola, te veo a las 8 en la estacion");
    ASSERT_EQ(sim->control("deliver from " + sender.toStdString() + " \"" + received.toStdString() + "\""), "ok");
    ASSERT_TRUE(waitUntil([&] { return service->badge() == QStringLiteral("1"); }))
        << "badge: " << testing::PrintToString(service->badge()) << modemLog();
    EXPECT_GT(dockTold, 0) << "the dock redraws the service's button";
    const QString tooltip = trayToolTip(regional.appName(), messaging->unreadCount()->count(), localize);
    EXPECT_TRUE(tooltip.endsWith(QLatin1Char('\n') + localize(QStringLiteral("sms.unread.tooltip.one"))))
        << tooltip.toStdString();

    // The dock's press: the window, on the incoming mailbox with its count.
    service->run();
    pn::sms::SmsMailboxWindow* window = windows->mailboxWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->selectedMailbox(), Mailbox::Incoming);
    EXPECT_EQ(window->countText(Mailbox::Incoming), QStringLiteral("(1)"));
    auto* table = outlet<QTableView>(*window, "messageListTableView");
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->model()->rowCount(), 1);
    EXPECT_EQ(cellText(*table, 0, pn::sms::MessageTableModel::TextColumn), received);

    // Read: the page shows it; the count and the badge clear, the tooltip is the name alone.
    pressRow(*table, 0);
    EXPECT_TRUE(outlet<QTextBrowser>(*window, "smsWebView")->toPlainText().contains(received));
    EXPECT_EQ(window->countText(Mailbox::Incoming), QString());
    EXPECT_EQ(service->badge(), QString());
    EXPECT_EQ(trayToolTip(regional.appName(), messaging->unreadCount()->count(), localize), regional.appName());

    // Reply: a compose window addressed to the sender; the text typed, then sent.
    outlet<QPushButton>(*window, "replyButton")->click();
    const auto composing = windows->composeWindows()->openWindows();
    ASSERT_EQ(composing.size(), 1u);
    pn::sms::PNShortMessageEditorWindowController* compose = composing.front();
    ASSERT_EQ(compose->tokens().size(), 1u);
    EXPECT_EQ(compose->tokens().front().phone, sender);
    const QString reply = QStringLiteral("Ahi estare, gracias");
    auto* field = outlet<QPlainTextEdit>(*compose, "messageField");
    ASSERT_NE(field, nullptr);
    QTest::keyClicks(field, reply);
    auto* send = outlet<QPushButton>(*compose, "forwardButton");
    ASSERT_NE(send, nullptr);
    ASSERT_TRUE(send->isEnabled());
    send->click();
    EXPECT_TRUE(waitUntil([&] { return windows->composeWindows()->openWindows().empty(); }, 5s))
        << "the window closes once the message is queued";

    // The modem accepted one SMS-SUBMIT to the sender with the text.
    ASSERT_TRUE(waitUntil([&] { return !sim->sentPdus().empty(); })) << "nothing reached the modem" << modemLog();
    const std::vector<std::string> sent = sim->sentPdus();
    ASSERT_EQ(sent.size(), 1u);
    const std::optional<e2etest::SentPart> part = e2etest::takeApart(sent.front());
    ASSERT_TRUE(part) << sent.front();
    EXPECT_EQ(part->submit.destination, sender.toStdString());
    EXPECT_EQ(part->text, reply.toStdString());
    EXPECT_EQ(part->total, 1);

    // The sent mailbox shows it once the modem's answer has been taken.
    auto* outline = outlet<QTreeWidget>(*window, "outline");
    ASSERT_NE(outline, nullptr);
    pressMailbox(*outline, Mailbox::Sent);
    EXPECT_EQ(window->selectedMailbox(), Mailbox::Sent);
    EXPECT_TRUE(waitUntil([&] { return table->model()->rowCount() == 1; }))
        << "rows in the sent mailbox: " << table->model()->rowCount() << storeAndWindow() << modemLog();
    EXPECT_EQ(cellText(*table, 0, pn::sms::MessageTableModel::TextColumn), reply);
    EXPECT_EQ(cellText(*table, 0, pn::sms::MessageTableModel::PhoneColumn), sender)
        << "a number no contact names shows as it is";

    // Another message while the window is open on the sent mailbox: the
    // incoming count and the badge follow the pipeline's write.
    ASSERT_EQ(sim->control("deliver from " + sender.toStdString() + " \"Perfecto\""), "ok");
    EXPECT_TRUE(waitUntil([&] { return window->countText(Mailbox::Incoming) == QStringLiteral("(1)"); }))
        << storeAndWindow() << modemLog();
    EXPECT_EQ(service->badge(), QStringLiteral("1"));
    EXPECT_EQ(table->model()->rowCount(), 1) << "the sent mailbox stays on show";

    EXPECT_TRUE(alerts.titles.isEmpty()) << alerts.titles.join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(workspace.openedUrls().isEmpty());
}

// One line written two ways by the network (Mexico's old "1" after +52) is
// one conversation, named after the person of the book, and the answer goes
// to the number it last wrote from; a person of the book without a name (a
// SIM entry whose name could not be read) leaves the sender's number in the
// toast, the mailbox and the conversations.
TEST_F(SmsWindowRoad, OneLineWrittenTwoWaysIsOneConversationAndANamelessContactShowsTheNumber) {
    platform::AddressBook* book = messaging->addressBook();
    ASSERT_NE(book, nullptr);
    ASSERT_FALSE(book->add(personWithMobile("Lucía", "Pérez", "+52 1 55 1234 5671")).isEmpty());
    ASSERT_FALSE(book->add(personWithMobile("", "", "+52 55 9876 5432")).isEmpty());
    ASSERT_NO_FATAL_FAILURE(bringUpTheModem());
    messaging->applicationDidFinishLaunching();
    recordToasts();

    for (const char* deliver :
         {"deliver from +525512345671 Hola", "deliver from +5215512345671 \"Vienes hoy\"",
          "deliver from +525598765432 \"Soy yo\""}) {
        const int before = int(toastSenders.size());
        ASSERT_EQ(sim->control(deliver), "ok") << deliver;
        ASSERT_TRUE(waitUntil([&] { return toastSenders.size() > before; })) << deliver << modemLog();
    }
    EXPECT_EQ(toastSenders, (QStringList{"Lucía Pérez", "Lucía Pérez", "+525598765432"}));

    pn::sms::SmsMailboxWindow* window = openWindow();
    ASSERT_NE(window, nullptr);
    auto* table = outlet<QTableView>(*window, "messageListTableView");
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(phoneColumn(*table), (QStringList{"+525598765432", "Lucía Pérez", "Lucía Pérez"}));

    outlet<QPushButton>(*window, "chatButton")->click();
    pn::sms::PNSMSChatController* chat = conversations(*window);
    ASSERT_NE(chat, nullptr);
    QStringList partners;
    for (const pn::sms::PNSMSContact& partner : chat->partners()) partners << partner.displayName;
    EXPECT_EQ(partners, (QStringList{"Lucía Pérez", "+525598765432"}));

    // The answer to Lucía goes to the number her last message came from.
    const auto lucia = std::find_if(
        chat->partners().begin(), chat->partners().end(),
        [](const pn::sms::PNSMSContact& partner) { return partner.displayName == "Lucía Pérez"; });
    ASSERT_NE(lucia, chat->partners().end());
    chat->selectPartner(int(lucia - chat->partners().begin()));
    outlet<QPlainTextEdit>(*chat, "newMessageField")->setPlainText("Claro");
    outlet<QPushButton>(*chat, "sendButton")->click();
    ASSERT_TRUE(waitUntil([&] { return !sim->sentPdus().empty(); }))
        << "nothing reached the modem" << modemLog();
    const std::optional<e2etest::SentPart> part = e2etest::takeApart(sim->sentPdus().front());
    ASSERT_TRUE(part);
    EXPECT_EQ(part->submit.destination, "+5215512345671");
    EXPECT_EQ(part->text, "Claro");
    EXPECT_TRUE(errors.empty());
    center.removeObserver(&toastWatch);
}

// A sender that gives a name spelling the operator's number ("333", an
// alphanumeric address) is a conversation of its own, apart from the
// operator's 333, and neither the mailbox's Reply nor the conversation's
// answer field offers to write to it.
TEST_F(SmsWindowRoad, ASenderThatGivesANameIsAConversationOfItsOwnWithoutAReply) {
    ASSERT_NO_FATAL_FAILURE(bringUpTheModem());
    messaging->applicationDidFinishLaunching();
    recordToasts();
    ASSERT_EQ(sim->control(std::string("deliver pdu ") + kFromTheName333), "ok");
    ASSERT_TRUE(waitUntil([&] { return toastSenders.size() == 1; })) << modemLog();
    ASSERT_EQ(sim->control("deliver from 333 \"Su saldo es 10\""), "ok");
    ASSERT_TRUE(waitUntil([&] { return toastSenders.size() == 2; })) << modemLog();
    EXPECT_EQ(alerts.titles.size(), 1) << "the operator's own 333 is shown in its panel, the name is not";

    pn::sms::SmsMailboxWindow* window = openWindow();
    ASSERT_NE(window, nullptr);
    auto* table = outlet<QTableView>(*window, "messageListTableView");
    ASSERT_NE(table, nullptr);
    const int fromTheName = rowWithText(*table, "Hola");
    const int fromTheNumber = rowWithText(*table, "Su saldo es 10");
    ASSERT_TRUE(fromTheName >= 0 && fromTheNumber >= 0) << storeAndWindow();
    pressRow(*table, fromTheName);
    EXPECT_FALSE(outlet<QPushButton>(*window, "replyButton")->isEnabled());
    EXPECT_TRUE(outlet<QPushButton>(*window, "resendButton")->isEnabled());
    pressRow(*table, fromTheNumber);
    EXPECT_TRUE(outlet<QPushButton>(*window, "replyButton")->isEnabled());

    outlet<QPushButton>(*window, "chatButton")->click();
    pn::sms::PNSMSChatController* chat = conversations(*window);
    ASSERT_NE(chat, nullptr);
    ASSERT_EQ(chat->partners().size(), 2u);
    for (int row = 0; row < 2; ++row) {
        chat->selectPartner(row);
        const bool named = chat->partners()[std::size_t(row)].normalizedPhone.isEmpty();
        SCOPED_TRACE(named ? "the name" : "the number");
        EXPECT_EQ(chat->partners()[std::size_t(row)].displayName, "333");
        EXPECT_EQ(outlet<QPlainTextEdit>(*chat, "newMessageField")->isEnabled(), !named);
        EXPECT_EQ(outlet<QTextBrowser>(*chat, "chatWebView")->toPlainText().contains("Hola"), named);
    }
    center.removeObserver(&toastWatch);
}

}  // namespace
