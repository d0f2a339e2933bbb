/*
 * Draws the hotspot finder's window and panels over a fixed list of Mexican hotspots, then adds
 * the login window's pictures under a prefix. Each block builds its own FinderScene, whose
 * constructor already opens the finder, and then searches or asks for a session key. A key request
 * travels from the finder through the plan controller to the scene's modem, which holds the answer
 * handler until the block calls it. That pause is what allows the progress panel to be drawn
 * before the answer arrives.
 */
#include "tools/uishot/HotspotShots.h"
#include "tools/uishot/HotspotLoginShots.h"

#include <QCoreApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

#include "PultaroApp/foundation/strings/StringsTables.h"
#include "PultaroApp/services/hotspots/KVPNHotSpotsNotifications.h"
#include "PultaroApp/services/hotspots/ui/PNWifiHotspotController.h"
#include "PultaroApp/services/mobilityplan/PNMobilityPlanWindowController.h"
#include "PultaroApp/services/planmanager/ModemUssd.h"
#include "platform/defaults/Defaults.h"
#include "platform/notifications/NotificationCenter.h"
#include "platform/scheduler/FakeScheduler.h"
#include "platform/workspace/RecordingWorkspace.h"
#include "tests/PultaroApp/services/hotspots/ui/FakeHotspotsCatalog.h"
#include "tools/uishot/RenderWidget.h"
#include "tools/uishot/SceneHelpers.h"

namespace uishot {

namespace {

// A modem whose plan answers the scene gives by hand.
class SceneUssd final : public pn::ModemUssd {
  public:
    bool hasModem() const override { return true; }
    // Turns plain codes down and drops their handler, as the finder scenes use plan requests
    // alone.
    bool sendUSSD(const QString&, AnswerHandler) override { return false; }
    bool requestMobilityPlan(pn::MobilityPlanRequest, PlanAnswerHandler handler) override {
        // The handler is set only by a request, so a scene must make one before calling
        // planAnswer; a later request replaces the earlier handler.
        planAnswer = std::move(handler);
        return true;
    }
    PlanAnswerHandler planAnswer;
};

// The values fill the row in the order of its fields. All seven are strings, so two swapped
// arguments would still compile and land in the wrong fields. Decoding as UTF-8 keeps accented
// letters whole, where Latin-1 would turn the two bytes of "é" into two characters.
pn::hotspots::HotspotRow hotspot(const char* name, const char* street, const char* provider, const char* zipcode,
                                 const char* city, const char* state, const char* type) {
    return {QString::fromUtf8(name),    QString::fromUtf8(street), QString::fromUtf8(provider),
            QString::fromUtf8(zipcode), QString::fromUtf8(city),   QString::fromUtf8(state),
            QString::fromUtf8(type)};
}

// Five rows share one provider and the hotel has another, so the results show both. Zip codes are
// text, which keeps the leading zero of "06010".
std::vector<pn::hotspots::HotspotRow> mexicanHotspots() {
    return {
        hotspot("Café de Tacuba", "Calle de Tacuba 28, Centro Histórico", "Norvane Wi-Fi", "06010",
                "Ciudad de México", "Ciudad de México", "Café"),
        hotspot("Librería Gandhi Quevedo", "Avenida Miguel Ángel de Quevedo 121, Colonia Chimalistac, Álvaro Obregón",
                "Norvane Wi-Fi", "01070", "Ciudad de México", "Ciudad de México", "Librería"),
        hotspot("Aeropuerto Internacional de Mérida", "Carretera Mérida-Umán km 4.5", "Norvane Wi-Fi", "97291",
                "Mérida", "Yucatán", "Aeropuerto"),
        hotspot("Hotel Misión Querétaro", "Avenida Constituyentes 138 Poniente", "Red Bajío", "76000", "Querétaro",
                "Querétaro", "Hotel"),
        hotspot("Plaza Fiesta San Agustín", "Avenida Diego Rivera 2300", "Norvane Wi-Fi", "66260",
                "San Pedro Garza García", "Nuevo León", "Centro comercial"),
        hotspot("Biblioteca Pública de Jalisco", "Periférico Norte 1695", "Norvane Wi-Fi", "45150", "Zapopan",
                "Jalisco", "Biblioteca"),
    };
}

// Holds the finder with everything it works on. The order of the members matters: the plan
// controller needs the scheduler, modem and workspace above it, and the finder needs the plan
// controller.
struct FinderScene {
    explicit FinderScene(bool loading = false) {
        // The finder already exists here, because members are initialised before this body runs.
        // The loading flag and the date therefore have to be set before showWindow() for the
        // window to open with them.
        catalog.loading = loading;
        defaults.set(KVDateHotSpotsKey.toStdString(), std::string("07/03/2011"));
        plan.setTitle(QStringLiteral("Pultaro Norvane Latam - ") + localized(QStringLiteral("MobilityPlanServiceName")));
        finder->showWindow();
    }
    QWidget& window() { return *finder->window(); }

    FakeHotspotsCatalog catalog{mexicanHotspots()};
    platform::FakeScheduler scheduler;
    platform::Defaults defaults = platform::Defaults::inMemory();
    platform::NotificationCenter notifications{scheduler};
    platform::RecordingWorkspace workspace;
    SceneUssd ussd;
    PNMobilityPlanWindowController plan{{scheduler, ussd, workspace, localized, QString(), {}}};
    // Declared last so that it is destroyed first, while the catalog, workspace and plan
    // controller it points to still exist.
    std::unique_ptr<PNWifiHotspotController> finder = std::make_unique<PNWifiHotspotController>(
        PNWifiHotspotController::Services{&catalog,
                                          defaults,
                                          notifications,
                                          &workspace,
                                          localized,
                                          {QStringLiteral("latam"), QStringLiteral("mx"),
                                           QStringLiteral("Pultaro Norvane Latam"),
                                           QStringLiteral("https://cobertura.example.com/mx/zonawifi")},
                                          QString(),
                                          &plan});
};

}  // namespace

QList<std::pair<QString, QImage>> renderHotspotShots(qreal scale) {
    QList<std::pair<QString, QImage>> shots;
    {
        FinderScene scene;
        // No field has been filled in, so nothing narrows the list.
        scene.finder->search();
        shots.append({QStringLiteral("finder-results"), render(scene.window(), scale)});
    }
    {
        FinderScene scene;
        // The field is found by its object name, so this string must match the one set in the
        // window; otherwise findChild returns null. The name typed here occurs in none of the six
        // rows, which leaves the result empty.
        scene.window().findChild<QLineEdit*>(QStringLiteral("nametextfield"))->setText(QStringLiteral("Teotihuacán"));
        scene.finder->search();
        shots.append({QStringLiteral("finder-none"), render(scene.window(), scale)});
    }
    {
        FinderScene scene(true);
        shots.append({QStringLiteral("finder-loading"), render(*scene.finder->loadingPanel(), scale)});
    }
    {
        FinderScene scene;
        // The order is fixed: the request stores the handler and brings up the progress panel,
        // which has to be drawn before planAnswer delivers the text for the response window.
        scene.finder->requestSessionKey();
        shots.append({QStringLiteral("finder-progress"), render(*scene.finder->progressPanel(), scale)});
        scene.ussd.planAnswer(QStringLiteral("Su clave de acceso a las zonas Wi-Fi es 4711. Vigente 24 horas."));
        shots.append({QStringLiteral("finder-answer"), render(*scene.finder->responseWindow(), scale)});
    }
    // The prefix marks where the pictures come from: "failed" becomes "login-failed".
    for (auto& [name, image] : renderHotspotLoginShots(scale)) shots.append({QStringLiteral("login-") + name, image});
    return shots;
}

}  // namespace uishot
