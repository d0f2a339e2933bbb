/*
 * Builds the SMS window and keeps its table, page, toolbar and counts in step with the store.
 * Choosing a mailbox fills the table model, and choosing a message marks it read and renders its
 * page. Both paths end in applyToolbar and refreshCounts. A change in the store comes in through
 * storeChanged, which carries the selection over by message id, because row numbers may shift.
 * Without a store there is no model, so selectedRows is empty and the code that depends on a
 * selection stops there.
 */
#include "PultaroApp/sms/mailbox/ui/SmsMailboxWindow.h"

#include <QDateTime>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStackedWidget>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "PultaroApp/sms/mailbox/MailboxNotifications.h"
#include "PultaroApp/sms/mailbox/MessageTableModel.h"
#include "PultaroApp/sms/pipeline/PNShortMessageController.h"
#include "PultaroApp/sms/render/MessageMarkup.h"
#include "PultaroApp/sms/render/SmsPages.h"
#include "PultaroApp/sms/store/ReceivedMessage.h"
#include "PultaroApp/sms/store/ShortMessageStore.h"
#include "PultaroApp/sms/ui/ComposeWindows.h"
#include "PultaroApp/sms/ui/PNAlert.h"
#include "PultaroApp/sms/ui/SmsPageView.h"
#include "PultaroApp/widgets/buttons/KVRollOverButtonWithImages.h"
#include "PultaroApp/widgets/buttons/PictureButton.h"
#include "PultaroApp/widgets/drawing/DrawingAdditions.h"
#include "PultaroApp/widgets/image/ImageAdditions.h"
#include "PultaroApp/widgets/text/PlainText.h"
#include "PultaroApp/widgets/views/ZoneBanner.h"
#include "platform/defaults/Defaults.h"
#include "platform/notifications/NotificationCenter.h"
#include "platform/scheduler/Scheduler.h"

namespace pn::sms {

namespace {
// The outline's width, as the split view keeps it.
constexpr int kOutlineWidth = 170;
// Holds the Mailbox of an outline row as an int, in column 0. The outline is searched by this
// value, so the order of the rows does not matter.
constexpr int kMailboxRole = Qt::UserRole;
}  // namespace

// The services are moved into services_ first and the page templates' folder is then read from
// there, since the parameter is already emptied. This relies on services_ being declared before
// pages_ in the class.
SmsMailboxWindow::SmsMailboxWindow(Services services, QWidget* parent)
    : QWidget(parent, Qt::Window), services_(std::move(services)),
      pages_(std::make_unique<SmsPages>(services_.resources)) {
    setObjectName(QStringLiteral("window"));
    const QString title = services_.controller != nullptr ? services_.controller->settings().title : QString();
    setWindowTitle(title + QStringLiteral(" - ") + services_.bannerTitle);
    resize(760, 560);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildBanner());
    layout->addWidget(buildToolbar());
    modeTabView_ = new QStackedWidget(this);
    modeTabView_->setObjectName(QStringLiteral("modeTabView"));
    // The order of adding fixes the tab numbers: 0 is the mailbox tab and 1 the conversation tab,
    // as showMailboxMode and showConversationMode expect.
    modeTabView_->addWidget(buildMailboxTab());
    conversationHolder_ = new QWidget(modeTabView_);
    conversationHolder_->setObjectName(QStringLiteral("conversationTab"));
    auto* conversationLayout = new QVBoxLayout(conversationHolder_);
    conversationLayout->setContentsMargins(0, 0, 0, 0);
    modeTabView_->addWidget(conversationHolder_);
    layout->addWidget(modeTabView_, 1);

    // Connected once the widgets exist, as both handlers use the table or the buttons without
    // checking them.
    if (services_.store != nullptr)
        connect(services_.store, &ShortMessageStore::messagesChanged, this, &SmsMailboxWindow::storeChanged);
    if (services_.controller != nullptr)
        connect(services_.controller, &PNShortMessageController::showPrepayWarningChanged, this,
                &SmsMailboxWindow::applyToolbar);

    // Selecting the mailbox runs mailboxSelectionChanged at once, which reaches the toolbar
    // buttons and the table, so this has to come after building. Without a store that handler
    // returns early, and showMailboxMode is then what sets the buttons for the first time.
    selectMailbox(Mailbox::Incoming);
    showMailboxMode();
    refreshCounts();
}

// Defined here because the header only declares SmsPages, and the unique_ptr needs the whole type
// to delete it.
SmsMailboxWindow::~SmsMailboxWindow() = default;

QString SmsMailboxWindow::tr_(const char* key) const { return services_.localize(QString::fromLatin1(key)); }

// Asked by the banner and by toolbarButton, so that the title colour of the buttons follows the
// kind of banner.
bool SmsMailboxWindow::usesPlainBanner() const {
    return services_.isDE || services_.subzone == QLatin1String("gb") || services_.subzone == QLatin1String("cz");
}

// ---- Building ----

QWidget* SmsMailboxWindow::buildBanner() {
    // As the expenses window's; the title shown is the outlet.
    const bool plain = usesPlainBanner();
    // Exactly one of the last two name slots gets this name: the fourth for the plain banner, the
    // third otherwise.
    const QString shownTitle = QStringLiteral("bannerTitle");
    auto* banner = new pn::ZoneBanner(
        plain,
        {QStringLiteral("es_box_banner"), QStringLiteral("rest_box_banner"), plain ? QString() : shownTitle,
         plain ? shownTitle : QString()},
        {services_.bannerTitle, tr_("window.sms.button.help"), tr_("window.sms.button.settings")}, this);
    banner->setToolTips(tr_("dock.window.help.tooltip2"), tr_("dock.window.settings.tooltip2"));
    // The handlers are optional, and calling an empty std::function throws, hence the check at
    // each click.
    connect(banner, &pn::ZoneBanner::helpClicked, this, [this] {
        if (services_.showHelp) services_.showHelp();
    });
    connect(banner, &pn::ZoneBanner::settingsClicked, this, [this] {
        if (services_.showSettings) services_.showSettings();
    });
    return banner;
}

pn::KVRollOverButtonWithImages* SmsMailboxWindow::toolbarButton(const QString& name, const QString& picture,
                                                                 const char* title) {
    auto* button = new pn::KVRollOverButtonWithImages(this);
    button->setObjectName(name);
    button->setText(tr_(title));
    button->setOriginalImage(pn::themedImageNamed(picture));
    button->setTitlePosition(pn::PictureButton::TitlePosition::BelowPicture);
    // Wide enough for its title: the view names must not be cut short.
    const int titleWidth = QFontMetrics(button->font()).horizontalAdvance(button->text());
    // At least 72 wide, otherwise the title plus 16: a title of 40 pixels gives 72, one of 80
    // gives 96.
    button->setFixedSize(std::max(72, titleWidth + 16), 48);
    // A click leaves the keyboard focus where it was, so the arrow keys still move through the
    // messages after a button is used.
    button->setFocusPolicy(Qt::NoFocus);
    if (!usesPlainBanner()) button->changeTextColor(pn::KVRollOverButtonWithImages::normalTitleColor());
    return button;
}

QWidget* SmsMailboxWindow::buildToolbar() {
    auto* bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("smsToolbar"));
    bar->setStyleSheet(QStringLiteral("#smsToolbar { border-bottom: 1px solid #c8ccd0; }"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(10, 4, 10, 4);
    row->setSpacing(2);
    mailboxButton_ = toolbarButton(QStringLiteral("mailboxButton"), QStringLiteral("sms_mailbox"), "toolbar.sms.mailbox");
    chatButton_ = toolbarButton(QStringLiteral("chatButton"), QStringLiteral("sms_chat"), "toolbar.sms.chat");
    newButton_ = toolbarButton(QStringLiteral("newButton"), QStringLiteral("sms_new"), "toolbar.sms.new");
    replyButton_ = toolbarButton(QStringLiteral("replyButton"), QStringLiteral("sms_reply"), "toolbar.sms.reply");
    resendButton_ = toolbarButton(QStringLiteral("resendButton"), QStringLiteral("sms_forward"), "toolbar.sms.forward");
    deleteButton_ = toolbarButton(QStringLiteral("deleteButton"), QStringLiteral("sms_delete"), "toolbar.sms.delete");
    row->addWidget(mailboxButton_);
    row->addWidget(chatButton_);
    row->addSpacing(24);
    row->addWidget(newButton_);
    row->addWidget(replyButton_);
    row->addWidget(resendButton_);
    row->addStretch();
    row->addWidget(deleteButton_);
    // A disabled button sends no click, but the actions are public and can be called directly, so
    // new, reply, forward and delete check toolbar_ again themselves.
    connect(mailboxButton_, &QPushButton::clicked, this, &SmsMailboxWindow::showMailboxMode);
    connect(chatButton_, &QPushButton::clicked, this, &SmsMailboxWindow::showConversationMode);
    connect(newButton_, &QPushButton::clicked, this, &SmsMailboxWindow::newMessage);
    connect(replyButton_, &QPushButton::clicked, this, &SmsMailboxWindow::replyToSelected);
    connect(resendButton_, &QPushButton::clicked, this, &SmsMailboxWindow::forwardSelected);
    connect(deleteButton_, &QPushButton::clicked, this, &SmsMailboxWindow::deleteSelected);
    return bar;
}

QWidget* SmsMailboxWindow::buildMailboxTab() {
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("mailboxTab"));
    splitter->setChildrenCollapsible(false);

    outline_ = new QTreeWidget(splitter);
    outline_->setObjectName(QStringLiteral("outline"));
    outline_->setColumnCount(2);
    outline_->setHeaderHidden(true);
    outline_->setRootIsDecorated(false);
    outline_->setIndentation(0);
    outline_->header()->setStretchLastSection(false);
    outline_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    outline_->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    outline_->setStyleSheet(QStringLiteral("QTreeView::item { padding: 4px 4px; }"));
    // One outline row for each entry of mailboxRows, in that order. The count column starts empty
    // and is filled by refreshCounts.
    for (const MailboxRow& row : mailboxRows()) {
        auto* item = new QTreeWidgetItem(outline_, {services_.localize(row.nameKey), QString()});
        item->setData(0, kMailboxRole, int(row.mailbox));
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    }
    // Connected after the rows are in, so filling the outline calls no handler. The first call
    // comes from the constructor's selectMailbox.
    connect(outline_, &QTreeWidget::itemSelectionChanged, this, &SmsMailboxWindow::mailboxSelectionChanged);

    // Holds the table, the notice and the page view, in the order they are created with this
    // splitter as parent. The notice is hidden when there is a store; the other two are hidden
    // when there is none.
    auto* messages = new QSplitter(Qt::Vertical, splitter);
    messages->setChildrenCollapsible(false);
    table_ = new QTableView(messages);
    table_->setObjectName(QStringLiteral("messageListTableView"));
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table_->setShowGrid(false);
    table_->setAlternatingRowColors(true);
    table_->setWordWrap(false);
    table_->setTextElideMode(Qt::ElideRight);
    table_->verticalHeader()->hide();
    // Fixed row heights: the view never measures the rows it does not show.
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 6);
    table_->horizontalHeader()->setHighlightSections(false);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    table_->horizontalHeader()->setStretchLastSection(false);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);

    storeUnavailable_ = pn::plainLabel(tr_("sms.store.unavailable"), messages);
    storeUnavailable_->setObjectName(QStringLiteral("storeUnavailable"));
    storeUnavailable_->setWordWrap(true);
    storeUnavailable_->setAlignment(Qt::AlignCenter);
    storeUnavailable_->setMargin(24);

    pageView_ = new SmsPageView(messages);
    pageView_->setObjectName(QStringLiteral("smsWebView"));
    connect(pageView_, &SmsPageView::petitionRequested, this, [this](const Petition& petition) {
        if (services_.petition) services_.petition(petition);
    });
    connect(pageView_, &SmsPageView::openRequested, this, [this](const QUrl& address) {
        if (services_.openUrl) services_.openUrl(address);
    });

    // The model exists only with a store, so the rest of the class takes a null model_ to mean
    // that there are no messages to work on.
    if (services_.store != nullptr) {
        model_ = new MessageTableModel(*services_.store, services_.displayNames, services_.localize, this);
        table_->setModel(model_);
        // A single column's resize mode can be set only after setModel, because the header has no
        // sections before that. The text column takes the width the other two leave.
        table_->horizontalHeader()->setSectionResizeMode(MessageTableModel::TextColumn, QHeaderView::Stretch);
        table_->setColumnWidth(MessageTableModel::PhoneColumn, 150);
        // The date column fits a bold date of today; measuring every row would read them all.
        QFont bold = table_->font();
        bold.setBold(true);
        const QString sampleDate = QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat);
        table_->setColumnWidth(MessageTableModel::DateColumn, QFontMetrics(bold).horizontalAdvance(sampleDate) + 24);
        // setModel gives the table a new selection model, so connecting before it would listen to
        // the wrong object.
        connect(table_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                &SmsMailboxWindow::messageSelectionChanged);
        connect(table_, &QTableView::doubleClicked, this, &SmsMailboxWindow::openSelectedDraft);
        storeUnavailable_->hide();
    } else {
        table_->hide();
        pageView_->hide();
    }
    // The indexes follow the order of creation: table, notice, page view. Equal factors share
    // extra height evenly between those shown.
    messages->setStretchFactor(0, 1);
    messages->setStretchFactor(1, 1);
    messages->setStretchFactor(2, 1);

    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({kOutlineWidth, 600});
    return splitter;
}

// Takes the place of the previous view, which is deleted, so callers must not keep using the old
// one. Null leaves the tab empty.
void SmsMailboxWindow::setConversationView(QWidget* view) {
    QLayout* layout = conversationHolder_->layout();
    // takeAt hands the layout item over, so it is deleted here, but deleting the item does not
    // delete its widget. The widget goes with deleteLater, so a view can be replaced from within
    // one of its own signals.
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* old = item->widget()) old->deleteLater();
        delete item;
    }
    if (view != nullptr) layout->addWidget(view);
}

// ---- Modes ----

void SmsMailboxWindow::showMailboxMode() {
    mode_ = WindowMode::Mailbox;
    modeTabView_->setCurrentIndex(0);
    // The bold title marks the current mode; both buttons are set each time so that the other one
    // loses it.
    for (auto* toggle : {mailboxButton_, chatButton_}) {
        QFont font = toggle->font();
        font.setBold(toggle == mailboxButton_);
        toggle->setTitleStyle(font, Qt::AlignHCenter, false);
    }
    // The mode decides whether reply, forward and delete are offered, so the buttons are worked
    // out again.
    applyToolbar();
}

void SmsMailboxWindow::showConversationMode() {
    mode_ = WindowMode::Conversation;
    modeTabView_->setCurrentIndex(1);
    for (auto* toggle : {mailboxButton_, chatButton_}) {
        QFont font = toggle->font();
        font.setBold(toggle == chatButton_);
        toggle->setTitleStyle(font, Qt::AlignHCenter, false);
    }
    applyToolbar();
    // Sent last, so a listener already finds the new mode, tab and toolbar in place.
    emit conversationModeShown();
}

void SmsMailboxWindow::showMailboxAndIncoming() {
    showMailboxMode();
    selectMailbox(Mailbox::Incoming);
    pn::showInFront(this);
}

// Only the loss of the service acts on the window; true does not open it.
void SmsMailboxWindow::setServiceInstalled(bool installed) {
    if (!installed) close();
}

// ---- Mailboxes ----

void SmsMailboxWindow::selectMailbox(Mailbox mailbox) {
    // setCurrentItem also selects the row, and its signal fills the table before this returns.
    // Choosing the mailbox that is already selected sends no signal, so the table and its
    // selection stay as they are.
    for (int i = 0; i < outline_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = outline_->topLevelItem(i);
        if (item->data(0, kMailboxRole).toInt() == int(mailbox)) outline_->setCurrentItem(item);
    }
}

// None when no outline row is selected, which callers have to allow for.
std::optional<Mailbox> SmsMailboxWindow::selectedMailbox() const {
    const QList<QTreeWidgetItem*> selected = outline_->selectedItems();
    if (selected.isEmpty()) return std::nullopt;
    return Mailbox(selected.front()->data(0, kMailboxRole).toInt());
}

// Gives the text on show and does not ask the store, so it is as fresh as the last refreshCounts.
// An empty answer can also mean that no row has this mailbox.
QString SmsMailboxWindow::countText(Mailbox mailbox) const {
    for (int i = 0; i < outline_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = outline_->topLevelItem(i);
        if (item->data(0, kMailboxRole).toInt() == int(mailbox)) return item->text(1);
    }
    return {};
}

void SmsMailboxWindow::mailboxSelectionChanged() {
    if (model_ == nullptr) return;
    const std::optional<Mailbox> mailbox = selectedMailbox();
    // With no mailbox selected the table keeps the rows it had.
    if (!mailbox) return;
    const MailboxRow& row = mailboxRow(*mailbox);
    model_->showStatuses(row.statuses, row.phoneColumnKey);
    // Called by hand because a selection cleared by a model reset sends no selectionChanged.
    // Without it the page and the buttons would still belong to the previous mailbox.
    messageSelectionChanged();
}

// Counts from the store and not from the table's model, so the mailboxes not on show are brought
// up to date too.
void SmsMailboxWindow::refreshCounts() {
    if (services_.store == nullptr) return;
    for (int i = 0; i < outline_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = outline_->topLevelItem(i);
        const MailboxRow& row = mailboxRow(Mailbox(item->data(0, kMailboxRole).toInt()));
        item->setText(1, mailboxCountText(mailboxCount(row, *services_.store)));
    }
}

// ---- Messages ----

QList<int> SmsMailboxWindow::selectedRows() const {
    QList<int> rows;
    if (model_ == nullptr) return rows;
    for (const QModelIndex& index : table_->selectionModel()->selectedRows()) rows << index.row();
    // The selection model does not promise table order. Clicking row 7 and then adding row 2 may
    // give 7, 2; sorted, the front is 2, and the callers take the front as the first selected
    // message.
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Returns copies, leaving out rows for which the model has no message, so the result can be
// shorter than selectedRows.
std::vector<PNShortMessage> SmsMailboxWindow::selectedMessages() const {
    std::vector<PNShortMessage> messages;
    for (int row : selectedRows()) {
        if (auto message = model_->messageAt(row)) messages.push_back(std::move(*message));
    }
    return messages;
}

// None both for an empty selection and for a first row whose message cannot be had. Without a
// model the rows are empty, so model_ is not touched.
std::optional<MessageStatus> SmsMailboxWindow::firstSelectedStatus() const {
    const QList<int> rows = selectedRows();
    if (rows.isEmpty()) return std::nullopt;
    const std::optional<PNShortMessage> first = model_->messageAt(rows.front());
    if (!first) return std::nullopt;
    return first->status;
}

void SmsMailboxWindow::messageSelectionChanged() {
    const QList<int> rows = selectedRows();
    // Only a single selected row is marked as read. With several selected, the first one's page is
    // shown but its read state is left alone. A selected row implies a model and so a store, which
    // is why the store is not checked.
    if (rows.size() == 1) {
        // Read as soon as it is shown; the store commits at once.
        const std::optional<PNShortMessage> message = model_->messageAt(rows.front());
        if (message && message->status == MessageStatus::Received && !message->read)
            services_.store->setRead(message->id, true);
    }
    if (!rows.isEmpty()) {
        showFirstSelected();
    } else {
        // Emptied on the next turn: a selection being replaced does not flash an empty page.
        QPointer<SmsMailboxWindow> self(this);
        // The window may be gone by the time this runs, and the QPointer is then null. The
        // selection is asked for again because another message may have been chosen meanwhile, and
        // its page must stay.
        services_.scheduler.soon([self] {
            if (self && self->selectedRows().isEmpty()) self->pageView_->clearPage();
        });
    }
    applyToolbar();
    // Comes after setRead, so the counts take in the message just marked.
    refreshCounts();
}

// Renders the first selected row in table order. An unreadable message gets a localized sentence
// instead of its text, and without a controller the markup is made with an empty zone.
void SmsMailboxWindow::showFirstSelected() {
    const QList<int> rows = selectedRows();
    if (rows.isEmpty()) return;
    const std::optional<PNShortMessage> message = model_->messageAt(rows.front());
    if (!message) return;
    const QString zone = services_.controller != nullptr ? services_.controller->settings().zone : QString();
    const QString markup = message->unreadable ? escapedMessageText(tr_("sms.unreadable.message.text"))
                                               : shownMessageMarkup(message->text, zone, services_.localize);
    pageView_->setPage(pages_->messagePage(markup));
}

// The model supplies the names, so the same reload serves, and the selection is kept in the same
// way.
void SmsMailboxWindow::addressBookChanged() { storeChanged(); }

void SmsMailboxWindow::storeChanged() {
    if (model_ == nullptr) return;
    // Ids are taken before the reload because rows may move. If message 41 is selected in row 0
    // and a newer one arrives, 41 is in row 1 afterwards, and rowOf finds it there.
    std::vector<MessageId> selectedIds;
    for (int row : selectedRows()) selectedIds.push_back(model_->idAt(row));
    // Copied before the reload, so that the old text is still at hand for the comparison further
    // down.
    const std::optional<PNShortMessage> shownBefore =
        selectedIds.empty() ? std::nullopt : model_->messageAt(selectedRows().front());
    if (model_->reload()) {
        // Other rows: the same messages stay selected where they still are,
        // quietly, so that an arrival does not reload the page being read.
        QItemSelection selection;
        // Ids that are no longer in the mailbox drop out. The range spans all columns because
        // selectedRows counts only rows selected across their whole width.
        for (MessageId id : selectedIds) {
            if (const std::optional<int> row = model_->rowOf(id))
                selection.select(model_->index(*row, 0),
                                 model_->index(*row, MessageTableModel::ColumnCount - 1));
        }
        {
            // While blocked, the selection model calls neither messageSelectionChanged nor the
            // view's own slots, so the viewport is repainted by hand afterwards.
            const QSignalBlocker quiet(table_->selectionModel());
            table_->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
            // Gives the arrow keys a place to start from. NoUpdate moves the current index without
            // reducing a selection of several rows to one.
            if (!selection.isEmpty())
                table_->selectionModel()->setCurrentIndex(selection.indexes().front(), QItemSelectionModel::NoUpdate);
        }
        table_->viewport()->update();
        // Only when nothing of the old selection is left. If 41 and 40 were selected and just 41
        // went, 40 stays selected and the code below shows its page, since the id differs.
        if (selection.isEmpty() && !selectedIds.empty()) {
            // What was selected has gone.
            messageSelectionChanged();
            // messageSelectionChanged has already done the toolbar and the counts.
            return;
        }
    }
    const QList<int> rows = selectedRows();
    if (!rows.isEmpty()) {
        // The page changes only when the message shown did (an edited draft), not at every arrival.
        const std::optional<PNShortMessage> shownNow = model_->messageAt(rows.front());
        if (shownNow && shownBefore && (shownNow->text != shownBefore->text || shownNow->id != shownBefore->id))
            showFirstSelected();
    }
    // Needed even when the rows are the same, because a message's status may have changed and the
    // buttons depend on it.
    applyToolbar();
    refreshCounts();
}

// ---- Toolbar ----

bool SmsMailboxWindow::prepayWarning() const {
    // Without a controller there is no warning, so writing is not barred.
    return services_.controller != nullptr && services_.controller->showPrepayWarning();
}

// Works out toolbar_ and then copies it to the buttons. The actions check the same toolbar_, so a
// direct call obeys the same limits as a click. It has to run after any change of mode, selection,
// store or prepaid warning.
void SmsMailboxWindow::applyToolbar() {
    // Without a store nothing can be written or deleted.
    toolbar_ = services_.store == nullptr ? ToolbarState{}
                                          : pn::sms::toolbarState(prepayWarning(), firstSelectedStatus(), mode_);
    // A sender that gave a name, or is named by letters, has no number to reply to.
    const QList<int> rows = selectedRows();
    // Without a store there are no rows, so the null model_ is not reached.
    const std::optional<PNShortMessage> first = rows.isEmpty() ? std::nullopt : model_->messageAt(rows.front());
    // This can only take reply away; what toolbarState refused stays refused.
    if (first && !hasAnswerableParty(*first)) toolbar_.reply = false;
    newButton_->setEnabled(toolbar_.newMessage);
    replyButton_->setEnabled(toolbar_.reply);
    resendButton_->setEnabled(toolbar_.forward);
    deleteButton_->setEnabled(toolbar_.remove);
    // Nor is there any conversation to show.
    chatButton_->setEnabled(services_.store != nullptr);
}

void SmsMailboxWindow::newMessage() {
    if (!toolbar_.newMessage || services_.composeWindows == nullptr) return;
    services_.composeWindows->newMessage();
}

// Asks for one reply per selected message that can be answered. The button looks at the first row
// alone, so the others are checked here: of three messages, one from a sender named by letters,
// two get a reply.
void SmsMailboxWindow::replyToSelected() {
    if (!toolbar_.reply || services_.composeWindows == nullptr) return;
    for (const PNShortMessage& message : selectedMessages()) {
        if (hasAnswerableParty(message)) services_.composeWindows->reply(message.phone);
    }
}

void SmsMailboxWindow::forwardSelected() {
    if (!toolbar_.forward || services_.composeWindows == nullptr) return;
    // A message that never went out goes again to its number; one received is passed on to someone new.
    const std::optional<Mailbox> mailbox = selectedMailbox();
    // The mailbox decides for the whole selection, not each message's status. With no mailbox
    // selected both comparisons are false and the number is left out.
    const bool keepsNumber = mailbox == Mailbox::Errors || mailbox == Mailbox::Outgoing;
    for (const PNShortMessage& message : selectedMessages()) {
        services_.composeWindows->forward(message.text,
                                          keepsNumber ? std::optional<QString>(message.phone) : std::nullopt);
    }
}

// A set confirmation replaces the panel entirely. With the panel, any result other than the
// default code counts as a refusal.
bool SmsMailboxWindow::confirmDeletion() {
    if (confirmDelete_) return confirmDelete_();
    PNAlert panel(tr_("sms.delete.alert.title"), tr_("sms.delete.alert.msg"), tr_("button.label.accept"),
                  tr_("button.label.cancel"), QString(), false, PNAlert::Options(), this);
    return panel.run() == PNAlert::kDefaultCode;
}

void SmsMailboxWindow::deleteSelected() {
    if (!toolbar_.remove || services_.store == nullptr) return;
    const QList<int> rows = selectedRows();
    // Ids are collected before the question is put, so if rows shift while it is open, the
    // messages deleted are still those that were selected.
    std::vector<MessageId> ids;
    for (int row : rows) ids.push_back(model_->idAt(row));
    // An empty selection asks nothing.
    if (ids.empty() || !confirmDeletion()) return;
    ShortMessageStore& store = *services_.store;
    // The deletions form one transaction, and the first that fails ends the loop with false. The
    // table is not touched here: it follows through the store's messagesChanged signal and
    // storeChanged.
    const bool deleted = store.transaction([&] {
        for (MessageId id : ids) {
            if (!store.deleteMessage(id)) return false;
        }
        return true;
    });
    // Posted once for the whole selection, and only if the transaction succeeded.
    if (deleted) services_.notifications.post(kSMSDeletedNotification, platform::senderOf(this));
}

// Reached by a double click on the table. It looks at the first selected row and does nothing
// unless that is a draft.
void SmsMailboxWindow::openSelectedDraft() {
    if (services_.composeWindows == nullptr || model_ == nullptr) return;
    const QList<int> rows = selectedRows();
    if (rows.isEmpty()) return;
    const std::optional<PNShortMessage> first = model_->messageAt(rows.front());
    if (first && first->status == MessageStatus::Draft) services_.composeWindows->editDraft(*first);
}

}  // namespace pn::sms
