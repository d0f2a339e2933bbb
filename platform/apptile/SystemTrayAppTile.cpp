/*
 * Shows the application's icon in the system tray, or as the window icon when there is no tray.
 * The setters only store their values until start() has run; it creates the tray icon and menu and
 * applies what was stored. Later changes take effect at once.
 */
#include "platform/apptile/SystemTrayAppTile.h"

#include <QApplication>
#include <QMenu>
#include <QSystemTrayIcon>
#include <utility>

#include "platform/apptile/TileIcon.h"

namespace platform {

SystemTrayAppTile::SystemTrayAppTile(QObject* parent) : QObject(parent) {}

// Defined here because the header only declares the tray and menu classes, and deleting them needs
// their full types.
SystemTrayAppTile::~SystemTrayAppTile() = default;

void SystemTrayAppTile::start() {
    if (std::exchange(started_, true)) return;
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        tray_ = std::make_unique<QSystemTrayIcon>();
        menu_ = std::make_unique<QMenu>();
        tray_->setContextMenu(menu_.get());
        connect(menu_.get(), &QMenu::aboutToShow, this, [this] { rebuildMenu(); });
        connect(tray_.get(), &QSystemTrayIcon::activated, this,
                [this](QSystemTrayIcon::ActivationReason reason) {
                    if (reason == QSystemTrayIcon::Trigger && activated_) activated_();
                });
        updateToolTip();
    }
    showIcon();
}

void SystemTrayAppTile::setIconFile(const QString& path) {
    if (path == iconFile_) return;
    iconFile_ = path;
    if (started_) showIcon();
}

void SystemTrayAppTile::showIcon() {
    // Without a picture nothing is shown yet; the first setIconFile() after start() does it.
    if (iconFile_.isEmpty()) return;
    const QIcon icon = tileIconFromFile(iconFile_);
    if (tray_) {
        tray_->setIcon(icon);
        tray_->show();
    } else {
        QApplication::setWindowIcon(icon);
    }
}

void SystemTrayAppTile::setBadge(const QString& text) {
    badge_ = text;
    updateToolTip();
}

void SystemTrayAppTile::setToolTip(const QString& text) {
    toolTip_ = text;
    updateToolTip();
}

void SystemTrayAppTile::updateToolTip() {
    // A tool tip "Mail" with badge "3" reads "Mail (3)".
    if (tray_) tray_->setToolTip(badge_.isEmpty() ? toolTip_ : toolTip_ + QStringLiteral(" (") + badge_ + QLatin1Char(')'));
}

void SystemTrayAppTile::rebuildMenu() {
    menu_->clear();
    if (!builder_) return;
    for (const AppTileMenuItem& item : builder_()) {
        QAction* action = menu_->addAction(item.title);
        action->setEnabled(item.enabled);
        // The action is copied, as the built list is gone by the time the entry is chosen.
        if (item.action) connect(action, &QAction::triggered, this, [run = item.action] { run(); });
    }
}

}  // namespace platform
