#pragma once
// The hotspot finder window: the operator's Wi-Fi hotspots looked up by
// state, city, type, zip code and name, listed as styled entries; the date of
// the hotspot list, a link to the operator's Wi-Fi coverage page, help, and
// the Wi-Fi zone plan's three requests, made through the mobility plan's
// request path with its progress panel and answer window. The mobility plan
// service's window opens it.
//
// Nothing is listed until the user searches. Opened while the catalog
// loads, a loading panel shows until the catalog posts the load's end; the
// window then opens (nothing waits on the interface thread). When a load
// begins the window closes and lets go of its lists; they fill again at its
// end. Without a catalog the finder is empty. The controls' object names are
// the finder's outlet names.
//
// Main thread only. The catalog must outlive the controller.

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "PultaroApp/services/hotspots/KVPNHotSpotsCatalog.h"
#include "PultaroApp/services/hotspots/ui/HotspotFinderQueries.h"
#include "PultaroApp/services/hotspots/ui/HotspotFinderRegion.h"

class PNMobilityPlanWindowController;
class QComboBox;
class QDialog;
class QLabel;
class QLineEdit;
class QListView;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QWidget;

namespace platform {
class Defaults;
class NotificationCenter;
class Workspace;
}  // namespace platform

namespace pn {
class MobilityPlanRequestPanels;
class ZoneBanner;
}  // namespace pn

namespace pn::hotspots {
class HotspotResultsModel;
}

class PNWifiHotspotController final : public QObject {
    Q_OBJECT
  public:
    struct Services {
        // Null until the application has one: the finder is empty.
        const pn::hotspots::KVPNHotSpotsCatalog* catalog;
        platform::Defaults& defaults;
        // Where the catalog posts the start and the end of its loads.
        platform::NotificationCenter& notifications;
        platform::Workspace* workspace;
        std::function<QString(const QString& key)> localize;
        pn::hotspots::FinderRegion region;
        // Where the help pages are.
        QString resourcesFolder;
        // The plan requests' path; null: the finder offers none.
        PNMobilityPlanWindowController* plan = nullptr;
    };

    explicit PNWifiHotspotController(Services services, QObject* parent = nullptr);
    ~PNWifiHotspotController() override;

    // Fills the lists, empties the results and brings the finder to the front
    // (after the loading panel, while the catalog loads).
    void showWindow();

    // ---- The controls' actions
    void search();
    // The name field's Enter: the whole name matches its text as a pattern.
    void quickFind();
    void stateChanged();
    void stateChangedCity();
    void showHelp();
    void requestSessionKey();
    void activateSession();
    void requestSessionStatus();
    void closeResponseWindow();

    // ---- Around a load of the catalog (its notifications): the window
    // closes and its lists empty, then they are filled again.
    void freeCoreDataObjects();
    void bindControls();

    // ---- What the finder shows
    const pn::hotspots::FinderLook& look() const { return look_; }
    // The date line: "wifi.hotspots.update.date" with the list's date; empty without one.
    QString dateLineText() const { return date_; }
    // The loading panel shows, waiting for the catalog.
    bool waitingForCatalog() const { return waitingForCatalog_; }
    QWidget* window() const { return window_; }
    QDialog* loadingPanel() const { return loadingPanel_; }
    QDialog* progressPanel() const;
    QDialog* responseWindow() const;
    const pn::hotspots::HotspotResultsModel& results() const { return *results_; }
    // What the controls have chosen now.
    pn::hotspots::FinderChoice choice() const;

  private:
    void buildWindow();
    QWidget* buildSearchBox();
    QWidget* buildPlanBox(QWidget* parent);
    void buildPanels();
    void configureRegion();
    void fillWebNote();
    void fillLists();
    void fillPopUp(QComboBox* popUp, const QString& catchAll, const QStringList& entries);
    void showResults(const pn::hotspots::HotspotQuery& query);
    void openWindow();
    void followPlan();
    QString text(const QString& key) const;
    QString text(const char* key) const { return text(QString::fromUtf8(key)); }

    Services services_;
    pn::hotspots::FinderLook look_;
    QString date_;
    bool waitingForCatalog_ = false;
    pn::hotspots::HotspotResultsModel* results_ = nullptr;

    QWidget* window_ = nullptr;
    QWidget* firstWindow_ = nullptr;
    pn::ZoneBanner* banner_ = nullptr;
    QComboBox* statePopUp_ = nullptr;
    QComboBox* cityPopUp_ = nullptr;
    QComboBox* typePopUp_ = nullptr;
    QComboBox* zipcodePopUp_ = nullptr;
    QLineEdit* nameField_ = nullptr;
    QLineEdit* zipcodeField_ = nullptr;
    QWidget* provinceBox_ = nullptr;
    QLabel* provinceText_ = nullptr;
    QLabel* cityText_ = nullptr;
    QLabel* zipcodeText_ = nullptr;
    QLabel* listTitle_ = nullptr;
    QLabel* nothingFound_ = nullptr;
    QLabel* dateLine_ = nullptr;
    QLabel* webNote_ = nullptr;
    QStackedWidget* hotspotsResult_ = nullptr;
    QListView* hotspotColumn_ = nullptr;
    QList<QPushButton*> requestButtons_;
    QDialog* loadingPanel_ = nullptr;
    QLabel* loadingText_ = nullptr;
    pn::MobilityPlanRequestPanels* requestPanels_ = nullptr;
};
