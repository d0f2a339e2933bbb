/*
 * Adapts application services to the interfaces the dock calls. The regional part forwards each
 * question to the queries object it refers to, the alert part blocks in a message box and turns
 * the pressed button into its index, and the tile part paints a picture with its badge into the
 * window's icon. The tile part remembers both the icon on show and a few drawn earlier, so
 * repeated state changes cost little.
 */
#include "PultaroApp/shell/dock/DockPlatformParts.h"

#include <QIcon>
#include <QMessageBox>
#include <QPushButton>
#include <memory>

#include "PultaroApp/regional/KVRegionalQueries.h"
#include "PultaroApp/widgets/image/ImageAdditions.h"
#include "PultaroApp/widgets/text/PlainText.h"

namespace pn::dock {

QString RegionalQueriesDock::zone() const { return queries_.zone().toLower(); }
// Lower case matters here: the dock compares the sub-zone with literals such as "cz".
QString RegionalQueriesDock::subZone() const { return queries_.subZone().toLower(); }
bool RegionalQueriesDock::isDE() const { return queries_.isDE(); }
bool RegionalQueriesDock::isTarvo() const { return queries_.isTarvo(); }
bool RegionalQueriesDock::isTrafficBarAvailable() const { return queries_.isTrafficBarAvailable(); }
bool RegionalQueriesDock::isAlertsAvailable() const { return queries_.isAlertsAvailable(); }
QString RegionalQueriesDock::helpurl() const { return queries_.helpurl(); }
QString RegionalQueriesDock::helpphone() const { return queries_.helpphone(); }
QString RegionalQueriesDock::appName() const { return queries_.appName(); }
QString RegionalQueriesDock::dockappearance() const { return queries_.dockappearance(); }

int MessageBoxAlerts::runAlert(const QString& title, const QString& text, const QStringList& buttons) {
    const std::unique_ptr<QMessageBox> owned(pn::plainMessageBox(QMessageBox::Warning, QString(), title,
                                                                 text != title ? text : QString(), parent_));
    QMessageBox& box = *owned;
    QList<QAbstractButton*> made;
    for (const QString& label : buttons)
        made << box.addButton(label, made.isEmpty() ? QMessageBox::AcceptRole : QMessageBox::RejectRole);
    if (!made.isEmpty()) box.setDefaultButton(qobject_cast<QPushButton*>(made.front()));
    box.exec();
    // The result is the position in buttons, or -1 when the box ended without one of them, as with
    // an empty list.
    return int(made.indexOf(box.clickedButton()));
}

void WindowIconTile::setWindow(QWidget* window) {
    window_ = window;
    // Forgetting the shown tile makes the next showTile set the icon on the new window even for
    // the same picture and badge.
    shown_.reset();
}

void WindowIconTile::showTile(const QString& imageName, const QString& badge) {
    if (!window_) return;
    const std::pair<QString, QString> tile(imageName, badge);
    if (shown_ == tile) return;
    auto drawn = drawn_.find(tile);
    if (drawn == drawn_.end()) {
        KVImage picture = namedImage(imageName);
        // Leaves shown_ as it was, so a later call with the same name tries again.
        if (picture.isNull()) return;
        picture = picture.resized(QSizeF(128, 128));
        if (!badge.isEmpty()) picture = iconWithBadge(picture, badge);
        // Unread counts come and go: only the last few are kept.
        constexpr std::size_t kKept = 8;
        // Emptied before the new icon is stored, so the iterator taken from emplace stays valid.
        // The ninth different tile starts the store afresh.
        if (drawn_.size() >= kKept) drawn_.clear();
        drawn = drawn_.emplace(tile, QIcon(picture.pixmap(1))).first;
    }
    window_->setWindowIcon(drawn->second);
    shown_ = tile;
}

}  // namespace pn::dock
