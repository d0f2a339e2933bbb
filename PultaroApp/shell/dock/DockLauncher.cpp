// The launcher: the items, the user's stored order and how moves change it,
// the overflow button and menu, and the security applications' menu.

#include <QApplication>
#include <QHash>
#include <QMenu>
#include <algorithm>
#include <utility>

#include "PultaroApp/services/contracts/KVService.h"
#include "PultaroApp/services/guardis/GuardisProducts.h"
#include "PultaroApp/shell/dock/DockNotifications.h"
#include "PultaroApp/shell/dock/KVDockButton.h"
#include "PultaroApp/shell/dock/KVDockWindowController.h"
#include "PultaroApp/widgets/drawing/DrawingAdditions.h"
#include "PultaroApp/widgets/theme/KVThemeManager.h"
#include "PultaroApp/widgets/views/KVCollectionView.h"
#include "platform/defaults/Defaults.h"
#include "platform/notifications/NotificationCenter.h"
#include "platform/plist/PropertyList.h"

namespace pn::dock {

namespace {

// The launcher's own item that opens the overflow menu: never an entry of it.
const QString kMoreItemUid = QStringLiteral("kova.more");

plist::Array toArray(const QStringList& list) {
    plist::Array array;
    for (const QString& item : list) array.push_back(plist::Value(item.toStdString()));
    return array;
}

// An absent key gives nullopt while a stored empty array gives an empty list, and
// setDefaultDockOrder relies on the difference: only the first falls back to the default ids.
// Entries that are not strings are skipped, so the result can be shorter than the array.
std::optional<QStringList> storedList(const platform::Defaults& defaults, const char* key) {
    const auto array = defaults.array(key);
    if (!array) return std::nullopt;
    QStringList list;
    for (const plist::Value& value : *array)
        if (const auto* text = value.asString()) list << QString::fromStdString(*text);
    return list;
}

}  // namespace

// An item whose name equals its uid has no name of its own, so the text "service.<uid>.name" is
// looked up instead. The uid itself is the last resort, so a missing translation still gives a
// label.
QString KVDockWindowController::dockableName(const KVDockable& item) const {
    const QString name = item.name();
    if (name != item.uid()) return name;
    const QString localized = tr_(QStringLiteral("service.%1.name").arg(item.uid()));
    return localized.isEmpty() ? item.uid() : localized;
}

// Stores the order but does not apply it: the caller must run sortDockables afterwards, or the
// launcher keeps its old arrangement. An unchanged order is not written again.
void KVDockWindowController::setDockOrder(const QStringList& order) {
    if (order == dockOrder_) return;
    dockOrder_ = order;
    services_.defaults.set("dockOrder", toArray(order));
}

// An order already in the defaults wins over ids, even an empty one; ids becomes the order only
// when nothing is stored. The default list is written on each call, whichever order is used.
void KVDockWindowController::setDefaultDockOrder(const QStringList& ids) {
    setDockOrder(storedList(services_.defaults, "dockOrder").value_or(ids));
    services_.defaults.set("defaultdockOrder", toArray(ids));
    sortDockables();
}

void KVDockWindowController::addDockable(std::shared_ptr<KVDockable> item) {
    if (!item) return;
    KVDockable* raw = item.get();
    // The callback captures this and is never withdrawn here, so the controller must still exist
    // whenever an item reports a change. The launcher is rebuilt before the button is updated
    // because updateMoreButton counts the views that the rebuild put in place.
    raw->observeChanges([this] {
        rebuildLauncher();
        updateMoreButton();
    });
    dockables_.push_back(std::move(item));
    sortDockables();
}

void KVDockWindowController::addDockableFirstPlace(std::shared_ptr<KVDockable> item) {
    if (!item) return;
    // The uid is read before the item is moved into addDockable, since item is empty after that.
    // The item has to be in dockables_ before the move, because moveDockables builds its order
    // from the installed items there.
    const QString uid = item->uid();
    addDockable(std::move(item));
    moveDockables({uid}, 0);
}

// Compares with the name the launcher shows, not the uid, so the answer depends on the current
// language.
bool KVDockWindowController::existsDockableService(const QString& localizedName) const {
    return std::any_of(dockables_.begin(), dockables_.end(),
                       [&](const auto& item) { return dockableName(*item) == localizedName; });
}

void KVDockWindowController::removeServiceOfDockable(const QString& uid) {
    std::erase_if(dockables_, [&](const auto& item) { return item->uid() == uid; });
    sortDockables();
}

void KVDockWindowController::addGuardisService(std::shared_ptr<KVService> service) {
    if (!service) return;
    service->observeChanges([this] {
        rebuildLauncher();
        updateMoreButton();
    });
    guardisServices_.push_back(std::move(service));
}

void KVDockWindowController::setShowHelpButtonInCaption(bool show) {
    showHelpButtonInCaption_ = show;
    helpButton_->setVisible(show);
}

void KVDockWindowController::setShowSettingsButtonInCaption(bool show) {
    showSettingsButtonInCaption_ = show;
    settingsButton_->setVisible(show);
}

void KVDockWindowController::observeBadgeOf(std::shared_ptr<KVService> service) {
    badgeService_ = std::move(service);
    if (!badgeService_) return;
    badge_ = badgeService_->badge();
    updateDockTile();
}

void KVDockWindowController::sortDockables() {
    // Items in the order's positions; those not in the order after them, as added.
    std::vector<std::shared_ptr<KVDockable>> sorted = dockables_;
    // An item missing from the order gets the largest position and so lands at the end. The stable
    // sort keeps such items in the order they were added. With order [b, a] and items added as a,
    // x, b, y the result is b, a, x, y.
    const auto position = [this](const std::shared_ptr<KVDockable>& item) {
        const qsizetype index = dockOrder_.indexOf(item->uid());
        return index < 0 ? std::numeric_limits<qsizetype>::max() : index;
    };
    std::stable_sort(sorted.begin(), sorted.end(),
                     [&](const auto& a, const auto& b) { return position(a) < position(b); });
    sortedDockables_ = std::move(sorted);
    rebuildLauncher();
    updateMoreButton();
}

void KVDockWindowController::rebuildLauncher() {
    // The badge is read again at each rebuild, and the tile is redrawn only when the text differs
    // from the last one seen.
    if (badgeService_) {
        const QString badge = badgeService_->badge();
        if (badge != badge_) {
            badge_ = badge;
            updateDockTile();
        }
    }
    // An item's button is kept from one rebuild to the next: its picture is
    // drawn once (the launch adds the items one by one).
    QHash<const KVDockable*, KVDockButton*> made;
    for (QWidget* view : launcherCollection_->itemViews())
        if (auto* button = qobject_cast<KVDockButton*>(view); button && button->dockable())
            made.insert(button->dockable().get(), button);
    QList<QWidget*> buttons;
    for (const auto& item : sortedDockables_) {
        // Hidden items get no button, so positions in the launcher count shown items only.
        // overflowItems filters in the same way and must continue to, or its indexes would point
        // at other items.
        if (item->hidden()) continue;
        // Taking the button out of the map leaves only those whose item is gone or hidden. A kept
        // button is given its name again because a change reported by the item also leads here.
        if (KVDockButton* kept = made.take(item.get())) {
            kept->setDockable(item, dockableName(*item));
            kept->followBadge();
            buttons << kept;
            continue;
        }
        auto* button = new KVDockButton;
        button->setObjectName(QStringLiteral("dockButton_") + item->uid());
        button->resize(64, 64);
        button->setTitleColor(KVThemeManager::shared().launcherButtonLabelColor());
        button->setFont(systemFontOfSize(11));
        button->setDockable(item, dockableName(*item));
        // The button holds the item weakly, so a removed item can go even while its button
        // remains. The lock then keeps it alive until run() returns, even if run() takes it off
        // the dock.
        std::weak_ptr<KVDockable> weak = item;
        connect(button, &QAbstractButton::clicked, this, [this, weak, button] {
            const auto held = weak.lock();
            if (!held) return;
            // itemSender_ names the pressed button only while run() lasts. The earlier value is
            // put back so that a click handled inside another one leaves the outer sender intact,
            // and the QPointer turns null if that widget is deleted meanwhile.
            const QPointer<QWidget> outer = std::exchange(itemSender_, button);
            held->run();
            itemSender_ = outer;
        });
        buttons << button;
    }
    launcherCollection_->setContent(buttons);
}

// Splits the stored order into installed uids, in their stored positions, and removed ones, then
// appends installed uids the order lacks. With order [a, b, c] and a, c, d installed, order
// becomes [a, c, d] and removed [b]. It iterates over dockOrder_ itself, so taking entries out of
// order does not disturb the loop.
void KVDockWindowController::normaliseOrder(QStringList& order, QStringList& removed) const {
    QStringList installed;
    for (const auto& item : dockables_)
        if (item->installed()) installed << item->uid();
    order = dockOrder_;
    for (const QString& uid : dockOrder_) {
        if (!installed.contains(uid)) {
            order.removeAll(uid);
            removed << uid;
        }
    }
    for (const QString& uid : installed)
        if (!order.contains(uid)) order << uid;
}

// toIndex is a gap in the order as it was before the move. The first item from there on that is
// not moving becomes the anchor, and the block goes in front of it; this holds although removing
// the block shifts the indexes. Moving a to 2 in [a, b, c, d] picks c as anchor and gives [b, a,
// c, d]. With no anchor left the block goes to the end.
void KVDockWindowController::moveDockables(const QStringList& uids, int toIndex) {
    QStringList order;
    QStringList removed;
    normaliseOrder(order, removed);
    QString anchor;
    for (qsizetype i = std::max(0, toIndex); i < order.size(); ++i) {
        if (!uids.contains(order[i])) {
            anchor = order[i];
            break;
        }
    }
    for (const QString& uid : uids) order.removeAll(uid);
    const qsizetype at = anchor.isEmpty() ? order.size() : order.indexOf(anchor);
    for (qsizetype k = 0; k < uids.size(); ++k) order.insert(at + k, uids[k]);
    setDockOrder(order);
    sortDockables();
}

// Shifts each item by swapping it with the one offset places away. For a positive offset the last
// uid goes first, so a block does not swap with itself: b and c moved by 1 in [a, b, c, d] give
// [a, b, d, c], then [a, d, b, c]. This expects uids in dock order.
bool KVDockWindowController::moveDockablesByOffset(const QStringList& uids, int offset) {
    QStringList order;
    QStringList removed;
    normaliseOrder(order, removed);
    QStringList moving = uids;
    if (offset > 0) std::reverse(moving.begin(), moving.end());
    for (const QString& uid : moving) {
        const qsizetype i = order.indexOf(uid);
        const qsizetype j = i + offset;
        // An unknown uid, a zero offset or a step beyond either end rejects the whole move. Swaps
        // already made touched only the local copy, so the stored order is unchanged.
        if (i < 0 || j < 0 || j >= order.size() || offset == 0) {
            QApplication::beep();
            return false;
        }
        order.swapItemsAt(i, j);
    }
    // Uids that are not installed are put back at the end, so this move does not drop them from
    // the stored order.
    setDockOrder(order + removed);
    sortDockables();
    return true;
}

void KVDockWindowController::updateMoreButton() { updateMoreButtonFFG(); }

void KVDockWindowController::updateMoreButtonFFG() {
    const int n = int(launcherCollection_->itemViews().size());
    const int m = launcherCollection_->maxVisibleServices();
    // On overflow the button covers the last visible cell, which leaves m - 1 items in view. With
    // m = 5 and 8 items it sits 256 pixels from the grid's left edge, items 0 to 3 remain visible
    // and lastIndex_ is 3. Without overflow lastIndex_ is m, past the last item.
    const bool overflow = m < n;
    moreButton_->setVisible(overflow);
    if (overflow) {
        const QRect grid = launcherCollection_->geometry();
        moreButton_->setGeometry(grid.x() + (m - 1) * 64, grid.y(), 64, 64);
        moreButton_->raise();
    }
    launcherCollection_->arrangeSubviews();
    lastIndex_ = overflow ? m - 2 : m;
    // Posted last, since observers read lastIndex_ and the sorted items when it arrives.
    services_.center.post(NotificationMoreButtonPositionChanged);
}

std::vector<std::shared_ptr<KVDockable>> KVDockWindowController::overflowItems() const {
    std::vector<std::shared_ptr<KVDockable>> shown;
    for (const auto& item : sortedDockables_)
        if (!item->hidden()) shown.push_back(item);
    const int first = std::max(0, launcherCollection_->maxVisibleServices() - 2 + 1);
    std::vector<std::shared_ptr<KVDockable>> overflow;
    for (int i = first; i < int(shown.size()); ++i)
        if (shown[size_t(i)]->uid() != kMoreItemUid) overflow.push_back(shown[size_t(i)]);
    return overflow;
}

void KVDockWindowController::showServiceMenu(QWidget* sender) {
    lastIndex_ = launcherCollection_->maxVisibleServices() - 2;
    if (sender) backupButtonsView_ = sender;
    // Nothing pressed yet: under the overflow button's place.
    QWidget* under = backupButtonsView_ ? backupButtonsView_.data() : moreButton_;
    auto* menu = new QMenu(QStringLiteral("title"), under);
    menu->setObjectName(QStringLiteral("serviceMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const auto& item : overflowItems()) {
        QAction* action = menu->addAction(dockPicture(item->dockImage()).pixmap(2), dockableName(*item));
        // The menu can outlive an item, so the action holds it weakly and does nothing once the
        // item is gone.
        std::weak_ptr<KVDockable> weak = item;
        connect(action, &QAction::triggered, this, [weak] {
            if (auto held = weak.lock()) held->run();
        });
    }
    // With every item shown there is nothing more, and an empty menu is never
    // shown: it would only pile up under the view.
    if (menu->isEmpty()) {
        // WA_DeleteOnClose acts only when a menu closes, and this one was never opened, so it has
        // to be deleted by hand.
        delete menu;
        return;
    }
    popUpMenu(menu, under, false);
}

bool KVDockWindowController::existService(const QString& name) const {
    return pn::services::guardisProductInstalled(pn::services::guardisProductNamed(name, services_.localize),
                                                 services_.fileExists);
}

QString KVDockWindowController::getRealName(const QString& name) const {
    const auto product = pn::services::guardisProductNamed(name, services_.localize);
    return pn::services::guardisRealName(
        product, pn::services::guardisProductInstalled(product, services_.fileExists), services_.localize);
}

// Remembers the sender as showServiceMenu does, in the same field, so either menu opened without a
// sender appears under the view last used by one of them.
void KVDockWindowController::showGuardisMenu(QWidget* sender) {
    if (sender) backupButtonsView_ = sender;
    // With no view known yet the menu still opens, under the dock window.
    QWidget* under = backupButtonsView_ ? backupButtonsView_.data() : window();
    auto* menu = new QMenu(QStringLiteral("title"), under);
    menu->setObjectName(QStringLiteral("guardisMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const auto& service : guardisServices_) {
        QAction* action =
            menu->addAction(dockPicture(service->dockImage()).pixmap(2), getRealName(service->name()));
        std::weak_ptr<KVService> weak = service;
        connect(action, &QAction::triggered, this, [weak] {
            if (auto held = weak.lock()) held->run();
        });
    }
    popUpMenu(menu, under, false);
}

}  // namespace pn::dock
