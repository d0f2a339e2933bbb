/*
 * Calls that change or show something leave a "dock." entry in the shared recorder, while the two
 * lookups leave none. Items and services are kept as shared pointers, so they live at least as
 * long as the fake holds them.
 */
#include "fakes/FakeDockWindow.h"

#include "PultaroApp/services/contracts/KVService.h"

void FakeDockWindow::showWindow() { recorder_.record("dock.showWindow"); }

void FakeDockWindow::setDefaultDockOrder(const QStringList& ids) {
    defaultOrder = ids;
    recorder_.record("dock.setDefaultDockOrder " + ids.join(','));
}

void FakeDockWindow::addDockable(std::shared_ptr<KVDockable> item) {
    // The uid is read before the move below, which leaves `item` empty.
    recorder_.record("dock.addDockable " + item->uid());
    items.push_back(std::move(item));
}

void FakeDockWindow::addDockableFirstPlace(std::shared_ptr<KVDockable> item) {
    recorder_.record("dock.addDockableFirstPlace " + item->uid());
    items.insert(items.begin(), std::move(item));
}

bool FakeDockWindow::existsDockableService(const QString& localizedName) const {
    // Answers from the names the test listed, not from `items`, so adding a dockable does not
    // change it.
    return existingServiceNames.contains(localizedName);
}

void FakeDockWindow::removeServiceOfDockable(const QString& uid) {
    recorder_.record("dock.removeServiceOfDockable " + uid);
    // Drops every item with this uid; the entry is written even when none matches.
    std::erase_if(items, [&](const std::shared_ptr<KVDockable>& item) { return item->uid() == uid; });
}

void FakeDockWindow::addGuardisService(std::shared_ptr<KVService> service) {
    recorder_.record("dock.addGuardisService " + service->uid());
    guardisServices.push_back(std::move(service));
}

void FakeDockWindow::setShowHelpButtonInCaption(bool show) {
    // The flag is written as a number, 1 or 0.
    recorder_.record(QStringLiteral("dock.setShowHelpButtonInCaption %1").arg(show));
}

void FakeDockWindow::setShowSettingsButtonInCaption(bool show) {
    recorder_.record(QStringLiteral("dock.setShowSettingsButtonInCaption %1").arg(show));
}

void FakeDockWindow::observeBadgeOf(std::shared_ptr<KVService> service) {
    // Only noted: the service is neither kept nor observed.
    recorder_.record("dock.observeBadgeOf " + service->uid());
}

void FakeDockWindow::showHelp() { recorder_.record("dock.showHelp"); }

void FakeDockWindow::showServiceMenu() { recorder_.record("dock.showServiceMenu"); }

void FakeDockWindow::showGuardisMenu() { recorder_.record("dock.showGuardisMenu"); }

// Gives the first match in dock order, or null when no item has the uid.
std::shared_ptr<KVDockable> FakeDockWindow::item(const QString& uid) const {
    for (const auto& item : items) {
        if (item->uid() == uid) return item;
    }
    return nullptr;
}
