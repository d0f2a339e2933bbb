/*
 * Shows one connection tile in two places and derives the tray's picture and tooltip text.
 * showTile() passes the picture name and badge to the dock window's icon unchanged, then maps the
 * name through trayIconForTileImage() and gives the tray the file found and the same badge.
 * trayToolTip() stands apart: showTile() does not call it.
 */
#include "PultaroApp/shell/ApplicationTile.h"

#include "PultaroApp/foundation/strings/LocalizedFormat.h"
#include "platform/apptile/AppTile.h"

QString trayIconForTileImage(const QString& tileImage, const std::function<bool(const QString& file)>& exists) {
    QString base = tileImage;
    if (base.endsWith(QLatin1String(".icns"))) base.chop(5);
    const QString same = base + QStringLiteral(".svg");
    if (!base.isEmpty() && exists && exists(same)) return same;
    const bool unread = base.contains(QLatin1String("sisms")) || base.endsWith(QLatin1String("_sms"));
    // "conect" is matched only at the start because "icon_noconect" contains it too. Without a
    // picture of its own, "conect_sms.icns" becomes "conect_sms", which is connected and unread,
    // and gives conect_sms.svg.
    const bool connected = base.contains(QLatin1String("_con_")) || base.startsWith(QLatin1String("conect")) ||
                           base.startsWith(QLatin1String("icon_conect"));
    if (connected) return unread ? QStringLiteral("conect_sms.svg") : QStringLiteral("icon_conect.svg");
    return unread ? QStringLiteral("icon_noconect_sms.svg") : QStringLiteral("icon_noconect.svg");
}

QString trayToolTip(const QString& appName, int unreadMessages,
                    const std::function<QString(const QString& key)>& localize) {
    // A zero or negative count, or no localizer, leaves the bare name.
    if (unreadMessages <= 0 || !localize) return appName;
    const QString line = unreadMessages == 1
                             ? localize(QStringLiteral("sms.unread.tooltip.one"))
                             : pn::fillLocalizedFormat(localize(QStringLiteral("sms.unread.tooltip")),
                                                       {QString::number(unreadMessages)});
    return appName + QLatin1Char('\n') + line;
}

ApplicationTile::ApplicationTile(pn::dock::DockTile& windowIcon, platform::AppTile& tray,
                                 std::function<QString(const QString& file)> imagePath)
    : windowIcon_(windowIcon), tray_(tray), imagePath_(std::move(imagePath)) {}

void ApplicationTile::showTile(const QString& imageName, const QString& badge) {
    windowIcon_.showTile(imageName, badge);
    const QString icon = trayIconForTileImage(
        imageName, [this](const QString& file) { return imagePath_ && !imagePath_(file).isEmpty(); });
    if (imagePath_) {
        const QString path = imagePath_(icon);
        // With no file found the tray keeps its previous icon, but the badge below still changes.
        if (!path.isEmpty()) tray_.setIconFile(path);
    }
    tray_.setBadge(badge);
}
