/*
 * Runs the mobility plan's request and holds the state its windows show: titles, answer text and
 * whether the answer window is open. A request goes out through the ussd service with a handler
 * from request_; an answer and a timeout both end in answerArrived, which sets the text and opens
 * the answer window. State changes are announced with changed(). The coverage map is separate and
 * goes to the desktop's browser.
 */
#include "PultaroApp/services/mobilityplan/PNMobilityPlanWindowController.h"

#include <QUrl>
#include <variant>

#include "PultaroApp/services/ServiceAddress.h"
#include "logcore/LCLogMacros.h"
#include "platform/workspace/Workspace.h"

PNMobilityPlanWindowController::PNMobilityPlanWindowController(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services)), request_(services_.scheduler, kAnswerTimeout) {}

PNMobilityPlanWindowController::~PNMobilityPlanWindowController() = default;

QString PNMobilityPlanWindowController::text(const QString& key) const {
    return services_.localize ? services_.localize(key) : key;
}

void PNMobilityPlanWindowController::setTitle(const QString& title) {
    titles_ = pn::mobilityPlanTitles(title);
    emit changed();
}

void PNMobilityPlanWindowController::showWindow() {
    // A hotspot finder, when provided, takes the place of the plan window.
    if (services_.showHotspotFinder) {
        services_.showHotspotFinder();
        return;
    }
    emit planWindowRequested();
}

void PNMobilityPlanWindowController::request(pn::MobilityPlanRequest request) {
    const auto handler = request_.start<QString>([this](const QString& answer) { answerArrived(answer); },
                                                 [this] {
                                                     LC_LOG_WARN("Mobility plan: no answer to the request");
                                                     // A timeout is passed on as an empty answer, so it
                                                     // shows the same error text as a blank reply.
                                                     answerArrived(QString());
                                                 });
    // Without a handler nothing is sent and no change is announced.
    if (!handler) return;
    // When the send is refused, the request just started is cancelled, so it does not wait for an
    // answer until the timeout.
    if (!services_.ussd.requestMobilityPlan(request, *handler)) request_.cancel();
    emit changed();
}

void PNMobilityPlanWindowController::cancelRequest() {
    if (!requestRunning()) return;
    LC_LOG_INFO("Mobility plan: request cancelled");
    request_.cancel();
    emit changed();
}

void PNMobilityPlanWindowController::answerArrived(const QString& answer) {
    // Trimming is for this test only: a reply of spaces counts as bad, while a usable one is kept
    // exactly as received.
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
    // No map configured is not a failure, so nothing is logged or reported.
    if (!hasCoverageMap()) return false;
    const auto address = pn::services::serviceAddress(services_.coverageMapUrl);
    const QUrl* url = std::get_if<QUrl>(&address);
    // When serviceAddress yields no QUrl the scheme stays empty and fails the check below, so
    // `*url` is reached only with a valid pointer.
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
    // The reason goes to the log only; the user gets one localised message for either cause.
    LC_LOG_WARN("The coverage map was not opened: %s", why);
    if (services_.reportFailure)
        services_.reportFailure(text(QStringLiteral("mobilityplan.coverage.map.error")));
}
