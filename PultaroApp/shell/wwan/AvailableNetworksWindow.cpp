/*
 * Runs a modal dialog that lists networks and connects or disconnects the chosen one, and a second
 * dialog that asks for a password. Each request to the source brings two answers through a
 * forwarder: the display list fills the table, and the dial list is kept so that connecting can
 * look up the chosen name in it. One flag keeps a second request from starting while the first is
 * unanswered. The timer and the observer live from the start of a run to its end, and choosing a
 * row ends the run before any alert or connection.
 */
#include "PultaroApp/shell/wwan/AvailableNetworksWindow.h"

#include <QCheckBox>
#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <memory>

#include "PultaroApp/connection/devices/KVNetworkDevice.h"
#include "PultaroApp/connection/session/KVDataSession.h"
#include "PultaroApp/shell/contracts/UserAlerts.h"
#include "PultaroApp/shell/wwan/AvailableNetworksSource.h"
#include "PultaroApp/shell/wwan/ShellTexts.h"
#include "PultaroApp/widgets/drawing/DrawingAdditions.h"
#include "PultaroApp/widgets/text/PlainText.h"
#include "PultaroApp/widgets/views/KVTableView.h"
#include "platform/defaults/Defaults.h"
#include "platform/notifications/NotificationCenter.h"

using pn::localizedText;

namespace {

// Forwards the network manager's answers while the window lives.
class AnswerForwarder final : public KVAvailableNetworksWindowController {
  public:
    explicit AnswerForwarder(AvailableNetworksWindow* window) : window_(window) {}
    // An answer may come after the window is gone; the guarded pointer is null by then and the
    // rows are dropped.
    void availableNetworkSearchFinishedWithResult(const QVariantList& rows) override {
        if (window_) window_->availableNetworkSearchFinishedWithResult(rows);
    }
    void availableNetworkSearchFinishedWithResultForTool(const QVariantList& rows) override {
        if (window_) window_->availableNetworkSearchFinishedWithResultForTool(rows);
    }
    // The interface asks for it, but nothing is run through the forwarder: it only passes answers
    // on.
    void runModal() override {}

  private:
    QPointer<AvailableNetworksWindow> window_;
};

// The cells' text keeps clear of the row bands' edges; the bands show the
// selection, so the cells draw none of their own.
class InsetCellDelegate final : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    static constexpr int kInset = 10;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem inset = option;
        // Changes a copy of the option, so the view's own state stays as it is. Without the
        // selected flag the style draws no highlight over the band.
        inset.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
        inset.backgroundBrush = Qt::NoBrush;
        inset.rect.adjust(kInset, 0, -kInset, 0);
        QStyledItemDelegate::paint(painter, inset, index);
    }
    // Adds back the 2 * 10 = 20 pixels that paint() takes from the width. The second column is
    // sized to its contents, so its text would be cut short without them.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return QStyledItemDelegate::sizeHint(option, index) + QSize(2 * kInset, 0);
    }
};

// Being connected wins over the kind of network. A technology that is neither WWAN nor Wi-Fi, an
// empty one included, reads as LAN.
QString technologyText(const QVariantMap& row) {
    if (row.value(pn::kRowIsConnected).toBool()) return localizedText("window.available.networks.connected");
    const QString technology = row.value(pn::kRowTechnology).toString();
    if (technology == KVWWANTechnology) return localizedText("window.available.networks.kind.wwan");
    if (technology == KVWIFITechnology) return localizedText("window.available.networks.kind.wifi");
    return localizedText("window.available.networks.kind.lan");
}

// Blocks until the user answers. True only for the connect button; the check box is reported
// whichever way the box was closed.
bool askRoamingWithMessageBox(QWidget* parent, const QString& message, const QString& informative,
                              bool* dontAskAgain) {
    // Deleted on return even though it has a parent, so boxes don't pile up under a long-lived
    // parent. The check box belongs to it and has to be read before that.
    const std::unique_ptr<QMessageBox> owned(
        pn::plainMessageBox(QMessageBox::Warning, QString(), message, informative, parent));
    QMessageBox& box = *owned;
    QPushButton* connect = box.addButton(localizedText("button.label.conect"), QMessageBox::AcceptRole);
    box.addButton(localizedText("button.label.cancel"), QMessageBox::RejectRole);
    auto* suppress = new QCheckBox(localizedText("window.alert.dont.ask.text.session"), &box);
    box.setCheckBox(suppress);
    box.exec();
    *dontAskAgain = suppress->isChecked();
    return box.clickedButton() == connect;
}

}  // namespace

// The forwarder gets `this` but keeps it in a guarded pointer, so whoever still holds the
// forwarder doesn't keep the window alive.
AvailableNetworksWindow::AvailableNetworksWindow(AvailableNetworksServices services,
                                                 const std::optional<QVariantMap>& profileRow)
    : services_(std::move(services)), answers_(std::make_shared<AnswerForwarder>(this)) {
    buildWindow();
    networkPasswordText_ = pn::networkPasswordText(profileRow);
}

// The timer and observer callbacks capture `this`, so they end first. Both dialogs are children of
// the parent window, not of this object, and are deleted here; if the parent went first, the
// guarded pointers are already null.
AvailableNetworksWindow::~AvailableNetworksWindow() {
    stopRefreshing();
    delete askPasswordWindow_.data();
    delete window_.data();
}

void AvailableNetworksWindow::buildWindow() {
    window_ = new QDialog(services_.parentWindow);
    window_->setObjectName(QStringLiteral("AvailableNetworksWindow"));
    window_->setWindowModality(Qt::ApplicationModal);
    const bool spanish = services_.zone.isLATAM || services_.zone.isDAX;
    window_->setWindowTitle(localizedText(spanish ? "window.available.networks.title.text.es"
                                                  : "window.available.networks.title.text"));
    auto* layout = new QVBoxLayout(window_);

    introText_ = pn::plainLabel(localizedText(spanish ? "window.available.networks.intro.text.es"
                                                      : "window.available.networks.intro.text"),
                                window_);
    introText_->setObjectName(QStringLiteral("introText"));
    introText_->setWordWrap(true);
    layout->addWidget(introText_);

    auto* scroll = new QFrame(window_);
    scroll->setObjectName(QStringLiteral("theScrollView"));
    auto* scrollLayout = new QVBoxLayout(scroll);
    scrollLayout->setContentsMargins(0, 0, 0, 0);
    table_ = new pn::KVTableView(scroll);
    table_->setObjectName(QStringLiteral("thetableView"));
    // Column 0 holds the name and takes the spare width; column 1 holds the state or kind and is
    // as wide as its text.
    model_ = new QStandardItemModel(0, 2, table_);
    table_->setModel(model_);
    table_->setItemDelegate(new InsetCellDelegate(table_));
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->horizontalHeader()->hide();
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    table_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 16);
    table_->setMinimumSize(420, 220);
    scrollLayout->addWidget(table_);
    layout->addWidget(scroll);
    // setModel() gives the table a new selection model, so this connection has to come after it.
    connect(table_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { applyConnectButtonRule(false); });
    connect(table_, &QAbstractItemView::doubleClicked, this, [this] { connectSelected(); });

    auto* buttons = new QHBoxLayout;
    searchingProgressIndicator_ = new QProgressBar(window_);
    searchingProgressIndicator_->setObjectName(QStringLiteral("_searchingProgressIndicator"));
    searchingProgressIndicator_->setTextVisible(false);
    searchingProgressIndicator_->setFixedWidth(60);
    // The range 0 to 1 is the idle state; reloadNetworks() sets 0 to 0, which Qt shows as a busy
    // bar without a known end.
    searchingProgressIndicator_->setRange(0, 1);
    searchingProgressIndicator_->hide();
    refreshButton_ = new QPushButton(localizedText("toolbar.news.refresh"), window_);
    refreshButton_->setObjectName(QStringLiteral("_refreshButton"));
    cancelButton_ = new QPushButton(localizedText("button.label.cancel"), window_);
    cancelButton_->setObjectName(QStringLiteral("_cancelButton"));
    connectButton_ = new QPushButton(localizedText("button.label.conect"), window_);
    connectButton_->setObjectName(QStringLiteral("_connectButton"));
    connectButton_->setDefault(true);
    // Stays disabled until a selected row lets applyConnectButtonRule() enable it.
    connectButton_->setEnabled(false);
    buttons->addWidget(refreshButton_);
    buttons->addWidget(searchingProgressIndicator_);
    buttons->addStretch();
    buttons->addWidget(cancelButton_);
    buttons->addWidget(connectButton_);
    layout->addLayout(buttons);
    connect(refreshButton_, &QPushButton::clicked, this, [this] { refresh(); });
    connect(cancelButton_, &QPushButton::clicked, this, [this] { cancel(); });
    connect(connectButton_, &QPushButton::clicked, this, [this] { connectSelected(); });
}

// ---- Running and refreshing ----

void AvailableNetworksWindow::runModal() {
    isAvailableNetworks_ = true;
    applyConnectButtonRule(true);
    if (QWidget* parent = services_.parentWindow) {
        window_->adjustSize();
        // Centres the dialog on its parent. With the parent's centre at (600, 400) and a dialog of
        // 440 x 300, whose own centre is (219, 149), it moves to (381, 251).
        window_->move(parent->geometry().center() - window_->rect().center());
    }
    // Has to come before reloadNetworks(), which does nothing while the window is hidden.
    window_->show();
    // Placed once shown, at the size its layout gave it.
    pn::keepOnScreen(window_);
    services_.center.addObserver(this, PNUpdateAvailableNetworksNotification, {},
                                 [this](const platform::Notification&) { updateAvailableNetworks(); });
    reloadNetworks();
    // The first load doesn't wait for the timer. The check for 0 keeps a second timer from
    // starting while one is running.
    if (refreshTimer_ == 0) refreshTimer_ = services_.scheduler.every(kRefreshInterval, [this] { reloadNetworks(); });
    // Runs a nested event loop: the answers, the timer and the buttons are handled inside this
    // call until the dialog is done.
    window_->exec();
    // Needed for a dialog closed by Escape or its title bar, which doesn't pass through endRun().
    stopRefreshing();
}

// Zeroing the id matters: runModal() starts a timer only when it is 0, and isRefreshTimerRunning()
// reads it.
void AvailableNetworksWindow::stopRefreshing() {
    services_.scheduler.cancel(refreshTimer_);
    refreshTimer_ = 0;
    services_.center.removeObserver(this);
}

// The refresh that shows progress, for the timer, the button and the start of a run. It is skipped
// while a request is open, so a slow scan isn't asked for twice.
void AvailableNetworksWindow::reloadNetworks() {
    if (searching_ || !window_->isVisible() || !services_.source) return;
    // Set before the request goes out, so an answer that came during the call would still clear it
    // last.
    searching_ = true;
    searchingProgressIndicator_->setRange(0, 0);
    searchingProgressIndicator_->show();
    services_.source->requestNetworks(answers_);
}

// The silent refresh after a notification: it shares the flag with reloadNetworks() but leaves the
// progress bar alone and doesn't ask whether the window is visible.
void AvailableNetworksWindow::updateAvailableNetworks() {
    if (searching_ || !services_.source) return;
    searching_ = true;
    services_.source->requestNetworks(answers_);
}

// The button stays off until an answer arrives with a row selected, or the user selects one. If a
// request is already open, no new one starts and its answer serves this refresh too.
void AvailableNetworksWindow::refresh() {
    isAvailableNetworks_ = true;
    connectButton_->setEnabled(false);
    reloadNetworks();
}

// Takes the display list and closes the request: the flag and the progress bar are reset here, not
// when the dial list comes. Without a source, Wi-Fi counts as off.
void AvailableNetworksWindow::availableNetworkSearchFinishedWithResult(const QVariantList& displayList) {
    const bool wifiPowered = services_.source && services_.source->isWiFiPowered();
    // The cache comes first, so that the rows it adds back pass through the removal of duplicates
    // too.
    availableNetworksComplete_ = pn::removeDuplicateWifisFrom(displayCache_.listFor(displayList, wifiPowered));
    showRows();
    searchingProgressIndicator_->hide();
    searchingProgressIndicator_->setRange(0, 1);
    searching_ = false;
    // applyConnectButtonRule(false) leaves the button alone when no row is selected, so an empty
    // list has to disable it here.
    if (availableNetworksComplete_.isEmpty()) {
        connectButton_->setEnabled(false);
        isAvailableNetworks_ = false;
        return;
    }
    isAvailableNetworks_ = true;
    applyConnectButtonRule(false);
}

// Keeps its own cache beside the display list's. One scan brings both lists, and a shared cache
// would count a single miss twice. The rows are stored without removing duplicates and touch no
// widget.
void AvailableNetworksWindow::availableNetworkSearchFinishedWithResultForTool(const QVariantList& dialList) {
    const bool wifiPowered = services_.source && services_.source->isWiFiPowered();
    availableNetworks_ = dialCache_.listFor(dialList, wifiPowered);
}

void AvailableNetworksWindow::showRows() {
    // The selection follows the row's name across a refresh.
    const auto selected = selectedRow();
    model_->removeRows(0, model_->rowCount());
    int reselect = -1;
    for (const QVariant& value : availableNetworksComplete_) {
        const QVariantMap row = value.toMap();
        // Both columns show the row's tooltip, each escaped once from the row's text.
        const QString tooltip = row.value(pn::kRowTooltip).toString();
        auto* name = new QStandardItem(row.value(pn::kRowName).toString());
        name->setToolTip(pn::plainHtml(tooltip));
        auto* kind = new QStandardItem(technologyText(row));
        kind->setToolTip(pn::plainHtml(tooltip));
        // The model takes ownership of both items. Table row n stands for entry n of
        // availableNetworksComplete_, which selectedRow() relies on, so the table must not be
        // sorted or filtered on its own.
        model_->appendRow({name, kind});
        if (selected && selected->value(pn::kRowName) == row.value(pn::kRowName)) reselect = model_->rowCount() - 1;
    }
    if (reselect >= 0) selectRow(reselect);
}

void AvailableNetworksWindow::selectRow(int row) { table_->selectRow(row); }

// Maps the table's row to the display list by index. Qt reports only rows selected across all
// their columns; the range check covers a table and a list of different lengths.
std::optional<QVariantMap> AvailableNetworksWindow::selectedRow() const {
    const QModelIndexList rows = table_->selectionModel()->selectedRows();
    if (rows.isEmpty()) return std::nullopt;
    const int index = rows.first().row();
    if (index < 0 || index >= availableNetworksComplete_.size()) return std::nullopt;
    return availableNetworksComplete_.at(index).toMap();
}

// Without a selected row the title stays and the button is at most disabled. Callers pass false to
// leave it entirely as it was.
void AvailableNetworksWindow::applyConnectButtonRule(bool disableWithoutRow) {
    const auto row = selectedRow();
    if (!row) {
        if (disableWithoutRow) connectButton_->setEnabled(false);
        return;
    }
    const pn::ConnectButtonState state = pn::connectButtonStateFor(*row);
    // The title is more than a label: connectSelected() reads it back to tell disconnecting from
    // connecting.
    connectButton_->setText(localizedText(state.titleKey));
    connectButton_->setEnabled(state.enabled);
}

// ---- Connecting ----

void AvailableNetworksWindow::endRun(int code) {
    // done() ends the exec() in runModal(), but that call returns only after the current handler
    // has. connectSelected() may still show alerts in the meantime, so refreshing stops here and
    // not just there.
    window_->hide();
    window_->done(code);
    stopRefreshing();
}

void AvailableNetworksWindow::cancel() {
    endRun(0);
    // Lets a later run send a request even if the cancelled one was never answered.
    searching_ = false;
}

// Ends the run, then acts on the chosen row: takes its device down, or connects at once, or, with
// a WWAN link up, drops that link and connects after a delay.
void AvailableNetworksWindow::connectSelected() {
    const auto displayRow = selectedRow();
    // A double-click does no more than the button would (the cable's row has nothing to do).
    if (displayRow && !pn::connectButtonStateFor(*displayRow).enabled) return;
    const bool disconnecting = connectButton_->text() == localizedText("button.label.disconect");
    endRun(1);
    if (!displayRow || !services_.source) return;
    AvailableNetworksSource& source = *services_.source;
    if (disconnecting) {
        // Only the device of the chosen row goes down.
        source.disconnectTechnology(displayRow->value(pn::kRowTechnology).toString());
        return;
    }
    const QString displayName = displayRow->value(pn::kRowName).toString();
    // The table shows the display list, but the source is given the row of the dial list with the
    // same name. If that list has none, nothing is connected.
    const auto dialRow = pn::rowNamed(availableNetworks_, displayName);
    if (!dialRow) return;
    // The question comes up only when WWAN is the sole active link of the two. With Wi-Fi up as
    // well, the WWAN link is dropped without asking.
    if (source.wwanHasActiveLink() && !source.wifiHasActiveLink()) {
        const QString current = services_.currentProfileName ? services_.currentProfileName() : QString();
        const bool confirmed = services_.alerts.runModalAlert(
            localizedText("dialog.alert.connect-disconnet.profile.title"),
            pn::localizedFormat(QStringLiteral("dialog.alert.connect-disconnet.profile"), {current, displayName}),
            localizedText("OK"), localizedText("ca.cancelar"));
        if (!confirmed) return;
    }
    if (source.wwanHasActiveLink()) {
        source.disconnectTechnology(KVWWANTechnology);
        // The window may be gone by then: the reconnection holds what it needs.
        auto held = services_.source;
        // Held by plain pointer, so the alerts must outlive the delay; the source and the two
        // callbacks are held by copy.
        UserAlerts* alerts = &services_.alerts;
        auto clearProgress = services_.clearTimerProgress;
        auto changeProfile = services_.changeTheCurrentProfile;
        // Waits 6 s after the disconnect and captures copies instead of `this`. Members,
        // showConnectionFailure() among them, can't be used inside.
        services_.scheduler.after(kReconnectDelay, [held, alerts, clearProgress, changeProfile, row = *dialRow,
                                                    displayName] {
            if (clearProgress) clearProgress();
            const int answer = held->connectToProfile(row);
            if (answer == 1) {
                // The dock changes its profile only once the connection has started. An answer of
                // 0 means cancelled and passes without an alert.
                if (changeProfile) changeProfile(displayName);
            } else if (answer != 0) {
                alerts->runModalAlert(localizedText("dialog.alert.connection.attempt.failed.title"),
                                      localizedText("dialog.alert.connection.attempt.failed"), localizedText("OK"),
                                      QString());
            }
        });
        return;
    }
    // networkPassword() puts this text in its label, so it is set before the connection is
    // attempted.
    networkPasswordText_ = pn::networkPasswordText(dialRow);
    // Only a WWAN row can cost roaming, so other rows skip the advice. Declining ends here with
    // nothing started.
    if (dialRow->value(pn::kRowTechnology).toString() == KVWWANTechnology && !showTheRoamingAdvice()) return;
    const int answer = source.connectToProfile(*dialRow);
    if (answer == 1) {
        if (services_.changeTheCurrentProfile) services_.changeTheCurrentProfile(displayName);
    } else if (answer != 0) {
        showConnectionFailure();
    }
}

void AvailableNetworksWindow::showConnectionFailure() {
    services_.alerts.runModalAlert(localizedText("dialog.alert.connection.attempt.failed.title"),
                                   localizedText("dialog.alert.connection.attempt.failed"), localizedText("OK"),
                                   QString());
}

// True means go on: either no advice was due or the user accepted it. It is due only when the
// setting is stored as true and the source reports roaming; a missing setting counts as false.
bool AvailableNetworksWindow::showTheRoamingAdvice() {
    const bool warn = services_.defaults.boolean(kConnectRoamingKey).value_or(false);
    if (!warn || !services_.source || !services_.source->wwanIsRoaming()) return true;
    const auto& zone = services_.zone;
    // The first matching zone wins, in this order; the last key serves the rest.
    const char* advice = zone.isLATAM    ? "pnpultaronorvane.advice.roaming.connect.latam"
                         : zone.isKyraUK ? "pnpultaronorvane.advice.roaming.connect.kyrauk"
                         : zone.isDE     ? "pnpultaronorvane.advice.roaming.connect.rovidu"
                                         : "pnpultaronorvane.advice.roaming.connect";
    const QString message =
        services_.source->appNameTabLabel() + localizedText("window.connection.confirmation.roaming");
    bool dontAskAgain = false;
    const bool accepted =
        services_.roamingAdvice
            ? services_.roamingAdvice(message, localizedText(advice), &dontAskAgain)
            : askRoamingWithMessageBox(window_, message, localizedText(advice), &dontAskAgain);
    // Stored even when the user declined the connection, so the next WWAN connection goes on
    // without the question.
    if (dontAskAgain) services_.defaults.set(kConnectRoamingKey, plist::Value(false));
    return accepted;
}

// ---- Password prompt ----

QDialog* AvailableNetworksWindow::askPasswordWindow() {
    // Built on first use and then kept. If the parent deleted the dialog, the guarded pointer is
    // null and all its fields are built anew.
    if (!askPasswordWindow_) buildPasswordWindow();
    return askPasswordWindow_;
}

void AvailableNetworksWindow::buildPasswordWindow() {
    askPasswordWindow_ = new QDialog(services_.parentWindow);
    askPasswordWindow_->setObjectName(QStringLiteral("_askPasswordWindow"));
    askPasswordWindow_->setWindowModality(Qt::ApplicationModal);
    askPasswordWindow_->setWindowTitle(localizedText("window.dialog.ask.network.password.title"));
    auto* layout = new QVBoxLayout(askPasswordWindow_);
    passwordLabel_ = pn::plainLabel(askPasswordWindow_);
    passwordLabel_->setWordWrap(true);
    passwordLabel_->setFixedWidth(320);
    layout->addWidget(passwordLabel_);

    clearSecureTab_ = new QStackedWidget(askPasswordWindow_);
    clearSecureTab_->setObjectName(QStringLiteral("clearSecureTab"));
    clearPasswordField_ = new QLineEdit(clearSecureTab_);
    clearPasswordField_->setObjectName(QStringLiteral("clearPasswordField"));
    newPasswordField_ = new QLineEdit(clearSecureTab_);
    newPasswordField_->setObjectName(QStringLiteral("newPasswordField"));
    newPasswordField_->setEchoMode(QLineEdit::Password);
    clearSecureTab_->addWidget(clearPasswordField_);  // page 0: plain
    clearSecureTab_->addWidget(newPasswordField_);    // page 1: secure
    clearSecureTab_->setCurrentIndex(1);
    clearSecureTab_->setFixedHeight(newPasswordField_->sizeHint().height());
    layout->addWidget(clearSecureTab_);
    // textEdited fires for the user's edits but not for setText() or clear(), so copying text
    // between the fields doesn't count as typing.
    for (QLineEdit* field : {clearPasswordField_, newPasswordField_})
        connect(field, &QLineEdit::textEdited, this, [this, field] { lastTypedField_ = field; });

    showPasswordButton_ = new QCheckBox(localizedText("window.dialog.ask.network.password.show"), askPasswordWindow_);
    showPasswordButton_->setObjectName(QStringLiteral("showPasswordButton"));
    layout->addWidget(showPasswordButton_);
    connect(showPasswordButton_, &QCheckBox::toggled, this, [this](bool shown) {
        // The field that shows next takes the text typed so far.
        QLineEdit* from = shown ? newPasswordField_ : clearPasswordField_;
        QLineEdit* to = shown ? clearPasswordField_ : newPasswordField_;
        to->setText(from->text());
        // The mark moves with the text. After typing "abc" masked and ticking the box, the plain
        // field holds "abc" and is the one networkPassword() reads.
        if (lastTypedField_ == from) lastTypedField_ = to;
        clearSecureTab_->setCurrentIndex(shown ? 0 : 1);
        to->setFocus();
    });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* cancel = new QPushButton(localizedText("button.label.cancel"), askPasswordWindow_);
    cancel->setObjectName(QStringLiteral("cancelPasswordRequest"));
    auto* accept = new QPushButton(localizedText("button.label.accept"), askPasswordWindow_);
    accept->setObjectName(QStringLiteral("acceptPasswordRequest"));
    accept->setDefault(true);
    buttons->addWidget(cancel);
    buttons->addWidget(accept);
    layout->addLayout(buttons);
    connect(accept, &QPushButton::clicked, askPasswordWindow_, [this] {
        askPasswordWindow_->hide();
        // 1 is the only result networkPassword() takes as accepted.
        askPasswordWindow_->done(1);
    });
    connect(cancel, &QPushButton::clicked, askPasswordWindow_, [this] {
        askPasswordWindow_->hide();
        askPasswordWindow_->done(0);
    });
}

// Blocks until the prompt closes. Accepting an empty field gives an empty string, which differs
// from the nullopt of a cancelled prompt.
std::optional<QString> AvailableNetworksWindow::networkPassword() {
    // Comes first because it creates the label and the fields used below.
    QDialog* prompt = askPasswordWindow();
    passwordLabel_->setText(networkPasswordText_);
    // The dialog is reused, so both fields are emptied of the previous password. The check box
    // keeps its state, and either page may be showing.
    clearPasswordField_->clear();
    newPasswordField_->clear();
    lastTypedField_ = nullptr;
    prompt->raise();
    if (prompt->exec() != 1) return std::nullopt;
    // What the user typed last, in whichever field that was.
    QLineEdit* field = lastTypedField_ != nullptr ? lastTypedField_
                                                  : qobject_cast<QLineEdit*>(clearSecureTab_->currentWidget());
    return field->text();
}
