/*
 * Takes four pictures of the preferences window on its Connections pane, running on a fake network
 * and scheduler. Each call of shoot builds the window and all it stands on anew, so no picture
 * inherits state from the one before. The two tab pictures are taken straight from the window. The
 * other two go on to open the priority editor and move a row, then show either the editor or the
 * alert that follows a refusal, painted over the window by withSheet.
 */
#include "tools/uishot/ConnectionsPaneShots.h"

#include <QDialog>
#include <QMessageBox>
#include <QPainter>

#include "PultaroApp/foundation/strings/StringsTables.h"
#include "PultaroApp/preferences/KVPreferencesWindowController.h"
#include "PultaroApp/preferences/connections/FakeConnectionsPaneNetwork.h"
#include "PultaroApp/preferences/connections/KVNetworkProfilesPreferencesController.h"
#include "PultaroApp/preferences/connections/wifi/WifiProfilesViewSupport.h"
#include "PultaroApp/widgets/theme/KVThemeManager.h"
#include "platform/notifications/NotificationCenter.h"
#include "platform/scheduler/FakeScheduler.h"
#include "tools/uishot/ProfilesPreferencesShots.h"
#include "tools/uishot/RenderWidget.h"
#include "tools/uishot/WifiProfilesShots.h"

namespace uishot {

namespace {

QString localized(const QString& key) {
    return pn::StringsTables::shared().lookup(QStringLiteral("Localizable"), key).value_or(key);
}

QImage render(QWidget& widget, qreal scale) { return renderWidget(widget, scale, QColor(0xec, 0xec, 0xec)); }

// The window with a window-modal dialog laid over its top, as the user sees it.
QImage withSheet(QWidget& window, QWidget& sheet, qreal scale) {
    QImage image = render(window, scale);
    // Sized before it is rendered and measured, as the centring below needs its final width: a
    // sheet of 400 in a window of 700 starts at x 150.
    sheet.adjustSize();
    const QImage top = render(sheet, scale);
    QPainter painter(&image);
    // A translucent black over the whole window dims it; the sheet is painted afterwards and stays
    // bright.
    painter.fillRect(QRectF(0, 0, window.width(), window.height()), QColor(0, 0, 0, 60));
    const qreal x = (window.width() - sheet.width()) / 2.0;
    painter.setPen(QColor(0, 0, 0, 90));
    // The outline begins one unit left of and above the sheet, at x - 1 and 55, so the sheet drawn
    // at x and 56 leaves it visible.
    painter.drawRect(QRectF(x - 1, 55, sheet.width() + 1, sheet.height() + 1));
    painter.drawImage(QPointF(x, 56), top);
    return image;
}

enum class Show { Wwan, Wifi, Editor, Refused };

QImage shoot(Show show, qreal scale) {
    // The scheduler, notification centre and network are handed on by the code below, so they are
    // declared first and outlive the window and pane.
    platform::FakeScheduler scheduler;
    platform::NotificationCenter notifications(scheduler);
    connectionstest::FakeConnectionsPaneNetwork network;
    network.setServices({"m:WWAN", "w:WI-FI", "e:LAN", "b:KVBluetooth"});
    // Set before the editor is accepted, since this is what makes the accept below succeed or end
    // in an alert.
    network.applies = show != Show::Refused;
    network.refusalReason = localized(QStringLiteral("error.helper.not.authorized.msg"));

    // Made before the window: the pane's views run on them until the window goes.
    ProfilesViewScene profiles(latamProfilesRegional());
    const std::unique_ptr<wifiviewtest::ViewFixture> wifi = makeWifiNetworksScene(true);
    KVPreferencesWindowController window(
        {scheduler, notifications, {}, localized(QStringLiteral("preferences.window.title"))});
    const QIcon icon(pn::KVThemeManager::shared().imageNamed(QStringLiteral("INTERNET_icon_mac_32x32")).pixmap(scale));
    // The two views are moved out of their scenes into the pane, but the scenes stay alive as
    // locals: the pane still uses the manager that the profiles scene holds.
    auto pane = std::make_shared<KVNetworkProfilesPreferencesController>(KVNetworkProfilesPreferencesController::Services{
        network, &profiles.manager(), std::move(profiles.view), std::move(wifi->view), localized, false, icon});
    window.addPanelController(pane);
    window.setTitle(QStringLiteral("Pultaro Norvane"));
    window.selectPreferencesWithIdentifier(kPreferencesProfilesId);
    window.window()->show();
    // The WWAN picture selects nothing and shows the tab the pane starts on.
    if (show == Show::Wifi) pane->selectTechnology(1);
    if (show == Show::Wwan || show == Show::Wifi) return render(*window.window(), scale);

    pane->reorderTechnologyPriorities();
    KVTechnologyPriorityEditor& editor = pane->techEditor();
    // Takes the row at index 1 and drops it before the first row, so both pictures come after a
    // changed order.
    editor.dropRows({1}, 0, pn::DropPlace::BetweenRows);
    if (show == Show::Editor) {
        QImage image = withSheet(*window.window(), *editor.sheet(), scale);
        // Cancelled only once the picture is taken, since the sheet has to be there to be
        // rendered.
        editor.cancel();
        return image;
    }
    // The network was told to refuse, so accepting brings up the alert, which is pictured in place
    // of the editor.
    editor.accept();
    QImage image = withSheet(*window.window(), *editor.refusalAlert(), scale);
    editor.refusalAlert()->close();
    return image;
}

}  // namespace

QList<std::pair<QString, QImage>> renderConnectionsPaneShots(qreal scale) {
    // Elements of a braced list are evaluated from left to right, so the pictures are also made in
    // this order.
    return {{QStringLiteral("connections-wwan"), shoot(Show::Wwan, scale)},
            {QStringLiteral("connections-wifi"), shoot(Show::Wifi, scale)},
            {QStringLiteral("connections-priority"), shoot(Show::Editor, scale)},
            {QStringLiteral("connections-priority-refused"), shoot(Show::Refused, scale)}};
}

}  // namespace uishot
