#include "tools/uishot/PreferencesShots.h"

#include <QWidget>

#include "PultaroApp/expenses/ExpensesTestSupport.h"
#include "PultaroApp/expenses/ui/KVPNAlertsController.h"
#include "PultaroApp/foundation/strings/StringsTables.h"
#include "PultaroApp/preferences/KVPreferencesWindowController.h"
#include "PultaroApp/widgets/theme/KVThemeManager.h"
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

}  // namespace

QList<std::pair<QString, QImage>> renderPreferencesShots(qreal scale) {
    return {{QStringLiteral("alerts"), shoot(QStringLiteral("mx"), 0, scale)},
            {QStringLiteral("alerts-other"), shoot(QStringLiteral("mx"), 1536, scale)},
            {QStringLiteral("alerts-uk"), shoot(QStringLiteral("gb"), 0, scale)}};
}

}  // namespace uishot
