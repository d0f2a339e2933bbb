#include "tools/uishot/PreferencesShots.h"

#include <QWidget>

#include "PultaroApp/expenses/ExpensesTestSupport.h"
#include "PultaroApp/expenses/ui/KVPNAlertsController.h"
#include "PultaroApp/foundation/strings/StringsTables.h"
#include "PultaroApp/preferences/KVPreferencesWindowController.h"
#include "PultaroApp/preferences/general/GeneralPaneModem.h"
#include "PultaroApp/preferences/general/KVGeneralPreferencesController.h"
#include "PultaroApp/widgets/theme/KVThemeManager.h"
#include "platform/defaults/Defaults.h"
#include "platform/notifications/NotificationCenter.h"
#include "platform/scheduler/FakeScheduler.h"
#include "platform/workspace/RecordingWorkspace.h"
#include "tools/uishot/RenderWidget.h"

namespace uishot {

namespace {

QString localized(const QString& key) {
    return pn::StringsTables::shared().lookup(QStringLiteral("Localizable"), key).value_or(key);
}

QImage render(QWidget& widget, qreal scale) { return renderWidget(widget, scale, QColor(0xec, 0xec, 0xec)); }

const char* const kLimits =
    "<traffic available=\"1\" alerts-available=\"1\"><billing-day type=\"custom\">1</billing-day></traffic>"
    "<monthly-limits><limit>100</limit><limit default=\"1\">500</limit><limit>1024</limit><limit>3072</limit>"
    "<limit>-1</limit></monthly-limits>"
    "<monthly-roaming-limits><limit default=\"1\">50</limit><limit>100</limit><limit>200</limit>"
    "</monthly-roaming-limits>"
    "<alert-list><alert level=\"100\" active=\"1\"/><alert level=\"90\" active=\"1\"/>"
    "<alert level=\"75\" active=\"1\"/><alert level=\"50\" active=\"1\"/></alert-list>"
    "<alert-roaming-list><alert level=\"100\" active=\"1\"/><alert level=\"90\" active=\"0\"/>"
    "<alert level=\"75\" active=\"0\"/><alert level=\"50\" active=\"0\"/></alert-roaming-list>";

// The window with the alerts pane over an accounting model in a temporary folder.
QImage shoot(const QString& subzone, double homeLimit, qreal scale) {
    expensestest::Model model(kLimits, QStringLiteral("latam"), subzone);
    auto manager = model.makeManager();
    manager->loadOnlyExpenses();
    if (homeLimit > 0) manager->changeAmountNormalNoTranslation(homeLimit);
    manager->changeRelativeCheckBox(false, 50, false);

    KVPreferencesWindowController window(
        {model.scheduler, model.notifications, {}, localized(QStringLiteral("preferences.window.title"))});
    const QIcon icon(pn::KVThemeManager::shared().imageNamed(QStringLiteral("ALERTS_icon_mac_32x32")).pixmap(scale));
    window.addPanelController(std::make_shared<KVPNAlertsController>(KVPNAlertsController::Services{
        *manager, model.regional, model.notifications, model.defaults, localized, icon}));
    window.setTitle(QStringLiteral("Pultaro Norvane"));
    window.selectPreferencesWithIdentifier(kPNAlerts);
    window.window()->show();
    return render(*window.window(), scale);
}

// A modem that answers as a 4G stick set by hand to 4G preferred, with its
// operator chosen by hand and the PIN request off; or no modem.
class ShotModem final : public pn::GeneralPaneModem {
  public:
    explicit ShotModem(bool present) : present_(present) {}
    bool hasDevice() const override { return present_; }
    QString name() const override { return QStringLiteral("Norvane Stick 4G"); }
    bool isPinEnabled() const override { return false; }
    int networkSelectionMode() const override { return 1; }
    int networkTechnologySelectionMode() const override { return 6; }
    bool supportsNetworkTechnologySelectionMode(int mode) const override { return mode >= 0 && mode <= 6; }
    bool changeTechnologySelectionMode(int) override { return false; }
    bool selectCarrierAutomatically() override { return false; }
    void changeTechnologySelectionModeOperator(const QString&) override {}
    int searchCarrierWindowControllerWithResult() override { return 0; }
    void activatePinWindowController() override {}
    void changePinWindowController() override {}

  private:
    bool present_;
};

// The window with the General pane on one of its tabs; a refused technology
// change shows its reason.
QImage shootGeneral(const QString& subzone, int tab, bool modemPresent, bool refused, qreal scale) {
    platform::FakeScheduler scheduler;
    platform::NotificationCenter notifications(scheduler);
    platform::Defaults defaults = platform::Defaults::inMemory();
    platform::RecordingWorkspace workspace;
    ShotModem modem(modemPresent);
    KVPreferencesWindowController window(
        {scheduler, notifications, {}, localized(QStringLiteral("preferences.window.title"))});
    KVGeneralPreferencesController::Regional regional;
    regional.subzone = subzone;
    regional.appName = QStringLiteral("Pultaro Latam");
    regional.checkForNews = true;
    regional.connectAtLaunch = true;
    regional.launchAtLogin = true;
    const QIcon icon(pn::KVThemeManager::shared().imageNamed(QStringLiteral("GENERAL_icon_mac_32x32")).pixmap(scale));
    auto pane = std::make_shared<KVGeneralPreferencesController>(KVGeneralPreferencesController::Services{
        defaults, scheduler, workspace, modem, localized, icon, regional, QStringLiteral("/usr/bin/pultaro")});
    window.addPanelController(pane);
    window.setTitle(QStringLiteral("Pultaro Norvane"));
    window.selectPreferencesWithIdentifier(kPNPrefMain);
    pane->selectTab(tab);
    if (refused) pane->changeNetworkTechnologySelection(3);
    window.window()->show();
    return render(*window.window(), scale);
}

}  // namespace

QList<std::pair<QString, QImage>> renderPreferencesShots(qreal scale) {
    return {{QStringLiteral("alerts"), shoot(QStringLiteral("mx"), 0, scale)},
            {QStringLiteral("alerts-other"), shoot(QStringLiteral("mx"), 1536, scale)},
            {QStringLiteral("alerts-uk"), shoot(QStringLiteral("gb"), 0, scale)},
            {QStringLiteral("general"), shootGeneral(QStringLiteral("mx"), 0, true, false, scale)},
            {QStringLiteral("general-sim"), shootGeneral(QStringLiteral("mx"), 2, true, false, scale)},
            {QStringLiteral("general-sim-refused"), shootGeneral(QStringLiteral("mx"), 2, true, true, scale)},
            {QStringLiteral("general-no-modem"), shootGeneral(QStringLiteral("mx"), 2, false, false, scale)},
            {QStringLiteral("general-uk"), shootGeneral(QStringLiteral("gb"), 2, true, false, scale)}};
}

}  // namespace uishot
