#pragma once
// The SMS window: the five mailboxes on the left, the selected mailbox's
// messages in a table, the selected message's page under it, the toolbar
// (mailbox and conversation modes, new, reply, forward, delete) and the
// region's banner. The conversation mode is the second tab; its view is
// made elsewhere and put in with setConversationView.
//
// Without a store the window says so in place of the table and writes nothing.

#include <QString>
#include <QUrl>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "PultaroApp/sms/mailbox/MailboxRows.h"
#include "PultaroApp/sms/mailbox/ToolbarState.h"
#include "PultaroApp/sms/render/PetitionLink.h"
#include "PultaroApp/sms/store/PNShortMessage.h"

class QLabel;
class QStackedWidget;
class QTableView;
class QTreeWidget;

namespace platform {
class Defaults;
class NotificationCenter;
class Scheduler;
}  // namespace platform

namespace pn {
class KVRollOverButtonWithImages;
}  // namespace pn

namespace pn::sms {

class ComposeWindows;
class MessageTableModel;
class PhoneDisplayNames;
class PNShortMessageController;
class ShortMessageStore;
class SmsPageView;
class SmsPages;

class SmsMailboxWindow final : public QWidget {
    Q_OBJECT
  public:
    struct Services {
        ShortMessageStore* store = nullptr;  // null: the store could not be opened
        PNShortMessageController* controller = nullptr;
        const PhoneDisplayNames* displayNames = nullptr;
        platform::Defaults& defaults;
        platform::NotificationCenter& notifications;
        platform::Scheduler& scheduler;
        std::function<QString(const QString&)> localize;
        // The region: German zones and the "gb" and "cz" subzones show the plain banner.
        bool isDE = false;
        QString subzone;
        QString bannerTitle;
        ComposeWindows* composeWindows = nullptr;
        std::function<void(const Petition&)> petition;
        std::function<void(const QUrl&)> openUrl;
        std::function<void()> showSettings;
        std::function<void()> showHelp;
        QString resources;  // the zone's resources folder (the page templates)
    };

    explicit SmsMailboxWindow(Services services, QWidget* parent = nullptr);
    ~SmsMailboxWindow() override;

    // The conversation mode's view, shown on the second tab.
    void setConversationView(QWidget* view);
    // Tab 0 with the incoming mailbox selected, the window raised (a toast's click).
    void showMailboxAndIncoming();
    // Without the service the window closes.
    void setServiceInstalled(bool installed);
    // The address book changed: the names in the table are read again.
    void addressBookChanged();

    void showMailboxMode();
    void showConversationMode();
    WindowMode mode() const { return mode_; }

    void selectMailbox(Mailbox mailbox);
    std::optional<Mailbox> selectedMailbox() const;
    // The selected messages, in table order.
    std::vector<PNShortMessage> selectedMessages() const;
    ToolbarState toolbarState() const { return toolbar_; }
    // The count text beside a mailbox's name ("(3)" or "").
    QString countText(Mailbox mailbox) const;

    // The toolbar's actions.
    void newMessage();
    void replyToSelected();
    void forwardSelected();
    // Asks first; `confirm` stands in for the panel (tests): answers whether to delete.
    void deleteSelected();
    void setDeleteConfirmation(std::function<bool()> confirm) { confirmDelete_ = std::move(confirm); }
    void openSelectedDraft();

  signals:
    // The conversation tab came forward: its view should refresh.
    void conversationModeShown();

  private:
    QString tr_(const char* key) const;
    QWidget* buildBanner();
    QWidget* buildToolbar();
    QWidget* buildMailboxTab();
    pn::KVRollOverButtonWithImages* toolbarButton(const QString& name, const QString& picture, const char* title);
    bool usesPlainBanner() const;

    void mailboxSelectionChanged();
    void messageSelectionChanged();
    void showFirstSelected();
    void storeChanged();
    void refreshCounts();
    void applyToolbar();
    bool prepayWarning() const;
    std::optional<MessageStatus> firstSelectedStatus() const;
    QList<int> selectedRows() const;
    bool confirmDeletion();

    Services services_;
    std::unique_ptr<SmsPages> pages_;
    MessageTableModel* model_ = nullptr;
    WindowMode mode_ = WindowMode::Mailbox;
    ToolbarState toolbar_;
    std::function<bool()> confirmDelete_;

    QTreeWidget* outline_ = nullptr;
    QTableView* table_ = nullptr;
    SmsPageView* pageView_ = nullptr;
    QLabel* storeUnavailable_ = nullptr;
    QStackedWidget* modeTabView_ = nullptr;
    QWidget* conversationHolder_ = nullptr;
    pn::KVRollOverButtonWithImages* chatButton_ = nullptr;
    pn::KVRollOverButtonWithImages* mailboxButton_ = nullptr;
    pn::KVRollOverButtonWithImages* newButton_ = nullptr;
    pn::KVRollOverButtonWithImages* replyButton_ = nullptr;
    pn::KVRollOverButtonWithImages* resendButton_ = nullptr;
    pn::KVRollOverButtonWithImages* deleteButton_ = nullptr;
};

}  // namespace pn::sms
