/*
 * Stands in for the preferences window and its pane factory until the real window is needed. The
 * factory methods return placeholders, addPanelController() queues them, and window() makes the
 * real window, turns the queue into real panes in the same order and applies the stored title.
 * After that, calls go straight to the window, and a placeholder added late is converted on the
 * spot.
 */
#include "PultaroApp/shell/DeferredPreferencesWindow.h"

#include "platform/notifications/NotificationCenter.h"

// A new kind also needs a case in made(); without one it yields nullptr and no pane is added.
enum class DeferredPreferencesWindow::PaneKind { General, Dock, Devices, NetworkProfiles, Services, Alerts };

// A pane the regional manager asked for, and what it told the Services pane.
class DeferredPreferencesWindow::PendingPane final : public ServicesPreferencePane {
  public:
    // One class serves for every kind. It derives from the Services pane because servicesPane()
    // must return that type, and the others need only its base.
    PendingPane(PaneKind paneKind, QString paneSubzone) : kind(paneKind), subzone(std::move(paneSubzone)) {}
    void setShowUserDetail(bool show) override {
        // The value is recorded for made() and, once the real pane exists, passed on at once.
        showUserDetail = show;
        if (madeServices) madeServices->setShowUserDetail(show);
    }

    const PaneKind kind;
    const QString subzone;
    // Empty means nobody has set it, and made() then leaves the real pane's own default alone. An
    // explicit false is still passed on.
    std::optional<bool> showUserDetail;
    std::shared_ptr<ServicesPreferencePane> madeServices;
};

DeferredPreferencesWindow::DeferredPreferencesWindow(MakeWindow makeWindow,
                                                     std::unique_ptr<PreferencePaneFactory> panes,
                                                     platform::NotificationCenter& notifications)
    : makeWindow_(std::move(makeWindow)), panes_(std::move(panes)), notifications_(notifications) {
    // The window answers this once made; until then, it is made for it.
    notifications_.addObserver(this, kShowWindowTrasFailCheck, {},
                               [this](const platform::Notification&) { showWindow(); });
}

DeferredPreferencesWindow::~DeferredPreferencesWindow() { notifications_.removeObserver(this); }

KVPreferencesWindowController& DeferredPreferencesWindow::window() {
    if (window_) return *window_;
    // From here on the window answers the notification itself; a remaining observer would call
    // showWindow() a second time.
    notifications_.removeObserver(this);
    // window_ is set before any pane is made, so a nested call to window() returns it instead of
    // starting again, and addPanelController() no longer appends to added_ during the loop below.
    window_ = makeWindow_();
    // Only placeholders that were added become panes; one that was merely requested costs nothing
    // more.
    for (const std::shared_ptr<PendingPane>& pane : added_) {
        std::shared_ptr<PreferencePane> real = made(*pane);
        if (real) window_->addPanelController(std::move(real));
    }
    if (title_) window_->setTitle(*title_);
    return *window_;
}

std::shared_ptr<DeferredPreferencesWindow::PendingPane> DeferredPreferencesWindow::pending(PaneKind kind,
                                                                                            const QString& subzone) {
    return std::make_shared<PendingPane>(kind, subzone);
}

// The pane itself, from the factory the window was given.
std::shared_ptr<PreferencePane> DeferredPreferencesWindow::made(PendingPane& pane) {
    switch (pane.kind) {
        case PaneKind::General: return panes_->generalPane();
        case PaneKind::Dock: return panes_->dockPane();
        case PaneKind::Devices: return panes_->devicesPane(pane.subzone);
        case PaneKind::NetworkProfiles: return panes_->networkProfilesPane();
        case PaneKind::Alerts: return panes_->alertsPane();
        case PaneKind::Services: {
            std::shared_ptr<ServicesPreferencePane> services = panes_->servicesPane();
            if (services && pane.showUserDetail) services->setShowUserDetail(*pane.showUserDetail);
            pane.madeServices = services;
            return services;
        }
    }
    return nullptr;
}

std::shared_ptr<PreferencePane> DeferredPreferencesWindow::generalPane() { return pending(PaneKind::General); }
std::shared_ptr<PreferencePane> DeferredPreferencesWindow::dockPane() { return pending(PaneKind::Dock); }
std::shared_ptr<PreferencePane> DeferredPreferencesWindow::devicesPane(const QString& subzone) {
    return pending(PaneKind::Devices, subzone);
}
std::shared_ptr<PreferencePane> DeferredPreferencesWindow::networkProfilesPane() {
    return pending(PaneKind::NetworkProfiles);
}
std::shared_ptr<ServicesPreferencePane> DeferredPreferencesWindow::servicesPane() {
    return pending(PaneKind::Services);
}
std::shared_ptr<PreferencePane> DeferredPreferencesWindow::alertsPane() { return pending(PaneKind::Alerts); }

void DeferredPreferencesWindow::addPanelController(std::shared_ptr<PreferencePane> pane) {
    // The cast tells this class's placeholders from real panes. A real pane cannot wait in the
    // queue, so it forces the window to be made and lands after the panes queued so far.
    auto pendingPane = std::dynamic_pointer_cast<PendingPane>(pane);
    if (!pendingPane) {
        window().addPanelController(std::move(pane));
    } else if (window_) {
        // Asked for before the window was made, added after it.
        if (std::shared_ptr<PreferencePane> real = made(*pendingPane)) window_->addPanelController(std::move(real));
    } else {
        added_.push_back(std::move(pendingPane));
    }
}

void DeferredPreferencesWindow::setTitle(const QString& title) {
    if (window_)
        window_->setTitle(title);
    else
        title_ = title;
}

// Before the window exists queued placeholders count, even one whose factory will later answer
// null.
bool DeferredPreferencesWindow::hasPanes() const { return window_ ? window_->hasPanes() : !added_.empty(); }
