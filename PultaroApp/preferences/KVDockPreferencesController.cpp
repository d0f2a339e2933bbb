/*
 * Shows the dock's items in a table and passes the user's moves on to the dock, which alone keeps
 * the order. A button click or a drop takes the selected uids, asks the dock to move them and then
 * refills the table from the dock's answer. Layout changes reported by the dock lead to the same
 * refill, which keeps the selection by uid and ends by setting the move buttons. The second tab
 * reads and writes one stored option. The table exists only once makeView has run, so methods that
 * use it return early without it.
 */
#include "PultaroApp/preferences/KVDockPreferencesController.h"

#include <QButtonGroup>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

#include "PultaroApp/preferences/DockPaneRules.h"
#include "PultaroApp/widgets/drawing/DrawingAdditions.h"
#include "PultaroApp/widgets/text/PlainText.h"
#include "logcore/LCLogMacros.h"
#include "platform/defaults/Defaults.h"

namespace {

constexpr int kDockPaneMinimumWidth = 520;
constexpr int kTableHeight = 220;
const char* const kVisibleDockOption = "VisibleDockOption";

// The list's rows move by drag and drop between rows; the dock, not the
// table, keeps the order, so a drop only tells where the selection goes.
class DockItemsTable final : public QTableWidget {
  public:
    std::function<void(int)> onDrop;

  protected:
    // Turns the drop position into an insertion row and hands it to onDrop. The base handler is
    // not called, since it would change the table's own rows.
    void dropEvent(QDropEvent* event) override {
        if (event->source() != this) {
            event->ignore();
            return;
        }
        const QModelIndex at = indexAt(event->position().toPoint());
        // The row is the gap to insert at, from 0 to rowCount. With 5 rows, a drop on the lower
        // edge of row 2 gives 3, on its upper edge 2, and on the empty area below the rows 5.
        int row = at.isValid() ? at.row() : rowCount();
        if (at.isValid() && dropIndicatorPosition() == QAbstractItemView::BelowItem) ++row;
        // The table is reloaded from the dock; it must not move rows itself.
        event->setDropAction(Qt::IgnoreAction);
        // Qt's drag code removes the dragged rows from the source after a drop that ends as a
        // move; with the ignore action set, they stay until the reload.
        event->accept();
        if (onDrop) onDrop(row);
    }
};

}  // namespace

// The base class is initialized before services_, so its arguments read the parameter before it is
// moved from.
KVDockPreferencesController::KVDockPreferencesController(Services services)
    : KVPreferencesViewController(QStringLiteral("DockPreferencesPanel"),
                                  services.zoneLocalize(QStringLiteral("preferences.toolbar.dock.label")),
                                  kDockPreferencesPanelId, services.image),
      services_(std::move(services)) {
    // The pane goes with the window; the dock may outlive it.
    std::weak_ptr<bool> alive = alive_;
    // The callback holds the token weakly; a shared copy inside the dock would keep it from
    // expiring, and the check would then let calls through to a destroyed pane.
    services_.dock.observeLayoutChanges([this, alive] {
        if (!alive.expired()) dockLayoutChanged();
    });
}

QWidget* KVDockPreferencesController::makeView() {
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("dockPreferencesView"));
    auto* layout = new QVBoxLayout(view);
    dockTabs_ = new QTabWidget(view);
    dockTabs_->setObjectName(QStringLiteral("dockTabs"));
    layout->addWidget(dockTabs_);

    auto* orderTab = new QWidget;
    orderTab->setObjectName(QStringLiteral("orderTab"));
    auto* orderLayout = new QVBoxLayout(orderTab);
    text_ =
        pn::plainLabel(services_.localize(pn::dockOrderTextKey(services_.isDE, services_.subzone)), orderTab);
    text_->setObjectName(QStringLiteral("text"));
    text_->setWordWrap(true);
    orderLayout->addWidget(text_);
    auto* rows = new QHBoxLayout;
    auto* table = new DockItemsTable;
    tableView_ = table;
    tableView_->setObjectName(QStringLiteral("tableView"));
    tableView_->setColumnCount(1);
    tableView_->horizontalHeader()->hide();
    tableView_->horizontalHeader()->setStretchLastSection(true);
    tableView_->verticalHeader()->hide();
    tableView_->verticalHeader()->setDefaultSectionSize(24);
    tableView_->setShowGrid(false);
    tableView_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tableView_->setSelectionBehavior(QAbstractItemView::SelectRows);
    tableView_->setSelectionMode(QAbstractItemView::SingleSelection);
    tableView_->setDragDropMode(QAbstractItemView::InternalMove);
    // Drops go between rows instead of replacing the row under the pointer.
    tableView_->setDragDropOverwriteMode(false);
    tableView_->setMinimumHeight(kTableHeight);
    table->onDrop = [this](int row) { moveSelectedTo(row); };
    rows->addWidget(tableView_, 1);
    auto* buttons = new QVBoxLayout;
    upButton_ = new QPushButton(services_.localize(QStringLiteral("preferences.dock.button.up")));
    upButton_->setObjectName(QStringLiteral("upButton"));
    downButton_ = new QPushButton(services_.localize(QStringLiteral("preferences.dock.button.down")));
    downButton_->setObjectName(QStringLiteral("downButton"));
    // The table is the context object, so both button connections end when it is destroyed.
    QObject::connect(upButton_, &QAbstractButton::clicked, tableView_, [this] { moveUp(); });
    QObject::connect(downButton_, &QAbstractButton::clicked, tableView_, [this] { moveDown(); });
    buttons->addWidget(upButton_);
    buttons->addWidget(downButton_);
    buttons->addStretch();
    rows->addLayout(buttons);
    orderLayout->addLayout(rows);
    dockTabs_->addTab(orderTab, services_.zoneLocalize(QStringLiteral("preferences.tab.dockorder.name")));

    auto* dockTab = new QWidget;
    dockTab->setObjectName(QStringLiteral("dockTab"));
    auto* dockLayout = new QVBoxLayout(dockTab);
    auto* cells = new QWidget(dockTab);
    cells->setObjectName(QStringLiteral("visibledockoptions"));
    auto* cellsLayout = new QVBoxLayout(cells);
    cellsLayout->setContentsMargins(0, 0, 0, 0);
    visibledockoptions_ = new QButtonGroup(cells);
    auto* visible = new QRadioButton(services_.localize(QStringLiteral("preferences.dock.option.visible")), cells);
    visible->setObjectName(QStringLiteral("visibleOption"));
    auto* autohide = new QRadioButton(services_.localize(QStringLiteral("preferences.dock.option.autohide")), cells);
    autohide->setObjectName(QStringLiteral("autohideOption"));
    // The ids are the tags of visibleDockOptionTag and visibleDockOptionValue, so the stored value
    // and the checked button convert without another table.
    visibledockoptions_->addButton(visible, 1);
    visibledockoptions_->addButton(autohide, 0);
    cellsLayout->addWidget(visible);
    cellsLayout->addWidget(autohide);
    dockLayout->addWidget(cells);
    dockLayout->addStretch();
    dockTabs_->addTab(dockTab, services_.zoneLocalize(QStringLiteral("preferences.tab.hidedock.name")));
    visibledockoptions_->button(pn::visibleDockOptionTag(services_.defaults.string(kVisibleDockOption)))
        ->setChecked(true);
    // idClicked comes from user clicks only; checking the initial button in code does not write
    // the option back.
    QObject::connect(visibledockoptions_, &QButtonGroup::idClicked, cells,
                     [this](int tag) { changeVisibleOptions(tag); });

    reloadTable();
    QObject::connect(tableView_, &QTableWidget::itemSelectionChanged, tableView_, [this] { updateButtons(); });
    updateButtons();
    view->resize(std::max(kDockPaneMinimumWidth, view->sizeHint().width()), view->sizeHint().height());
    return view;
}

void KVDockPreferencesController::changeVisibleOptions(int tag) {
    services_.defaults.set(kVisibleDockOption, plist::Value(pn::visibleDockOptionValue(tag)));
}

void KVDockPreferencesController::moveUp() { moveSelection(-1); }

void KVDockPreferencesController::moveDown() { moveSelection(+1); }

// An offset of -1 moves towards the start of the order, +1 towards its end. The dock's answer is
// not needed: after a refused move the reload shows the same order again.
void KVDockPreferencesController::moveSelection(int offset) {
    const QStringList selected = selectedIdentifiers();
    if (selected.isEmpty()) return;
    services_.dock.moveDockablesByOffset(selected, offset);
    reloadTable();
}

// The row was counted with the dragged item still in its old place: dragging row 0 below the last
// of 3 rows passes 3, not 2.
void KVDockPreferencesController::moveSelectedTo(int row) {
    const QStringList selected = selectedIdentifiers();
    if (selected.isEmpty()) return;
    LC_LOG_VERBOSE("Insert  into %d the  Indexs %s", row, qUtf8Printable(selected.join(u',')));
    services_.dock.moveDockables(selected, row);
    reloadTable();
}

// The dock can report a change before the view is made; makeView fills the table itself, so
// nothing is lost by returning here.
void KVDockPreferencesController::dockLayoutChanged() {
    if (!tableView_) return;
    reloadTable();
}

void KVDockPreferencesController::reloadTable() {
    if (!tableView_) return;
    // The selection follows its items to their new rows.
    const QStringList selected = selectedIdentifiers();
    // The uids above are copied as strings before this point because refilling deletes the old
    // table items.
    const std::vector<DockItemRow> items = services_.dock.dockItems();
    const int lastShown = services_.dock.lastIndex();
    // Clearing and reselecting would otherwise run updateButtons on a half-filled table. The
    // blocker lasts to the end of the method, which is why updateButtons is called directly there.
    const QSignalBlocker quiet(tableView_);
    tableView_->clearSelection();
    tableView_->setRowCount(static_cast<int>(items.size()));
    for (int row = 0; row < tableView_->rowCount(); ++row) {
        auto* item = new QTableWidgetItem(items[row].name);
        item->setData(Qt::UserRole, items[row].uid);
        // Rows up to lastShown are the ones the window shows itself: a last index of 2 sets rows 0
        // to 2 apart from those left to the menu.
        item->setFont(pn::systemFontOfSize(12, row <= lastShown));
        // Without the drop flag on items, Qt resolves a drop over a row to its upper or lower
        // edge, which dropEvent turns into a gap.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
        tableView_->setItem(row, 0, item);
        // An item that has left the dock matches no row, so its selection simply ends.
        if (selected.contains(items[row].uid)) tableView_->selectRow(row);
    }
    updateButtons();
}

void KVDockPreferencesController::updateButtons() {
    if (!tableView_) return;
    const QList<QTableWidgetItem*> selected = tableView_->selectedItems();
    // One column and single selection leave at most one selected item; -1 stands for none and
    // turns both buttons off.
    const int row = selected.isEmpty() ? -1 : selected.front()->row();
    const pn::DockMoveButtons states = pn::dockMoveButtons(row, tableView_->rowCount());
    upButton_->setEnabled(states.up);
    downButton_->setEnabled(states.down);
}

QStringList KVDockPreferencesController::rowIdentifiers() const {
    QStringList ids;
    if (!tableView_) return ids;
    // Each row must have an item in column 0, as reloadTable ensures; the pointer is used
    // unchecked.
    for (int row = 0; row < tableView_->rowCount(); ++row) ids << tableView_->item(row, 0)->data(Qt::UserRole).toString();
    return ids;
}

QStringList KVDockPreferencesController::selectedIdentifiers() const {
    QStringList ids;
    if (!tableView_) return ids;
    // With one column a row yields one item, so no uid appears twice for the same row.
    for (const QTableWidgetItem* item : tableView_->selectedItems()) ids << item->data(Qt::UserRole).toString();
    return ids;
}

// A negative row clears the selection. Signals are not blocked here, so a changed selection
// reaches updateButtons through the table's own signal.
void KVDockPreferencesController::selectRow(int row) {
    if (!tableView_) return;
    if (row < 0) {
        tableView_->clearSelection();
        return;
    }
    tableView_->selectRow(row);
}
