/*
 * Makes the SMS windows when they are first needed and routes what the user asks for in them.
 * showWindow, showIncoming and composeWindowsMade each call makeWindows while window_ is null, so
 * the set is built once. The mailbox window is made in every case, the compose windows and the
 * conversation only with a pipeline and a store. Petitions from the mailbox and the conversation
 * meet in one handler, and addresses go to the workspace.
 */
#include "PultaroApp/shell/ApplicationSmsWindows.h"

#include "PultaroApp/shell/ApplicationMessaging.h"
#include "PultaroApp/sms/compose/ui/ComposeWindowsFactory.h"
#include "PultaroApp/sms/mailbox/ui/SmsMailboxWindow.h"
#include "PultaroApp/sms/notices/PNSMSNotices.h"
#include "PultaroApp/sms/pipeline/PNShortMessageController.h"
#include "PultaroApp/sms/ui/PNSMSChatController.h"
#include "PultaroApp/sms/ui/SmsPageView.h"
#include "PultaroApp/sms/ui/SmsPetitions.h"
#include "PultaroApp/widgets/drawing/DrawingAdditions.h"
#include "logcore/LCLogMacros.h"
#include "platform/addressbook/AddressBook.h"
#include "platform/workspace/Workspace.h"

ApplicationSmsWindows::ApplicationSmsWindows(Services services) : services_(std::move(services)) {
    // Read from services_, as the parameter has been moved from. The notices are null while
    // messaging is off, and then there is no toast to connect.
    if (PNSMSNotices* notices = services_.messaging.notices())
        connect(notices, &PNSMSNotices::newMessageToastClicked, this, &ApplicationSmsWindows::showIncoming);
}

ApplicationSmsWindows::~ApplicationSmsWindows() {
    // The petitions and the conversation live in the window; the compose
    // windows hold the pipeline, which outlives them.
    window_.reset();
    // After the window, because the mailbox and the petitions were given compose_.get(), a bare
    // pointer.
    compose_.reset();
}

// Must run only while window_ is null, which its three callers check. The compose windows come
// first, since the mailbox and the petitions take their pointer, and the petitions come after the
// window that is their parent.
void ApplicationSmsWindows::makeWindows() {
    using namespace pn::sms;
    ApplicationMessaging& messaging = services_.messaging;
    PNShortMessageController* controller = messaging.controller();
    ShortMessageStore* store = messaging.store();
    if (controller && store && messaging.displayNames()) {
        compose_ = std::make_unique<ComposeWindowsFactory>(
            ComposeServices{*store, *controller, *messaging.displayNames(), messaging.addressBook(),
                            services_.defaults, services_.notifications, services_.localize, services_.title, {}});
    }
    // The values are matched by position, so a member added to or moved in
    // SmsMailboxWindow::Services has to be followed here.
    SmsMailboxWindow::Services window{store,
                                      controller,
                                      messaging.displayNames(),
                                      services_.defaults,
                                      services_.notifications,
                                      services_.scheduler,
                                      services_.localize,
                                      services_.isDE,
                                      services_.subzone,
                                      services_.bannerTitle,
                                      compose_.get(),
                                      {},
                                      [this](const QUrl& address) { services_.workspace.openUrl(address); },
                                      services_.showSettings,
                                      services_.showHelp,
                                      services_.resources};
    // petitions_ is made further down, with the window as its parent, so the closure looks it up
    // when called; the test covers a petition that comes before then.
    window.petition = [this](const Petition& petition) {
        if (petitions_) petitions_->handle(petition);
    };
    window_ = std::make_unique<SmsMailboxWindow>(std::move(window));
    if (platform::AddressBook* book = messaging.addressBook())
        connect(book, &platform::AddressBook::changed, window_.get(), &SmsMailboxWindow::addressBookChanged);

    // Owned by the window and deleted with it. The installed state is passed as a function, so a
    // later setServiceInstalled is seen without telling the petitions.
    petitions_ = new SmsPetitions(
        SmsPetitions::Services{services_.workspace, services_.notifications, messaging.addressBook(),
                               compose_.get(), [this] { return serviceInstalled_; }, services_.localize},
        window_.get());

    // The conversation takes both by reference; without them the mailbox window is left with no
    // conversation view.
    if (controller && store) {
        auto* chat = new PNSMSChatController(
            PNSMSChatController::Services{*store, *controller, services_.defaults, services_.notifications,
                                          services_.alerts, messaging.addressBook(), messaging.countryCode(),
                                          services_.resources, services_.localize});
        connect(&chat->chatView(), &SmsPageView::petitionRequested, this, [this](const Petition& petition) {
            if (petitions_) petitions_->handle(petition);
        });
        connect(&chat->chatView(), &SmsPageView::openRequested, this,
                [this](const QUrl& address) { services_.workspace.openUrl(address); });
        window_->setConversationView(chat);
    }
}

void ApplicationSmsWindows::showWindow() {
    if (!window_) makeWindows();
    pn::showInFront(window_.get());
}

void ApplicationSmsWindows::showIncoming() {
    if (!window_) makeWindows();
    window_->showMailboxAndIncoming();
}

// Returns null without building anything while the service is not installed. It can be null
// afterwards too: with the service installed but no store, makeWindows makes the mailbox and
// leaves compose_ empty, so callers must test the result.
pn::sms::ComposeWindows* ApplicationSmsWindows::composeWindowsMade() {
    if (!serviceInstalled_) return nullptr;
    if (!window_) makeWindows();
    return compose_.get();
}

// Keeps the state even before any window exists, and does not build one just to pass it on.
void ApplicationSmsWindows::setServiceInstalled(bool installed) {
    serviceInstalled_ = installed;
    if (window_) window_->setServiceInstalled(installed);
    if (compose_) compose_->setServiceInstalled(installed);
    LC_LOG_VERBOSE("SMS: the service is %s", installed ? "installed" : "not installed");
}
