/*
 * Draws the Wi-Fi profile editor in five scenes over a fake wireless backend. shootEditor() builds
 * the backend, device and editor afresh for each scene, opens the sheet, brings it into the
 * scene's state through its named child widgets and renders it. Nothing therefore carries over
 * from one picture to the next. Queued work runs only when the fake scheduler is told to, so the
 * scan has to be settled before its results are used.
 */
#include "tools/uishot/WifiEditorShots.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QTableWidget>

#include "PultaroApp/connection/wifi/KVWIFIDevice.h"
#include "PultaroApp/foundation/strings/StringsTables.h"
#include "PultaroApp/preferences/connections/FakeConnectionsPaneNetwork.h"
#include "PultaroApp/preferences/connections/wifi/KVWifiProfileEditorWindowController.h"
#include "platform/scheduler/FakeScheduler.h"
#include "platform/wifi/FakeWifiBackend.h"
#include "tools/uishot/RenderWidget.h"

namespace uishot {

namespace {

// A key missing from the table comes back as itself, so it shows up in the picture as its raw
// name.
QString localized(const QString& key) {
    return pn::StringsTables::shared().lookup(QStringLiteral("Localizable"), key).value_or(key);
}

enum class Scene { New, Filled, Invalid, Search, Enterprise };

QImage shootEditor(Scene scene, qreal scale) {
    platform::FakeScheduler scheduler;
    auto backend = std::make_shared<platform::FakeWifiBackend>();
    backend->addNetworkInRange({{"Casa Rivera", -38, platform::kWifiWPA2Personal}, false, QStringLiteral("x")});
    backend->addNetworkInRange({{"Cafe Plaza", -62, platform::kWifiOpen}, false, {}});
    backend->addNetworkInRange({{"Oficina 5G", -55, platform::kWifiWPAPersonal}, false, QStringLiteral("x")});
    backend->addNetworkInRange({{"Campus", -80, platform::kWifiWPA2Enterprise}, false, {}});
    connectionstest::FakeConnectionsPaneNetwork network;
    KVWIFIDeviceServices services;
    services.scheduler = &scheduler;
    const auto device = std::make_unique<KVWIFIDevice>(QStringLiteral("wlan0"), backend, services);
    network.device = device.get();
    // Work run in one round may queue more, so the request and the run are repeated four times.
    // The returned networks are dropped; only the effect on the device matters.
    const auto settle = [&] {
        for (int i = 0; i < 4; ++i) {
            (void)device->preferredNetworks();
            scheduler.runPending();
        }
    };
    settle();

    QWidget parent;
    KVWifiProfileEditorWindowController editor({network, scheduler, localized});
    // Left empty except for Filled; run() takes an empty profile as a new one.
    std::optional<KVWirelessProfile> profile;
    if (scene == Scene::Filled)
        profile = KVWirelessProfile{"Casa Rivera", platform::kWifiWPA2Personal, QStringLiteral("mi-clave-2026"), false,
                                    false};
    // Returns with the sheet still open, so the code below can fill it in. The callback is empty
    // because no scene accepts the sheet.
    editor.run(profile, &parent, [](const KVWirelessProfile&, const std::optional<KVWirelessProfile>&) {});
    QDialog& sheet = *editor.window();
    switch (scene) {
        case Scene::New:
        case Scene::Filled: break;
        case Scene::Invalid:
            sheet.findChild<QLineEdit*>(QStringLiteral("networkNameField"))->setText(QStringLiteral("Terraza"));
            // The security constant serves as the row index, so the pop-up's rows must stay in the
            // order of those constants. No password is entered, which leaves the input incomplete.
            sheet.findChild<QComboBox*>(QStringLiteral("securityModePopUp"))->setCurrentIndex(platform::kWifiWPAPersonal);
            break;
        case Scene::Search:
        case Scene::Enterprise: {
            editor.toggleSearchMode();
            // Settled again after the switch to search mode, so that the table has its rows before
            // one is looked for.
            settle();
            // The two search scenes differ only in this name: one network uses WPA2 Personal, the
            // other WPA2 Enterprise.
            const QString pick = scene == Scene::Search ? QStringLiteral("Casa Rivera") : QStringLiteral("Campus");
            auto* table = sheet.findChild<QTableWidget*>(QStringLiteral("networksTable"));
            for (int row = 0; row < table->rowCount(); ++row)
                if (table->item(row, 0)->text() == pick) table->selectRow(row);
            // Typed after the row is chosen, so the selection's effect on the sheet comes first.
            sheet.findChild<QLineEdit*>(QStringLiteral("searchModePasswodField"))->setText(QStringLiteral("clave"));
            break;
        }
    }
    return renderWidget(sheet, scale, QColor(0xec, 0xec, 0xec));
}

}  // namespace

QList<std::pair<QString, QImage>> renderWifiEditorShots(qreal scale) {
    return {{QStringLiteral("wifi-editor-new"), shootEditor(Scene::New, scale)},
            {QStringLiteral("wifi-editor-filled"), shootEditor(Scene::Filled, scale)},
            {QStringLiteral("wifi-editor-invalid"), shootEditor(Scene::Invalid, scale)},
            {QStringLiteral("wifi-editor-search"), shootEditor(Scene::Search, scale)},
            {QStringLiteral("wifi-editor-enterprise"), shootEditor(Scene::Enterprise, scale)}};
}

}  // namespace uishot
