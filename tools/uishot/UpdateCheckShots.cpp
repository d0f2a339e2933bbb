/*
 * Draws two named pictures, the release alert and the user-details form, from the application's
 * own widgets filled with sample data. Each scene sits in its own block, so its widgets are gone
 * before the next one starts. render() brings a widget on screen, draws it over a grey background
 * and hides it again. The finished list keeps the order alert, then form.
 */
#include "tools/uishot/UpdateCheckShots.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QNetworkAccessManager>

#include "PultaroApp/foundation/strings/StringsTables.h"
#include "PultaroApp/services/news/KVPNUserDetailsController.h"
#include "PultaroApp/services/news/UserDetailsUpload.h"
#include "PultaroApp/services/news/ui/UpdateAlertBox.h"
#include "PultaroApp/services/news/ui/UserDetailsWindow.h"
#include "platform/defaults/Defaults.h"
#include "platform/scheduler/FakeScheduler.h"
#include "tools/uishot/RenderWidget.h"

namespace uishot {

namespace {

QString localized(const QString& key) { return pn::StringsTables::shared().localizedString(key); }

const QColor kBackground(0xec, 0xec, 0xec);

// The events are processed between show() and the drawing so that pending layout and show events
// take effect first.
QImage render(QWidget& widget, qreal scale) {
    widget.show();
    QCoreApplication::processEvents();
    QImage picture = renderWidget(widget, scale, kBackground);
    widget.hide();
    return picture;
}

}  // namespace

QList<std::pair<QString, QImage>> renderUpdateCheckShots(qreal scale) {
    QList<std::pair<QString, QImage>> shots;
    {
        // A release note as the release feed writes it, percent sign included.
        const auto box = pn::news::makeUpdateAlertBox(
            QStringLiteral("Pultaro Norvane Latam 3.2"),
            QStringLiteral("Connections start up to 30% faster, and SMS messages from the SIM are imported in one "
                           "step. Download the new version from the operator's page."),
            localized);
        shots.append({QStringLiteral("alert"), render(*box, scale)});
    }
    {
        // Both numbers are stored before the controller and the window are built, so they are
        // there from the start. The locals end in reverse order: the window goes before its
        // controller, and the controller before the sender, scheduler and defaults.
        platform::Defaults defaults = platform::Defaults::inMemory();
        defaults.set(pn::news::kUserBroadbandNumberKey, std::string("07123456789"));
        defaults.set(pn::news::kUserPhoneNumberKey, std::string("07987654321"));
        platform::FakeScheduler scheduler;
        QNetworkAccessManager network;
        pn::news::UserDetailsSender sender(network, scheduler);
        KVPNUserDetailsController controller({defaults, sender, localized, {}});
        pn::news::UserDetailsWindow window(controller, localized);
        shots.append({QStringLiteral("user-details"), render(window, scale)});
    }
    return shots;
}

}  // namespace uishot
