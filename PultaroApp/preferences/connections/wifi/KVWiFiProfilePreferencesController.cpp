/*
 * Keeps a table in step with the Wi-Fi device's list of saved networks and turns the user's
 * actions into calls on that device. A timer, the network's device signal and each completed
 * change lead to reload(), which reads the list, refills the table only when it differs and then
 * sets the buttons. Edit, delete and export work on the topmost selected row, a drop on all
 * selected rows. Rows index straight into preferredNetworks_, so table and vector must be replaced
 * together. Callbacks that can come after the controller's end test alive_ before they touch it.
 */
#include "PultaroApp/preferences/connections/wifi/KVWiFiProfilePreferencesController.h"

#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "PultaroApp/connection/wifi/KVWIFIDevice.h"
#include "PultaroApp/connection/wifi/KVWirelessProfileXML.h"
#include "PultaroApp/foundation/strings/LocalizedFormat.h"
#include "PultaroApp/preferences/RowDrop.h"
#include "PultaroApp/preferences/connections/ConnectionsPaneNetwork.h"
#include "PultaroApp/preferences/connections/wifi/NetworkSettingsTools.h"
#include "PultaroApp/regional/profiles/KVProfileManagerNotifications.h"
#include "PultaroApp/shell/contracts/ShellDefaults.h"
#include "PultaroApp/widgets/text/PlainText.h"
#include "logcore/LCLogMacros.h"
#include "platform/atomicfile/AtomicFile.h"
#include "platform/defaults/Defaults.h"
#include "platform/notifications/NotificationCenter.h"
#include "platform/workspace/Workspace.h"

namespace {

constexpr int kWifiViewWidth = 520;
constexpr int kWifiTableHeight = 220;
// A key of the strings tables, whole on one line so that it can be found.
// clang-format off
const QString kUnexportableText = QStringLiteral("The selected profile can not be exported. Only the profiles of types Open,WEP, WPA, WPA2 can be exported.");
// clang-format on

// The list's rows move only by drops between rows, and only within the
// list; the system, not the table, keeps the order.
class PreferredNetworksTable final : public QTableWidget {
  public:
    // Receives the row that a drop resolved to. dropEvent() doesn't look at the result, because
    // the event is already accepted by then.
    std::function<bool(int)> onDrop;

  protected:
    QStringList mimeTypes() const override {
        return {KVWiFiProfilePreferencesController::KVWifiProfileDragType};
    }
    QMimeData* mimeData(const QList<QTableWidgetItem*>& items) const override {
        QStringList rows;
        // A selected row arrives as one item per column, so counting column 0 alone names it once:
        // rows 1 and 3 give "1,3". The drop tests only that this format is present; the rows to
        // move come from the selection.
        for (const QTableWidgetItem* item : items)
            if (item->column() == 0) rows << QString::number(item->row());
        auto* dragged = new QMimeData;
        dragged->setData(KVWiFiProfilePreferencesController::KVWifiProfileDragType, rows.join(u',').toUtf8());
        return dragged;
    }
    void dropEvent(QDropEvent* event) override {
        const QModelIndex at = indexAt(event->position().toPoint());
        // A drag from another widget is refused even when it carries the same type, since its rows
        // would mean nothing in this list. wifiDropRow() can also refuse by returning no row.
        const std::optional<int> row = event->source() == this &&
                                               event->mimeData()->hasFormat(
                                                   KVWiFiProfilePreferencesController::KVWifiProfileDragType)
                                           ? pn::wifiDropRow(placeOf(dropIndicatorPosition(), at), at.row(), rowCount())
                                           : std::nullopt;
        if (!row) {
            event->ignore();
            return;
        }
        // The table is refilled from the system; it must not move rows itself.
        event->setDropAction(Qt::IgnoreAction);
        // Accepting ends the drag as handled, while the IgnoreAction set before it keeps Qt's drag
        // code from seeing a MoveAction, after which it would remove the dragged rows itself.
        event->accept();
        if (onDrop) onDrop(*row);
    }

  private:
    // Translates Qt's drop indicator for wifiDropRow(). The empty space below the last row has no
    // valid index, so it counts as after all rows; the row passed along with it is then -1.
    static pn::WifiDropPlace placeOf(DropIndicatorPosition position, const QModelIndex& at) {
        if (!at.isValid()) return pn::WifiDropPlace::AfterRows;
        switch (position) {
            case QAbstractItemView::AboveItem: return pn::WifiDropPlace::AboveRow;
            case QAbstractItemView::BelowItem: return pn::WifiDropPlace::BelowRow;
            case QAbstractItemView::OnItem: return pn::WifiDropPlace::OnRow;
            case QAbstractItemView::OnViewport: break;
        }
        return pn::WifiDropPlace::AfterRows;
    }
};

}  // namespace

// The base class is built before services_, so services.localize can still be used for the title
// here; the move that empties the parameter comes after it.
KVWiFiProfilePreferencesController::KVWiFiProfilePreferencesController(Services services)
    : KVPreferencesViewController(QStringLiteral("WifiProfiles"), services.localize(QStringLiteral("dock.window.wifi.text")),
                                  QStringLiteral("WifiProfiles"), QIcon()),
      services_(std::move(services)) {
    // The network is the context of this connection and may outlive the controller, so the
    // connection alone doesn't protect `this`. The lambda holds a weak pointer and does nothing
    // once alive_ has been released.
    std::weak_ptr<bool> alive = alive_;
    QObject::connect(&services_.network, &pn::ConnectionsPaneNetwork::wifiDeviceChanged, &services_.network,
                     [this, alive] {
                         if (!alive.expired()) reloadPreferredNetworks();
                     });
}

// The timer's callback captures `this` without an alive check, so it must be cancelled here.
// Releasing alive_ then silences the device signal, the editor and any file panel still open.
KVWiFiProfilePreferencesController::~KVWiFiProfilePreferencesController() {
    services_.scheduler.cancel(reloadTimer_);
    alive_.reset();
}

QWidget* KVWiFiProfilePreferencesController::makeView() {
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("wifiProfilesView"));
    auto* layout = new QVBoxLayout(view);
    // reload() takes a null pages_ to mean that there is no view, and returns before it touches
    // the table or the buttons.
    pages_ = new QStackedWidget(view);
    pages_->setObjectName(QStringLiteral("tabs"));
    layout->addWidget(pages_);

    auto* listPage = new QWidget;
    listPage->setObjectName(QStringLiteral("listPage"));
    auto* listLayout = new QVBoxLayout(listPage);
    listLayout->setContentsMargins(0, 0, 0, 0);
    auto* text = pn::plainLabel(localize(QStringLiteral("preferences.wifi.text")), listPage);
    text->setObjectName(QStringLiteral("text"));
    text->setWordWrap(true);
    listLayout->addWidget(text);
    auto* table = new PreferredNetworksTable;
    preferredNetworksTable_ = table;
    table->setObjectName(QStringLiteral("preferredNetworksTable"));
    table->setColumnCount(2);
    table->setHorizontalHeaderLabels({localize(QStringLiteral("preferences.wifi.column.network")),
                                      localize(QStringLiteral("preferences.wifi.column.security"))});
    table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(22);
    table->setShowGrid(false);
    table->setAlternatingRowColors(true);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table->setDragDropMode(QAbstractItemView::InternalMove);
    // With overwriting off, the drop indicator can fall between rows, which yields the AboveItem
    // and BelowItem positions that placeOf() translates.
    table->setDragDropOverwriteMode(false);
    table->setMinimumHeight(kWifiTableHeight);
    table->onDrop = [this](int row) { return dropSelectedRowsAt(row); };
    listLayout->addWidget(table, 1);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(2);
    auto* add = new QToolButton(listPage);
    add->setObjectName(QStringLiteral("addButton"));
    add->setText(QStringLiteral("+"));
    add->setToolTip(pn::plainHtml(localize(QStringLiteral("preferences.wifi.button.add.tooltip"))));
    addButton_ = add;
    auto* remove = new QToolButton(listPage);
    remove->setObjectName(QStringLiteral("removeButton"));
    remove->setText(QStringLiteral("\u2212"));
    remove->setToolTip(pn::plainHtml(localize(QStringLiteral("preferences.wifi.button.remove.tooltip"))));
    removeButton_ = remove;
    auto* action = new QToolButton(listPage);
    action->setObjectName(QStringLiteral("actionButton"));
    action->setText(localize(QStringLiteral("preferences.wifi.button.action")));
    action->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(action);
    editMenuItem_ = menu->addAction(localize(QStringLiteral("preferences.wifi.menu.edit")));
    editMenuItem_->setObjectName(QStringLiteral("editMenuItem"));
    importMenuItem_ = menu->addAction(localize(QStringLiteral("preferences.wifi.menu.import")));
    importMenuItem_->setObjectName(QStringLiteral("importMenuItem"));
    exportMenuItem_ = menu->addAction(localize(QStringLiteral("preferences.wifi.menu.export")));
    exportMenuItem_->setObjectName(QStringLiteral("exportMenuItem"));
    action->setMenu(menu);
    actionButton_ = action;
    auto* settings = new QPushButton(localize(QStringLiteral("preferences.wifi.button.settings")), listPage);
    settings->setObjectName(QStringLiteral("networkSettingsButton"));
    buttons->addWidget(add);
    buttons->addWidget(remove);
    buttons->addWidget(action);
    buttons->addStretch();
    buttons->addWidget(settings);
    listLayout->addLayout(buttons);
    // Must be added first: reload() picks pages by number, and 0 is the list.
    pages_->addWidget(listPage);

    auto* absent = pn::plainLabel(localize(QStringLiteral("preferences.wifi.unavailable")));
    absent->setObjectName(QStringLiteral("unavailableText"));
    absent->setWordWrap(true);
    absent->setAlignment(Qt::AlignCenter);
    // Becomes page 1, shown by reload() when no list could be read.
    pages_->addWidget(absent);

    QObject::connect(add, &QAbstractButton::clicked, view, [this] { addPreferredNetwork(); });
    QObject::connect(remove, &QAbstractButton::clicked, view, [this] { deleteSelectedPreferredNetwork(); });
    QObject::connect(editMenuItem_, &QAction::triggered, view, [this] { editSelectedPreferredNetwork(); });
    QObject::connect(importMenuItem_, &QAction::triggered, view, [this] { importPreferredNetwork(); });
    QObject::connect(exportMenuItem_, &QAction::triggered, view, [this] { exportSelectedPreferredNetwork(); });
    QObject::connect(settings, &QAbstractButton::clicked, view, [this] { openWiFiNetworkPreferences(); });
    QObject::connect(table, &QTableWidget::itemSelectionChanged, view, [this] { updateButtons(); });
    // A double click has no control that could be disabled, so the state of the Edit item is asked
    // for here.
    QObject::connect(table, &QTableWidget::cellDoubleClicked, view, [this] {
        if (buttonStates().edit) editSelectedPreferredNetwork();
    });

    // The view isn't visible yet, so the ordinary reload would return without reading anything and
    // the table would start empty.
    reload(/*evenHidden=*/true);
    // The system's list changes behind the view's back (other tools, joins).
    reloadTimer_ = services_.scheduler.every(kReloadInterval, [this] { reloadPreferredNetworks(); });
    // The width is at least kWifiViewWidth: a hint of 480 gives 520, a hint of 610 stays 610.
    view->resize(std::max(kWifiViewWidth, view->sizeHint().width()), view->sizeHint().height());
    return view;
}

// ---- The list ----

void KVWiFiProfilePreferencesController::reloadPreferredNetworks() { reload(/*evenHidden=*/false); }

// Timer ticks and device signals pass false, so a hidden tab costs no read. Changes made here and
// the first fill pass true, so that the list is right when the tab is next shown.
void KVWiFiProfilePreferencesController::reload(bool evenHidden) {
    if (!pages_ || (!evenHidden && !pages_->isVisible())) return;
    KVWIFIDevice* device = services_.network.wifiDevice();
    std::optional<std::vector<KVWirelessProfile>> list =
        device ? device->readPreferredNetworks() : std::optional<std::vector<KVWirelessProfile>>();
    // No value means that there is no device or that its list could not be read. A list that was
    // read but is empty still unlocks the view, so a first network can be added.
    unlocked_ = list.has_value();
    // An unchanged list leaves the table alone, so the regular ticks don't rebuild its rows. When
    // nothing could be read, the last list stays in place behind the other page.
    if (list && *list != preferredNetworks_) {
        preferredNetworks_ = std::move(*list);
        refillTable();
    }
    pages_->setCurrentIndex(unlocked_ ? 0 : 1);
    preferredNetworksTable_->setEnabled(unlocked_);
    // Needed even when the list is the same, since unlocked_ or the answer to whether the selected
    // network can be deleted may have changed.
    updateButtons();
}

// Called after preferredNetworks_ was replaced but while the table still shows the old rows. The
// selected SSIDs are therefore read from the table's items; the old row numbers would pick wrong
// entries in the new vector.
void KVWiFiProfilePreferencesController::refillTable() {
    // The selection follows its networks to their new rows.
    std::vector<QByteArray> selected;
    for (int row : selectedRows())
        if (row < preferredNetworksTable_->rowCount())
            selected.push_back(preferredNetworksTable_->item(row, 0)->data(Qt::UserRole).toByteArray());
    // Clearing and shrinking the table would emit itemSelectionChanged and run updateButtons() on
    // a half-filled table. Only the table's own signals are held back; its selection model still
    // works, and selectRows() sets the buttons at the end.
    const QSignalBlocker quiet(preferredNetworksTable_);
    preferredNetworksTable_->clearSelection();
    preferredNetworksTable_->setRowCount(int(preferredNetworks_.size()));
    std::vector<int> reselect;
    for (int row = 0; row < int(preferredNetworks_.size()); ++row) {
        const KVWirelessProfile& profile = preferredNetworks_[row];
        auto* name = new QTableWidgetItem(displayTextOfSSID(profile.ssid));
        // The exact bytes are kept beside the shown text, because the next refill matches the
        // selection by SSID and not by its display form.
        name->setData(Qt::UserRole, profile.ssid);
        // A security mode without a label leaves the cell blank; an empty key is not passed to
        // localize().
        const QString labelKey = pn::wifiSecurityLabelKey(profile.securityMode);
        auto* security = new QTableWidgetItem(labelKey.isEmpty() ? QString() : localize(labelKey));
        for (QTableWidgetItem* item : {name, security}) {
            // Without ItemIsEditable the cells can't be changed in place, and without
            // ItemIsDropEnabled a row is not itself a target for a drop.
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
        }
        // The table takes ownership of the new item and deletes the one it replaces, so refilling
        // leaves no old items behind.
        preferredNetworksTable_->setItem(row, 0, name);
        preferredNetworksTable_->setItem(row, 1, security);
        // If "cafe" was selected in row 2 and is now in row 0, row 0 is selected again. A network
        // that has gone simply drops out of the selection.
        if (std::find(selected.begin(), selected.end(), profile.ssid) != selected.end()) reselect.push_back(row);
    }
    selectRows(reselect);
}

// Gives the fully selected rows in ascending order. The selection model doesn't promise an order,
// so they are sorted: choosing row 3 and then row 1 gives {1, 3}. selectedProfile() relies on the
// front being the topmost row.
std::vector<int> KVWiFiProfilePreferencesController::selectedRows() const {
    std::vector<int> rows;
    if (!preferredNetworksTable_) return rows;
    for (const QModelIndex& index : preferredNetworksTable_->selectionModel()->selectedRows())
        rows.push_back(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Replaces the selection with the given rows in a single step. Rows outside the table are skipped,
// and an empty list clears the selection.
void KVWiFiProfilePreferencesController::selectRows(const std::vector<int>& rows) {
    if (!preferredNetworksTable_) return;
    QItemSelection selection;
    for (int row : rows) {
        if (row < 0 || row >= preferredNetworksTable_->rowCount()) continue;
        // The range spans both columns, because selectedRows() reports only rows selected in full.
        const QModelIndex first = preferredNetworksTable_->model()->index(row, 0);
        const QModelIndex last = preferredNetworksTable_->model()->index(row, 1);
        selection.select(first, last);
    }
    preferredNetworksTable_->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    // Called directly because the table's signals are blocked when refillTable() comes through
    // here.
    updateButtons();
}

// Returns a copy of the topmost selected network, so it stays valid when a reload replaces
// preferredNetworks_. With rows 1 and 3 selected this is row 1. The size check covers a selection
// that reaches past the vector.
std::optional<KVWirelessProfile> KVWiFiProfilePreferencesController::selectedProfile() const {
    const std::vector<int> rows = selectedRows();
    if (rows.empty() || rows.front() >= int(preferredNetworks_.size())) return std::nullopt;
    return preferredNetworks_[rows.front()];
}

// Leaves the decision to canDeleteWifiProfile(), which compares the selection with the regional
// networks. Without a source for those it gets an empty list.
bool KVWiFiProfilePreferencesController::canDeleteSelectedConnection() const {
    const std::optional<KVWirelessProfile> selected = selectedProfile();
    if (!selected) return false;
    return pn::canDeleteWifiProfile(*selected, services_.regionalWifiProfiles
                                                   ? services_.regionalWifiProfiles()
                                                   : std::vector<KVWirelessProfile>{});
}

pn::WifiProfileButtons KVWiFiProfilePreferencesController::buttonStates() const {
    return pn::wifiProfileButtons(unlocked_, selectedProfile().has_value(), canDeleteSelectedConnection());
}

void KVWiFiProfilePreferencesController::updateButtons() {
    // Stands for all the buttons and menu items: makeView() creates them together, before its
    // first reload. The settings button is not touched here, so it stays usable when the list is
    // unavailable.
    if (!addButton_) return;
    const pn::WifiProfileButtons states = buttonStates();
    addButton_->setEnabled(states.add);
    importMenuItem_->setEnabled(states.importItem);
    removeButton_->setEnabled(states.remove);
    editMenuItem_->setEnabled(states.edit);
    exportMenuItem_->setEnabled(states.exportItem);
}

// ---- Alerts and announcements ----

void KVWiFiProfilePreferencesController::alert(const Alert& alert) {
    // Only the title is logged; the message, which can name a network, is not.
    LC_LOG_INFO("Wi-Fi networks: %s", qUtf8Printable(alert.title));
    if (services_.showAlert) {
        services_.showAlert(alert);
        return;
    }
    // The box is opened without waiting, so the caller carries on while it is still on screen. No
    // answer is reported back.
    auto* box =
        pn::plainMessageBox(alert.critical ? QMessageBox::Critical : QMessageBox::Warning, alert.title,
                            alert.message, QString(), pages_ ? pages_->window() : nullptr);
    box->addButton(alert.button, QMessageBox::AcceptRole);
    box->setWindowModality(Qt::WindowModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

// Puts the system's reason in a paragraph of its own. The text is trimmed first so that one ending
// in a space leaves none before the break; without a reason it is returned unchanged.
QString KVWiFiProfilePreferencesController::reasonOf(const QString& text, const QString& reason) const {
    return reason.isEmpty() ? text : text.trimmed() + QStringLiteral("\n\n") + reason;
}

void KVWiFiProfilePreferencesController::changed() {
    reload(/*evenHidden=*/true);
    // A missing setting counts as not connected. The list was reloaded first, so
    // preferredNetworks() is current when observers of the notification ask for it.
    const bool connected = services_.defaults.boolean(kKOVAIsConnected).value_or(false);
    // The main window picks its connection again while it shows none.
    if (!connected && services_.center) services_.center->post(KVProfilesDefaultChanged);
}

// ---- Adding and editing ----

void KVWiFiProfilePreferencesController::runEditor(
    const std::optional<KVWirelessProfile>& profile,
    std::function<void(const KVWirelessProfile&, const std::optional<KVWirelessProfile>&)> ended) {
    if (!services_.makeEditor) return;
    // The editor before stays until here: it may still be closing its sheet.
    editor_ = services_.makeEditor();
    // A maker may return no editor; the action then ends without a message.
    if (!editor_) return;
    std::weak_ptr<bool> alive = alive_;
    QWidget* window = pages_ ? pages_->window() : nullptr;
    // An empty profile asks for a new network, a filled one for an edit. The editor belongs to
    // editor_ and isn't released when it ends, but when the next one replaces it or the controller
    // goes.
    editor_->run(profile, window,
                 [alive, ended = std::move(ended)](const KVWirelessProfile& made,
                                                   const std::optional<KVWirelessProfile>& original) {
                     if (!alive.expired()) ended(made, original);
                 });
}

void KVWiFiProfilePreferencesController::addPreferredNetwork() {
    runEditor(std::nullopt, [this](const KVWirelessProfile& made, const std::optional<KVWirelessProfile>&) {
        profileEditorDidEndCreationOfProfile(made);
    });
}

void KVWiFiProfilePreferencesController::profileEditorDidEndCreationOfProfile(const KVWirelessProfile& made) {
    KVWIFIDevice* device = services_.network.wifiDevice();
    // The device is looked up again because it can have gone while the editor was open. The
    // duplicate check also waits until now, when the final SSID is known.
    if (!device || refusedAsSaved(*device, made.ssid)) return;
    Error error;
    if (!device->addPreferredProfile(made, /*appending=*/true, &error)) {
        alert({localize(QStringLiteral("window.error.wifi.save.error.title")),
               reasonOf(localize(QStringLiteral("window.error.wifi.save.error")), error.localizedDescription()),
               localize(QStringLiteral("OK")), /*critical=*/true});
        // A refused save only reads the list again. changed() also posts a notification, so it is
        // kept for changes that the system accepted.
        reload(/*evenHidden=*/true);
        return;
    }
    changed();
}

bool KVWiFiProfilePreferencesController::refusedAsSaved(const KVWIFIDevice& device, const QByteArray& ssid) {
    // Asks the device and not preferredNetworks_, which is only as recent as the last reload.
    if (!device.preferredNetworksBySSID().contains(ssid)) return false;
    alert({localize(QStringLiteral("window.error.editing.wifi.title")),
           pn::fillLocalizedFormat(localize(QStringLiteral("window.error.editing.wifi")), {displayTextOfSSID(ssid)}),
           localize(QStringLiteral("OK"))});
    return true;
}

void KVWiFiProfilePreferencesController::editSelectedPreferredNetwork() {
    const std::optional<KVWirelessProfile> selected = selectedProfile();
    if (!selected) return;
    // Checked here as well as through the button states, so that calling the action directly
    // explains the refusal.
    if (!pn::isEditableWifiMode(selected->securityMode)) {
        alert({localize(QStringLiteral("window.error.type.Wifi.no.supported.title")),
               localize(QStringLiteral("window.error.type.Wifi.no.supported")), localize(QStringLiteral("OK"))});
        return;
    }
    // The saved password is fetched only for this edit and put into a copy, so preferredNetworks_
    // doesn't receive it.
    KVWirelessProfile profile = *selected;
    if (KVWIFIDevice* device = services_.network.wifiDevice()) profile.passphrase = device->savedPassword(profile.ssid);
    // The lambda keeps the profile that was handed to the editor. It serves as the original when
    // the editor returns none, since the update below needs to know which network to replace.
    runEditor(profile, [this, profile](const KVWirelessProfile& made, const std::optional<KVWirelessProfile>& original) {
        profileEditorDidEndEditionOfProfile(made, original.value_or(profile));
    });
}

void KVWiFiProfilePreferencesController::profileEditorDidEndEditionOfProfile(const KVWirelessProfile& made,
                                                                              const KVWirelessProfile& original) {
    KVWIFIDevice* device = services_.network.wifiDevice();
    if (!device) return;
    // The edited network is itself saved, so an unchanged SSID must not count as a duplicate:
    // "home" kept as "home" passes, while "home" renamed to "cafe" is refused if "cafe" is saved.
    if (made.ssid != original.ssid && device->preferredNetworksBySSID().contains(made.ssid)) {
        alert({localize(QStringLiteral("Duplicate Profile")),
               pn::fillLocalizedFormat(localize(QStringLiteral("There is already a profile with the SSID %@")),
                                       {displayTextOfSSID(made.ssid)}),
               localize(QStringLiteral("Accept"))});
        return;
    }
    Error error;
    if (!device->updatePreferredProfile(original, made, &error)) {
        alert({localize(QStringLiteral("Save error")),
               reasonOf(localize(QStringLiteral("Unable to save the configuration ")), error.localizedDescription()),
               localize(QStringLiteral("Accept")), /*critical=*/true});
        reload(/*evenHidden=*/true);
        return;
    }
    changed();
}

// ---- Deleting and reordering ----

void KVWiFiProfilePreferencesController::deleteSelectedPreferredNetwork() {
    const std::optional<KVWirelessProfile> selected = selectedProfile();
    KVWIFIDevice* device = services_.network.wifiDevice();
    // The permission is worked out again at the moment of deletion, since the button may show an
    // older state. Only the topmost selected network is deleted, even when several are selected.
    if (!selected || !device || !canDeleteSelectedConnection()) return;
    Error error;
    if (!device->deletePreferredProfile(*selected, &error)) {
        alert({localize(QStringLiteral("window.error.wifi.save.error.title")),
               reasonOf(localize(QStringLiteral("window.error.wifi.save.error")), error.localizedDescription()),
               localize(QStringLiteral("OK")), /*critical=*/true});
        reload(/*evenHidden=*/true);
        return;
    }
    changed();
}

// Moves all selected rows to one place by sending the system the whole list in its new order. The
// table changes only afterwards, through the reload. A refusal by wifiOrderAfterDrop() returns
// false without an alert; a refusal by the system shows one.
bool KVWiFiProfilePreferencesController::dropSelectedRowsAt(int row) {
    KVWIFIDevice* device = services_.network.wifiDevice();
    if (!device) return false;
    // Taken before changed() reloads the table, because the old row numbers are needed again to
    // find where the block went.
    const std::vector<int> moved = selectedRows();
    const std::optional<std::vector<int>> order =
        pn::wifiOrderAfterDrop(int(preferredNetworks_.size()), moved, row);
    if (!order) return false;
    std::vector<KVWirelessProfile> profiles;
    // Each entry is an old index and its position is the new row: {1, 3, 0, 2} turns A, B, C, D
    // into B, D, A, C.
    for (int index : *order) profiles.push_back(preferredNetworks_[index]);
    Error error;
    // Only reordered: a network saved since the list was read stays.
    if (!device->orderPreferredNetworks(profiles, &error)) {
        alert({localize(QStringLiteral("window.error.wifi.save.error.title")),
               reasonOf(localize(QStringLiteral("window.error.wifi.save.error")), error.localizedDescription()),
               localize(QStringLiteral("OK")), /*critical=*/true});
        reload(/*evenHidden=*/true);
        return false;
    }
    changed();
    // The moved networks, where they went.
    const int first = pn::dropInsertionRow(moved, row);
    std::vector<int> inserted;
    // The moved networks end up next to each other, so two of them starting at row 2 are selected
    // as {2, 3}. Their order among themselves stays the same.
    for (int i = 0; i < int(moved.size()); ++i) inserted.push_back(first + i);
    selectRows(inserted);
    return true;
}

// ---- Import and export ----

void KVWiFiProfilePreferencesController::exportSelectedPreferredNetwork() {
    const std::optional<KVWirelessProfile> selected = selectedProfile();
    if (!selected) return;
    if (!pn::isExportableWifiMode(selected->securityMode)) {
        alert({localize(QStringLiteral("Unexportable profile")),
               localize(kUnexportableText),
               localize(QStringLiteral("Accept"))});
        return;
    }
    // The panel comes back not yet opened, so that its mode, suffix and proposed name can be set
    // before open().
    QFileDialog* panel = openFilePanel(QStringLiteral("exportPanel"), QStringLiteral("preferences.wifi.export.title"),
                                       [this](const QString& path) { exportSelectedPreferredNetworkToFile(path); });
    panel->setAcceptMode(QFileDialog::AcceptSave);
    panel->setDefaultSuffix(QStringLiteral("kova"));
    // Proposes the SSID as the name; with the default suffix, "home" is saved as "home.kova".
    panel->selectFile(displayTextOfSSID(selected->ssid));
    panel->open();
}

void KVWiFiProfilePreferencesController::exportSelectedPreferredNetworkToFile(const QString& path) {
    // The selection is read again because the list can have been reloaded while the panel was
    // open. If it no longer names an exportable network, nothing is written.
    std::optional<KVWirelessProfile> selected = selectedProfile();
    if (!selected || !pn::isExportableWifiMode(selected->securityMode)) return;
    if (KVWIFIDevice* device = services_.network.wifiDevice())
        selected->passphrase = device->savedPassword(selected->ssid);
    const KVWiFiXMLText file = wirelessProfileExchangeFile(*selected, services_.subzone);
    // Stays false both when no text could be made and when writing failed. The two causes are told
    // apart only in the log; the user gets the same alert for either.
    bool written = false;
    if (file.text) {
        const QByteArray bytes = file.text->toUtf8();
        // It may hold the network's password: for the user's eyes only.
        const atomicfile::Result result =
            atomicfile::replaceFile(QFile::encodeName(path).toStdString(), {bytes.constData(), size_t(bytes.size())},
                                    0600);
        written = bool(result);
        if (!written) LC_LOG_WARN("Exporting a Wi-Fi network failed: %s", result.message.c_str());
    } else {
        LC_LOG_WARN("A Wi-Fi network was not exported: %s", qUtf8Printable(file.error));
    }
    if (!written)
        alert({localize(QStringLiteral("Unable to export profile")),
               localize(QStringLiteral("The selected profile can not be exported for unknown reasons.")),
               localize(QStringLiteral("OK"))});
}

void KVWiFiProfilePreferencesController::importPreferredNetwork() {
    QFileDialog* panel = openFilePanel(QStringLiteral("importPanel"), QStringLiteral("preferences.wifi.import.title"),
                                       [this](const QString& path) { importPreferredNetworkFromFile(path); });
    panel->setAcceptMode(QFileDialog::AcceptOpen);
    panel->setFileMode(QFileDialog::ExistingFile);
    panel->open();
}

// A window-modal file panel for "kova" files that goes when closed; the
// choice reaches `chosen` only while the view lives.
QFileDialog* KVWiFiProfilePreferencesController::openFilePanel(const QString& name, const QString& titleKey,
                                                               std::function<void(const QString&)> chosen) {
    auto* panel = new QFileDialog(pages_ ? pages_->window() : nullptr, localize(titleKey));
    panel->setObjectName(name);
    panel->setNameFilter(localize(QStringLiteral("preferences.wifi.file.filter")));
    panel->setWindowModality(Qt::WindowModal);
    panel->setAttribute(Qt::WA_DeleteOnClose);
    std::weak_ptr<bool> alive = alive_;
    // A cancelled panel emits no fileSelected, so chosen is then never called. The panel is the
    // context, so the connection ends with it.
    QObject::connect(panel, &QFileDialog::fileSelected, panel, [alive, chosen = std::move(chosen)](const QString& path) {
        if (!alive.expired()) chosen(path);
    });
    return panel;
}

void KVWiFiProfilePreferencesController::importPreferredNetworkFromFile(const QString& path) {
    KVWIFIDevice* device = services_.network.wifiDevice();
    if (!device) return;
    // Ends an import: `why` goes to the log only, `reason` to the user. Without a reason the alert
    // says that the file holds no valid profile.
    const auto refuse = [this](const QString& why, const QString& reason = {}) {
        LC_LOG_WARN("A Wi-Fi network was not imported: %s", qUtf8Printable(why));
        alert({localize(QStringLiteral("Unable to import profile")),
               reason.isEmpty() ? localize(QStringLiteral("The selected file does not contain a valid profile."))
                                : reason,
               localize(QStringLiteral("OK"))});
    };
    // Only a plain file of a profile's size is read: never a device, a pipe
    // or something that would not end.
    const QFileInfo info(path);
    // This comes before open() because opening a pipe can already block.
    if (!info.isFile() || info.size() > kMaxWiFiExchangeFileSize) return refuse(QStringLiteral("not a profile file"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return refuse(file.errorString());
    // Reads one byte beyond the limit to notice a file that has grown since its size was checked:
    // a result of exactly the limit passes, one byte more is refused.
    const QByteArray content = file.read(kMaxWiFiExchangeFileSize + 1);
    if (content.size() > kMaxWiFiExchangeFileSize) return refuse(QStringLiteral("the file is too large"));
    const KVWiFiProfileRead read = wirelessProfileFromExchangeFile(content);
    if (!read.profile) return refuse(read.error);
    // A saved network is never overwritten by a file: refused as Add refuses it.
    if (refusedAsSaved(*device, read.profile->ssid)) return;
    Error error;
    if (!device->addPreferredProfile(*read.profile, /*appending=*/true, &error))
        return refuse(QStringLiteral("the system refused it"), error.localizedDescription());
    // Only the list is read again here; unlike changed(), this posts no notification.
    reload(/*evenHidden=*/true);
}

// ---- The system's settings ----

void KVWiFiProfilePreferencesController::openWiFiNetworkPreferences() {
    // The tools are tried in the order given for the current desktop, and the first that starts
    // ends the search. An unset variable is passed as an empty string. The alert below is reached
    // only when none could be started.
    for (const pn::NetworkSettingsTool& tool :
         pn::networkSettingsTools(qEnvironmentVariable("XDG_CURRENT_DESKTOP")))
        if (services_.workspace.launchApplication(tool.program, tool.arguments)) return;
    LC_LOG_WARN("No network settings tool could be started");
    alert({localize(QStringLiteral("preferences.wifi.settings.unavailable.title")),
           localize(QStringLiteral("preferences.wifi.settings.unavailable")), localize(QStringLiteral("OK"))});
}
