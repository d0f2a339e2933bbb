#pragma once
// The mobility (Wi-Fi zone) plan window's logic. Showing it shows the hotspot
// finder when the application has one, else the plan window itself, which
// makes the plan's three USSD requests (password, activation, status) one
// at a time while a progress panel shows, then shows the answer, or
// "error.ussd.bad.response" when there is none or it is later than
// kAnswerTimeout, in an answer window. The progress panel's Cancel drops the
// request; an answer that comes after a cancel or a time-out is dropped. It
// titles the three windows and opens the operator's Wi-Fi coverage map (a web
// address only), telling the user when it cannot. Without a modem the
// requests do nothing (the window disables them).
//
// The windows (ui/) follow changed() and planWindowRequested(). Main thread only.

#include <QObject>
#include <QString>
#include <functional>

#include "PultaroApp/services/mobilityplan/MobilityPlanTitles.h"
#include "PultaroApp/services/planmanager/ModemUssd.h"
#include "PultaroApp/services/ussd/UssdRequestGuard.h"
#include "platform/scheduler/Scheduler.h"

namespace platform {
class Workspace;
}

class PNMobilityPlanWindowController final : public QObject {
    Q_OBJECT
  public:
    static constexpr platform::Duration kAnswerTimeout = pn::UssdRequestGuard::kAnswerTimeout;

    struct Services {
        platform::Scheduler& scheduler;
        pn::ModemUssd& ussd;
        platform::Workspace& workspace;
        std::function<QString(const QString& key)> localize;
        // The operator's Wi-Fi coverage map; empty when the region has none.
        QString coverageMapUrl;
        // Shows the hotspot finder; unset while the application has none.
        std::function<void()> showHotspotFinder;
        // Tells the user why the coverage map did not open; unset: it is only logged.
        std::function<void(const QString& message)> reportFailure = {};
    };

    explicit PNMobilityPlanWindowController(Services services, QObject* parent = nullptr);
    ~PNMobilityPlanWindowController() override;

    void setTitle(const QString& title);
    const pn::MobilityPlanTitles& titles() const { return titles_; }

    void showWindow();

    bool hasModem() const { return services_.ussd.hasModem(); }
    // The requests can be made (there is a modem and none is under way).
    bool requestsEnabled() const { return !requestRunning() && hasModem(); }
    void requestSessionKey() { request(pn::MobilityPlanRequest::SessionKey); }
    void activateSession() { request(pn::MobilityPlanRequest::ActivateSession); }
    void requestSessionStatus() { request(pn::MobilityPlanRequest::SessionStatus); }
    // The progress panel shows.
    bool requestRunning() const { return request_.running(); }
    // The progress panel's Cancel: the request's answer is no longer awaited.
    void cancelRequest();

    bool responseWindowShown() const { return responseWindowShown_; }
    const QString& responseText() const { return responseText_; }
    void closeResponseWindow();

    bool hasCoverageMap() const { return !services_.coverageMapUrl.isEmpty(); }
    // False when there is no map, its address is not a web address, or the
    // desktop could not open it.
    bool showCoverageMap();

  signals:
    // The plan window should show and come to the front.
    void planWindowRequested();
    // The titles, the progress, the answer or the modem's presence changed.
    void changed();

  private:
    void request(pn::MobilityPlanRequest request);
    // A request's answer (empty when none came): the progress panel goes, the answer window shows it.
    void answerArrived(const QString& answer);
    void coverageMapFailed(const char* why);
    QString text(const QString& key) const;

    Services services_;
    pn::MobilityPlanTitles titles_;
    pn::UssdRequestGuard request_;
    bool responseWindowShown_ = false;
    QString responseText_;
};
