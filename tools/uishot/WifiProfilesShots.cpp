/*
 * Draws the Wi-Fi networks view twice, with a wireless device and without one.
 * makeWifiNetworksScene() saves the networks in a fake backend, builds the view over them and
 * returns the fixture that holds it; shootWifiProfiles() sizes that view and renders it.
 */
#include "tools/uishot/WifiProfilesShots.h"

#include "PultaroApp/preferences/connections/wifi/WifiProfilesViewSupport.h"
#include "platform/wifi/FakeWifiBackend.h"
#include "tools/uishot/RenderWidget.h"

namespace uishot {

std::unique_ptr<wifiviewtest::ViewFixture> makeWifiNetworksScene(bool networkManager) {
    auto backend = std::make_shared<platform::FakeWifiBackend>();
    backend->saveNetwork({"Casa Martinez", 3, false}, QStringLiteral("pw"));
    backend->saveNetwork({"Pultaro Zona WiFi", 0, false}, std::nullopt);
    backend->saveNetwork({"Oficina Reforma", 2, false}, QStringLiteral("pw"));
    backend->saveNetwork({"Universidad", 6, false}, std::nullopt);
    backend->saveNetwork({"Cafe del Centro", 1, false}, QStringLiteral("abcde"));
    auto fixture = std::make_unique<wifiviewtest::ViewFixture>(backend);
    // Has the name and security value of the second saved network, which makes that one the
    // operator's.
    fixture->regional = {wifiviewtest::network("Pultaro Zona WiFi", 0)};
    // The device is removed before makeView(), so the view is built without it. Rows count from 0,
    // so {2} selects the third.
    if (!networkManager) fixture->network.device = nullptr;
    fixture->makeView().selectRows({2});
    return fixture;
}

namespace {

QImage shootWifiProfiles(bool networkManager, qreal scale) {
    // The fixture stays in this local until the picture is made, because the widget belongs to its
    // view.
    const std::unique_ptr<wifiviewtest::ViewFixture> scene = makeWifiNetworksScene(networkManager);
    QWidget& widget = *scene->view->view();
    widget.resize(widget.width(), 340);
    return renderWidget(widget, scale, QColor(0xec, 0xec, 0xec));
}

}  // namespace

QList<std::pair<QString, QImage>> renderWifiProfilesShots(qreal scale) {
    return {{QStringLiteral("wifi-networks"), shootWifiProfiles(true, scale)},
            {QStringLiteral("wifi-networks-no-networkmanager"), shootWifiProfiles(false, scale)}};
}

}  // namespace uishot
