#include "PultaroApp/services/mobilityplan/PNMobilityPlanWindowController.h"

#include <QPointer>
#include <QUrl>

#include "logcore/LCLogMacros.h"
#include "platform/workspace/Workspace.h"

PNMobilityPlanWindowController::PNMobilityPlanWindowController(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {}

QString PNMobilityPlanWindowController::text(const QString& key) const {
    return services_.localize ? services_.localize(key) : key;
}

void PNMobilityPlanWindowController::setTitle(const QString& title) {
    titles_ = pn::mobilityPlanTitles(title);
    emit changed();
}

void PNMobilityPlanWindowController::showWindow() {
    if (services_.showHotspotFinder) {
        services_.showHotspotFinder();
        return;
    }
    emit planWindowRequested();
}

void PNMobilityPlanWindowController::request(pn::MobilityPlanRequest request) {
    if (requestRunning_) return;
    QPointer<PNMobilityPlanWindowController> self(this);
    requestRunning_ = services_.ussd.requestMobilityPlan(request, [self](const QString& answer) {
        if (self) self->mobilePlanResponse(answer);
    });
    emit changed();
}

void PNMobilityPlanWindowController::mobilePlanResponse(const QString& answer) {
    requestRunning_ = false;
    if (answer.trimmed().isEmpty()) {
        LC_LOG_INFO("No response");
        responseText_ = text(QStringLiteral("error.ussd.bad.response"));
    } else {
        // The answer may be the session's password: its length only.
        LC_LOG_VERBOSE("Response (%d characters)", int(answer.size()));
        responseText_ = answer;
    }
    responseWindowShown_ = true;
    emit changed();
}

void PNMobilityPlanWindowController::closeResponseWindow() {
    responseWindowShown_ = false;
    emit changed();
}

bool PNMobilityPlanWindowController::showCoverageMap() {
    if (!hasCoverageMap()) return false;
    if (services_.workspace.openUrl(QUrl(services_.coverageMapUrl))) return true;
    LC_LOG_WARN("The coverage map could not be opened");
    return false;
}
