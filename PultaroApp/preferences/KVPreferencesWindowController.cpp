#include "PultaroApp/preferences/KVPreferencesWindowController.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyle>
#include <QToolBar>
#include <QWidget>
#include <cmath>

#include "PultaroApp/preferences/contracts/KVPreferencesViewController.h"
#include "PultaroApp/preferences/PreferencePaneRoles.h"
#include "PultaroApp/shell/contracts/ToastRequests.h"
#include "PultaroApp/widgets/drawing/DrawingAdditions.h"
#include "PultaroApp/widgets/drawing/WindowPlacement.h"
#include "logcore/LCLogMacros.h"
#include "platform/notifications/NotificationCenter.h"
#include "platform/scheduler/Scheduler.h"


namespace {

// The least of a pane a window cut to the room beside the dock still shows above its scroll bar.
constexpr int kLeastPageHeight = 160;

}  // namespace

// The top-level window: lays out the toolbar over the page by hand, so the
// window takes exactly the size of the pane on show, and reports closing.
class KVPreferencesWindowController::Window final : public QWidget {
  public:
    std::function<void()> onResize;
    // Asked before the window closes; false keeps it open.
    std::function<bool()> shouldClose;
    // How short the window may be cut, to the room beside the dock: the
    // pane then scrolls. Its width is never cut.
    int leastHeight = 0;

    QSize minimumSizeHint() const override { return {0, leastHeight}; }

  protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        if (onResize) onResize();
    }
    void closeEvent(QCloseEvent* event) override {
        if (shouldClose && !shouldClose()) {
            event->ignore();
            return;
        }
        QWidget::closeEvent(event);
    }
};

KVPreferencesWindowController::KVPreferencesWindowController(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services)), window_(std::make_unique<Window>()) {
    baseTitle_ = services_.windowTitle;
    window_->setObjectName(QStringLiteral("PreferencesWindow"));
    window_->setWindowTitle(baseTitle_);
    toolbar_ = new QToolBar(window_.get());
    toolbar_->setObjectName(QStringLiteral("pnpreferencestoolbar"));
    toolbar_->setMovable(false);
    toolbar_->setFloatable(false);
    toolbar_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    toolbar_->setIconSize(QSize(32, 32));
    toolbarGroup_ = new QActionGroup(toolbar_);
    toolbarGroup_->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    pageScroller_ = new QScrollArea(window_.get());
    pageScroller_->setObjectName(QStringLiteral("preferencesPageScroller"));
    pageScroller_->setFrameShape(QFrame::NoFrame);
    pageScroller_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    preferencesTabView_ = new QStackedWidget;
    preferencesTabView_->setObjectName(QStringLiteral("preferencesTabView"));
    pageScroller_->setWidget(preferencesTabView_);
    window_->onResize = [this] { layoutWindow(); };
    services_.notifications.addObserver(this, kShowWindowTrasFailCheck, {},
                                        [this](const platform::Notification&) { showWindow(); });
}

KVPreferencesWindowController::~KVPreferencesWindowController() {
    services_.notifications.removeObserver(this);
    // The pages belong to the window; the panes must not delete them again.
    window_.reset();
}

void KVPreferencesWindowController::addPanelController(std::shared_ptr<PreferencePane> pane) {
    auto controller = std::dynamic_pointer_cast<KVPreferencesViewController>(pane);
    if (!controller) {
        LC_LOG_WARN("Preferences: a pane without a view is left out");
        return;
    }
    const QString id = controller->preferencesId();
    if (preferencePanelControllersById_.count(id)) {
        LC_LOG_WARN("Preferences: a second pane %s is left out", qUtf8Printable(id));
        return;
    }
    preferencePanelControllers_.push_back(controller);
    preferencePanelControllersById_[id] = controller;
    auto* item = new QAction(controller->image(), controller->title(), toolbar_);
    item->setObjectName(id);
    item->setCheckable(true);
    toolbarGroup_->addAction(item);
    connect(item, &QAction::triggered, this, [this, id] { toolbarPressed(id); });
    toolbar_->addAction(item);
    toolBarItems_[id] = item;
    // A pane that comes after the window was built gets its page at once.
    if (loaded_) addTab(*controller);
}

void KVPreferencesWindowController::setTitle(const QString& title) {
    appName_ = title;
    window_->setWindowTitle(title + QStringLiteral(" - ") + baseTitle_);
}

QWidget* KVPreferencesWindowController::window() {
    if (!loaded_) windowDidLoad();
    return window_.get();
}

void KVPreferencesWindowController::addTab(KVPreferencesViewController& pane) {
    QWidget* view = pane.view();
    if (!view) return;
    preferencesTabView_->addWidget(view);
    tabIdentifiers_.append(pane.preferencesId());
}

void KVPreferencesWindowController::windowDidLoad() {
    loaded_ = true;
    for (const auto& pane : preferencePanelControllers_) addTab(*pane);
    if (!preferencePanelControllers_.empty()) {
        const QString first = preferencePanelControllers_.front()->preferencesId();
        setSelectedToolbarIdentifier(first);
        selectAndResizeTabViewWithIdentifier(first);
    }
}

int KVPreferencesWindowController::scrollBarWidth() const {
    return pageScroller_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr,
                                               pageScroller_->verticalScrollBar());
}

void KVPreferencesWindowController::layoutWindow() {
    const int toolbarHeight = toolbar_->sizeHint().height();
    toolbar_->setGeometry(0, 0, window_->width(), toolbarHeight);
    const QRect page(0, toolbarHeight, window_->width(), std::max(0, window_->height() - toolbarHeight));
    pageScroller_->setGeometry(page);
    // The pane keeps its designed height; what the page lacks of it scrolls.
    const bool scrolls = paneHeight_ > page.height();
    preferencesTabView_->resize(std::max(0, page.width() - (scrolls ? scrollBarWidth() : 0)),
                                std::max(page.height(), paneHeight_));
}

void KVPreferencesWindowController::setSelectedToolbarIdentifier(const QString& id) {
    selectedId_ = id;
    for (const auto& [itemId, item] : toolBarItems_) item->setChecked(itemId == id);
}

void KVPreferencesWindowController::selectAndResizeTabViewWithIdentifier(const QString& id) {
    if (!loaded_) windowDidLoad();
    const auto found = preferencePanelControllersById_.find(id);
    const int tab = static_cast<int>(tabIdentifiers_.indexOf(id));
    if (tab >= 0) preferencesTabView_->setCurrentIndex(tab);
    if (selectedId_ != id && found != preferencePanelControllersById_.end()) setSelectedToolbarIdentifier(id);
    if (found == preferencePanelControllersById_.end()) return;
    // The window takes the pane's size under the toolbar; its top-left corner
    // stays. Taller than the screen allows, it is cut to it and the pane
    // scrolls beside a scroll bar of its own width.
    const QRectF frame = found->second->viewFrame();
    const int width = static_cast<int>(std::ceil(frame.width()));
    paneHeight_ = static_cast<int>(std::ceil(frame.height()));
    const int toolbarHeight = toolbar_->sizeHint().height();
    const int tallest = std::max(toolbarHeight, pn::tallestContentHeight(*window_));
    const bool scrolls = paneHeight_ + toolbarHeight > tallest;
    const int height = scrolls ? tallest : paneHeight_ + toolbarHeight;
    const QRect current = window_->geometry();
    const auto widthFor = [&](bool scrolling) {
        return std::max(width + (scrolling ? scrollBarWidth() : 0), toolbar_->sizeHint().width());
    };
    window_->setGeometry(current.x(), current.y(), widthFor(scrolls), height);
    window_->leastHeight = std::min(height, toolbarHeight + kLeastPageHeight);
    if (window_->isVisible()) {
        // Grown on show, it would leave the screen or cover the dock: cut to
        // the room beside the dock instead, the pane scrolling there.
        QWidget* dock = services_.mainWindow ? services_.mainWindow() : nullptr;
        pn::keepBeside(window_.get(), dock);
        if (!scrolls && window_->height() < height) {
            window_->resize(widthFor(true), window_->height());
            pn::keepBeside(window_.get(), dock);
        }
    }
    layoutWindow();
}

void KVPreferencesWindowController::toolbarPressed(const QString& id) { selectAndResizeTabViewWithIdentifier(id); }

void KVPreferencesWindowController::selectPreferencesWithIdentifier(const QString& id) {
    selectAndResizeTabViewWithIdentifier(id);
}

void KVPreferencesWindowController::selectTab(int index, bool bringToFront) {
    if (!loaded_) windowDidLoad();
    if (index >= 0 && index < preferencesTabView_->count()) preferencesTabView_->setCurrentIndex(index);
    if (index == 0 && !preferencePanelControllers_.empty()) {
        if (auto* general = dynamic_cast<UserDetailsPane*>(pane(kPNPrefMain))) general->selectUserDetails(bringToFront);
    }
    // Without a General pane the page chosen by index stays, with its toolbar item.
    if (!pane(kPNPrefMain) && index >= 0 && index < tabIdentifiers_.size()) {
        selectAndResizeTabViewWithIdentifier(tabIdentifiers_[index]);
        return;
    }
    selectAndResizeTabViewWithIdentifier(kPNPrefMain);
}

void KVPreferencesWindowController::showDevicesTab() { selectAndResizeTabViewWithIdentifier(kDevicePreferencesPanelId); }

void KVPreferencesWindowController::selectService(const QString& uid) {
    if (auto* services = dynamic_cast<ServiceSelectingPane*>(pane(kServicesPreferencesPanelId))) {
        services->selectService(uid);
    }
}

void KVPreferencesWindowController::removeToolbarItemWithId(const QString& id) {
    const QStringList all = paneIdentifiers();
    if (!all.contains(id)) return;
    if (selectedId_ == id) {
        setSelectedToolbarIdentifier(all.front());
        selectAndResizeTabViewWithIdentifier(all.front());
    }
    // Only one item is ever hidden: the toolbar must show every pane.
    if (toolbarItemIdentifiers().size() == all.size()) toolbar_->removeAction(toolBarItems_.at(id));
}

void KVPreferencesWindowController::addToolbarItemWithId(const QString& id) {
    const QStringList all = paneIdentifiers();
    const int index = static_cast<int>(all.indexOf(id));
    if (index < 0) return;
    const QStringList shown = toolbarItemIdentifiers();
    if (shown.size() >= all.size() || shown.contains(id)) return;
    const QList<QAction*> items = toolbar_->actions();
    toolbar_->insertAction(index < items.size() ? items[index] : nullptr, toolBarItems_.at(id));
}

void KVPreferencesWindowController::centerWindow() {
    pn::centerRelativeTo(window(), services_.mainWindow ? services_.mainWindow() : nullptr);
}

void KVPreferencesWindowController::showWindow() {
    if (!hasPanes()) {
        LC_LOG_INFO("Preferences: no pane to show, the window stays closed");
        const QString key = QStringLiteral("preferences.window.nothing.to.show");
        const QVariantMap toast{{pn::kToastIdKey, kNothingToShowToast},
                                {pn::kToastTitleKey, appName_.isEmpty() ? baseTitle_ : appName_},
                                {pn::kToastMessageKey, services_.localize ? services_.localize(key) : key}};
        services_.notifications.postSoon(kPNVislNotification, platform::senderOf(this), toast,
                                         platform::NotificationCenter::Coalescing::None);
        return;
    }
    QWidget* shown = window();
    if (!initObserver_) {
        window_->shouldClose = [this] { return mayClose(); };
        initObserver_ = true;
    }
    centerWindow();
    pn::showInFront(shown);
}

bool KVPreferencesWindowController::mayClose() {
    // The user's numbers are kept before the window goes; one that is not
    // valid keeps the window open on the General pane, where it can be mended.
    auto* general = dynamic_cast<UserDetailsPane*>(pane(kPNPrefMain));
    if (!general || general->saveMPNyMBN()) return true;
    selectTab(0, false);
    return false;
}

QStringList KVPreferencesWindowController::toolbarItemIdentifiers() const {
    QStringList ids;
    for (const QAction* item : toolbar_->actions()) ids.append(item->objectName());
    return ids;
}

QString KVPreferencesWindowController::selectedTabIdentifier() const {
    const int index = preferencesTabView_->currentIndex();
    return index >= 0 && index < tabIdentifiers_.size() ? tabIdentifiers_[index] : QString();
}

QStringList KVPreferencesWindowController::paneIdentifiers() const {
    QStringList ids;
    for (const auto& pane : preferencePanelControllers_) ids.append(pane->preferencesId());
    return ids;
}

KVPreferencesViewController* KVPreferencesWindowController::pane(const QString& id) const {
    const auto found = preferencePanelControllersById_.find(id);
    return found == preferencePanelControllersById_.end() ? nullptr : found->second.get();
}
