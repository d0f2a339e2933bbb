/*
 * Collects the images of the prepay page into one list, in a fixed order: the Czech, German and
 * Spanish windows, the Spanish settings view, then the General pane's own-number query. The
 * windows come from other functions and get a prefix where their names lack one. For the General
 * pane, a scene puts the pane into a preferences window over a fake modem and a test model; the
 * query, the pane and the window share that model's scheduler and notifications. The query is
 * ended by moving the fake clock, and the alert it raises is drawn as a message box.
 */
#include "tools/uishot/PrepayShots.h"

#include <QCoreApplication>
#include <QDialog>
#include <QMessageBox>

#include "PultaroApp/expenses/ExpensesTestSupport.h"
#include "PultaroApp/foundation/strings/StringsTables.h"
#include "PultaroApp/preferences/KVPreferencesWindowController.h"
#include "PultaroApp/preferences/general/GeneralPaneModem.h"
#include "PultaroApp/preferences/general/KVGeneralPreferencesController.h"
#include "PultaroApp/preferences/general/sections/MyDetailsSection.h"
#include "PultaroApp/services/prepay/es/OwnNumberQuery.h"
#include "PultaroApp/services/prepay/es/ui/KVPrepayESPreferencesController.h"
#include "PultaroApp/shell/contracts/UserAlerts.h"
#include "PultaroApp/widgets/theme/KVThemeManager.h"
#include "platform/workspace/RecordingWorkspace.h"
#include "tools/uishot/PrepayCZShots.h"
#include "tools/uishot/PrepayDEShots.h"
#include "tools/uishot/PrepayESShots.h"
#include "tools/uishot/RenderWidget.h"
#include "tools/uishot/SceneHelpers.h"

namespace uishot {

namespace {

// A registered stick, or one whose radio is off or that has no SIM; texts
// are taken and never answered.
class SceneModem final : public pn::GeneralPaneModem {
  public:
    // Read at each call of readiness(), so a scene can change it after the pane and the query are
    // built.
    Readiness ready = Readiness::Ready;
    bool hasDevice() const override { return true; }
    QString name() const override { return QStringLiteral("Norvane Stick 4G"); }
    bool isPinEnabled() const override { return true; }
    int networkSelectionMode() const override { return 0; }
    int networkTechnologySelectionMode() const override { return 0; }
    bool supportsNetworkTechnologySelectionMode(int mode) const override { return mode >= 0 && mode <= 6; }
    bool changeTechnologySelectionMode(int) override { return false; }
    bool selectCarrierAutomatically() override { return false; }
    void changeTechnologySelectionModeOperator(const QString&) override {}
    int searchCarrierWindowControllerWithResult() override { return 0; }
    void activatePinWindowController() override {}
    void changePinWindowController() override {}
    Readiness readiness() const override { return ready; }
    bool sendText(const QString&, const QString&) override { return true; }
};

// Keeps the alert the pane asks for, to draw it as a message box.
class SceneAlerts final : public UserAlerts {
  public:
    bool runModalAlert(const QString& title, const QString& message, const QString& button, const QString&) override {
        // A later alert replaces the kept one. The title serves as both window title and main
        // text, with the message below it.
        box = std::make_unique<QMessageBox>(QMessageBox::Warning, title, title, QMessageBox::NoButton);
        box->setInformativeText(message);
        box->addButton(button, QMessageBox::AcceptRole);
        return true;
    }
    void presentErrorAndTerminate(const Error&) override {}
    std::unique_ptr<QMessageBox> box;
};

// The preferences window on the General pane's my-details tab, in Spain,
// with the section of the user's numbers the query fills.
struct GeneralPaneScene {
    // The members below are initialised before this body runs, so the manager, the query and the
    // window can be used here; the pane stays null until it is made.
    explicit GeneralPaneScene(qreal scale) {
        manager->loadOnlyExpenses();
        KVGeneralPreferencesController::Regional regional;
        regional.subzone = QStringLiteral("es");
        regional.appName = QStringLiteral("Pultaro Norvane");
        regional.showBillingInfo = true;
        const QIcon icon(
            pn::KVThemeManager::shared().imageNamed(QStringLiteral("GENERAL_icon_mac_32x32")).pixmap(scale));
        // The pane gets the same scheduler, defaults and notifications as the query, so both see
        // the same time and the same posts.
        pane = std::make_shared<KVGeneralPreferencesController>(KVGeneralPreferencesController::Services{
            model.defaults, model.scheduler, workspace, modem, localized, icon, regional,
            QStringLiteral("/usr/bin/pultaro"), &model.notifications, nullptr, &alerts, {}, &query});
        auto* details = new pn::sections::MyDetailsSection({model.defaults, *manager, localized,
                                                            pn::sections::SectionRegion::from(model.regional),
                                                            model.folder.path()});
        // The order counts: the section joins the pane, the pane joins the window, and only then
        // are the pane and its tab selected.
        pane->addSection(KVGeneralPreferencesController::Section::MyDetails, details);
        window.addPanelController(pane);
        window.setTitle(QStringLiteral("Pultaro Norvane"));
        window.selectPreferencesWithIdentifier(kPNPrefMain);
        pane->selectTab(KVGeneralPreferencesController::kMyDetailsTab);
        details->enterTab();
    }

    // Declared first because the manager, the query and the window are built from it, and so it is
    // also destroyed last.
    expensestest::Model model{expensestest::trafficBody(), QStringLiteral("kyra"), QStringLiteral("es")};
    std::unique_ptr<KVExpensesManager> manager = model.makeManager();
    platform::RecordingWorkspace workspace;
    SceneModem modem;
    SceneAlerts alerts;
    pn::OwnNumberQuery query{{model.scheduler, model.notifications, model.defaults, modem}};
    KVPreferencesWindowController window{
        {model.scheduler, model.notifications, {}, localized(QStringLiteral("preferences.window.title"))}};
    std::shared_ptr<KVGeneralPreferencesController> pane;
};

void shootGeneralPane(qreal scale, QList<std::pair<QString, QImage>>& shots) {
    {
        GeneralPaneScene scene(scale);
        shots.append({QStringLiteral("general-own-number"), render(*scene.window.window(), scale)});
        scene.pane->sendSMSToGetPhoneNumber();
        shots.append({QStringLiteral("general-own-number-tab-asking"), render(*scene.window.window(), scale)});
        shots.append({QStringLiteral("general-own-number-asking"), render(*scene.pane->queryingPanel(), scale)});
        // The query runs on the model's scheduler, so this passes two attempt timeouts without
        // waiting.
        scene.model.scheduler.advance(2 * pn::OwnNumberQuery::kAttemptTimeout);
        if (scene.alerts.box)
            shots.append({QStringLiteral("general-own-number-failed"), render(*scene.alerts.box, scale)});
    }
    const std::pair<pn::OwnNumberModem::Readiness, const char*> refusals[] = {
        {pn::OwnNumberModem::Readiness::RadioOff, "general-own-number-radio-off"},
        {pn::OwnNumberModem::Readiness::NoSim, "general-own-number-no-sim"},
    };
    for (const auto& [readiness, name] : refusals) {
        // A new scene for each refusal, so no query or alert is left over from the one before.
        GeneralPaneScene scene(scale);
        scene.modem.ready = readiness;
        // The window is not drawn in these scenes, so the view is asked for by hand before the
        // query starts.
        scene.pane->view();
        scene.pane->sendSMSToGetPhoneNumber();
        if (scene.alerts.box) shots.append({QString::fromLatin1(name), render(*scene.alerts.box, scale)});
    }
}

}  // namespace

QList<std::pair<QString, QImage>> renderPrepayShots(qreal scale) {
    QList<std::pair<QString, QImage>> shots;
    for (auto& [name, image] : renderPrepayCZShots(scale)) shots.append({QStringLiteral("cz-") + name, image});
    // Already named by brand ("de-", "tarvo-").
    shots.append(renderPrepayDEShots(scale));
    // A name such as "window" becomes "es-window".
    for (auto& [name, image] : renderPrepayESShots(scale)) shots.append({QStringLiteral("es-") + name, image});
    {
        // Stands alone, with only the texts; 420 by 120 at scale 2 gives 840 by 240 pixels unless
        // its layout needs more room.
        KVPrepayESPreferencesController settings(localized);
        settings.resize(420, 120);
        shots.append({QStringLiteral("es-settings"), render(settings, scale)});
    }
    shootGeneralPane(scale, shots);
    return shots;
}

}  // namespace uishot
