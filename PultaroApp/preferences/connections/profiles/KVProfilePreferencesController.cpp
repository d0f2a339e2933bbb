/*
 * Shows the connection profiles in priority order and lets the user reorder, create, edit, delete,
 * import and export them, with the connection log's switches below. orderedProfiles_ (names) and
 * selectedRow_ are the state the table is drawn from; changes go to them and to the profile
 * manager first, and reloadTable() then redraws. Profiles belong to the manager and can vanish
 * while a sheet, alert or file panel is open. Callbacks therefore check alive_ first and then look
 * the profile up again, while profilesLoads_ tells an editing session that the manager's list was
 * reloaded under it.
 */
#include "PultaroApp/preferences/connections/profiles/KVProfilePreferencesController.h"

#include <QCheckBox>
#include <QDir>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QSysInfo>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "PultaroApp/connection/wifi/KVWIFIDevice.h"
#include "PultaroApp/foundation/strings/LocalizedFormat.h"
#include "PultaroApp/preferences/connections/ConnectionsPaneNetwork.h"
#include "PultaroApp/preferences/connections/profiles/ConnectionLogText.h"
#include "PultaroApp/preferences/connections/profiles/ProfileEditing.h"
#include "PultaroApp/widgets/panels/ProfilesViewPanels.h"
#include "PultaroApp/preferences/connections/profiles/ProfilesViewRules.h"
#include "PultaroApp/regional/profiles/KVProfileManager.h"
#include "PultaroApp/regional/profiles/KVProfileXMLCodec.h"
#include "PultaroApp/widgets/text/PlainText.h"
#include "logcore/LCLogMacros.h"
#include "platform/defaults/Defaults.h"
#include "platform/notifications/NotificationCenter.h"
#include "platform/workspace/Workspace.h"

namespace {

constexpr int kProfilesViewMinimumWidth = 480;
constexpr int kTableHeight = 200;
constexpr int kInvalidProfileFileErrorCode = 351;
const char* const kActivateConnectionLog = "ActivateConnectionLog";

using pn::profiles::DropPlace;

// The list takes drags of its own rows only, and only between rows; the
// view, not the table, changes the order.
class OrderedProfilesTable final : public QTableWidget {
  public:
    // Gets the dragged rows, the row of the gap they were dropped at and the place; its result is
    // not used here. Without it a drop is swallowed and changes nothing.
    std::function<bool(const QList<int>&, int, DropPlace)> onDrop;

  protected:
    QStringList mimeTypes() const override { return {KVWWANProfileDragType}; }

    QMimeData* mimeData(const QList<QTableWidgetItem*>& items) const override {
        QList<int> rows;
        // Items come one for each cell, so a row is taken only once however many of its cells are
        // selected.
        for (const QTableWidgetItem* item : items) {
            if (!rows.contains(item->row())) rows << item->row();
        }
        auto* dragged = new QMimeData;
        dragged->setData(KVWWANProfileDragType, pn::profiles::encodeDraggedRows(rows));
        return dragged;
    }

    void dragMoveEvent(QDragMoveEvent* event) override {
        // The base class runs first because it works out dropIndicatorPosition(), which the test
        // below reads; its own verdict on the event is then overruled.
        QTableWidget::dragMoveEvent(event);
        if (event->source() != this || dropIndicatorPosition() == QAbstractItemView::OnItem) {
            event->ignore();
            return;
        }
        event->setDropAction(Qt::MoveAction);
        event->accept();
    }

    void dropEvent(QDropEvent* event) override {
        const QModelIndex at = indexAt(event->position().toPoint());
        // The table is reloaded from the view; it must not move rows itself.
        event->setDropAction(Qt::IgnoreAction);
        // The drop counts as handled, but with IgnoreAction as its result. Had it ended as a move,
        // Qt's item view would delete the dragged rows from the table once the drag was over.
        event->accept();
        if (event->source() != this || !onDrop) return;
        const std::optional<QList<int>> rows =
            pn::profiles::decodeDraggedRows(event->mimeData()->data(KVWWANProfileDragType), rowCount());
        if (!rows) return;
        // The target is a gap between rows, counted from 0. The upper edge of row 2 gives 2, its
        // lower edge 3, and the empty space under a list of five rows gives 5.
        int row = at.isValid() ? at.row() : rowCount();
        DropPlace place = DropPlace::Between;
        switch (dropIndicatorPosition()) {
            case QAbstractItemView::BelowItem: ++row; break;
            case QAbstractItemView::OnItem: place = DropPlace::OnRow; break;
            default: break;
        }
        onDrop(*rows, row, place);
    }
};

}  // namespace

// Plain pointers to widgets that belong to the view's widget tree. The struct exists only once
// makeView() has run, so a null controls_ elsewhere means that there is no view to update yet.
struct KVProfilePreferencesController::Controls {
    QLabel* prologueText = nullptr;
    QTableWidget* tableOrdered = nullptr;  // the file's own OrderedProfilesTable
    QAbstractButton* addButton = nullptr;
    QAbstractButton* editButton = nullptr;
    QAbstractButton* duplicateButton = nullptr;
    QAbstractButton* deleteButton = nullptr;
    QAbstractButton* upButton = nullptr;
    QAbstractButton* downButton = nullptr;
    QAbstractButton* importButton = nullptr;
    QAbstractButton* exportButton = nullptr;
    QCheckBox* activateLogButton = nullptr;
    QLabel* logPathLabel = nullptr;
    QAbstractButton* openLogButton = nullptr;
    QAbstractButton* sendLogButton = nullptr;
};

// The base class is built first and reads services.image before the argument is moved into
// services_. From then on only services_ may be used.
KVProfilePreferencesController::KVProfilePreferencesController(Services services)
    : KVPreferencesViewController(QStringLiteral("Profiles"), QString(), kPreferencesProfilesId, services.image),
      services_(std::move(services)) {
    setTitle(localize(services_.regional.zone == QLatin1String("kyrauk")
                          ? QStringLiteral("preferences.toolbar.profiles.label")
                          : QStringLiteral("preferences.toolbar.profiles.label.de.es.latam")));
    // The observer captures this, so the destructor has to remove it. The Qt connection below
    // needs no such step: it ends with its context object.
    services_.notifications.addObserver(this, KVProfilesDidLoadNotification, {},
                                        [this](const platform::Notification&) { profilesLoaded(); });
    // The network's state decides whether the selection may be deleted.
    QObject::connect(&services_.network, &pn::ConnectionsPaneNetwork::connectionStateChanged, this,
                     [this] { updateButtons(); });
    reloadOrderedProfiles();
}

// Callbacks given to the editor and the panels can outlive this object. They hold alive_ weakly
// and do nothing once it is false or gone, so this comes before the rest is torn down.
KVProfilePreferencesController::~KVProfilePreferencesController() {
    *alive_ = false;
    services_.notifications.removeObserver(this);
}

// Without a localizer the key itself is shown, so the texts are never empty for want of one.
QString KVProfilePreferencesController::localize(const QString& key) const {
    return services_.localize ? services_.localize(key) : key;
}

// ---- the view

QWidget* KVProfilePreferencesController::makeView() {
    controls_ = std::make_unique<Controls>();
    Controls& c = *controls_;
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("profilesView"));
    auto* layout = new QVBoxLayout(view);

    c.prologueText = pn::plainLabel(prologueText(), view);
    c.prologueText->setObjectName(QStringLiteral("prologueText"));
    c.prologueText->setWordWrap(true);
    layout->addWidget(c.prologueText);

    auto* rows = new QHBoxLayout;
    auto* ordered = new OrderedProfilesTable;
    c.tableOrdered = ordered;
    QTableWidget* table = ordered;
    table->setObjectName(QStringLiteral("tableOrdered"));
    table->setColumnCount(1);
    table->horizontalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(22);
    table->setShowGrid(false);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The selection is a single row number throughout the class; allowing several rows would need
    // more than selectedRow_.
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setDragEnabled(true);
    table->setAcceptDrops(true);
    table->setDropIndicatorShown(true);
    table->setDragDropMode(QAbstractItemView::InternalMove);
    table->setDragDropOverwriteMode(false);
    table->setMinimumHeight(kTableHeight);
    ordered->onDrop = [this](const QList<int>& dragged, int row, DropPlace place) {
        return dropRows(dragged, row, place);
    };
    rows->addWidget(table, 1);

    auto* buttons = new QVBoxLayout;
    // Makes a push button, ties it to a member function and appends it to the column, so the order
    // of the calls below is the order on screen.
    auto button = [&](const char* name, const char* key, void (KVProfilePreferencesController::*action)()) {
        auto* made = new QPushButton(localize(QString::fromLatin1(key)));
        made->setObjectName(QString::fromLatin1(name));
        QObject::connect(made, &QAbstractButton::clicked, this, [this, action] { (this->*action)(); });
        buttons->addWidget(made);
        return made;
    };
    c.addButton = button("addButton", "preferences.profiles.button.new", &KVProfilePreferencesController::createNewProfile);
    c.editButton =
        button("editButton", "preferences.profiles.button.edit", &KVProfilePreferencesController::editSelectedProfile);
    c.duplicateButton = button("duplicateButton", "preferences.profiles.button.duplicate",
                               &KVProfilePreferencesController::duplicateSelectedProfile);
    c.deleteButton = button("deleteButton", "preferences.profiles.button.delete",
                            &KVProfilePreferencesController::deleteSelectedProfile);
    buttons->addSpacing(8);
    c.upButton = button("upButton", "preferences.profiles.button.up", &KVProfilePreferencesController::moveUp);
    c.downButton = button("downButton", "preferences.profiles.button.down", &KVProfilePreferencesController::moveDown);
    buttons->addSpacing(8);
    c.importButton =
        button("importButton", "preferences.profiles.button.import", &KVProfilePreferencesController::importProfile);
    c.exportButton = button("exportButton", "preferences.profiles.button.export",
                            &KVProfilePreferencesController::exportSelectedProfile);
    buttons->addStretch();
    rows->addLayout(buttons);
    layout->addLayout(rows);

    auto* logRow = new QHBoxLayout;
    c.activateLogButton = new QCheckBox(localize(QStringLiteral("preferences.profiles.log.activate")), view);
    c.activateLogButton->setObjectName(QStringLiteral("activateLogButton"));
    c.activateLogButton->setChecked(isConnectionLogOn());
    // clicked() comes from the user only, not from setChecked(), so changeActivateConnectionLog()
    // can set the box without calling itself again.
    QObject::connect(c.activateLogButton, &QCheckBox::clicked, this,
                     [this](bool on) { changeActivateConnectionLog(on); });
    logRow->addWidget(c.activateLogButton);
    logRow->addStretch();
    c.openLogButton = new QPushButton(localize(QStringLiteral("preferences.profiles.log.open")), view);
    c.openLogButton->setObjectName(QStringLiteral("openLogButton"));
    QObject::connect(c.openLogButton, &QAbstractButton::clicked, this, [this] { openLogFile(); });
    logRow->addWidget(c.openLogButton);
    c.sendLogButton = new QPushButton(localize(QStringLiteral("preferences.profiles.log.send")), view);
    c.sendLogButton->setObjectName(QStringLiteral("sendLogButton"));
    c.sendLogButton->setVisible(isSendLogShown());
    QObject::connect(c.sendLogButton, &QAbstractButton::clicked, this, [this] { sendLogFile(); });
    logRow->addWidget(c.sendLogButton);
    layout->addLayout(logRow);

    c.logPathLabel = pn::plainLabel(logPathLabel(), view);
    c.logPathLabel->setObjectName(QStringLiteral("logPathLabel"));
    // Qt guesses whether a tooltip is rich text, so the path is passed through plainHtml() and not
    // handed over raw.
    c.logPathLabel->setToolTip(pn::plainHtml(services_.logFilePath));
    c.logPathLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(c.logPathLabel);

    reloadTable();
    // This is how a click in the table reaches selectedRow_. Changes made by reloadTable() and
    // selectRow() don't pass through here, as both block the table's signals.
    QObject::connect(table, &QTableWidget::itemSelectionChanged, this, [this] {
        const QList<QTableWidgetItem*> selected = controls_->tableOrdered->selectedItems();
        selectedRow_ = selected.isEmpty() ? -1 : selected.front()->row();
        updateButtons();
    });
    view->resize(std::max(kProfilesViewMinimumWidth, view->sizeHint().width()), view->sizeHint().height());
    return view;
}

QString KVProfilePreferencesController::prologueText() const {
    return pn::profiles::profilesPrologue(services_.regional.firstLanguage, services_.regional.subzone,
                                          services_.regional.appName, services_.localize);
}

QString KVProfilePreferencesController::logPathLabel() const {
    return pn::profiles::logPathLabelText(services_.logFilePath);
}

bool KVProfilePreferencesController::isConnectionLogOn() const {
    return pn::profiles::isConnectionLogBoxTicked(services_.defaults.string(kActivateConnectionLog),
                                                  services_.regional.isActiveLog);
}

// Takes both a region with an active log and a Latin American one. It is read once, when the view
// is built, and the button keeps that visibility.
bool KVProfilePreferencesController::isSendLogShown() const { return services_.regional.isActiveLog && isLatam(); }

// Reads the names again without touching the table, so reloadTable() has to follow for the user to
// see them. The selection is kept by row number, not by name, and cleared when that row no longer
// exists: row 3 of a list cut to three names becomes -1.
void KVProfilePreferencesController::reloadOrderedProfiles() {
    orderedProfiles_ = services_.profileManager ? services_.profileManager->profilesOrder() : QStringList();
    if (selectedRow_ >= orderedProfiles_.size()) selectedRow_ = -1;
}

void KVProfilePreferencesController::reloadTable() {
    if (!controls_) return;
    QTableWidget* table = controls_->tableOrdered;
    // Clearing the selection would otherwise call the selection handler, which would set
    // selectedRow_ to -1 just before it is needed to restore the selection.
    const QSignalBlocker quiet(table);
    table->clearSelection();
    table->setRowCount(int(orderedProfiles_.size()));
    for (int row = 0; row < table->rowCount(); ++row) {
        auto* item = new QTableWidgetItem(orderedProfiles_[row]);
        // Without the drop flag Qt takes a drop over a row as above or below it instead of onto
        // it, and without the editable flag a name can't be changed in place.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
        table->setItem(row, 0, item);
    }
    if (selectedRow_ >= 0) table->selectRow(selectedRow_);
    // The selection handler was silenced, so the buttons have to be brought up to date by hand.
    updateButtons();
}

// A row outside the list clears the selection. This also works before the view exists: the row is
// remembered, and the first reloadTable() shows it.
void KVProfilePreferencesController::selectRow(int row) {
    selectedRow_ = row >= 0 && row < orderedProfiles_.size() ? row : -1;
    if (controls_) {
        const QSignalBlocker quiet(controls_->tableOrdered);
        controls_->tableOrdered->clearSelection();
        if (selectedRow_ >= 0) controls_->tableOrdered->selectRow(selectedRow_);
    }
    updateButtons();
}

// Sets each button from the current state instead of switching single ones, so it can be called at
// any time and as often as needed. The selection, the order and the network's state all bear on
// it.
void KVProfilePreferencesController::updateButtons() {
    if (!controls_) return;
    const Controls& c = *controls_;
    const bool selected = selectedProfile() != nullptr;
    c.addButton->setEnabled(services_.profileManager != nullptr);
    c.importButton->setEnabled(services_.profileManager != nullptr);
    c.editButton->setEnabled(selected);
    c.duplicateButton->setEnabled(selected);
    c.exportButton->setEnabled(selected);
    c.deleteButton->setEnabled(canRemoveSelectedConnection());
    c.upButton->setEnabled(selectedRow_ > 0);
    // With three profiles, row 1 can still go down (2 < 3) and row 2 cannot (3 < 3). With no
    // selection the first test fails.
    c.downButton->setEnabled(selectedRow_ >= 0 && selectedRow_ + 1 < orderedProfiles_.size());
}

// ---- selection

KVProfilev2* KVProfilePreferencesController::selectedProfile() const {
    // The row is turned into a name and the name into a profile, so the result can be null even
    // for a valid row, when the manager has no profile of that name. The manager owns the profile:
    // don't keep the pointer across a reload without asking holds() again.
    if (!services_.profileManager || selectedRow_ < 0 || selectedRow_ >= orderedProfiles_.size()) return nullptr;
    return services_.profileManager->profileFromName(orderedProfiles_[selectedRow_]);
}

// Collects the state of the selection and the network for the rule of the same name in
// pn::profiles, which makes the decision. It sets the button and is asked again when deletion
// starts, as the network may have changed since the button was drawn.
bool KVProfilePreferencesController::canRemoveSelectedConnection() const {
    const KVProfilev2* profile = selectedProfile();
    const pn::ConnectionsPaneNetwork& network = services_.network;
    pn::profiles::RemovalFacts facts;
    facts.hasSelection = profile != nullptr;
    facts.isUserDefined = profile && profile->isUserDefined();
    facts.selectedName = profile ? profile->name() : QString();
    facts.connecting = network.isConnecting();
    facts.connectingTechnology = network.connectingTechnology();
    facts.disconnecting = network.isDisconnecting();
    facts.wwanHasActiveLink = network.wwanHasActiveLink();
    facts.actualProfileName = network.actualProfileName();
    return pn::profiles::canRemoveSelectedConnection(facts);
}

bool KVProfilePreferencesController::isDefaultConnectionSelected() const {
    const KVProfilev2* profile = selectedProfile();
    const KVProfilev2* defaultProfile = services_.profileManager ? services_.profileManager->defaultProfile() : nullptr;
    // Compared by ID, so the answer does not depend on both calls giving the same object. Without
    // a selection or a default profile it is false.
    return profile && defaultProfile && profile->profileID() == defaultProfile->profileID();
}

// Compares addresses and never reads from the profile, so it can be asked about a pointer kept
// from before the list changed. Callers must ask it before they use such a pointer.
bool KVProfilePreferencesController::holds(const KVProfilev2* profile) const {
    if (!services_.profileManager || !profile) return false;
    const auto& list = services_.profileManager->getProfiles();
    return std::any_of(list.begin(), list.end(), [profile](const auto& held) { return held.get() == profile; });
}

// The modem's IMSI and prepaid state choose the sub-profile to edit or copy; without a modem the
// context is a default one.
KVProfileContext KVProfilePreferencesController::context() const {
    const auto modem = services_.network.wwanModem();
    return modem ? KVProfileContext{modem->imsi, modem->isPrepaid} : KVProfileContext{};
}

QWidget* KVProfilePreferencesController::sheetWindow() {
    return controls_ ? controls_->tableOrdered->window() : nullptr;
}

// ---- order

void KVProfilePreferencesController::writeOrder() {
    if (services_.profileManager) services_.profileManager->setProfilesOrder(orderedProfiles_);
}

// Puts a move or a drop into effect. The order is stored before the first name is made the
// default, and the table is redrawn with the row the change asks for, so the selection can follow
// the moved profile.
void KVProfilePreferencesController::applyOrderChange(const pn::profiles::OrderChange& change) {
    orderedProfiles_ = change.order;
    writeOrder();
    selectedRow_ = change.selectedRow;
    reloadTable();
    if (change.makesFirstDefault && services_.profileManager)
        services_.profileManager->setDefaultProfileFromName(orderedProfiles_.value(0));
    updateButtons();
}

void KVProfilePreferencesController::moveUp() { moveSelection(-1); }

void KVProfilePreferencesController::moveDown() { moveSelection(+1); }

// Both arrow buttons end here. When moveProfile() gives no change, nothing is written and nothing
// is redrawn.
void KVProfilePreferencesController::moveSelection(int offset) {
    if (const auto change = pn::profiles::moveProfile(orderedProfiles_, selectedRow_, offset))
        applyOrderChange(*change);
}

// False means that the drop was refused, with the order, the selection and the manager left as
// they were.
bool KVProfilePreferencesController::dropRows(const QList<int>& rows, int row, DropPlace place) {
    const auto change = pn::profiles::dropProfiles(orderedProfiles_, rows, row, place);
    if (!change) return false;
    LC_LOG_VERBOSE("%d dragged profiles dropped at row %d", int(rows.size()), row);
    applyOrderChange(*change);
    return true;
}

void KVProfilePreferencesController::profilesLoaded() {
    // The selection follows its profile by name.
    const QString selected = orderedProfiles_.value(selectedRow_);
    // The selected name was read above, while the old list was still there; after this line the
    // old row number could point to another profile. With no row selected the name is empty.
    reloadOrderedProfiles();
    // The profile an open sheet edits may be gone with the old list: the
    // sheet is cancelled, its end seeing the new list.
    ++profilesLoads_;
    // Cancelling runs the sheet's end callback at once, from within this call. The new order and
    // the raised load count must both be in place by then, or the callback would take its profile
    // for one of the current list.
    services_.editor.cancelEditSheet();
    // Looked up only now, since the callback may have taken a provisional name out of the order. A
    // name that is gone gives -1, which is no selection.
    selectedRow_ = selected.isEmpty() ? -1 : int(orderedProfiles_.indexOf(selected));
    reloadTable();
}

// The lighter refresh, for profiles that were only added: the load count stays and an open sheet
// is not cancelled. The selection keeps its row number.
void KVProfilePreferencesController::profilesAddedExternally() {
    reloadOrderedProfiles();
    reloadTable();
}

// ---- creating, editing, deleting

void KVProfilePreferencesController::createNewProfile() {
    // The manager creates the profile and gives it a provisional name; openNewProfile() then lets
    // the user name it or drop it. When the manager makes none, no sheet opens.
    if (!services_.profileManager) return;
    KVProfilev2* profile = services_.profileManager->createNewUserDefinedProfile();
    if (!profile) return;
    openNewProfile(profile);
}

void KVProfilePreferencesController::duplicateSelectedProfile() {
    const KVProfilev2* selected = selectedProfile();
    if (!selected) return;
    // The manager needs no check of its own here: selectedProfile() gives null without one. From
    // this point the copy is treated like a new profile, so cancelling its sheet removes it again.
    KVProfilev2* copy = services_.profileManager->createDuplicateOfProfile(*selected, context());
    if (!copy) return;
    openNewProfile(copy);
}

void KVProfilePreferencesController::openNewProfile(KVProfilev2* profile) {
    // Kept because saving the sheet renames the profile, while the order still lists it under this
    // name. The end callback finds the row by it.
    const QString provisionalName = profile->name();
    reloadOrderedProfiles();
    reloadTable();
    services_.editor.setSubzone(services_.regional.subzone);
    std::weak_ptr<bool> alive = alive_;
    services_.editor.beginEditSheet(
        profile, sheetWindow(), services_.profileManager, context(), true,
        [this, alive, loads = profilesLoads_, provisionalName](int returnCode, KVProfilev2* edited) {
            // The load count captured when the sheet opened is compared with the present one. If
            // they differ, the manager has reloaded its list in the meantime.
            if (alive.lock() && *alive.lock())
                editSheetNewDidEnd(returnCode, edited, loads != profilesLoads_, provisionalName);
        });
}

// Finishes a session for a new or duplicated profile. Accepted, its new name replaces the
// provisional one in the order and the profiles are saved; cancelled, the name and the profile are
// both removed.
void KVProfilePreferencesController::editSheetNewDidEnd(int returnCode, KVProfilev2* edited, bool overtaken,
                                                        const QString& provisionalName) {
    // After a reload only a profile the manager kept is still the provisional
    // one: found by its name, where it was.
    const bool held = overtaken ? services_.profileManager->profileFromName(provisionalName) == edited : holds(edited);
    // Nothing is read from the profile before this check, as the pointer may belong to a list that
    // no longer exists.
    if (!held || !edited) return;
    // The manager put the provisional name at the end of the order.
    qsizetype at = orderedProfiles_.lastIndexOf(provisionalName);
    if (at < 0) at = orderedProfiles_.size() - 1;
    if (returnCode == 1 && !edited->name().trimmed().isEmpty()) {
        // The name is replaced where it stands, so the profile keeps its place: Home, Work, New
        // becomes Home, Work, Office when New is saved as Office.
        if (at >= 0) orderedProfiles_[at] = edited->name();
        writeOrder();
        selectedRow_ = int(orderedProfiles_.indexOf(edited->name()));
        reloadTable();
        saveUserDefinedProfiles();
    } else if (returnCode == 1) {
        // The editor refuses a blank name; should one come back, the
        // provisional name stays in the list and nothing is saved.
        showNoNameAlert();
    } else {
        // The name is taken out of the order and the order stored before the manager drops the
        // profile, so the stored order doesn't name a profile that is gone. The list is then read
        // back from the manager.
        if (at >= 0) orderedProfiles_.removeAt(at);
        writeOrder();
        services_.profileManager->removeProfile(edited);
        reloadOrderedProfiles();
        reloadTable();
    }
}

void KVProfilePreferencesController::editSelectedProfile() {
    KVProfilev2* profile = selectedProfile();
    if (!profile) return;
    services_.editor.setSubzone(services_.regional.subzone);
    std::weak_ptr<bool> alive = alive_;
    // By the time the callback runs, a saved profile already has its new name. The order still
    // holds the old one, so it has to be remembered from before.
    const QString oldName = profile->name();
    services_.editor.beginEditSheet(profile, sheetWindow(), services_.profileManager, context(), false,
                                    [this, alive, loads = profilesLoads_, oldName](int returnCode, KVProfilev2* edited) {
                                        if (alive.lock() && *alive.lock())
                                            editSheetDidEnd(returnCode, edited, loads != profilesLoads_, oldName);
                                    });
}

void KVProfilePreferencesController::editSheetDidEnd(int returnCode, KVProfilev2* edited, bool overtaken,
                                                     const QString& oldName) {
    // A cancelled edit changed nothing, so there is nothing to do. After a reload the profile may
    // no longer exist, which is why this is tested before its name is read.
    if (returnCode != 1 || overtaken || !holds(edited)) return;
    if (edited->name().trimmed().isEmpty()) {
        showNoNameAlert();
        return;
    }
    // Renamed by its old name: the rows may have moved while the sheet was open.
    const qsizetype row = orderedProfiles_.indexOf(oldName);
    if (row >= 0) {
        orderedProfiles_[row] = edited->name();
        writeOrder();
        selectedRow_ = int(row);
        reloadTable();
    }
    // Saved even when the old name was not in the order, and also when the name stayed the same,
    // since other fields may have changed.
    saveUserDefinedProfiles();
}

void KVProfilePreferencesController::showNoNameAlert() {
    services_.panels.runAlert(sheetWindow(),
                              {localize(QStringLiteral("warning.new.connection.noname.title")),
                               localize(QStringLiteral("warning.new.connection.noname.description")),
                               localize(QStringLiteral("button.label.accept")), {}},
                              {});
}

// Gives no result to its callers. On failure the precise reason goes to the log, the user sees a
// general message, and nothing is undone: the changes stay in the manager.
void KVProfilePreferencesController::saveUserDefinedProfiles() {
    QString problem;
    if (services_.profileManager->saveUserDefinedProfiles(&problem)) return;
    LC_LOG_WARN("The connection profiles were not saved: %s", qUtf8Printable(problem));
    services_.panels.presentError(
        sheetWindow(), Error{Error::kKOVAErrorDomain, KVProfileFileErrorCode,
                             {{Error::kLocalizedDescriptionKey, localize(QStringLiteral("error.profiles.not.saved"))},
                              {Error::kLocalizedRecoverySuggestionKey,
                               localize(QStringLiteral("preferences.profiles.not.saved.msg"))}}});
}

void KVProfilePreferencesController::deleteSelectedProfile() {
    // Asked again although the button is disabled when removal isn't allowed, so a direct call
    // keeps to the same rule.
    if (!canRemoveSelectedConnection()) return;
    KVProfilev2* profile = selectedProfile();
    const QString name = profile->name();
    std::weak_ptr<bool> alive = alive_;
    services_.panels.runAlert(
        sheetWindow(),
        {localize(QStringLiteral("warning.remove.connection.title")),
         pn::fillLocalizedFormat(localize(QStringLiteral("warning.remove.connection")), {name}),
         localize(QStringLiteral("button.label.cancel")), localize(QStringLiteral("button.label.delete"))},
        [this, alive, profile](int button) {
            // Only the alternate button, labelled with the delete text, goes on. Cancel, or any
            // other way of closing the alert, leaves the profile alone.
            if (button != pn::profiles::ProfilesViewPanels::kAlternateButton || !alive.lock() || !*alive.lock())
                return;
            // The list may have changed while the alert was up.
            if (!holds(profile)) return;
            services_.profileManager->removeProfile(profile);
            // The order is read back from the manager after the removal and not edited here, so
            // the table shows what the manager now holds.
            reloadOrderedProfiles();
            reloadTable();
        });
}

// ---- import and export

void KVProfilePreferencesController::importProfile() {
    // The file panel may answer long after this method has returned, so its callback checks that
    // the controller still exists before it touches a member.
    if (!services_.profileManager) return;
    std::weak_ptr<bool> alive = alive_;
    services_.panels.chooseFileToOpen(sheetWindow(), QDir::homePath(), PNDefaultImportExtension,
                                      [this, alive](const QString& path) {
                                          if (alive.lock() && *alive.lock()) importProfileFromFile(path);
                                      });
}

// The manager's result decides what follows: -1 shows the error and gives false; 0 saves the
// profiles and reloads the list; any other value gives true without saving or reloading here. True
// therefore doesn't mean that a profile was added.
bool KVProfilePreferencesController::importProfileFromFile(const QString& path) {
    if (!services_.profileManager) return false;
    QString reason;
    const int result = services_.profileManager->createNewUserDefinedProfileFromFile(path, &reason);
    if (result == -1) {
        services_.panels.presentError(
            sheetWindow(),
            Error{Error::kKOVAErrorDomain, kInvalidProfileFileErrorCode,
                  {{Error::kLocalizedDescriptionKey,
                    localize(QStringLiteral("error.invalid.format.file.profile.name.title"))},
                   {Error::kLocalizedRecoverySuggestionKey,
                    localize(QStringLiteral("error.invalid.format.file.profile.name.msg"))}}});
        return false;
    }
    if (result == 0) {
        // Saved before the list is read again; if saving fails, the imported profile is still
        // listed and the error is shown.
        saveUserDefinedProfiles();
        reloadOrderedProfiles();
        reloadTable();
    }
    return true;
}

void KVProfilePreferencesController::exportSelectedProfile() {
    const KVProfilev2* selected = selectedProfile();
    if (!selected) return;
    // A name is not a path: its separators must not pick another folder.
    QString fileName = selected->name().trimmed();
    // A profile named "Work/Home" is thus proposed as "Work-Home" in the home folder, and not as
    // "Home" in a folder "Work".
    fileName.replace(QLatin1Char('/'), QLatin1Char('-'));
    // An empty name would leave only a dot and the extension, and a leading dot hides a file on
    // Unix systems. An empty name becomes "profile", and ".office" becomes "profile.office".
    if (fileName.isEmpty() || fileName.startsWith(QLatin1Char('.'))) fileName.prepend(QStringLiteral("profile"));
    const QString proposed = QDir::home().filePath(fileName + QLatin1Char('.') + PNDefaultImportExtension);
    // The real name, not the adapted file name, is what finds the profile again once the panel is
    // answered.
    const QString name = selected->name();
    std::weak_ptr<bool> alive = alive_;
    services_.panels.chooseFileToSave(
        sheetWindow(), proposed, PNDefaultImportExtension, [this, alive, name](const QString& path) {
            if (!alive.lock() || !*alive.lock() || !services_.profileManager) return;
            // Looked up again: the list may have changed while the panel was up.
            const KVProfilev2* profile = services_.profileManager->profileFromName(name);
            if (!profile) return;
            QString problem;
            // True ends it quietly. On failure the reason goes to the log, and the user gets a
            // general message.
            if (KVProfileXMLCodec().exportProfile(*profile, path, services_.regional.subzone, &problem)) return;
            LC_LOG_WARN("The profile was not exported: %s", qUtf8Printable(problem));
            services_.panels.presentError(
                sheetWindow(),
                Error{Error::kKOVAErrorDomain, KVProfileFileErrorCode,
                      {{Error::kLocalizedDescriptionKey, localize(QStringLiteral("preferences.profiles.not.exported"))},
                       {Error::kLocalizedRecoverySuggestionKey,
                        localize(QStringLiteral("preferences.profiles.not.exported.msg"))}}});
        });
}

// ---- the connection log

void KVProfilePreferencesController::changeActivateConnectionLog(bool on) {
    // Stored as the text YES or NO, the form in which isConnectionLogOn() reads it back.
    services_.defaults.set(kActivateConnectionLog, plist::Value(on ? "YES" : "NO"));
    if (on) writeLogHeader();
    // Needed when the call doesn't come from the box itself, which the user's click has already
    // changed.
    if (controls_) controls_->activateLogButton->setChecked(on);
}

// Collects the facts when the log is turned on, so the heading describes the modem and the Wi-Fi
// device present at that moment.
void KVProfilePreferencesController::writeLogHeader() {
    pn::profiles::ConnectionLogFacts facts;
    facts.appName = services_.regional.appName;
    facts.version = services_.regional.version;
    facts.systemVersion = QSysInfo::prettyProductName();
    facts.modem = services_.network.wwanModem();
    // Without a Wi-Fi device the address stays unset, and the heading has no line for it.
    if (const KVWIFIDevice* wifi = services_.network.wifiDevice()) facts.wifiMacAddress = wifi->macAddress();
    // Each line is passed as an argument to "%s" and not as the format, so a percent sign in a
    // device or operator name is printed as it is.
    for (const QString& line : pn::profiles::connectionLogHeader(facts)) LC_LOG_CONNECTION("%s", qUtf8Printable(line));
}

// The path is handed to the workspace, and the alert appears only when that reports failure.
void KVProfilePreferencesController::openLogFile() {
    if (services_.workspace.openFile(services_.logFilePath)) return;
    LC_LOG_WARN("The connection log could not be opened");
    // The user is told where the log is, to open it by other means.
    services_.panels.runAlert(sheetWindow(),
                              {localize(QStringLiteral("preferences.profiles.log.open.failed.title")),
                               pn::fillLocalizedFormat(localize(QStringLiteral("preferences.profiles.log.open.failed.msg")),
                                                       {services_.logFilePath}),
                               localize(QStringLiteral("button.label.accept")), {}},
                              {});
}

// Sends nothing itself: it prepares a message with the log attached and hands it to the mail
// program, where the user completes it. The alert with the path and the address covers the case
// where that handover fails.
void KVProfilePreferencesController::sendLogFile() {
    const platform::MailDraft draft = pn::profiles::connectionLogMail(
        localize(QStringLiteral("preferences.profiles.log.mail.subject")), services_.regional.appName,
        services_.regional.version, services_.regional.sendingLogAddress, services_.logFilePath);
    if (services_.workspace.composeMail(draft)) return;
    LC_LOG_WARN("The connection log could not be handed to the mail program");
    // The user may still send it by hand: where it is and where it goes.
    services_.panels.runAlert(
        sheetWindow(),
        {localize(QStringLiteral("preferences.profiles.log.send.failed.title")),
         pn::fillLocalizedFormat(localize(QStringLiteral("preferences.profiles.log.send.failed.msg")),
                                 {services_.logFilePath, services_.regional.sendingLogAddress}),
         localize(QStringLiteral("button.label.accept")), {}},
        {});
}
