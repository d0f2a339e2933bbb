#pragma once
// A dock window that records what it is asked and keeps the items it gets.

#include <QSet>
#include <memory>
#include <vector>

#include "PultaroApp/shell/contracts/DockWindow.h"
#include "fakes/CallRecorder.h"

class FakeDockWindow final : public DockWindow {
  public:
    explicit FakeDockWindow(CallRecorder& recorder) : recorder_(recorder) {}

    void showWindow() override;
    void setDefaultDockOrder(const QStringList& ids) override;
    void addDockable(std::shared_ptr<KVDockable> item) override;
    void addDockableFirstPlace(std::shared_ptr<KVDockable> item) override;
    bool existsDockableService(const QString& localizedName) const override;
    void removeServiceOfDockable(const QString& uid) override;
    void addGuardisService(std::shared_ptr<KVService> service) override;
    void setShowHelpButtonInCaption(bool show) override;
    void setShowSettingsButtonInCaption(bool show) override;
    void observeBadgeOf(std::shared_ptr<KVService> service) override;
    void showHelp() override;
    void showServiceMenu() override;
    void showGuardisMenu() override;

    // The dock's items, first place first.
    std::vector<std::shared_ptr<KVDockable>> items;
    std::vector<std::shared_ptr<KVService>> guardisServices;
    QStringList defaultOrder;
    // Names that existsDockableService answers true for.
    QSet<QString> existingServiceNames;

    std::shared_ptr<KVDockable> item(const QString& uid) const;

  private:
    CallRecorder& recorder_;
};
