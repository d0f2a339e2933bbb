#pragma once
// How the Wi-Fi networks view opens the Wi-Fi profile editor: a sheet on a
// window, empty or filled from a network, that hands back the network made.

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "PultaroApp/connection/wifi/KVWirelessProfile.h"

namespace pn {

class WifiProfileEditing {
  public:
    virtual ~WifiProfileEditing() = default;
    // Runs the sheet on `window`, empty (profile none) or filled from `profile`; `ended` is called once
    // when the sheet ends accepted, with the new profile. Cancelled: not called.
    virtual void run(const std::optional<KVWirelessProfile>& profile, QWidget* window,
                     std::function<void(const KVWirelessProfile& made, const std::optional<KVWirelessProfile>& original)> ended) = 0;
};

// Makes a new editor for every use (the view is given a maker).
using WifiProfileEditorMaker = std::function<std::unique_ptr<WifiProfileEditing>()>;

}  // namespace pn
