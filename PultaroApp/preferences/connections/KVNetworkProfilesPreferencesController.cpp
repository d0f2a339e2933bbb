/*
 * Builds a pane in which a two-row technology list does the work of a tab bar, with a strip below
 * it showing the current technology order. The order is not stored here: it is worked out from the
 * network's interface list whenever it is needed, so the strip and the editor both start from what
 * the network reports. A new order travels from the editor through changeTechPrioritiesTo to the
 * network, after which the strip is read again. The widget pointers stay null until makeView runs,
 * so the refreshing methods check them first.
 */
#include "PultaroApp/preferences/connections/KVNetworkProfilesPreferencesController.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "PultaroApp/connection/devices/KVNetworkDevice.h"
#include "PultaroApp/preferences/connections/ConnectionsPaneNetwork.h"
#include "PultaroApp/preferences/connections/TechnologyPriority.h"
#include "PultaroApp/preferences/connections/TechnologyPriorityControl.h"
#include "PultaroApp/widgets/text/PlainText.h"
#include "logcore/LCLogMacros.h"

namespace {

constexpr int kTechnologyListWidth = 150;
constexpr int kTechnologyRowHeight = 36;
constexpr int kPaneMinimumWidth = 660;
constexpr int kPaneMinimumHeight = 440;

// The technology list's rows, which are also the tabs, in order.
const QStringList& paneTechnologies() {
    // The row number doubles as the tab index, so this order must match the addTab calls in
    // makeView. The selection handler there knows just the indexes 0 and 1, so a third entry would
    // need its own page and a change in that handler.
    static const QStringList technologies = {KVWWANTechnology, KVWIFITechnology};
    return technologies;
}

// A tab page holding a view made elsewhere, edge to edge.
QWidget* tabPage(const char* name, QWidget* content) {
    auto* page = new QWidget;
    page->setObjectName(QString::fromLatin1(name));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    // Adding the content to the layout makes the page its parent, so deleting the page deletes the
    // content too. Without content the page stays empty but still takes its place among the tabs.
    if (content) layout->addWidget(content);
    return page;
}

}  // namespace

// The base class is built first and reads the localizer and icon from the parameter, before
// services_ takes its contents by move. services_ is declared ahead of techEditor_, so the editor
// can copy the localizer from the member; the parameter has been emptied by then.
KVNetworkProfilesPreferencesController::KVNetworkProfilesPreferencesController(Services services)
    : KVPreferencesViewController(
          QStringLiteral("NetworkProfiles"),
          services.localize(services.isUK ? QStringLiteral("preferences.toolbar.profiles.label")
                                          : QStringLiteral("preferences.toolbar.profiles.label.de.es.latam")),
          kPreferencesProfilesId, services.image),
      services_(std::move(services)),
      techEditor_({[this](const QStringList& technologies, QString* reason) {
                       return changeTechPrioritiesTo(technologies, reason);
                   },
                   [this] { updatePathControl(); }},
                  services_.localize) {
    // The connection ends with signalContext_. That member is declared after services_ and
    // techEditor_ and so is destroyed before them, which keeps a signal from reaching a pane whose
    // members are already gone.
    QObject::connect(&services_.network, &pn::ConnectionsPaneNetwork::orderedInterfacesChanged, &signalContext_,
                     [this] { orderedInterfacesChanged(); });
}

// A view with a parent is left for that parent to delete; only one without a parent is deleted
// here. This body runs before services_ and the controllers in it are destroyed.
KVNetworkProfilesPreferencesController::~KVNetworkProfilesPreferencesController() {
    // The tabs hold the views' widgets: they go before the views' controllers.
    if (isViewLoaded() && !view()->parent()) delete view();
}

QString KVNetworkProfilesPreferencesController::text(const QString& key) const { return services_.localize(key); }

QWidget* KVNetworkProfilesPreferencesController::makeView() {
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("networkProfilesView"));
    auto* layout = new QVBoxLayout(view);
    auto* top = new QHBoxLayout;

    technologyTableView_ = new QTableWidget(view);
    technologyTableView_->setObjectName(QStringLiteral("technologyTableView"));
    // Column 0 is the icon (imageColum), column 1 the name (nameColum).
    technologyTableView_->setColumnCount(2);
    technologyTableView_->horizontalHeader()->hide();
    technologyTableView_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    technologyTableView_->horizontalHeader()->setStretchLastSection(true);
    technologyTableView_->verticalHeader()->hide();
    technologyTableView_->verticalHeader()->setDefaultSectionSize(kTechnologyRowHeight);
    technologyTableView_->setShowGrid(false);
    technologyTableView_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    technologyTableView_->setSelectionBehavior(QAbstractItemView::SelectRows);
    technologyTableView_->setSelectionMode(QAbstractItemView::SingleSelection);
    technologyTableView_->setIconSize(QSize(24, 24));
    technologyTableView_->setFixedWidth(kTechnologyListWidth);
    top->addWidget(technologyTableView_);

    tabView_ = new QTabWidget(view);
    tabView_->setObjectName(QStringLiteral("tabView"));
    // The technology list chooses the tab.
    tabView_->tabBar()->hide();
    tabView_->setDocumentMode(true);
    QWidget* profiles = services_.profilesView ? services_.profilesView->view() : nullptr;
    QWidget* wifi = services_.wifiView ? services_.wifiView->view() : nullptr;
    // Both pages are added even when a view was not supplied, so WWAN keeps index 0 and WI-FI
    // index 1.
    tabView_->addTab(tabPage("wwanTab", profiles), text(pn::technologyNameKey(KVWWANTechnology)));
    tabView_->addTab(tabPage("wifiTab", wifi), text(pn::technologyNameKey(KVWIFITechnology)));
    top->addWidget(tabView_, 1);
    layout->addLayout(top, 1);

    auto* bottom = new QHBoxLayout;
    priority_ = pn::plainLabel(text(QStringLiteral("window.network.profiles.priority.text")), view);
    priority_->setObjectName(QStringLiteral("priority"));
    bottom->addWidget(priority_);
    techPriorityControl_ = new TechnologyPriorityControl(view);
    techPriorityControl_->setObjectName(QStringLiteral("techPriorityControl"));
    bottom->addWidget(techPriorityControl_);
    bottom->addStretch();
    reorder_ = new QPushButton(text(QStringLiteral("window.network.profiles.reorder.text")), view);
    reorder_->setObjectName(QStringLiteral("reorder"));
    QObject::connect(reorder_, &QPushButton::clicked, view, [this] { reorderTechnologyPriorities(); });
    bottom->addWidget(reorder_);
    layout->addLayout(bottom);

    reloadTechnologyTable();
    // Selecting a row selects both of its cells, so the first selected item is enough to give the
    // row. Row 1 shows tab 1; row 0 and an empty selection show tab 0. With the view as context,
    // the connection goes when the view does.
    QObject::connect(technologyTableView_, &QTableWidget::itemSelectionChanged, view, [this] {
        const QList<QTableWidgetItem*> selected = technologyTableView_->selectedItems();
        tabView_->setCurrentIndex(!selected.isEmpty() && selected.front()->row() != 0 ? 1 : 0);
    });
    selectTechnology(0);
    updatePathControl();
    view->setMinimumSize(kPaneMinimumWidth, kPaneMinimumHeight);
    // Takes the larger value in each direction: a size hint of 700 by 400 gives a view of 700 by
    // 440.
    view->resize(view->minimumSizeHint().expandedTo(view->minimumSize()));
    return view;
}

// Refills the list without moving the user to another tab: the selected row is noted, the items
// are replaced, and the row is selected again while the table's signals are blocked, so the tab
// handler does not run. A noted row of -1 means nothing was selected, and it stays that way.
void KVNetworkProfilesPreferencesController::reloadTechnologyTable() {
    if (!technologyTableView_) return;
    const QList<QTableWidgetItem*> selectedItems = technologyTableView_->selectedItems();
    const int selected = selectedItems.isEmpty() ? -1 : selectedItems.front()->row();
    const QSignalBlocker quiet(technologyTableView_);
    technologyTableView_->setRowCount(static_cast<int>(paneTechnologies().size()));
    const qreal scale = technologyTableView_->devicePixelRatioF();
    for (int row = 0; row < technologyTableView_->rowCount(); ++row) {
        const QString& technology = paneTechnologies()[row];
        auto* image = new QTableWidgetItem(QIcon(technologyIcon(technology).pixmap(scale)), QString());
        image->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        technologyTableView_->setItem(row, 0, image);
        auto* name = new QTableWidgetItem(text(pn::technologyNameKey(technology)));
        name->setData(Qt::UserRole, technology);
        name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        technologyTableView_->setItem(row, 1, name);
    }
    if (selected >= 0) technologyTableView_->selectRow(selected);
}

// Goes through the table, so that the selection handler switches the tab and the two cannot
// disagree. With two rows, 0 and 1 are accepted, while -1 or 2 changes nothing.
void KVNetworkProfilesPreferencesController::selectTechnology(int row) {
    if (!technologyTableView_ || row < 0 || row >= technologyTableView_->rowCount()) return;
    technologyTableView_->selectRow(row);
}

// The tab index is looked up in the technology list; value() answers an empty string for an index
// outside it, as does this method before the view is built.
QString KVNetworkProfilesPreferencesController::selectedTabIdentifier() const {
    if (!tabView_) return {};
    return paneTechnologies().value(tabView_->currentIndex());
}

QStringList KVNetworkProfilesPreferencesController::technologyOrder() const {
    return pn::technologyOrder(services_.network.orderedInterfaces());
}

void KVNetworkProfilesPreferencesController::updatePathControl() {
    if (!techPriorityControl_) return;
    const QStringList order = technologyOrder();
    QList<pn::KVImage> icons;
    QStringList names;
    // Icons and names are gathered in step with the order, so entry n of each belongs to
    // technology n.
    for (const QString& technology : order) {
        icons << technologyIcon(technology);
        names << text(pn::technologyNameKey(technology));
    }
    techPriorityControl_->setTechnologies(order, icons);
    techPriorityControl_->setToolTip(pn::plainHtml(names.join(QStringLiteral(" › "))));
}

// The strip is refreshed first, so it and the sheet show the same order when the sheet opens. The
// editor is given a copy and works on that until Accept.
void KVNetworkProfilesPreferencesController::reorderTechnologyPriorities() {
    updatePathControl();
    techEditor_.runForTechnologies(technologyOrder(), view()->window());
}

// The technologies are turned into a service order using the interfaces as they are now, not as
// they were when the editor opened. Afterwards the strip is read back from the network, not set
// from `technologies`, so a refused order is not shown as if it had been taken.
bool KVNetworkProfilesPreferencesController::changeTechPrioritiesTo(const QStringList& technologies,
                                                                    QString* reason) {
    const QVariantList serviceOrder =
        pn::serviceOrderForTechnologies(services_.network.orderedInterfaces(), technologies);
    LC_LOG_INFO("Technology priority %s", qUtf8Printable(technologies.join(u',')));
    const bool applied = services_.network.changeServiceOrder(serviceOrder, reason);
    updatePathControl();
    services_.network.orderChangedInterfaces();
    return applied;
}

// May run before the view exists, since the connection is made in the constructor; both calls then
// return at once. An open editor is left alone and keeps the order the user is arranging.
void KVNetworkProfilesPreferencesController::orderedInterfacesChanged() {
    reloadTechnologyTable();
    updatePathControl();
}
