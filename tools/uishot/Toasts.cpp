/*
 * Draws toast windows off screen and returns them as named pictures. renderToasts builds
 * notifications from sample texts with the shell's own functions, then adds the usage alerts,
 * which usageAlerts obtains by driving a test rig of the expenses accounting through two
 * connections and listening to what it posts. Both sorts go through shoot, which paints a window
 * on a plain backdrop. The rig's steps must keep their order, since the alerts depend on the
 * traffic counted so far.
 */
#include "tools/uishot/Toasts.h"

#include <QPainter>

#include "PultaroApp/expenses/ExpensesWindowRig.h"
#include "PultaroApp/expenses/KVUsageAlerts.h"
#include "PultaroApp/foundation/strings/StringsTables.h"
#include "PultaroApp/shell/PNVisualNotification.h"
#include "PultaroApp/shell/PNVisualNotificationWindow.h"
#include "PultaroApp/shell/contracts/ToastRequests.h"
#include "tools/uishot/SampleText.h"

namespace uishot {

namespace {

constexpr int kMargin = 12;

QImage shoot(const platform::Notification& note, qreal scale) {
    PNVisualNotificationWindow window(QRect(QPoint(0, 0), PNVisualNotificationWindow::kPlainSize), note);
    // The size is read back from the window, so the picture fits even if the toast took another
    // size than it was given. A toast of 300 by 80 is 324 by 104 with the margins, and 648 by 208
    // pixels at scale 2.
    const QSize size = window.size() + QSize(2 * kMargin, 2 * kMargin);
    QImage image((QSizeF(size) * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(QColor(0xd9, 0xdf, 0xe4));  // a desktop behind the toast
    QPainter painter(&image);
    // Without DrawWindowBackground in the flags, the window's own background isn't painted over
    // the backdrop. The offset is in logical units, like the margin.
    window.render(&painter, QPoint(kMargin, kMargin), QRegion(), QWidget::DrawChildren);
    return image;
}

// The usage alerts as the accounting posts them, with the zone's own texts:
// a connection at home past 75 % and then 100 % of its 1000 MB, then one
// abroad past 50 % and 100 % of its 50 MB.
std::vector<platform::Notification> usageAlerts() {
    expenseswindowtest::Rig rig;
    // Set before make(), as is the clock, so that what it builds finds both in place.
    rig.localize = [](const QString& key) { return pn::StringsTables::shared().localizedString(key); };
    rig.model.setNow(2011, 5, 20, 9);
    rig.make();
    std::vector<platform::Notification> posted;
    // Listens before the first connection, so that no alert of the two is missed.
    const auto observer = rig.model.notifications.addObserver(
        nullptr, kPNVislNotification, {}, [&posted](const platform::Notification& note) {
            // The alerts that sent it end with the rig.
            posted.push_back({note.name, {}, note.userInfo});
        });
    rig.connect();
    // Two amounts, so that each passes one limit: 760 of 1000 MB is 76 %, and 250 more make 1010,
    // over 100 %.
    for (double megabytes : {760.0, 250.0}) rig.traffic(megabytes);
    rig.disconnect();
    rig.connect(true);
    // The same against 50 MB: 26 is 52 %, and 25 more make 51 MB, 102 %.
    for (double megabytes : {26.0, 25.0}) rig.traffic(megabytes);
    rig.disconnect();
    // The observer writes to the local list by reference, so it has to go before the function
    // returns.
    rig.model.notifications.removeObserver(observer);
    return posted;
}

}  // namespace

std::vector<ToastShot> renderToasts(qreal scale) {
    ToastZone latam;
    latam.isLATAM = true;
    const QString app = QStringLiteral("Pultaro Norvane");
    const Error noAddress{Error::kKOVAErrorDomain, 10,
                          {{Error::kLocalizedDescriptionKey, sampleText("The connection has no valid IP address", "La conexión no tiene una dirección IP válida")}}};
    const Error failed{Error::kKOVAErrorDomain, 2,
                       {{Error::kLocalizedDescriptionKey,
                         sampleText("The modem did not answer the dial request. Check the coverage and try again.",
                                    "El módem no respondió a la llamada. Revise la cobertura e inténtelo de nuevo.")}}};
    std::vector<ToastShot> shots = {
        {QStringLiteral("toast-generic"),
         shoot(pn::toastNotification(QStringLiteral("NetTechChanged"), app,
                                     sampleText("Connected to the 4G network of Pultaro", "Conectado a la red 4G de Pultaro"), {}, {}, latam),
               scale)},
        {QStringLiteral("toast-generic-image"),
         shoot(pn::toastNotification(QStringLiteral("NetTechChanged"), QStringLiteral("4G"),
                                     sampleText("You are now on the 4G network", "Ahora está en la red 4G"),
                                     QStringLiteral("icon_conect"), {}, latam),
               scale)},
        {QStringLiteral("toast-generic-long"),
         shoot(pn::toastNotification(
                   QStringLiteral("traffic"), app,
                   sampleText("You have used 75% of the traffic of your plan for this month. "
                              "Check your usage in the expenses window.",
                              "Ha usado el 75 % del tráfico de su plan de este mes. "
                              "Consulte su consumo en la ventana de consumo."),
                   {}, {}, latam),
               scale)},
        {QStringLiteral("toast-sms"),
         shoot(pn::smsToastNotification(
                   QStringLiteral("sms"), sampleText("New message", "Mensaje nuevo"), QStringLiteral("+525512345678901"),
                   sampleText("See you at eight at the usual place. Bring the tickets!",
                              "Nos vemos a las ocho en el lugar de siempre. ¡Trae los boletos!"), {}, {}),
               scale)},
        {QStringLiteral("toast-error"),
         shoot(pn::errorToastNotification(pn::kConnectionErrorToastId, failed,
                                          QStringLiteral("Internet Pultaro"), app, {}, latam),
               scale)},
        {QStringLiteral("toast-no-valid-ip"),
         shoot(pn::noValidIPToastNotification(pn::kConnectionErrorToastId, noAddress, QStringLiteral("WWAN"),
                                              app, {}, latam),
               scale)},
    };
    for (const platform::Notification& alert : usageAlerts()) {
        // The picture's name takes the id without its first ten characters, the length of
        // PNExpenses, in lower case: PNExpensesAbc would give toast-usage-abc. The prefix isn't
        // tested, so ids are expected to start with it.
        const QString id = alert.userInfo.value(pn::kToastIdKey).toString();
        shots.push_back(
            {QStringLiteral("toast-usage-") + id.mid(QStringLiteral("PNExpenses").size()).toLower(),
             shoot(alert, scale)});
    }
    return shots;
}

}  // namespace uishot
