#pragma once
// The preferences window: a toolbar with one item per pane above a stack
// with one page per pane. It keeps the panes in the order they were added,
// sizes the window to the selected pane (keeping its top-left corner; a pane
// taller than the screen scrolls in a window cut to the screen's usable
// height, moved up as far as it must), and is how the rest of the
// application opens the window on a given pane.
//
// The window works with the panes it is given: identifiers without a pane
// select nothing, and what goes to the General or the Services pane is
// dropped while that pane is absent. Without any pane (a region that offers
// no alerts, in this build) it never opens empty: a toast tells the user
// there is nothing to set.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "PultaroApp/preferences/contracts/KVPreferencesNotifications.h"
#include "PultaroApp/preferences/contracts/PreferencesWindow.h"

class KVPreferencesViewController;
class QAction;
class QActionGroup;
class QScrollArea;
class QStackedWidget;
class QToolBar;
class QWidget;

namespace platform {
class NotificationCenter;
class Scheduler;
}  // namespace platform

class KVPreferencesWindowController final : public QObject, public PreferencesWindow {
  public:
    // The number of panes when all are shown.
    static constexpr int numberOfTabs = 6;

    struct Services {
        platform::Scheduler& scheduler;
        platform::NotificationCenter& notifications;
        // The window the preferences are centred on (null: a fixed place).
        std::function<QWidget*()> mainWindow = {};
        // The window's own title as its interface gives it.
        QString windowTitle = {};
        // The localised text of a key (the key itself when unset).
        std::function<QString(const QString&)> localize = {};
    };
    static inline const QString kNothingToShowToast = QStringLiteral("PNPreferencesNothingToShow");

    explicit KVPreferencesWindowController(Services services, QObject* parent = nullptr);
    ~KVPreferencesWindowController() override;

    // PreferencesWindow
    void addPanelController(std::shared_ptr<PreferencePane> pane) override;
    void setTitle(const QString& title) override;
    void selectTab(int index, bool bringToFront) override;
    void selectPreferencesWithIdentifier(const QString& id) override;
    void centerWindow() override;
    void showWindow() override;
    void removeToolbarItemWithId(const QString& id) override;
    void addToolbarItemWithId(const QString& id) override;
    bool hasPanes() const override { return !preferencePanelControllers_.empty(); }

    void showDevicesTab();
    void selectService(const QString& uid);
    void toolbarPressed(const QString& id);
    // Whether the window may close now (the General pane keeps the user's numbers first).
    bool mayClose();

    // The window, with every pane's view, built on first use.
    QWidget* window();
    bool isWindowLoaded() const { return loaded_; }

    // What the window shows: the toolbar's items in order, the selected item
    // and the page on show.
    QStringList toolbarItemIdentifiers() const;
    QString selectedToolbarIdentifier() const { return selectedId_; }
    QString selectedTabIdentifier() const;
    QStringList paneIdentifiers() const;
    KVPreferencesViewController* pane(const QString& id) const;

  private:
    void windowDidLoad();
    void addTab(KVPreferencesViewController& pane);
    void selectAndResizeTabViewWithIdentifier(const QString& id);
    void setSelectedToolbarIdentifier(const QString& id);
    void layoutWindow();
    int scrollBarWidth() const;

    class Window;
    Services services_;
    std::vector<std::shared_ptr<KVPreferencesViewController>> preferencePanelControllers_;
    std::map<QString, QAction*> toolBarItems_;
    std::map<QString, std::shared_ptr<KVPreferencesViewController>> preferencePanelControllersById_;
    std::unique_ptr<Window> window_;
    QToolBar* toolbar_ = nullptr;
    QActionGroup* toolbarGroup_ = nullptr;
    // The page scrolls in a window cut to the screen's height.
    QScrollArea* pageScroller_ = nullptr;
    QStackedWidget* preferencesTabView_ = nullptr;
    int paneHeight_ = 0;  // the selected pane's height, as it was designed
    QStringList tabIdentifiers_;
    QString baseTitle_;
    QString appName_;  // the title it was given
    QString selectedId_;
    bool loaded_ = false;
    bool initObserver_ = false;
};
