/*
 * Edits one message, its recipients, text and wish for a delivery report, and either queues it for
 * each recipient or keeps it as a draft. Edits reach edited(), which marks the window modified,
 * while code that fills the fields runs inside filling() to leave the mark alone. closeEvent()
 * reads that mark to decide whether to ask about saving, so send() and keepAsDraft() clear it once
 * they succeed. The length guard supplies the size behind the counter and the delivery box.
 * draftId_ ties the window to its stored draft, which later saves update and a complete send
 * deletes.
 */
#include "PultaroApp/sms/compose/ui/PNShortMessageEditorWindowController.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QVBoxLayout>

#include "PultaroApp/foundation/errors/Error.h"
#include "PultaroApp/foundation/strings/LocalizedFormat.h"
#include "PultaroApp/sms/codec/PNPDUCodec.h"
#include "PultaroApp/sms/compose/ui/PNContactPickerWindowController.h"
#include "PultaroApp/sms/compose/ui/RecipientTokenField.h"
#include "PultaroApp/sms/contracts/SMSNotifications.h"
#include "PultaroApp/sms/pipeline/PNShortMessageController.h"
#include "PultaroApp/sms/render/MessageMarkup.h"
#include "PultaroApp/sms/store/PhoneDisplayNames.h"
#include "PultaroApp/sms/store/ReceivedMessage.h"
#include "PultaroApp/sms/store/ShortMessageStore.h"
#include "PultaroApp/sms/ui/MessageLengthCounter.h"
#include "PultaroApp/sms/ui/MessageLengthGuard.h"
#include "PultaroApp/sms/ui/PNAlert.h"
#include "PultaroApp/widgets/buttons/KVRollOverButtonWithImages.h"
#include "PultaroApp/widgets/image/ImageAdditions.h"
#include "PultaroApp/widgets/text/PlainText.h"
#include "logcore/LCLogMacros.h"
#include "platform/addressbook/AddressBook.h"
#include "platform/defaults/Defaults.h"
#include "platform/notifications/NotificationCenter.h"

namespace pn::sms {

namespace {

const QSize kToolbarButtonSize(72, 52);
const QSizeF kToolbarPictureSize(28, 28);

QString windowTitleKey(PNShortMessageEditorWindowController::Kind kind) {
    switch (kind) {
        case PNShortMessageEditorWindowController::Kind::Reply:
            return QStringLiteral("window.sms.replysms.title");
        case PNShortMessageEditorWindowController::Kind::Forward:
            return QStringLiteral("window.sms.forwardsms.title");
        case PNShortMessageEditorWindowController::Kind::NewMessage:
            break;
    }
    // Reached for a new message, and also for a value outside the enumeration.
    return QStringLiteral("window.sms.newsms.title");
}

PNAlert::Options alertOptions() {
    PNAlert::Options options;
    options.image = themedIconAlertsNamedAlwaysConnected();
    return options;
}

}  // namespace

PNShortMessageEditorWindowController::PNShortMessageEditorWindowController(
    ComposeServices services, std::function<PNContactPickerWindowController&()> contactPicker, Kind kind,
    QWidget* parent)
    : QWidget(parent, Qt::Window), services_(std::move(services)), contactPicker_(std::move(contactPicker)) {
    setObjectName(QStringLiteral("composeWindow"));
    const QString kindTitle = services_.localize(windowTitleKey(kind));
    // "[*]" shows whether the message has changes not saved.
    setWindowTitle(
        (services_.title.isEmpty() ? kindTitle : services_.title + QStringLiteral(" - ") + kindTitle) +
        QStringLiteral("[*]"));
    // The widgets must exist before applyDeliveryPreference() sets the delivery box and the
    // counter.
    buildView();
    services_.defaults.set(KVDeliveryNotificationActive.toStdString(), false);
    applyDeliveryPreference();
    services_.notifications.addObserver(this, NotificationSMSPreferencesChanged, {},
                                        [this](const platform::Notification&) { applyDeliveryPreference(); });
    if (services_.book != nullptr) {
        // The book reports ids, so the people behind them are looked up among its current people.
        // An id that is no longer there changes nothing, and its token keeps the label it had.
        connect(services_.book, &platform::AddressBook::changed, this, [this](const QStringList& ids) {
            if (toTokenFieldField_->tokens().empty()) return;
            std::vector<platform::Person> changed;
            for (const platform::Person& person : services_.book->people()) {
                if (ids.contains(person.id)) changed.push_back(person);
            }
            std::vector<RecipientToken> tokens = toTokenFieldField_->tokens();
            // A new label comes from the book and not from the user, so it is set inside filling()
            // and does not mark the message as changed.
            if (relabelTokens(tokens, changed))
                filling([&] { toTokenFieldField_->setTokens(std::move(tokens)); });
        });
    }
}

PNShortMessageEditorWindowController::~PNShortMessageEditorWindowController() {
    // The observer's callback captures this window, so it must not stay registered after the
    // window is gone.
    services_.notifications.removeObserver(this);
}

void PNShortMessageEditorWindowController::buildView() {
    const auto& localize = services_.localize;
    // Here title is a key for localize, not the text shown, while name and image are used as they
    // are.
    auto toolbarButton = [&](const char* name, const char* image, const char* title) {
        auto* button = new KVRollOverButtonWithImages(this);
        button->setObjectName(QString::fromLatin1(name));
        button->setTitlePosition(PictureButton::TitlePosition::BelowPicture);
        button->setOriginalImage(themedImageNamed(QString::fromLatin1(image)).resized(kToolbarPictureSize));
        button->setText(localize(QString::fromLatin1(title)));
        button->setToolTip(pn::plainHtml(button->text()));
        // As wide as its title needs, the same height for all.
        const int titleWidth = button->fontMetrics().horizontalAdvance(button->text()) + 16;
        // The width is the larger of 72 and the title's width plus 16: a title of 40 pixels gives
        // 72, one of 80 gives 96.
        button->setFixedSize(std::max(kToolbarButtonSize.width(), titleWidth), kToolbarButtonSize.height());
        return button;
    };
    forwardButton_ = toolbarButton("forwardButton", "sms_forward", "toolbar.sms.send");
    draftButton_ = toolbarButton("draftButton", "sms_draft", "toolbar.sms.draft");
    adressbookButton_ = toolbarButton("adressbookButton", "contacts-normal", "toolbar.sms.contacts");
    connect(forwardButton_, &QPushButton::clicked, this, &PNShortMessageEditorWindowController::send);
    connect(draftButton_, &QPushButton::clicked, this, [this] { save(); });
    connect(adressbookButton_, &QPushButton::clicked, this,
            &PNShortMessageEditorWindowController::showContacts);

    const PhoneDisplayNames& names = services_.displayNames;
    platform::AddressBook* book = services_.book;
    // The callbacks hold the display names by reference and the book by pointer, so both must
    // outlive this window. A null book yields no completions.
    toTokenFieldField_ =
        new RecipientTokenField({[&names](const QString& text) { return tokenFromTypedText(text, names); },
                                 [book](const QString& text) { return completionsFor(text, book); }},
                                this);
    connect(toTokenFieldField_, &RecipientTokenField::changed, this,
            &PNShortMessageEditorWindowController::edited);
    // Text that is not a token yet already counts as a recipient for the send button. This signal
    // goes past edited(), so typing here does not by itself mark the window modified.
    connect(toTokenFieldField_->input(), &QLineEdit::textChanged, this,
            &PNShortMessageEditorWindowController::updateSendButton);

    deliveryConfirmationButton_ =
        new QCheckBox(localize(QStringLiteral("sms.new.delivery.confirmation")), this);
    deliveryConfirmationButton_->setObjectName(QStringLiteral("deliveryConfirmationButton"));
    // Connected to clicked and not to toggled: setChecked() from code does not emit clicked, so
    // only the user's own action writes the setting.
    connect(deliveryConfirmationButton_, &QCheckBox::clicked, this,
            &PNShortMessageEditorWindowController::changeDeliveryConfirmation);
    characterCounterLabel_ = pn::plainLabel(this);
    characterCounterLabel_->setObjectName(QStringLiteral("characterCounterLabel"));
    characterCounterLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    characterCounterLabel_->setForegroundRole(QPalette::PlaceholderText);
    // Under the counter while letters of the text would go replaced; it wraps
    // rather than widening the window.
    replacedLettersLabel_ = pn::plainLabel(localize(QStringLiteral("sms.new.character.counter.replaced")), this);
    replacedLettersLabel_->setObjectName(QStringLiteral("replacedLettersLabel"));
    replacedLettersLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    replacedLettersLabel_->setForegroundRole(QPalette::PlaceholderText);
    replacedLettersLabel_->setWordWrap(true);
    replacedLettersLabel_->hide();

    // Return inserts a line break, as a plain text field does.
    messageField_ = new QPlainTextEdit(this);
    messageField_->setObjectName(QStringLiteral("messageField"));
    // Tab moves on to the next widget instead of putting a tab character into the message.
    messageField_->setTabChangesFocus(true);
    // The guard gets the wish as a callback and not as a value, because the box can change long
    // after the guard is made.
    lengthGuard_ = new MessageLengthGuard(*messageField_, [this] { return deliveryNotification(); });
    connect(lengthGuard_, &MessageLengthGuard::refused, this,
            &PNShortMessageEditorWindowController::refuseTooManyParts);
    // The counter comes first, since it may also enable or disable the delivery box; edited() then
    // marks the window unless the text was put in by code.
    connect(lengthGuard_, &MessageLengthGuard::sizeChanged, this, [this] {
        updateMessageCounterLabel();
        edited();
    });

    auto* toolbar = new QHBoxLayout;
    toolbar->setSpacing(4);
    toolbar->addWidget(forwardButton_);
    toolbar->addWidget(draftButton_);
    toolbar->addStretch(1);
    toolbar->addWidget(adressbookButton_);

    auto* form = new QGridLayout;
    auto* toLabel = pn::plainLabel(localize(QStringLiteral("sms.new.to.label")), this);
    toLabel->setBuddy(toTokenFieldField_);
    // Level with the field's first row of tokens, however many rows it grows to.
    toLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    toLabel->setMinimumHeight(toTokenFieldField_->sizeHint().height());
    form->addWidget(toLabel, 0, 0, Qt::AlignRight | Qt::AlignTop);
    form->addWidget(toTokenFieldField_, 0, 1, 1, 2);
    form->addWidget(deliveryConfirmationButton_, 1, 1);
    form->addWidget(characterCounterLabel_, 1, 2);
    form->addWidget(replacedLettersLabel_, 2, 1, 1, 2);
    form->setColumnStretch(1, 1);
    form->setContentsMargins(0, 4, 0, 0);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 8, 12, 12);
    column->addLayout(toolbar);
    column->addLayout(form);
    column->addWidget(messageField_, 1);
    resize(480, 380);
    setTabOrder(toTokenFieldField_, deliveryConfirmationButton_);
    setTabOrder(deliveryConfirmationButton_, messageField_);
    // A new message starts with its recipients.
    toTokenFieldField_->setFocus();
}

// ---- The delivery box and the counter ----

bool PNShortMessageEditorWindowController::deliveryNotification() const {
    // A tick alone is not enough: while the controller's settings say reports are not available,
    // the answer is no, whatever the box shows.
    return deliveryConfirmationButton_->isChecked() &&
           services_.controller.settings().deliveryNotificationAvailable;
}

void PNShortMessageEditorWindowController::applyDeliveryPreference() {
    // Without a stored preference the answer is no. Each run sets the box anew, so a change of the
    // preference replaces a tick the user made by hand.
    const bool always =
        services_.defaults.boolean(PNSMSAlwaysAskDeliveryNotification.toStdString()).value_or(false);
    services_.defaults.set(KVDeliveryNotificationActive.toStdString(), always);
    deliveryConfirmationButton_->setChecked(always);
    // With the preference on, the box is ticked and locked, so the user cannot untick it for a
    // single message.
    deliveryConfirmationButton_->setEnabled(!always);
    // Must come after the box is set, since the counter and the send button are worked out from
    // its new state.
    updateMessageCounterLabel();
}

void PNShortMessageEditorWindowController::changeDeliveryConfirmation() {
    // Stores the effective wish, not the bare tick: with reports unavailable, a ticked box still
    // stores false.
    services_.defaults.set(KVDeliveryNotificationActive.toStdString(), deliveryNotification());
    updateMessageCounterLabel();
}

void PNShortMessageEditorWindowController::updateMessageCounterLabel() {
    const PNPDUCodec::MessageSize size = lengthGuard_->size();
    // While a report is asked for, the box is left as it is: a tick made by the user can be taken
    // back, and the lock set by the preference stays.
    if (!deliveryNotification()) {
        // Asking for a report would push a full sixth part into a seventh.
        deliveryConfirmationButton_->setEnabled(!reportWouldOverflow(size));
    }
    characterCounterLabel_->setText(lengthCounterText(size, services_.localize));
    replacedLettersLabel_->setVisible(lengthGuard_->lettersReplaced());
    updateSendButton();
}

void PNShortMessageEditorWindowController::updateSendButton() {
    // Text still being typed counts too, because send() turns it into a token first. Blanks alone
    // count neither as a recipient nor as a message.
    const bool recipients =
        !toTokenFieldField_->tokens().empty() || !toTokenFieldField_->input()->text().trimmed().isEmpty();
    forwardButton_->setEnabled(recipients && !messageField_->toPlainText().trimmed().isEmpty());
}

void PNShortMessageEditorWindowController::edited() {
    updateSendButton();
    // Changes made by code inside filling() still update the send button, but they are not the
    // user's work and must not cause a question on closing.
    if (!filling_) setWindowModified(true);
}

void PNShortMessageEditorWindowController::filling(const std::function<void()>& fill) {
    // The former value is put back, not plain false, so that calls can nest: an inner call finds
    // true and restores true, and the rest of the outer fill stays unmarked. Only signals that
    // arrive while fill runs are covered.
    const bool was = filling_;
    filling_ = true;
    fill();
    filling_ = was;
}

void PNShortMessageEditorWindowController::refuseTooManyParts() {
    // Reached when the length guard refuses a change; the message names the largest number of
    // parts allowed.
    QApplication::beep();
    showError(services_.localize(QStringLiteral("sms.error.too.many.messages.title")),
              fillLocalizedFormat(services_.localize(QStringLiteral("sms.error.too.many.messages.msg")),
                                  {QString::number(kMostPartsOfAMessage)}));
}

// ---- Filling ----

std::vector<RecipientToken> PNShortMessageEditorWindowController::tokens() const {
    return toTokenFieldField_->tokens();
}

void PNShortMessageEditorWindowController::editDraft(const PNShortMessage& draft) {
    // From here on, saving updates this draft, and the factory finds this window when the same
    // draft is opened again.
    draftId_ = draft.id;
    filling([&] {
        putGivenText(draft.text);
        std::vector<RecipientToken> tokens = tokensFromVariants(draft.draftRecipients);
        // A draft without a recipient list but with a phone gets one token made from that phone,
        // labelled with its display form.
        if (tokens.empty() && !draft.phone.isEmpty())
            tokens.push_back({services_.displayNames.prettyPhone(draft), draft.phone, {}});
        toTokenFieldField_->setTokens(std::move(tokens));
        // A disabled box keeps its state: when the preference has locked it on, the draft's own
        // choice gives way.
        if (deliveryConfirmationButton_->isEnabled())
            deliveryConfirmationButton_->setChecked(draft.deliveryNotification);
    });
    // setChecked() does not emit clicked, so the counter would not follow the restored tick
    // without this call.
    updateMessageCounterLabel();
    focusMessageField();
}

void PNShortMessageEditorWindowController::addContactByPhone(const QString& phone) {
    // The token is labelled with the number's display name, while addPhoneNumber() shows the bare
    // number. Both replace the tokens already there instead of adding to them.
    const QString trimmed = phone.trimmed();
    filling([&] {
        toTokenFieldField_->setTokens({{services_.displayNames.prettyPhoneFor(trimmed), trimmed, {}}});
    });
}

void PNShortMessageEditorWindowController::addPhoneNumber(const QString& number) {
    const QString trimmed = number.trimmed();
    // Label and phone are the same text, so the field shows the number even if a display name
    // exists for it.
    filling([&] { toTokenFieldField_->setTokens({{trimmed, trimmed, {}}}); });
}

void PNShortMessageEditorWindowController::setMessageText(const QString& text) {
    // Text handed in by code is not an edit, so a forwarded message closed untouched asks nothing.
    filling([&] { putGivenText(text); });
    updateMessageCounterLabel();
}

void PNShortMessageEditorWindowController::putGivenText(const QString& text) {
    // A text beyond what any message can be comes from a damaged or hostile
    // store: it is cut first, so that the field does not lay out, nor the
    // counter count, megabytes at each change.
    lengthGuard_->setText(shownPartOfMessage(text));
}

void PNShortMessageEditorWindowController::addContacts(const std::vector<ChosenContact>& contacts) {
    // One token per chosen number, so a person with two chosen numbers adds two. They are appended
    // to the recipients already there.
    const std::vector<RecipientToken> added =
        tokensForContacts(contacts, services_.localize(QStringLiteral("sms.no.name.contact")));
    // People without a chosen number give no token; the field and the focus then stay as they are.
    if (added.empty()) return;
    filling([&] { toTokenFieldField_->appendTokens(added); });
    focusMessageField();
}

void PNShortMessageEditorWindowController::focusMessageField() {
    messageField_->setFocus();
    // The cursor goes behind any text already filled in, so typing continues it.
    messageField_->moveCursor(QTextCursor::End);
}

// ---- Actions ----

void PNShortMessageEditorWindowController::send() {
    // Must come before the tokens are read; otherwise a number typed but not yet turned into a
    // token would be missed.
    toTokenFieldField_->commitTypedText();
    const QString text = messageField_->toPlainText();
    const std::vector<RecipientToken> tokens = toTokenFieldField_->tokens();
    // The same test as for the send button, made again on the tokens as they are after the commit.
    if (text.trimmed().isEmpty() || tokens.empty()) {
        QApplication::beep();
        return;
    }
    // Every number is checked before any message is queued: a mistyped one
    // leaves the window as it was, and nothing is sent twice when the user
    // mends it and sends again. A refused number is quoted as the user wrote
    // it, not as the separators left it ("55-CALL-NOW", not "55CALLNOW").
    for (const RecipientToken& token : tokens) {
        // A token left empty here is passed over for now; the check on phones below deals with the
        // case that all of them are empty.
        const QString phone = phoneWithoutSeparators(token.phone);
        if (phone.isEmpty()) continue;
        if (!PNPDUCodec::isValidRecipient(phone)) return refuseRecipient(token.phone);
    }
    // Tokens whose numbers have the same regional form are folded into one: with two tokens for
    // one number and a third for another, two messages are queued.
    const QStringList phones = distinctRecipients(tokens, services_.displayNames);
    // Tokens of blanks and separators alone ("( )", the empty token of a
    // reply to a sender that could not be read) are passed over beside
    // others; alone, they leave no one to send to, and closing would lose
    // the text unsent.
    if (phones.isEmpty()) {
        const RecipientToken& first = tokens.front();
        // If the phone is blank, the label is quoted instead, so that the error still shows
        // something the user can find in the field.
        return refuseRecipient(first.phone.trimmed().isEmpty() ? first.label : first.phone);
    }
    const bool notify = deliveryNotification();
    // Holds the regional forms of the numbers already queued, so that tokens can be matched
    // however their numbers were written.
    QStringList queued;
    for (const QString& phone : phones) {
        Error error;
        if (services_.controller.sendMessage(text, phone, notify, &error)) {
            queued << services_.displayNames.normalizedPhone(phone);
            continue;
        }
        // The messages queued so far are committed and the pipeline sends
        // them; taking them back would need the store that just failed. The
        // window keeps the text and only the recipients still to be sent to,
        // so that sending again does not send twice.
        std::vector<RecipientToken> remaining;
        // With A, B and C to send to, and B failing after A was queued, B and C remain. A second
        // token for A's number is dropped as well, because the comparison uses the regional form.
        for (const RecipientToken& token : tokens) {
            if (!queued.contains(services_.displayNames.normalizedPhone(token.phone)))
                remaining.push_back(token);
        }
        // This is not wrapped in filling(), so a change signalled here marks the window modified.
        toTokenFieldField_->setTokens(std::move(remaining));
        showError(error.localizedDescription(), error.localizedRecoverySuggestion());
        return;
    }
    // Reached only when every recipient was queued, so a partly failed send keeps its draft. A
    // failed deletion is only logged, because the messages are on their way already.
    if (draftId_) {
        if (!services_.store.deleteMessage(*draftId_))
            LC_LOG_ERROR("SMS: the sent draft stays: %s", qUtf8Printable(services_.store.lastError()));
        // The id must not be used again: a later save would try to update a draft that has been
        // sent.
        draftId_.reset();
    }
    // Must come before close(), or closeEvent() would ask whether to save a message that was just
    // sent.
    setWindowModified(false);
    // With WA_DeleteOnClose, Qt deletes the window later from the event loop and not inside this
    // call, so services_ can still be used below.
    close();
    // Once for the whole send, however many recipients it queued.
    services_.controller.showOfflineMessageWarnning();
}

bool PNShortMessageEditorWindowController::save() {
    // Adds the error panel for the user. The storing itself is in keepAsDraft(), which can also
    // run where no panel may appear.
    if (keepAsDraft()) return true;
    showError(services_.localize(QStringLiteral("sms.error.draft.not.saved")),
              services_.localize(QStringLiteral("sms.error.draft.not.saved.msg")));
    return false;
}

bool PNShortMessageEditorWindowController::keepAsDraft() {
    // A recipient still being typed goes into the draft as a token instead of being lost.
    toTokenFieldField_->commitTypedText();
    const QVariantList recipients = tokensAsVariants(toTokenFieldField_->tokens());
    const QString text = messageField_->toPlainText();
    // The bare tick is stored, not deliveryNotification(), so the user's choice is kept even while
    // reports are not available.
    const bool notify = deliveryConfirmationButton_->isChecked();
    ShortMessageStore& store = services_.store;
    // The draft may have been deleted in the mailbox meanwhile: a new one then.
    bool saved = draftId_ && store.updateDraft(*draftId_, recipients, text, notify);
    // Also the way for a window that has no draft yet, and for an update that failed for any other
    // reason.
    if (!saved) {
        std::optional<PNShortMessage> draft = store.createDraftMessage(recipients, text, notify);
        // The new id is remembered, so the next save updates this draft instead of making a second
        // one.
        if (draft) draftId_ = draft->id;
        saved = draft.has_value();
    }
    if (!saved) {
        LC_LOG_ERROR("SMS: the draft was not saved: %s", qUtf8Printable(store.lastError()));
        return false;
    }
    // Only after the draft was stored: on a failure above, the mark stays and closing still asks.
    setWindowModified(false);
    return true;
}

void PNShortMessageEditorWindowController::showContacts() {
    PNContactPickerWindowController& picker = contactPicker_();
    // Set before the picker appears, so that its first addition already goes to this window.
    picker.setEditorController(this);
    picker.show();
    picker.raise();
    picker.activateWindow();
}

void PNShortMessageEditorWindowController::setServiceInstalled(bool installed) {
    // close() runs closeEvent(), so a message with unsaved changes still brings up the question.
    // Switching the service on does nothing here.
    if (!installed) close();
}

// ---- The window ----

void PNShortMessageEditorWindowController::changeEvent(QEvent* event) {
    // The activation change arrives both when the window becomes active and when it stops being
    // so, hence the test with isActiveWindow(). The callback builds the picker if there is none
    // yet, but does not show it.
    QWidget::changeEvent(event);
    // The contact picker feeds the compose window that was active last.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && contactPicker_)
        contactPicker_().setEditorController(this);
}

void PNShortMessageEditorWindowController::closeEvent(QCloseEvent* event) {
    // Nothing to lose: the window was only filled by code, was saved or has been sent.
    if (!isWindowModified()) {
        event->accept();
        return;
    }
    const auto& localize = services_.localize;
    PNAlert question(localize(QStringLiteral("sms.save.draft.sheet.title")),
                     localize(QStringLiteral("sms.save.draft.sheet.msg")),
                     localize(QStringLiteral("sms.save.draft.save.button")),
                     localize(QStringLiteral("sms.save.draft.cancel.button")),
                     localize(QStringLiteral("sms.save.draft.no.save.button")), false, alertOptions(), this);
    // The panel runs modally inside this handler, because the event has to be accepted or ignored
    // before it returns.
    const int code = runAlert(question);
    LC_LOG_INFO("Alert returns %d", code);
    switch (code) {
        case PNAlert::kDefaultCode:
            // save() has already shown its error when it fails; the event is then ignored below
            // and the text stays on screen.
            if (save()) {
                event->accept();
                return;
            }
            break;
        case PNAlert::kThirdCode:
            // The text is given up on purpose. The window is deleted only later, and with the mark
            // cleared the factory's destructor would not store the text as a draft if it ran
            // first.
            setWindowModified(false);
            event->accept();
            return;
        default:
            // The cancel button, or the panel closed: the window stays as it is.
            break;
    }
    // An ignored event keeps the window open, so WA_DeleteOnClose does not delete it.
    event->ignore();
}

void PNShortMessageEditorWindowController::refuseRecipient(const QString& asWritten) {
    // The text and the recovery hint come from the codec, which also judges the numbers in send().
    // The caller passes the number as the user wrote it.
    const Error refused = PNPDUCodec::refusedRecipientError(asWritten);
    showError(refused.localizedDescription(), refused.localizedRecoverySuggestion());
}

void PNShortMessageEditorWindowController::showError(const QString& title, const QString& message) {
    // Only the first button gets a title, as there is nothing to choose; the code the panel ends
    // with is not used.
    PNAlert alert(title, message, services_.localize(QStringLiteral("button.label.accept")), {}, {}, false,
                  alertOptions(), this);
    runAlert(alert);
}

int PNShortMessageEditorWindowController::runAlert(PNAlert& panel) {
    // The panel's heading says what happened; its window is the application's.
    panel.setWindowTitle(services_.title.isEmpty() ? QCoreApplication::applicationName() : services_.title);
    return services_.runAlert ? services_.runAlert(panel) : panel.run();
}

}  // namespace pn::sms
