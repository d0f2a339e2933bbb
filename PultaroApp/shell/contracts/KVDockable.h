#pragma once
// What the dock shows: services, favourites and devices alike.

#include <QString>
#include <functional>

#include "PultaroApp/foundation/images/ThemedImages.h"

class KVDockable {
  public:
    virtual ~KVDockable() = default;
    virtual QString uid() const = 0;
    virtual void run() = 0;

    // How the launcher shows the item. The name defaults to the uid, which
    // the dock then shows as the localised "service.<uid>.name".
    virtual QString name() const { return uid(); }
    virtual ImageRef dockImage() const { return {}; }
    virtual QString tooltip() const { return name(); }
    // Count badge drawn on the picture; empty for none.
    virtual QString badge() const { return {}; }
    // Not shown in the launcher.
    virtual bool hidden() const { return false; }
    // Takes part in the user's launcher order.
    virtual bool installed() const { return true; }
    // The launcher calls `handler` after the item's badge or hidden flag
    // changed; items that never change ignore it.
    virtual void observeChanges(std::function<void()> handler) { (void)handler; }
};
