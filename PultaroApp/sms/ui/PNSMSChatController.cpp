/*
 * Shows SMS conversations by partner and sends answers to the selected one. Store and address book
 * changes lead to refresh, which rebuilds the partner list, finds the earlier selection again and
 * hands over to loadSelectedPartner; a click in the list joins the same path through
 * selectPartner. The partner list, the unread flags and the table rows share one index, with
 * selectedRow_ pointing into them or holding -1. The answer field feeds a length guard, whose size
 * drives the counter and the delivery report box.
 */
#include "PultaroApp/sms/ui/PNSMSChatController.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

#include "PultaroApp/foundation/errors/Error.h"
#include "PultaroApp/foundation/strings/LocalizedFormat.h"
#include "PultaroApp/sms/contracts/SMSNotifications.h"
#include "PultaroApp/sms/conversation/ChatPage.h"
#include "PultaroApp/sms/notices/SmsAlerts.h"
#include "PultaroApp/sms/pipeline/PNShortMessageController.h"
#include "PultaroApp/sms/store/PhoneDisplayNames.h"
#include "PultaroApp/sms/store/ShortMessageStore.h"
#include "PultaroApp/sms/ui/MessageLengthCounter.h"
#include "PultaroApp/sms/ui/MessageLengthGuard.h"
#include "PultaroApp/sms/ui/SmsPageView.h"
#include "PultaroApp/widgets/text/PlainText.h"
#include "platform/addressbook/AddressBook.h"
#include "platform/defaults/Defaults.h"
#include "platform/notifications/NotificationCenter.h"

namespace pn::sms {

PNSMSChatController::PNSMSChatController(Services services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)),
      finder_(services_.addressBook, services_.countryCode), pages_(services_.resources) {
    // Has to come first: the calls below use the widgets and the length guard it creates.
    buildView();
    applyDeliveryPreference();

    // Hidden (the mailbox mode, a closed window), the view only notes that it
    // is out of date: the window asks for a refresh when it shows the view.
    connect(&services_.store, &ShortMessageStore::messagesChanged, this, [this] {
        // markAsRead changes the store in the middle of a load; without this check its own change
        // would start a second refresh inside the first.
        if (!changingStore_) refreshWhenShown();
    });
    connect(&services_.messages, &PNShortMessageController::showPrepayWarningChanged, this,
            &PNSMSChatController::updateSendButton);
    if (services_.addressBook != nullptr)
        connect(services_.addressBook, &platform::AddressBook::changed, this,
                &PNSMSChatController::refreshWhenShown);
    services_.notifications.addObserver(this, NotificationSMSPreferencesChanged, {},
                                        [this](const platform::Notification&) { applyDeliveryPreference(); });
    // The widget is not visible yet, so this first load marks nothing as read.
    refresh();
}

QString PNSMSChatController::text(const char* key) const { return services_.localize(QString::fromUtf8(key)); }

void PNSMSChatController::buildView() {
    contactsTableView_ = new QTableWidget(0, 1, this);
    contactsTableView_->setObjectName(QStringLiteral("contactsTableView"));
    contactsTableView_->horizontalHeader()->hide();
    contactsTableView_->horizontalHeader()->setStretchLastSection(true);
    contactsTableView_->verticalHeader()->hide();
    contactsTableView_->setSelectionBehavior(QAbstractItemView::SelectRows);
    contactsTableView_->setSelectionMode(QAbstractItemView::SingleSelection);
    contactsTableView_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    contactsTableView_->setShowGrid(false);
    contactsTableView_->setMinimumWidth(160);
    connect(contactsTableView_, &QTableWidget::itemSelectionChanged, this, [this] {
        const int row = contactsTableView_->currentRow();
        // Acts on a real change of row only: a click on the partner already shown does not load it
        // again, and a cleared selection is ignored.
        if (row != selectedRow_ && contactsTableView_->selectionModel()->hasSelection()) selectPartner(row);
    });

    contactNameLabel_ = pn::plainLabel(this);
    contactNameLabel_->setObjectName(QStringLiteral("contactNameLabel"));
    QFont nameFont = contactNameLabel_->font();
    nameFont.setBold(true);
    contactNameLabel_->setFont(nameFont);
    contactNameLabel_->setTextFormat(Qt::PlainText);

    chatWebView_ = new SmsPageView(this);
    chatWebView_->setObjectName(QStringLiteral("chatWebView"));
    // A new page keeps to its end while its layout grows, until the user scrolls.
    QScrollBar* pageScroll = chatWebView_->verticalScrollBar();
    // (The view moves its scroll bar itself as it lays the page out anew, so
    // any change that is not the user's own is brought back to the end.)
    const auto keepToEnd = [this] {
        // Runs on range and value changes alike, since the layout may alter either while the page
        // is still growing.
        if (followEnd_) chatWebView_->scrollToEnd();
    };
    connect(pageScroll, &QScrollBar::rangeChanged, this, keepToEnd);
    connect(pageScroll, &QScrollBar::valueChanged, this, keepToEnd);
    // Qt emits actionTriggered for the user's scrolling, not for values set by code, and does so
    // before valueChanged. The flag is therefore already off when keepToEnd runs, and the page
    // stays where the user moved it.
    connect(pageScroll, &QScrollBar::actionTriggered, this, [this] { followEnd_ = false; });

    newMessageField_ = new QPlainTextEdit(this);
    newMessageField_->setObjectName(QStringLiteral("newMessageField"));
    // Tab moves on to the next control instead of typing a tab character into the message.
    newMessageField_->setTabChangesFocus(true);
    newMessageField_->setFixedHeight(64);
    // The callback reads deliveryConfirmationButton_, and the slots connected below write to the
    // counter labels, all created further down. The field must not be edited before they exist.
    lengthGuard_ = new MessageLengthGuard(*newMessageField_, [this] { return asksDeliveryReport(); });
    connect(lengthGuard_, &MessageLengthGuard::refused, this, &PNSMSChatController::showTooManyPartsAlert);
    connect(lengthGuard_, &MessageLengthGuard::sizeChanged, this, &PNSMSChatController::updateMessageCounterLabel);
    connect(newMessageField_, &QPlainTextEdit::textChanged, this, &PNSMSChatController::updateSendButton);

    sendButton_ = new QPushButton(text("sms.chat.send.button"), this);
    sendButton_->setObjectName(QStringLiteral("sendButton"));
    connect(sendButton_, &QPushButton::clicked, this, &PNSMSChatController::sendChatMessage);

    deliveryConfirmationButton_ = new QCheckBox(text("sms.chat.delivery.report"), this);
    deliveryConfirmationButton_->setObjectName(QStringLiteral("deliveryConfirmationButton"));
    connect(deliveryConfirmationButton_, &QCheckBox::toggled, this, &PNSMSChatController::changeDeliveryConfirmation);

    characterCounterLabel_ = pn::plainLabel(this);
    characterCounterLabel_->setObjectName(QStringLiteral("characterCounterLabel"));
    characterCounterLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Under the counter while letters of the answer would go replaced.
    replacedLettersLabel_ = pn::plainLabel(text("sms.new.character.counter.replaced"), this);
    replacedLettersLabel_->setObjectName(QStringLiteral("replacedLettersLabel"));
    replacedLettersLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    replacedLettersLabel_->setWordWrap(true);
    replacedLettersLabel_->hide();

    auto* answerRow = new QHBoxLayout;
    answerRow->addWidget(newMessageField_, 1);
    answerRow->addWidget(sendButton_, 0, Qt::AlignBottom);
    auto* optionsRow = new QHBoxLayout;
    optionsRow->addWidget(deliveryConfirmationButton_);
    optionsRow->addStretch(1);
    optionsRow->addWidget(characterCounterLabel_);

    auto* conversation = new QWidget(this);
    auto* conversationColumn = new QVBoxLayout(conversation);
    conversationColumn->setContentsMargins(0, 0, 0, 0);
    conversationColumn->addWidget(contactNameLabel_);
    conversationColumn->addWidget(chatWebView_, 1);
    conversationColumn->addLayout(answerRow);
    conversationColumn->addLayout(optionsRow);
    conversationColumn->addWidget(replacedLettersLabel_);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setChildrenCollapsible(false);
    splitter->addWidget(contactsTableView_);
    splitter->addWidget(conversation);
    // Only the conversation side has a stretch factor, so it takes the extra width when the window
    // grows.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({180, 420});
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(splitter);
}

std::optional<PNSMSContact> PNSMSChatController::selectedPartner() const {
    // Covers both no selection (-1) and an empty list; callers get a copy, which stays valid when
    // partners_ is replaced.
    if (selectedRow_ < 0 || selectedRow_ >= int(partners_.size())) return std::nullopt;
    return partners_[std::size_t(selectedRow_)];
}

void PNSMSChatController::refreshWhenShown() {
    if (isVisible()) {
        refresh();
    } else {
        // However many changes arrive while hidden, they cost a single refresh in showEvent.
        outOfDate_ = true;
    }
}

void PNSMSChatController::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The widget already counts as visible here, so this refresh can also mark the selected
    // partner's messages as read.
    if (outOfDate_) refresh();
}

bool PNSMSChatController::isSeen() const {
    const QWidget* shown = window();
    // Qt still calls a widget in a minimised window visible, hence the separate test: messages
    // must not become read while nobody can see them.
    return isVisible() && shown && !shown->isMinimized();
}

void PNSMSChatController::refresh() {
    outOfDate_ = false;
    // Taken before the list is replaced, because the old row number may belong to someone else
    // afterwards. If the partner in row 2 moves to row 0 after new messages, the selection follows
    // to row 0.
    const std::optional<PNSMSContact> kept = selectedPartner();
    partners_ = finder_.allPartners(services_.store);
    // Must be rebuilt together with partners_, as both are read with the same index.
    unread_ = finder_.unreadFlags(partners_, services_.store);

    // The fallback when nothing was selected or the earlier partner is gone: the first row, or -1
    // for an empty list.
    selectedRow_ = partners_.empty() ? -1 : 0;
    if (kept) {
        for (std::size_t i = 0; i < partners_.size(); ++i) {
            // A sender named by letters has no number: its name tells it apart.
            const bool same = kept->normalizedPhone.isEmpty()
                                  ? partners_[i].normalizedPhone.isEmpty() &&
                                        partners_[i].displayName == kept->displayName
                                  : partners_[i].normalizedPhone == kept->normalizedPhone;
            if (same) {
                selectedRow_ = int(i);
                break;
            }
        }
    }
    // Runs even if the same partner stays selected, since the conversation itself may have
    // changed.
    loadSelectedPartner();
}

void PNSMSChatController::selectPartner(int row) {
    // With three partners, rows 0 to 2 are kept; 3 or a negative row becomes -1, which empties the
    // heading and disables answering.
    selectedRow_ = (row >= 0 && row < int(partners_.size())) ? row : -1;
    loadSelectedPartner();
}

void PNSMSChatController::loadSelectedPartner() {
    const std::optional<PNSMSContact> partner = selectedPartner();
    // Being selected is not enough: a partner loaded while the view is hidden or minimised keeps
    // its unread mark. The flag test spares the store a transaction when there is nothing to mark.
    if (partner && isSeen() && unread_[std::size_t(selectedRow_)]) {
        markAsRead(*partner);
        unread_[std::size_t(selectedRow_)] = false;
    }
    // Comes after the unread flag is cleared, so that the list is drawn once, with this partner no
    // longer in bold.
    showPartners();

    // A sender that gave a name (or is named by letters) has no number to answer.
    newMessageField_->setEnabled(partner && !partner->normalizedPhone.isEmpty());
    updateSendButton();
    contactNameLabel_->setText(partner ? shownName(*partner) : QString());
    // Without a partner an empty conversation is rendered, which replaces the page of the one
    // shown before.
    const QString page = chatPage(partner ? finder_.messagesOf(*partner, services_.store)
                                          : std::vector<PNShortMessage>{},
                                  pages_, services_.messages.settings().zone, services_.localize);
    // Most changes of the store (a message of someone else, a part of one
    // being sent) leave the page as it was: the reader keeps their place.
    if (page == shownPage_) return;
    // Remembered for the comparison above; it has to change together with the page in the view, or
    // a later update could be skipped.
    shownPage_ = page;
    chatWebView_->setPage(page);
    // A different page starts at its newest end again, even if the user had scrolled up in the
    // previous one.
    followEnd_ = true;
    chatWebView_->scrollToEnd();
}

void PNSMSChatController::showPartners() {
    // Rebuilding and selecting rows would emit itemSelectionChanged, whose handler can call
    // selectPartner and come back here through loadSelectedPartner.
    const QSignalBlocker quiet(contactsTableView_);
    contactsTableView_->setRowCount(int(partners_.size()));
    for (std::size_t i = 0; i < partners_.size(); ++i) {
        auto* item = new QTableWidgetItem(shownName(partners_[i]));
        QFont font = contactsTableView_->font();
        font.setBold(unread_[i]);
        item->setFont(font);
        // The table takes ownership of the item and deletes the one it replaces in that cell.
        contactsTableView_->setItem(int(i), 0, item);
    }
    if (selectedRow_ >= 0)
        contactsTableView_->selectRow(selectedRow_);
    else
        contactsTableView_->clearSelection();
}

QString PNSMSChatController::shownName(const PNSMSContact& partner) const {
    return partner.gaveName ? namedSenderText(partner.displayName, services_.localize) : partner.displayName;
}

void PNSMSChatController::markAsRead(const PNSMSContact& partner) {
    // Set around the whole transaction, so that store signals arriving meanwhile are ignored by
    // the handler in the constructor. The caller updates the list and the page itself.
    changingStore_ = true;
    services_.store.transaction([&] {
        for (const PNShortMessage& message : finder_.messagesOf(partner, services_.store, true)) {
            // The first message that cannot be marked stops the loop and reports failure to the
            // transaction.
            if (!services_.store.setRead(message.id, true)) return false;
        }
        return true;
    });
    changingStore_ = false;
}

bool PNSMSChatController::asksDeliveryReport() const {
    // The tick alone does not decide: while the settings say reports are unavailable, a ticked box
    // still asks for none. The length guard, the stored default and sending all go by this result.
    return deliveryConfirmationButton_->isChecked() && services_.messages.settings().deliveryNotificationAvailable;
}

void PNSMSChatController::applyDeliveryPreference() {
    // A preference that was never set counts as off.
    const bool always =
        services_.defaults.boolean(PNSMSAlwaysAskDeliveryNotification.toStdString()).value_or(false);
    {
        // Only the user's own tick sets the default the compose window starts from.
        const QSignalBlocker quiet(deliveryConfirmationButton_);
        // Follows the preference both ways, so switching it off also unticks the box.
        deliveryConfirmationButton_->setChecked(always);
    }
    // While the preference is on, the box is ticked and locked. When it is off, the counter update
    // below may disable the box again for lack of room.
    deliveryConfirmationButton_->setEnabled(!always);
    updateMessageCounterLabel();
}

void PNSMSChatController::changeDeliveryConfirmation() {
    // Stores the effective answer rather than the tick: a ticked box with reports unavailable is
    // saved as false.
    services_.defaults.set(KVDeliveryNotificationActive.toStdString(), asksDeliveryReport());
    updateMessageCounterLabel();
}

void PNSMSChatController::updateSendButton() {
    // Trimmed for this test only; a message of spaces and line breaks alone cannot be sent.
    const bool hasText = !newMessageField_->toPlainText().trimmed().isEmpty();
    // A sender named by letters has no number to answer.
    const std::optional<PNSMSContact> partner = selectedPartner();
    // Depends on the selection, the text and the prepay warning, so each of the three has to call
    // this method when it changes.
    sendButton_->setEnabled(partner && !partner->normalizedPhone.isEmpty() && hasText &&
                            !services_.messages.showPrepayWarning());
}

void PNSMSChatController::updateMessageCounterLabel() {
    const PNPDUCodec::MessageSize size = lengthGuard_->size();
    characterCounterLabel_->setText(lengthCounterText(size, services_.localize));
    replacedLettersLabel_->setVisible(lengthGuard_->lettersReplaced());
    // A full sixth part has no room for a report's marker: the box could
    // push the text past six parts (unless the preference locks it on).
    const bool always =
        services_.defaults.boolean(PNSMSAlwaysAskDeliveryNotification.toStdString()).value_or(false);
    // A ticked box stays enabled even without room, so that it can be unticked; an unticked one is
    // enabled only while a report would still fit. With the preference on, the lock set by
    // applyDeliveryPreference is left alone.
    if (!always)
        deliveryConfirmationButton_->setEnabled(deliveryConfirmationButton_->isChecked() ||
                                                !reportWouldOverflow(size));
}

void PNSMSChatController::showTooManyPartsAlert() {
    SmsAlert alert;
    alert.title = text("sms.error.too.many.messages.title");
    alert.message =
        fillLocalizedFormat(text("sms.error.too.many.messages.msg"), {QString::number(kMostPartsOfAMessage)});
    alert.buttons = {text("button.label.accept")};
    services_.alerts.runAlert(alert);
}

void PNSMSChatController::sendChatMessage() {
    const std::optional<PNSMSContact> partner = selectedPartner();
    const QString message = newMessageField_->toPlainText();
    // Checked here as well as in updateSendButton, because this method is public and can be called
    // without the button.
    if (!partner || partner->normalizedPhone.isEmpty() || message.trimmed().isEmpty()) return;
    Error error;
    const QString phone = finder_.answerPhone(*partner, services_.store);
    // The text goes out as typed, with any spaces around it. On failure the error supplies the
    // alert's title and message, and the return comes before the field is cleared.
    if (!services_.messages.sendMessage(message, phone, asksDeliveryReport(), &error)) {
        SmsAlert alert;
        alert.title = error.localizedDescription();
        alert.message = error.localizedRecoverySuggestion();
        alert.buttons = {text("button.label.accept")};
        services_.alerts.runAlert(alert);
        return;
    }
    // Shows the conversation again at once, without relying on a signal from the store.
    refresh();
    newMessageField_->clear();
    updateSendButton();
    updateMessageCounterLabel();
    services_.messages.showOfflineMessageWarnning();
}

}  // namespace pn::sms
