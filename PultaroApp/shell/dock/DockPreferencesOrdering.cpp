/*
 * Connects a preferences pane to the dock controller: reads and moves are passed straight to it,
 * and its layout notification is relayed to the registered callbacks. Both the controller and the
 * notification centre are held by reference and must outlive this object.
 */
#include "PultaroApp/shell/dock/DockPreferencesOrdering.h"

#include "PultaroApp/shell/contracts/KVDockable.h"
#include "PultaroApp/shell/dock/DockNotifications.h"
#include "PultaroApp/shell/dock/KVDockWindowController.h"
#include "platform/notifications/NotificationCenter.h"

namespace pn::dock {

DockPreferencesOrdering::DockPreferencesOrdering(KVDockWindowController& dock, platform::NotificationCenter& center)
    : dock_(dock), center_(center) {
    center_.addObserver(this, NotificationMoreButtonPositionChanged, {}, [this](const platform::Notification&) {
        for (const auto& observer : observers_) observer();
    });
}

// The registered callback captures this, so it must be withdrawn before the object goes.
DockPreferencesOrdering::~DockPreferencesOrdering() { center_.removeObserver(this); }

// The items the launcher shows, as it names them.
std::vector<DockItemRow> DockPreferencesOrdering::dockItems() const {
    // Leaves out hidden items as the launcher does, so that row numbers agree with lastIndex().
    std::vector<DockItemRow> rows;
    for (const auto& item : dock_.sortedDockables())
        if (!item->hidden()) rows.push_back({item->uid(), dock_.dockableName(*item)});
    return rows;
}

int DockPreferencesOrdering::lastIndex() const { return dock_.lastIndex(); }

bool DockPreferencesOrdering::moveDockablesByOffset(const QStringList& uids, int offset) {
    return dock_.moveDockablesByOffset(uids, offset);
}

void DockPreferencesOrdering::moveDockables(const QStringList& uids, int toIndex) { dock_.moveDockables(uids, toIndex); }

void DockPreferencesOrdering::observeLayoutChanges(std::function<void()> onChange) {
    if (onChange) observers_.push_back(std::move(onChange));
}

}  // namespace pn::dock
