#pragma once
// The dock window as the Dock preferences pane sees it: the launcher's items
// in their order, the last one the window shows itself, and the moves.

#include <QObject>
#include <functional>
#include <vector>

#include "PultaroApp/preferences/DockItemsOrdering.h"

namespace platform {
class NotificationCenter;
}

namespace pn::dock {

class KVDockWindowController;

class DockPreferencesOrdering final : public QObject, public DockItemsOrdering {
  public:
    DockPreferencesOrdering(KVDockWindowController& dock, platform::NotificationCenter& center);
    ~DockPreferencesOrdering() override;

    std::vector<DockItemRow> dockItems() const override;
    int lastIndex() const override;
    bool moveDockablesByOffset(const QStringList& uids, int offset) override;
    void moveDockables(const QStringList& uids, int toIndex) override;
    void observeLayoutChanges(std::function<void()> onChange) override;

  private:
    KVDockWindowController& dock_;
    platform::NotificationCenter& center_;
    std::vector<std::function<void()>> observers_;
};

}  // namespace pn::dock
