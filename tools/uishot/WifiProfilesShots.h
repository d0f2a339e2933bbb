#pragma once
// The Connections pane's Wi-Fi networks view alone: saved networks with one
// selected, and the view without NetworkManager. The view's scene also serves
// the pane's scenes.

#include <QImage>
#include <QList>
#include <QString>
#include <memory>
#include <utility>

namespace wifiviewtest {
class ViewFixture;
}

namespace uishot {

// The view over five saved networks (one of them the operator's), the third
// selected; without NetworkManager, the view says so. Whoever takes the
// fixture's view must let it go before the fixture ends.
std::unique_ptr<wifiviewtest::ViewFixture> makeWifiNetworksScene(bool networkManager);

QList<std::pair<QString, QImage>> renderWifiProfilesShots(qreal scale);

}  // namespace uishot
