#pragma once
// The compose window: recipients as tokens, the delivery-report box, the
// counter of characters left and parts, the message (six parts at most), and
// the buttons to send, save as draft and pick contacts. Sending queues one
// message per distinct recipient (numbers folded by the regional phone
// rules); a draft being edited goes once its message is queued. Closing a
// window with changes asks whether to save them as a draft.

#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "PultaroApp/sms/compose/ui/ComposeServices.h"
#include "PultaroApp/sms/compose/RecipientTokens.h"
#include "PultaroApp/sms/store/PNShortMessage.h"

struct Error;
class QCheckBox;
class QLabel;
class QPlainTextEdit;


namespace pn {
class KVRollOverButtonWithImages;
}

namespace pn::sms {

class MessageLengthGuard;
class PNContactPickerWindowController;
class RecipientTokenField;

class PNShortMessageEditorWindowController final : public QWidget {
    Q_OBJECT
  public:
    enum class Kind { NewMessage, Reply, Forward };

    // `contactPicker` gives the process's one picker (made on first call).
    PNShortMessageEditorWindowController(ComposeServices services,
                                         std::function<PNContactPickerWindowController&()> contactPicker,
                                         Kind kind = Kind::NewMessage, QWidget* parent = nullptr);
    ~PNShortMessageEditorWindowController() override;

    // ---- Filling (none of it marks the window edited) ----
    // The draft, to go on writing it: its text, recipients and delivery choice.
    void editDraft(const PNShortMessage& draft);
    // One recipient, named as the number's conversation partner.
    void addContactByPhone(const QString& phone);
    // One recipient labelled with the number itself.
    void addPhoneNumber(const QString& number);
    void setMessageText(const QString& text);
    // Appends a token per chosen number and puts the insertion point in the message.
    void addContacts(const std::vector<ChosenContact>& contacts);

    // ---- Actions ----
    // Queues the message for every distinct recipient and closes; a beep and
    // nothing else without text or recipients.
    void send();
    // Saves the window as a draft (new, or the one being edited); false, with
    // the error shown, when the store refused.
    bool save();
    // The same without showing anything: the failure is only logged (the
    // application is ending and no one is left to answer a panel).
    bool keepAsDraft();
    // Shows the contact picker, feeding this window.
    void showContacts();
    // The service was switched off: the window closes (asking about its changes).
    void setServiceInstalled(bool installed);

    std::vector<RecipientToken> tokens() const;
    std::optional<MessageId> draftId() const { return draftId_; }
    void focusMessageField();

  protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void buildView();
    // The delivery box as the preferences want it, then the counter.
    void applyDeliveryPreference();
    void changeDeliveryConfirmation();
    void updateMessageCounterLabel();
    void updateSendButton();
    void edited();
    bool deliveryNotification() const;
    void refuseTooManyParts();
    // The alert of a recipient nothing can be sent to, quoted as the user wrote it.
    void refuseRecipient(const QString& asWritten);
    void showError(const QString& title, const QString& message);
    int runAlert(PNAlert& panel);
    // Puts a text given to the window (a draft, a message forwarded) in the
    // message field, cut to kLongestShownMessage (MessageMarkup.h).
    void putGivenText(const QString& text);
    // Runs `fill` without marking the window edited.
    void filling(const std::function<void()>& fill);

    ComposeServices services_;
    std::function<PNContactPickerWindowController&()> contactPicker_;
    std::optional<MessageId> draftId_;
    bool filling_ = false;

    RecipientTokenField* toTokenFieldField_ = nullptr;
    QCheckBox* deliveryConfirmationButton_ = nullptr;
    QLabel* characterCounterLabel_ = nullptr;
    QLabel* replacedLettersLabel_ = nullptr;
    QPlainTextEdit* messageField_ = nullptr;
    MessageLengthGuard* lengthGuard_ = nullptr;
    KVRollOverButtonWithImages* forwardButton_ = nullptr;
    KVRollOverButtonWithImages* draftButton_ = nullptr;
    KVRollOverButtonWithImages* adressbookButton_ = nullptr;
};

}  // namespace pn::sms
