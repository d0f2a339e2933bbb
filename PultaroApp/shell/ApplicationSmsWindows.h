#pragma once
// The SMS windows over the application's messaging: the mailbox window with
// the conversation view on its second tab, the compose windows, and the
// menus of the addresses found in messages. Made on the first request to
// show them (a display is needed); a new message's toast brings the incoming
// mailbox forward.
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

class ApplicationMessaging;

namespace platform {
class Defaults;
class NotificationCenter;
class Scheduler;
class Workspace;
}  // namespace platform

namespace pn::sms {
class ComposeWindows;
class ComposeWindowsFactory;
class PNSMSChatController;
class SmsAlerts;
class SmsMailboxWindow;
class SmsPetitions;
}  // namespace pn::sms

class ApplicationSmsWindows final : public QObject {
    Q_OBJECT
  public:
    struct Services {
        ApplicationMessaging& messaging;
        platform::Defaults& defaults;
        platform::NotificationCenter& notifications;
        platform::Scheduler& scheduler;
        platform::Workspace& workspace;
        pn::sms::SmsAlerts& alerts;
        std::function<QString(const QString&)> localize;
        bool isDE = false;
        QString subzone;
        QString title;        // the application's, first in the windows' titles
        QString bannerTitle;  // the mailbox window's banner
        QString resources;    // the zone's resources folder
        std::function<void()> showSettings;
        std::function<void()> showHelp;
    };

    explicit ApplicationSmsWindows(Services services);
    ~ApplicationSmsWindows() override;

    // The mailbox window, made on first use.
    void showWindow();
    // The mailbox mode with the incoming mailbox selected.
    void showIncoming();
    // Without the service every SMS window closes.
    void setServiceInstalled(bool installed);

    // The compose windows for another window (the contacts'), made with the
    // SMS windows if need be; nullptr without the service.
    pn::sms::ComposeWindows* composeWindowsMade();

    pn::sms::SmsMailboxWindow* mailboxWindow() const { return window_.get(); }
    pn::sms::ComposeWindowsFactory* composeWindows() const { return compose_.get(); }

  private:
    void makeWindows();

    Services services_;
    std::unique_ptr<pn::sms::ComposeWindowsFactory> compose_;
    std::unique_ptr<pn::sms::SmsMailboxWindow> window_;
    // The window's child, as the menus it opens are the window's.
    QPointer<pn::sms::SmsPetitions> petitions_;
    bool serviceInstalled_ = true;
};
