#pragma once
// The preferences window as the launch meets it. The regional manager fills
// it with the panes it chooses, and the dock, the expenses, contacts and
// pay-and-go windows keep it, but the window and its panes cost more than the
// dock's first paint should wait for: they are made by window(), with the
// panes asked for so far in their order, the title and what each pane was
// told. The application calls it right after the dock's first paint; anything
// that shows or selects in the window before that makes it then.

#include <QObject>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "PultaroApp/preferences/KVPreferencesWindowController.h"
#include "PultaroApp/preferences/contracts/PreferencePaneFactory.h"

namespace platform {
class NotificationCenter;
}

class DeferredPreferencesWindow final : public QObject, public PreferencesWindow, public PreferencePaneFactory {
  public:
    using MakeWindow = std::function<std::unique_ptr<KVPreferencesWindowController>()>;

    DeferredPreferencesWindow(MakeWindow makeWindow, std::unique_ptr<PreferencePaneFactory> panes,
                              platform::NotificationCenter& notifications);
    ~DeferredPreferencesWindow() override;

    // The window with its panes, made on the first call.
    KVPreferencesWindowController& window();
    bool isMade() const { return window_ != nullptr; }

    // PreferencePaneFactory: the pane to come, made with the window.
    std::shared_ptr<PreferencePane> generalPane() override;
    std::shared_ptr<PreferencePane> dockPane() override;
    std::shared_ptr<PreferencePane> devicesPane(const QString& subzone) override;
    std::shared_ptr<PreferencePane> networkProfilesPane() override;
    std::shared_ptr<ServicesPreferencePane> servicesPane() override;
    std::shared_ptr<PreferencePane> alertsPane() override;

    // PreferencesWindow
    void addPanelController(std::shared_ptr<PreferencePane> pane) override;
    void setTitle(const QString& title) override;
    void selectTab(int index, bool bringToFront) override { window().selectTab(index, bringToFront); }
    void selectPreferencesWithIdentifier(const QString& id) override { window().selectPreferencesWithIdentifier(id); }
    void centerWindow() override { window().centerWindow(); }
    void showWindow() override { window().showWindow(); }
    void removeToolbarItemWithId(const QString& id) override { window().removeToolbarItemWithId(id); }
    void addToolbarItemWithId(const QString& id) override { window().addToolbarItemWithId(id); }
    bool hasPanes() const override;

  private:
    enum class PaneKind;
    class PendingPane;
    std::shared_ptr<PendingPane> pending(PaneKind kind, const QString& subzone = {});
    std::shared_ptr<PreferencePane> made(PendingPane& pane);

    MakeWindow makeWindow_;
    std::unique_ptr<PreferencePaneFactory> panes_;
    platform::NotificationCenter& notifications_;
    std::vector<std::shared_ptr<PendingPane>> added_;
    std::optional<QString> title_;
    std::unique_ptr<KVPreferencesWindowController> window_;
};
