#include "tools/uishot/WifiProfilesShots.h"

#include "PultaroApp/preferences/connections/wifi/WifiProfilesViewSupport.h"
#include "platform/wifi/FakeWifiBackend.h"
#include "tools/uishot/RenderWidget.h"

namespace uishot {

namespace {

QImage shootWifiProfiles(bool networkManager, qreal scale) {
    auto backend = std::make_shared<platform::FakeWifiBackend>();
    backend->saveNetwork({"Casa Martinez", 3, false}, QStringLiteral("pw"));
    backend->saveNetwork({"Pultaro Zona WiFi", 0, false}, std::nullopt);
    backend->saveNetwork({"Oficina Reforma", 2, false}, QStringLiteral("pw"));
    backend->saveNetwork({"Universidad", 6, false}, std::nullopt);
    backend->saveNetwork({"Cafe del Centro", 1, false}, QStringLiteral("abcde"));
    wifiviewtest::ViewFixture fixture(backend);
    fixture.regional = {wifiviewtest::network("Pultaro Zona WiFi", 0)};
    if (!networkManager) fixture.network.device = nullptr;
    KVWiFiProfilePreferencesController& view = fixture.makeView();
    view.selectRows({2});
    QWidget& widget = *view.view();
    widget.resize(widget.width(), 340);
    return renderWidget(widget, scale, QColor(0xec, 0xec, 0xec));
}

}  // namespace

QList<std::pair<QString, QImage>> renderWifiProfilesShots(qreal scale) {
    return {{QStringLiteral("connections-wifi"), shootWifiProfiles(true, scale)},
            {QStringLiteral("connections-wifi-no-networkmanager"), shootWifiProfiles(false, scale)}};
}

}  // namespace uishot
