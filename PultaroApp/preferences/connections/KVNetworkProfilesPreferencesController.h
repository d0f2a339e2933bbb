#pragma once
// The Connections pane ("PNProfiles"): on the left the technologies whose
// settings it holds (WWAN and WI-FI), on the right the selected one's view
// (the WWAN profiles view, the preferred Wi-Fi networks view), and below
// them the technology priority with the button that opens its editor.
// The priority follows the network controller's service order; a new one is
// written through it.

#include <QIcon>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "PultaroApp/preferences/contracts/KVPreferencesViewController.h"
#include "PultaroApp/preferences/connections/KVTechnologyPriorityEditor.h"

class KVProfileManager;
class QLabel;
class QPushButton;
class QTabWidget;
class QTableWidget;
class TechnologyPriorityControl;

namespace pn {
class ConnectionsPaneNetwork;
}

class KVNetworkProfilesPreferencesController final : public KVPreferencesViewController {
  public:
    struct Services {
        pn::ConnectionsPaneNetwork& network;
        KVProfileManager* profileManager = nullptr;
        // The views of the two tabs, made by whoever makes the pane.
        std::unique_ptr<KVPreferencesViewController> profilesView;
        std::unique_ptr<KVPreferencesViewController> wifiView;
        std::function<QString(const QString&)> localize;
        // The United Kingdom's zone names the pane in its own words.
        bool isUK = false;
        QIcon image;
    };
    explicit KVNetworkProfilesPreferencesController(Services services);
    ~KVNetworkProfilesPreferencesController() override;

    KVProfileManager* profileManager() const { return services_.profileManager; }
    KVTechnologyPriorityEditor& techEditor() { return techEditor_; }

    // The current technology order, from the network controller's service order.
    QStringList technologyOrder() const;
    // Shows the current order in the priority display.
    void updatePathControl();
    // The reorder button: opens the priority editor on the pane's window.
    void reorderTechnologyPriorities();
    // Has the network controller write the service order that `technologies`
    // gives; false when it was not applied, with the reason when one is known.
    bool changeTechPrioritiesTo(const QStringList& technologies, QString* reason = nullptr);

    // Selects a row of the technology list, and so its tab.
    void selectTechnology(int row);
    // The identifier of the tab on show ("WWAN" or "WI-FI").
    QString selectedTabIdentifier() const;

  protected:
    QWidget* makeView() override;

  private:
    void orderedInterfacesChanged();
    void reloadTechnologyTable();
    QString text(const QString& key) const;

    Services services_;
    KVTechnologyPriorityEditor techEditor_;
    // Receives the network's signals; goes with the pane.
    QObject signalContext_;
    QTableWidget* technologyTableView_ = nullptr;
    QTabWidget* tabView_ = nullptr;
    TechnologyPriorityControl* techPriorityControl_ = nullptr;
    QLabel* priority_ = nullptr;
    QPushButton* reorder_ = nullptr;
};
