#pragma once
// The conversation mode of the SMS window: the partners on the left (in bold
// while one has unread messages), the selected partner's conversation as a
// page, and a field to answer with the counter of characters left and parts.
// The page is rendered again whenever the store changes; a partner shown
// while the view is visible has its messages marked read.

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "PultaroApp/sms/conversation/ConversationPartners.h"
#include "PultaroApp/sms/conversation/PNSMSContact.h"
#include "PultaroApp/sms/render/SmsPages.h"

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace platform {
class AddressBook;
class Defaults;
class NotificationCenter;
}  // namespace platform

namespace pn::sms {

class MessageLengthGuard;
class PNShortMessageController;
class ShortMessageStore;
class SmsAlerts;
class SmsPageView;

class PNSMSChatController final : public QWidget {
    Q_OBJECT
  public:
    struct Services {
        ShortMessageStore& store;
        PNShortMessageController& messages;
        platform::Defaults& defaults;
        platform::NotificationCenter& notifications;
        SmsAlerts& alerts;
        const platform::AddressBook* addressBook = nullptr;  // null: partners named by their numbers
        QString countryCode;                                 // the zone's, for grouping numbers
        QString resources;                                   // the zone's folder of page templates
        std::function<QString(const QString&)> localize;
    };

    explicit PNSMSChatController(Services services, QWidget* parent = nullptr);

    // Reads the partners again, keeping the selected one (else the first),
    // and shows its conversation.
    void refresh();

    const std::vector<PNSMSContact>& partners() const { return partners_; }
    std::optional<PNSMSContact> selectedPartner() const;
    // Shows the partner of the row (none for a row out of range).
    void selectPartner(int row);

    // Queues the field's text to the selected partner; an error is shown and
    // the text stays in the field.
    void sendChatMessage();

    // The page view, for the window to answer its petitions.
    SmsPageView& chatView() const { return *chatWebView_; }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    // Refreshes now when the view shows, else when it is next shown.
    void refreshWhenShown();
    // The view is on screen: shown, in a window that is not minimised.
    bool isSeen() const;

    void buildView();
    void showPartners();
    // The partner's name as the list and the heading show it.
    QString shownName(const PNSMSContact& partner) const;
    void loadSelectedPartner();
    void markAsRead(const PNSMSContact& partner);
    bool asksDeliveryReport() const;
    void applyDeliveryPreference();
    void changeDeliveryConfirmation();
    void updateSendButton();
    void updateMessageCounterLabel();
    void showTooManyPartsAlert();
    QString text(const char* key) const;

    Services services_;
    ConversationPartners finder_;
    SmsPages pages_;
    std::vector<PNSMSContact> partners_;
    std::vector<bool> unread_;  // per partner
    int selectedRow_ = -1;
    bool changingStore_ = false;  // our own marking read: no refresh for it
    bool outOfDate_ = false;      // the store changed while the view was hidden
    bool followEnd_ = false;      // the page keeps to its end while it is laid out
    QString shownPage_;

    QTableWidget* contactsTableView_ = nullptr;
    QLabel* contactNameLabel_ = nullptr;
    SmsPageView* chatWebView_ = nullptr;
    QPlainTextEdit* newMessageField_ = nullptr;
    QPushButton* sendButton_ = nullptr;
    QCheckBox* deliveryConfirmationButton_ = nullptr;
    QLabel* characterCounterLabel_ = nullptr;
    QLabel* replacedLettersLabel_ = nullptr;
    MessageLengthGuard* lengthGuard_ = nullptr;
};

}  // namespace pn::sms
