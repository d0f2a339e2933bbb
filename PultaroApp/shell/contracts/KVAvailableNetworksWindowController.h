#pragma once
// The window that lists the networks the user can connect to. The network
// manager hands it the outcome of a search, first the list shown, then the
// list the connection is made from.

#include <QVariantList>

class KVAvailableNetworksWindowController {
  public:
    virtual ~KVAvailableNetworksWindowController() = default;
    // The rows shown to the user (its observable "availableNetworksComplete").
    virtual void availableNetworkSearchFinishedWithResult(const QVariantList& displayList) = 0;
    // The rows a connection is made from (its observable "availableNetworks").
    virtual void availableNetworkSearchFinishedWithResultForTool(const QVariantList& dialList) = 0;
    // Shows the window modally.
    virtual void runModal() = 0;
};
