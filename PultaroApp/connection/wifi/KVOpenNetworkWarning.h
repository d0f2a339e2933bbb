#pragma once
// Asks the user before joining an open network that is not among the saved
// ones. The interface implements it with a modal alert.

#include <QString>

class KVOpenNetworkWarning {
  public:
    virtual ~KVOpenNetworkWarning() = default;
    // True to join. `dontAskAgain` set true: the user ticked "don't ask again".
    virtual bool confirmJoiningOpenNetwork(const QString& alias, bool& dontAskAgain) = 0;
};
