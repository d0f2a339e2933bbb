#pragma once
// A launchable operator service, as the dock and the regional manager see it.

#include "PultaroApp/shell/contracts/KVDockable.h"

// The top-up window of a prepaid service.
class PrepayWindowControlling {
  public:
    virtual ~PrepayWindowControlling() = default;
    virtual void orderFrontGuthabenAufladen() = 0;
};

class KVServiceBase : public KVDockable {
  public:
    // The prepaid services answer their top-up window; others nothing.
    virtual PrepayWindowControlling* windowController() { return nullptr; }
};
