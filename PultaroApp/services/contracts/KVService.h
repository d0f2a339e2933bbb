#pragma once
// A launchable operator service, as the dock, the preferences and the
// regional manager see it.

#include <QObject>

#include "PultaroApp/shell/contracts/KVDockable.h"

// The top-up window of a prepaid service.
class PrepayWindowControlling {
  public:
    virtual ~PrepayWindowControlling() = default;
    virtual void orderFrontGuthabenAufladen() = 0;
};

class KVService : public KVDockable {
  public:
    // The prepaid services answer their top-up window; others nothing.
    virtual PrepayWindowControlling* windowController() { return nullptr; }
    // The service's settings view (a widget the interface made), made on
    // first request and kept; none for a service without settings.
    virtual QObject* preferencesController() { return nullptr; }
    // The user switches a service on and off the dock where it allows it.
    virtual void setInstalled(bool installed) { (void)installed; }
    virtual bool userInstallable() const { return false; }
};
