#pragma once
// Ready-made collaborators of the dock for the application: the regional
// manager's answers, alerts as message boxes, and the tile as the window's
// icon (the shell may give a tray icon instead).

#include <QIcon>
#include <QPointer>
#include <QWidget>
#include <map>
#include <optional>
#include <utility>

#include "PultaroApp/shell/dock/DockCollaborators.h"

class KVRegionalQueries;

namespace pn::dock {

class RegionalQueriesDock final : public DockRegional {
  public:
    explicit RegionalQueriesDock(const KVRegionalQueries& queries) : queries_(queries) {}
    QString zone() const override;
    QString subZone() const override;
    bool isDE() const override;
    bool isTarvo() const override;
    bool isTrafficBarAvailable() const override;
    bool isAlertsAvailable() const override;
    QString helpurl() const override;
    QString helpphone() const override;
    QString appName() const override;
    QString dockappearance() const override;

  private:
    const KVRegionalQueries& queries_;
};

// A warning message box over the dock window; the first button is the default.
class MessageBoxAlerts final : public DockAlerts {
  public:
    explicit MessageBoxAlerts(QWidget* parent = nullptr) : parent_(parent) {}
    void setParent(QWidget* parent) { parent_ = parent; }
    int runAlert(const QString& title, const QString& text, const QStringList& buttons) override;

  private:
    QPointer<QWidget> parent_;
};

// The tile picture, with its badge, as the window's icon. The dock shows its
// tile on every change of state: the icon is drawn again only when the
// picture or the badge differs from the one shown.
class WindowIconTile final : public DockTile {
  public:
    explicit WindowIconTile(QWidget* window = nullptr) : window_(window) {}
    void setWindow(QWidget* window);
    void showTile(const QString& imageName, const QString& badge) override;

  private:
    QPointer<QWidget> window_;
    std::optional<std::pair<QString, QString>> shown_;  // picture name and badge
    // The icons drawn so far: a connect and its disconnect go back and forth
    // between the same few.
    std::map<std::pair<QString, QString>, QIcon> drawn_;
};

}  // namespace pn::dock
