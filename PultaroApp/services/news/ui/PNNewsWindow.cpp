/*
 * Shows the controller's news and updates in two tabs, each a list over a text view, below a
 * toolbar. The window keeps no model of its own: a user's action calls the controller, the
 * controller's changed signal calls sync, and sync rewrites the widgets from the controller's
 * answers. As rewriting them raises the same signals as a user's click, syncing_ is set meanwhile
 * and the selection and tab handlers then stay quiet. Rows are tied to entries by guid, not by
 * position, because positions shift whenever entries come, go or are filtered.
 */
#include "PultaroApp/services/news/ui/PNNewsWindow.h"

#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBrowser>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <set>

#include "PultaroApp/services/news/PNNewsController.h"
#include "PultaroApp/widgets/drawing/DrawingAdditions.h"
#include "PultaroApp/widgets/image/ImageAdditions.h"
#include "PultaroApp/widgets/text/PlainText.h"

namespace pn::news {

namespace {

// The guid is stored in column 0 of each row; fillList writes it and chosenGuid reads it back.
constexpr int kGuidRole = Qt::UserRole + 1;

// The title column takes the width that the date column leaves. The header would by default
// stretch its last section, the date, so that is turned off first.
QTreeWidget* makeList(QWidget* parent, const QString& titleHeader, const QString& dateHeader) {
    auto* list = new QTreeWidget(parent);
    list->setColumnCount(2);
    list->setHeaderLabels({titleHeader, dateHeader});
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->header()->setStretchLastSection(false);
    list->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    list->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    return list;
}

// With both link settings off, a click on a link neither replaces the shown text nor starts a
// browser.
QTextBrowser* makeText(QWidget* parent) {
    auto* view = new QTextBrowser(parent);
    view->setOpenLinks(false);
    view->setOpenExternalLinks(false);
    // 13 of the desktop's pixels: the size the lists' text is read at.
    QFont font = view->font();
    font.setPixelSize(13);
    view->setFont(font);
    return view;
}

// Nothing selected gives nullopt, which the controller is told as such. The lists allow a single
// selection, so the front item is the whole choice.
std::optional<QString> chosenGuid(const QTreeWidget* list) {
    const QList<QTreeWidgetItem*> chosen = list->selectedItems();
    if (chosen.isEmpty()) return std::nullopt;
    return chosen.front()->data(0, kGuidRole).toString();
}

}  // namespace

// The toolbar and both tabs must be built before the first sync, which writes to their widgets
// without null checks. localize_ has to be set earlier still, as the build methods fetch their
// titles through it.
PNNewsWindow::PNNewsWindow(PNNewsController& controller, Localize localize, QWidget* parent)
    : QWidget(parent, Qt::Window), controller_(controller), localize_(std::move(localize)) {
    setObjectName(QStringLiteral("newsWindow"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildToolbar());
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("newsTabs"));
    // The tabs start untitled and sync names them. Their order must agree with kNewsTab and
    // kUpdatesTab, which serve as tab indexes.
    tabs_->addTab(buildNewsTab(), QString());
    tabs_->addTab(buildUpdatesTab(), QString());
    tabs_->setDocumentMode(true);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(10, 8, 10, 10);
    body->addWidget(tabs_);
    layout->addLayout(body, 1);
    // Connected after the tabs are added: the first addTab already changes the current index, and
    // that would reach the controller as if the user had chosen the tab.
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) {
        if (!syncing_) controller_.setTab(index == kUpdatesTab ? kUpdatesTab : kNewsTab);
    });
    connect(&controller_, &PNNewsController::changed, this, [this] { sync(); });
    // A window already on screen is left where it is, so arriving items do not pull it in front of
    // the user's work.
    connect(&controller_, &PNNewsController::newItemsArrived, this, [this] {
        if (!isVisible()) showWindow();
    });
    resize(640, 460);
    // The signals bring only later changes; this call shows the state the controller already has.
    sync();
}

QString PNNewsWindow::text(const char* key) const { return localize_(QString::fromLatin1(key)); }

QToolButton* PNNewsWindow::toolButton(const char* identifier, const char* titleKey, const char* image) {
    auto* button = new QToolButton(this);
    button->setObjectName(QString::fromLatin1(identifier));
    button->setText(text(titleKey));
    button->setIcon(QIcon(pn::themedImageNamed(QString::fromLatin1(image)).pixmap(2)));
    button->setIconSize(QSize(24, 24));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

QWidget* PNNewsWindow::buildToolbar() {
    auto* bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("newsToolbar"));
    // The selector names the bar itself, so the border is not passed on to the buttons and
    // separators inside it.
    bar->setStyleSheet(QStringLiteral("#newsToolbar { border-bottom: 1px solid #c8ccd0; }"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(10, 4, 10, 4);
    row->setSpacing(4);
    auto separator = [bar] {
        auto* line = new QFrame(bar);
        line->setFrameShape(QFrame::VLine);
        line->setFrameShadow(QFrame::Sunken);
        return line;
    };
    openButton_ = toolButton("PNNewsOpenId", "toolbar.news.open", "news-open");
    unreadButton_ = toolButton("PNNewsFilterUnreadId", "toolbar.news.filter.unread", "news-unread");
    allButton_ = toolButton("PNNewsFilterAllId", "toolbar.news.filter.all", "news-all");
    refreshButton_ = toolButton("PNNewsRefreshId", "toolbar.news.refresh", "news-refresh");
    // The two filters are the selectable items: one is always chosen.
    auto* filters = new QButtonGroup(bar);
    filters->setExclusive(true);
    for (QToolButton* button : {unreadButton_, allButton_}) {
        button->setCheckable(true);
        filters->addButton(button);
    }
    // The button ids are the NewsFilter values, so the clicked id goes to the controller as it is.
    // idClicked comes only from a click, not from the setChecked calls in sync, and so needs no
    // syncing_ test.
    filters->setId(unreadButton_, static_cast<int>(NewsFilter::Unread));
    filters->setId(allButton_, static_cast<int>(NewsFilter::All));
    connect(filters, &QButtonGroup::idClicked, this, [this](int tag) { controller_.filter(tag); });
    connect(openButton_, &QToolButton::clicked, this, [this] { controller_.openSelectedItem(); });
    connect(refreshButton_, &QToolButton::clicked, this, [this] { controller_.refresh(); });
    row->addWidget(openButton_);
    row->addWidget(separator());
    row->addWidget(unreadButton_);
    row->addWidget(allButton_);
    row->addWidget(separator());
    row->addWidget(refreshButton_);
    row->addStretch(1);
    return bar;
}

QWidget* PNNewsWindow::buildNewsTab() {
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    auto* split = new QSplitter(Qt::Vertical, page);
    newsList_ = makeList(split, text("window.rss.column.title"), text("window.rss.column.date"));
    newsList_->setObjectName(QStringLiteral("newsList"));
    newsText_ = makeText(split);
    newsText_->setObjectName(QStringLiteral("newsText"));
    split->addWidget(newsList_);
    split->addWidget(newsText_);
    // Added height is shared 3 to 2: of 100 more pixels, the list gets 60 and the text 40.
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    layout->addWidget(split, 1);
    openNewsButton_ = new QPushButton(text("toolbar.news.open"), page);
    openNewsButton_->setObjectName(QStringLiteral("openNewsButton"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(openNewsButton_);
    layout->addLayout(buttons);
    connect(newsList_, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (!syncing_) controller_.selectNews(chosenGuid(newsList_));
    });
    // openSelectedItem is given no guid: it relies on the selection reported through selectNews.
    // The first press of a double click has already selected the row by the time this signal
    // comes.
    connect(newsList_, &QTreeWidget::itemDoubleClicked, this, [this] { controller_.openSelectedItem(); });
    connect(openNewsButton_, &QPushButton::clicked, this, [this] { controller_.openSelectedItem(); });
    return page;
}

QWidget* PNNewsWindow::buildUpdatesTab() {
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    auto* split = new QSplitter(Qt::Vertical, page);
    updatesList_ = makeList(split, text("window.rss.column.title"), text("window.rss.column.date"));
    updatesList_->setObjectName(QStringLiteral("updatesList"));
    updatesText_ = makeText(split);
    updatesText_->setObjectName(QStringLiteral("updatesText"));
    split->addWidget(updatesList_);
    split->addWidget(updatesText_);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    layout->addWidget(split, 1);
    auto* row = new QHBoxLayout;
    status_ = pn::plainLabel(page);
    status_->setObjectName(QStringLiteral("updateStatus"));
    status_->setWordWrap(true);
    progress_ = new QProgressBar(page);
    progress_->setRange(0, 0);  // busy: a download tells no length
    progress_->setMaximumWidth(120);
    installButton_ = new QPushButton(text("window.rss.updates.check.title"), page);
    installButton_->setObjectName(QStringLiteral("checkButton"));
    row->addWidget(status_, 1);
    row->addWidget(progress_);
    row->addWidget(installButton_);
    layout->addLayout(row);
    // A double click on an update has no action here; installing goes through the button alone.
    connect(updatesList_, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (!syncing_) controller_.selectUpdate(chosenGuid(updatesList_));
    });
    connect(installButton_, &QPushButton::clicked, this, [this] { controller_.installSelectedItem(); });
    return page;
}

// The list follows the rows item by item: rows that went are taken out and
// new ones put in their places, never the whole list made anew. The view then
// repaints every row that moved (a list made anew with the date column sized
// to its contents repainted only the chosen row, so a neighbour showed twice
// on screen), and keeps its scroll position and a click in progress.
void PNNewsWindow::fillList(QTreeWidget* list, const std::vector<NewsEntry>& rows,
                            const std::optional<QString>& chosen) {
    // The guids must be unique within `rows`: they are the sole link between an entry and its list
    // item, and so decide what is kept, moved or made.
    auto guidAt = [list](int index) { return list->topLevelItem(index)->data(0, kGuidRole).toString(); };
    std::set<QString> wanted;
    for (const NewsEntry& entry : rows) wanted.insert(entry.guid);
    // Counting down keeps the indexes still to be visited valid after a removal. takeTopLevelItem
    // hands the item over to the caller, hence the delete.
    for (int i = list->topLevelItemCount() - 1; i >= 0; --i) {
        if (!wanted.contains(guidAt(i))) delete list->takeTopLevelItem(i);
    }
    const QLocale locale;
    // Before step i the first i items already match the first i rows, so the search can start at
    // i. With A B C in the list and rows N A C, the loop above drops B; N is then not found and is
    // inserted at 0, after which A and C are already at 1 and 2 and are not moved.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const NewsEntry& entry = rows[i];
        const int at = static_cast<int>(i);
        const int count = list->topLevelItemCount();
        int found = at;
        while (found < count && guidAt(found) != entry.guid) ++found;
        QTreeWidgetItem* item = found < count ? list->topLevelItem(found) : nullptr;
        if (item == nullptr || found != at) {
            // A new row, or one whose place changed.
            item = item != nullptr ? list->takeTopLevelItem(found) : new QTreeWidgetItem;
            list->insertTopLevelItem(at, item);
        }
        // Kept rows are rewritten too: an entry may have changed its title, date or read state
        // under the same guid.
        item->setText(0, entry.title);
        item->setText(1, locale.toString(entry.pubDate.toLocalTime(), QLocale::ShortFormat));
        item->setData(0, kGuidRole, entry.guid);
        // Unread entries stand out.
        QFont font = item->font(0);
        font.setBold(!entry.read);
        item->setFont(0, font);
        item->setFont(1, font);
        // Set only once the item is in the list, since an item outside a view has no selection,
        // and taking a row out to move it loses the one it had. Each row is set to chosen or not
        // chosen, so an old choice goes away when the controller names none.
        item->setSelected(chosen && entry.guid == *chosen);
    }
}

void PNNewsWindow::sync() {
    // Removing a selected row, for one, raises itemSelectionChanged, which without the flag would
    // overwrite the controller's selection. It is a plain flag, not a counter: nothing before the
    // reset may call sync again, or the inner call would clear it too early.
    syncing_ = true;
    setWindowTitle(controller_.windowTitle());
    // The rows are fetched once and serve both the list and the text below it, so the two show the
    // same state.
    const std::vector<NewsEntry> news = controller_.newsRows();
    const std::vector<NewsEntry> updates = controller_.updateRows();
    fillList(newsList_, news, controller_.selectedNews());
    fillList(updatesList_, updates, controller_.selectedUpdate());
    // The text is empty when nothing is chosen, and also when the chosen entry is not among the
    // rows.
    auto detail = [](const std::vector<NewsEntry>& rows, const std::optional<QString>& chosen) {
        for (const NewsEntry& entry : rows) {
            // The model's texts are plain: shown as such, never as a document
            // that would load what a feed's markup links.
            if (chosen && entry.guid == *chosen) return entry.description;
        }
        return QString();
    };
    newsText_->setPlainText(detail(news, controller_.selectedNews()));
    updatesText_->setPlainText(detail(updates, controller_.selectedUpdate()));
    tabs_->setTabText(kNewsTab, controller_.newsTitle());
    tabs_->setTabText(kUpdatesTab, controller_.updatesTitle());
    tabs_->setCurrentIndex(controller_.tab());
    // The checked button of an exclusive group ignores setChecked(false). When the filter goes
    // from Unread to All, the first line therefore does nothing, and checking the other button is
    // what releases this one.
    unreadButton_->setChecked(controller_.newsFilter() == NewsFilter::Unread);
    allButton_->setChecked(controller_.newsFilter() == NewsFilter::All);
    refreshButton_->setEnabled(!controller_.isRefreshing());
    openButton_->setEnabled(controller_.canOpen());
    // The toolbar's button is greyed when nothing can be opened, while the one under the text
    // disappears.
    openNewsButton_->setVisible(controller_.canOpen());
    installButton_->setEnabled(controller_.canInstall());
    status_->setText(controller_.updateStatus());
    progress_->setVisible(controller_.isDownloading());
    syncing_ = false;
}

// The controller is told first, so that a change it announces from there is in the widgets before
// the window comes up.
void PNNewsWindow::showWindow() {
    controller_.windowWillShow();
    pn::showInFront(this);
}

}  // namespace pn::news
