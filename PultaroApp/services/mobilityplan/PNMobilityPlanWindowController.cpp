#include "PultaroApp/services/mobilityplan/PNMobilityPlanWindowController.h"

#include <QPointer>
#include <QUrl>
#include <variant>

#include "PultaroApp/services/ServiceAddress.h"
#include "logcore/LCLogMacros.h"
#include "platform/workspace/Workspace.h"

PNMobilityPlanWindowController::PNMobilityPlanWindowController(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {}

PNMobilityPlanWindowController::~PNMobilityPlanWindowController() { endRequest(); }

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
    const int awaited = ++request_;
    requestRunning_ = true;
    QPointer<PNMobilityPlanWindowController> self(this);
    const bool sent = services_.ussd.requestMobilityPlan(request, [self, awaited](const QString& answer) {
        if (self) self->answerArrived(awaited, answer);
    });
    if (!sent) {
        endRequest();
    } else if (request_ == awaited) {
        timeout_ = services_.scheduler.after(kAnswerTimeout, [self, awaited] {
            if (!self || self->request_ != awaited) return;
            LC_LOG_WARN("Mobility plan: no answer to the request");
            self->timeout_ = 0;
            self->answerArrived(awaited, QString());
        });
    }
    emit changed();
}

void PNMobilityPlanWindowController::cancelRequest() {
    if (!requestRunning_) return;
    LC_LOG_INFO("Mobility plan: request cancelled");
    endRequest();
    emit changed();
}

void PNMobilityPlanWindowController::answerArrived(int request, const QString& answer) {
    // Cancelled, timed out, or the answer of an earlier request.
    if (request != request_ || !requestRunning_) return;
    endRequest();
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

void PNMobilityPlanWindowController::endRequest() {
    ++request_;
    requestRunning_ = false;
    if (timeout_ != 0) services_.scheduler.cancel(timeout_);
    timeout_ = 0;
}

void PNMobilityPlanWindowController::closeResponseWindow() {
    responseWindowShown_ = false;
    emit changed();
}

bool PNMobilityPlanWindowController::showCoverageMap() {
    if (!hasCoverageMap()) return false;
    const auto address = pn::services::serviceAddress(services_.coverageMapUrl);
    const QUrl* url = std::get_if<QUrl>(&address);
    const QString scheme = url ? url->scheme().toLower() : QString();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) {
        coverageMapFailed("its address is not a web address");
        return false;
    }
    if (services_.workspace.openUrl(*url)) return true;
    coverageMapFailed("the desktop could not open it");
    return false;
}

void PNMobilityPlanWindowController::coverageMapFailed(const char* why) {
    LC_LOG_WARN("The coverage map was not opened: %s", why);
    if (services_.reportFailure)
        services_.reportFailure(text(QStringLiteral("mobilityplan.coverage.map.error")));
}
