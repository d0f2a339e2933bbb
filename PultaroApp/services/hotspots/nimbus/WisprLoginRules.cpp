/*
 * Works out each step of a hotspot login or log-off from the request last sent and the reply to
 * it. landing() or logoff() names the first request; next() then reads each reply by the stage
 * kept in sent_ and returns either another request or an end. The usual path is landing page,
 * login and perhaps some polls; a refusal leads to one registration and a second login. The
 * results address, the poll count and the registered flag are not reset by landing(), so a second
 * login on the same object would start with the old ones.
 */
#include "PultaroApp/services/hotspots/nimbus/WisprLoginRules.h"

#include "PultaroApp/services/hotspots/nimbus/WisprBlock.h"

namespace pn::hotspots {

namespace {

QString stageName(WisprStage stage) {
    switch (stage) {
        case WisprStage::Landing:
            return QStringLiteral("the landing page");
        case WisprStage::Login:
            return QStringLiteral("the login");
        case WisprStage::Results:
            return QStringLiteral("the login's results");
        case WisprStage::Registration:
            return QStringLiteral("the registration");
        case WisprStage::Logoff:
            return QStringLiteral("the log-off");
    }
    return {};
}

// A poll's reply is read like the login's own: it may accept, refuse or ask for another wait.
bool isLoginAnswer(WisprStage stage) { return stage == WisprStage::Login || stage == WisprStage::Results; }

}  // namespace

FormFields formOf(const WisprRequest& request, const QString& imsi, const QString& mac) {
    // postsForm decides before the stage does: a login that a redirect turned into a GET is still
    // in stage Login, yet carries no IMSI or MAC.
    if (!request.postsForm) return {};
    return request.stage == WisprStage::Registration ? registrationForm(imsi, mac) : loginForm(imsi, mac);
}

WisprLoginRules::WisprLoginRules(QStringList partnerHostSuffixes, std::optional<QUrl> fallbackRegistrationUrl)
    : partnerHostSuffixes_(std::move(partnerHostSuffixes)),
      fallbackRegistrationUrl_(std::move(fallbackRegistrationUrl)) {}

WisprStep WisprLoginRules::landing(const QUrl& page) {
    // No partner check here, as nothing personal is sent yet; logIn() makes it before the first
    // form goes out.
    const std::optional<QUrl> url = webAddress(page.toString());
    if (!url) return ended(WisprStep::Kind::Failed, QStringLiteral("the landing page is not a web address"));
    return send({WisprStage::Landing, *url, false, std::chrono::seconds(0), true},
                QStringLiteral("fetching the landing page %1").arg(urlForLog(*url)));
}

WisprStep WisprLoginRules::logoff(const QUrl& url) {
    // The log-off posts the IMSI and the MAC as a login does, so its address must pass the same
    // check.
    if (!isPartner(url)) return notPartner(url);
    return send({WisprStage::Logoff, url, true, std::chrono::seconds(0), true},
                QStringLiteral("logging off at %1").arg(urlForLog(url)));
}

WisprStep WisprLoginRules::next(const WisprReply& reply, std::chrono::milliseconds timeLeft) {
    switch (reply.kind) {
        case WisprReply::Kind::Answered:
            return answered(reply, timeLeft);
        case WisprReply::Kind::Redirected:
            return redirected(reply, timeLeft);
        case WisprReply::Kind::NotAnswered:
            break;
    }
    // Nothing is sent again. A silent registration gets its own kind, so that the caller can tell
    // it from a login or a log-off that failed.
    const QString note = QStringLiteral("%1 got no answer: %2").arg(stageName(sent_.stage), reply.error);
    return ended(sent_.stage == WisprStage::Registration ? WisprStep::Kind::RegistrationUnanswered
                                                         : WisprStep::Kind::Failed,
                 note);
}

WisprStep WisprLoginRules::answered(const WisprReply& reply, std::chrono::milliseconds timeLeft) {
    switch (sent_.stage) {
        case WisprStage::Landing:
            // Only the landing page's status is judged; the later stages go by the body alone. An
            // empty page must not reach landingAnswer(), which would take the lack of a block for
            // an open network: a 204 without a body ends as Failed, not as NoLoginNeeded.
            if (reply.status != 200 || reply.body.isEmpty())
                return ended(WisprStep::Kind::Failed,
                             QStringLiteral("the landing page could not be had (HTTP %1)").arg(reply.status));
            return landingAnswer(reply.body);
        case WisprStage::Login:
        case WisprStage::Results:
            return loginAnswer(reply.body, timeLeft);
        case WisprStage::Registration:
            return registrationAnswer(reply.body);
        case WisprStage::Logoff:
            break;
    }
    // Any answer to a log-off counts as done, whatever its status or body.
    return ended(WisprStep::Kind::LoggedOff, QStringLiteral("logged off"));
}

WisprStep WisprLoginRules::redirected(const WisprReply& reply, std::chrono::milliseconds timeLeft) {
    const WisprStage stage = sent_.stage;
    // The block in a redirect's body: the landing page's, or the answer to
    // a login whose browser the gateway sends on.
    const QString body = QString::fromUtf8(reply.body);
    if (stage == WisprStage::Landing && wisprBlockFromReply(body)) return landingAnswer(reply.body);
    if (isLoginAnswer(stage) && isAnswerInRedirect(body)) return loginAnswer(reply.body, timeLeft);
    const QUrl target = sent_.url.resolved(reply.location);
    const std::optional<QUrl> next = webAddress(target.toString());
    const bool keepsForm = sent_.postsForm && redirectKeepsForm(reply.status);
    QString refusal;
    // A form sent on elsewhere means the portal is not the partner's.
    WisprStep::Kind refusedAs = WisprStep::Kind::Failed;
    // The first refusal that applies wins. The limit is tested before the hop is counted, so
    // exactly kMaxNimbusRedirects hops are followed for one request.
    if (redirects_ >= kMaxNimbusRedirects) {
        refusal = QStringLiteral("more than %1 redirects").arg(kMaxNimbusRedirects);
    } else if (!next) {
        refusal = QStringLiteral("a redirect to something other than a web page");
    } else if (sent_.url.scheme() == QLatin1String("https") && next->scheme() != QLatin1String("https")) {
        refusal = QStringLiteral("a redirect from a secure page to a plain one");
    } else if (stage == WisprStage::Registration && !keepsForm) {
        // A registration only makes sense with its form. A redirect that would turn it into a GET
        // is not followed; its address goes to the caller below.
        refusal = QStringLiteral("the registration service points at a page");
    } else if (stage != WisprStage::Landing && !isPartner(*next)) {
        // Landing hops are exempt from the partner check. Elsewhere it covers a GET too, but only
        // a redirect that would carry the form along ends a login as NotPartner.
        refusal = keepsForm ? QStringLiteral("a redirect of the form away from the partner's hosts")
                            : QStringLiteral("a redirect off the partner's hosts is not followed");
        if (keepsForm) refusedAs = WisprStep::Kind::NotPartner;
    }
    if (refusal.isEmpty()) {
        // The copy keeps the stage, so the hop's reply is read as the reply to the first request.
        // Its delay is cleared because it was already waited for.
        WisprRequest hop = sent_;
        hop.url = *next;
        hop.postsForm = keepsForm;
        hop.delay = std::chrono::seconds(0);
        hop.startsWait = false;
        // send() sets the count back to 0, so the new count is put back after it: with 2 hops
        // taken, redirects is 3, send() writes 0 and the last line restores 3. Without this the
        // limit would never be reached.
        const int redirects = redirects_ + 1;
        WisprStep step =
            send(hop, QStringLiteral("%1 redirected to %2").arg(stageName(stage), urlForLog(*next)));
        redirects_ = redirects;
        return step;
    }
    const QString note = QStringLiteral("%1: %2").arg(stageName(stage), refusal);
    if (stage != WisprStage::Registration) return ended(refusedAs, note);
    // The registration service wants a page shown: the caller is told where.
    WisprStep step = ended(WisprStep::Kind::RegistrationUnanswered, note);
    step.redirect = target;
    return step;
}

WisprStep WisprLoginRules::landingAnswer(const QByteArray& body) {
    const std::optional<WisprBlock> block = wisprBlockFromReply(QString::fromUtf8(body));
    // A page without a block came through untouched by a gateway, which is taken to mean that the
    // network is open.
    if (!block)
        return ended(WisprStep::Kind::NoLoginNeeded,
                     QStringLiteral("no WISPr block on the landing page: no login needed"));
    // Tested before the login address is read, so that such a location never gets as far as a
    // login.
    if (const std::optional<QString> location = block->field(kWisprAccessLocationField);
        location && isPartnersPartnerLocation(*location))
        return ended(WisprStep::Kind::PartnersPartner,
                     QStringLiteral("a partner's partner location: no login here"));
    const std::optional<QString> loginUrl = block->field(kWisprLoginUrlField);
    if (!loginUrl)
        return ended(WisprStep::Kind::NoLoginNeeded,
                     QStringLiteral("the WISPr block names no login address: no login needed"));
    // Kept before it is checked, so loginUrlText() shows what the gateway wrote even when the
    // login then fails on it.
    loginUrlText_ = *loginUrl;
    const std::optional<QUrl> url = webAddress(*loginUrl);
    if (!url)
        return ended(WisprStep::Kind::Failed,
                     QStringLiteral("the gateway's login address is not a web address"));
    loginUrl_ = *url;
    return logIn(QStringLiteral("logging in at %1").arg(urlForLog(loginUrl_)));
}

WisprStep WisprLoginRules::loginAnswer(const QByteArray& body, std::chrono::milliseconds timeLeft) {
    const std::optional<WisprBlock> block = wisprBlockFromReply(QString::fromUtf8(body));
    if (!block) return ended(WisprStep::Kind::Failed, QStringLiteral("the login reply holds no WISPr block"));
    // Read before the code is judged, because it goes into the step whichever way the login turns
    // out.
    const std::optional<QString> logoff = block->field(kWisprLogoffUrlField);
    const std::optional<QUrl> logoffUrl = logoff ? webAddress(*logoff) : std::nullopt;
    // The lambda gathers all the returns below in one place, where the log-off address is added to
    // the step.
    WisprStep step = [&] {
        const std::optional<int> code = block->responseCode();
        // A block without a code compares unequal to both numbers and so takes the path of a
        // refusal.
        if (code == kWisprAuthenticationPending) return pendingLogin(*block, timeLeft);
        if (code == kWisprLoginSucceeded)
            return ended(WisprStep::Kind::LoggedIn, QStringLiteral("logged in"));
        // Ends the circle of refusal, registration and login: a pair registered once is not
        // registered again.
        if (registered_)
            return ended(WisprStep::Kind::Failed,
                         QStringLiteral("the login was refused after the registration"));
        // A refusal carries the registration address in its message field. Any other text there
        // gives no web address and leads to the fallback, if one was given.
        const std::optional<QString> message = block->field(kWisprReplyMessageField);
        std::optional<QUrl> registrationUrl = message ? webAddress(*message) : std::nullopt;
        QString note = QStringLiteral("login refused: registering at %1");
        if (!registrationUrl) {
            if (!fallbackRegistrationUrl_)
                return ended(WisprStep::Kind::Failed,
                             QStringLiteral("the refused login names no registration address"));
            registrationUrl = fallbackRegistrationUrl_;
            note = QStringLiteral(
                "login refused, naming no registration address: registering at the built-in %1");
        }
        // The registration form holds the IMSI and the MAC, so the fallback address is checked
        // just like one named by the gateway.
        if (!isPartner(*registrationUrl)) return notPartner(*registrationUrl);
        return send({WisprStage::Registration, *registrationUrl, true, std::chrono::seconds(0), true},
                    note.arg(urlForLog(*registrationUrl)));
    }();
    step.logoffUrl = logoffUrl;
    return step;
}

// The gateway is deciding: its results address answers after the delay it
// names, perhaps with another delay; all within the login's wait.
WisprStep WisprLoginRules::pendingLogin(const WisprBlock& block, std::chrono::milliseconds timeLeft) {
    if (const std::optional<QString> named = block.field(kWisprLoginResultsUrlField)) {
        // An address named now replaces the earlier one. When it is unusable the login ends; it
        // does not go back to the earlier address.
        resultsUrl_ = webAddress(*named);
        if (!resultsUrl_)
            return ended(WisprStep::Kind::Failed,
                         QStringLiteral("the login's results address is not a web address"));
    }
    if (!resultsUrl_)
        return ended(WisprStep::Kind::Failed,
                     QStringLiteral("the login is pending but names no results address"));
    if (!isPartner(*resultsUrl_)) return notPartner(*resultsUrl_);
    // The count runs over the whole login, the one after a registration included: 4 polls before
    // the refusal leave 6 for the second login.
    if (polls_ >= kMaxResultPolls)
        return ended(WisprStep::Kind::Failed, QStringLiteral("the gateway is still deciding: not logged in"));
    bool numeric = false;
    const int delay = block.field(kWisprDelayField).value_or(QStringLiteral("0")).trimmed().toInt(&numeric);
    // A delay that is missing, negative or not a number means no wait: "abc" and "-3" both give 0,
    // " 5 " gives 5.
    const std::chrono::seconds wait(numeric && delay > 0 ? delay : 0);
    // Equal is too late as well, since no time would be left for the reply: with 10000 ms left a
    // delay of 10 s fails and one of 9 s passes.
    if (wait >= timeLeft)
        return ended(WisprStep::Kind::Failed,
                     QStringLiteral("the login's results would come after its wait: not logged in"));
    ++polls_;
    // startsWait is false, so polling cannot stretch the login beyond the wait it began with.
    return send({WisprStage::Results, *resultsUrl_, false, wait, false},
                QStringLiteral("the login is pending: asking %1 in %2 s")
                    .arg(urlForLog(*resultsUrl_))
                    .arg(wait.count()));
}

WisprStep WisprLoginRules::registrationAnswer(const QByteArray& body) {
    if (body.isEmpty())
        return ended(WisprStep::Kind::RegistrationUnanswered,
                     QStringLiteral("the registration's answer is empty"));
    // The whole body: "00" and a line break is a refusal.
    if (body != "00")
        return ended(WisprStep::Kind::RegistrationRefused, QStringLiteral("the registration failed"));
    // Set before the second login is sent, so that a refusal of that one ends in loginAnswer()
    // instead of registering again.
    registered_ = true;
    return logIn(QStringLiteral("registered: logging in again at %1").arg(urlForLog(loginUrl_)));
}

WisprStep WisprLoginRules::logIn(QString note) {
    // Both the first login and the one after a registration pass here, so no login form starts out
    // to an unchecked address.
    if (!isPartner(loginUrl_)) return notPartner(loginUrl_);
    return send({WisprStage::Login, loginUrl_, true, std::chrono::seconds(0), true}, std::move(note));
}

WisprStep WisprLoginRules::send(WisprRequest request, QString note) {
    // Every request named to the caller is recorded here first. next() reads the reply against
    // this record, so a request built without send() would have its reply taken for another
    // stage's.
    sent_ = std::move(request);
    redirects_ = 0;
    WisprStep step;
    step.kind = WisprStep::Kind::Send;
    step.request = sent_;
    step.note = std::move(note);
    return step;
}

bool WisprLoginRules::isPartner(const QUrl& url) const { return isPartnerAddress(url, partnerHostSuffixes_); }

WisprStep WisprLoginRules::notPartner(const QUrl& url) const {
    return ended(WisprStep::Kind::NotPartner,
                 QStringLiteral("not the partner's hotspot: %1 is not an https address of the partner")
                     .arg(urlForLog(url)));
}

WisprStep WisprLoginRules::ended(WisprStep::Kind kind, QString note) {
    // The request in this step is only a default one; the caller must go by the kind and not send
    // it.
    WisprStep step;
    step.kind = kind;
    step.note = std::move(note);
    return step;
}

}  // namespace pn::hotspots
