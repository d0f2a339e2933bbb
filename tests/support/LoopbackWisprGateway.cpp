/*
 * Plays a WISPr 1.0 access gateway on a loopback server, from landing page through login and
 * registration to log-off. The constructor binds paths to handlers that read the configured modes
 * at request time, so a setter takes effect from the next request. Login and registration meet in
 * the set of registered pairs: a successful registration adds a pair, and later logins or polls
 * look it up. A pending login also leaves its pair behind for the results step, which therefore
 * has to come after a login. Replies are XML blocks, mostly hidden in a comment of an HTML page.
 */
#include "support/LoopbackWisprGateway.h"

#include <QCryptographicHash>

namespace pn::testing {
namespace {

QByteArray block(const QByteArray& message) {
    return "<WISPAccessGatewayParam>\r\n" + message + "</WISPAccessGatewayParam>\r\n";
}

// The gateway's page for a browser, with the block hidden in a comment.
QByteArray page(const QByteArray& title, const QByteArray& hiddenBlock) {
    // The visible page shows just the title; the block sits in an HTML comment, where a browser
    // ignores it and a smart client can find it. An empty block leaves the comment out altogether.
    QByteArray html = "<html><head><title>" + title + "</title></head><body>\r\n";
    if (!hiddenBlock.isEmpty()) html += "<!--\r\n<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n" + hiddenBlock + "-->\r\n";
    return html + "<p>" + title + "</p></body></html>\r\n";
}

// Inserts the text as it is, so callers must escape what may hold markup characters; the raw "&"
// variant of the landing page depends on this.
QByteArray element(const char* name, const QByteArray& text) {
    return QByteArray("<") + name + '>' + text + "</" + name + ">\r\n";
}

// Turns "&" into "&amp;" and likewise for the other markup characters, so that an address with a
// query stays well-formed XML inside an element.
QByteArray escaped(const QString& text) { return text.toHtmlEscaped().toUtf8(); }

}  // namespace

// The handlers capture this, so the gateway must stay at the same place in memory for as long as
// its server can receive requests.
LoopbackWisprGateway::LoopbackWisprGateway() {
    server_.route("GET", kLandingPath, Route::handler([this](const RecordedRequest&) { return landing(); }));
    server_.route("POST", kLoginPath, Route::handler([this](const RecordedRequest& r) { return login(r); }));
    // Decides by the registered pairs in whatever login mode is set, except RefuseAll. A missing
    // field reads as an empty string and so does not match a pair with both parts filled.
    server_.route("POST", kMovedLoginPath, Route::handler([this](const RecordedRequest& r) {
        const QMap<QString, QString> fields = formFields(r.body);
        return authenticationReply(login_ != Login::RefuseAll &&
                                   isRegistered(fields.value(QStringLiteral("UserName")),
                                                fields.value(QStringLiteral("Password"))));
    }));
    server_.route("GET", kResultsPath, Route::handler([this](const RecordedRequest&) { return results(); }));
    // Accepts whoever asks, without looking at credentials, so a client that follows the redirect
    // here is told it is logged in.
    server_.route("GET", kElsewherePath,
                  Route::handler([this](const RecordedRequest&) { return authenticationReply(true); }));
    server_.route("GET", kPortalPath, Route::reply(HttpReply::html(page("Harbourzone portal", {}))));
    server_.route("POST", kRegistrationPath,
                  Route::handler([this](const RecordedRequest& r) { return registration(r); }));
    // Built once, as the log-off answer depends on no setting; both log-off paths give the same
    // one whatever the form holds.
    const QByteArray logoff = block("<LogoffReply>\r\n" + element("MessageType", "130") +
                                    element("ResponseCode", "150") + "</LogoffReply>\r\n");
    server_.route("POST", kLogoffPath, Route::reply(HttpReply::html(page("Logged off", logoff))));
    server_.route("POST", kDefaultLogoffPath, Route::reply(HttpReply::html(page("Logged off", logoff))));
    server_.route("GET", kRedirectTargetPath, Route::reply(HttpReply::html(page("Welcome", {}))));
    server_.route("GET", kStartPagePath, Route::reply(HttpReply::html(page("Start", {}))));
    server_.route("GET", kWelcomePath, Route::reply(HttpReply::html(page("Welcome to Harbourzone", {}))));
}

// Reads secure_ at each call, so addresses handed out after setSecure use the new port while those
// already given keep the old one.
QUrl LoopbackWisprGateway::address(const char* path) const {
    const QString p = QString::fromLatin1(path);
    return secure_ ? server_.httpsUrl(p) : server_.url(p);
}

// Works on its own copy of the address and changes the host name alone; port and path still lead
// to the same server. An empty name leaves the address as it is.
QUrl LoopbackWisprGateway::onHost(QUrl url, const QString& host) {
    if (!host.isEmpty()) url.setHost(host);
    return url;
}

// The hex digits come out in lower case, and the registration compares them exactly, so a client
// sending capitals is refused.
QByteArray LoopbackWisprGateway::challenge(const QString& imsi, const QString& mac) {
    const QByteArray text = imsi.toUtf8() + '|' + mac.toUtf8() + '|' + kRegistrationSalt;
    return QCryptographicHash::hash(text, QCryptographicHash::Md5).toHex();
}

// For example "n=a+b%2Bc&x" gives n as "a b+c" and x as an empty string. A field that appears
// twice keeps its last value.
QMap<QString, QString> LoopbackWisprGateway::formFields(const QByteArray& body) {
    QMap<QString, QString> fields;
    for (const QByteArray& pair : body.split('&')) {
        // An empty body splits into one empty piece, and "a=1&&b=2" has one in the middle; neither
        // may become a field with an empty name.
        if (pair.isEmpty()) continue;
        // Splits at the first "=", so a value may itself contain further ones.
        const qsizetype equals = pair.indexOf('=');
        QByteArray key = equals < 0 ? pair : pair.left(equals);
        QByteArray value = equals < 0 ? QByteArray() : pair.mid(equals + 1);
        // Plus signs become spaces before the percent-decoding; the other way round, a real plus
        // sent as %2B would turn into a space too.
        fields.insert(QString::fromUtf8(QByteArray::fromPercentEncoding(key.replace('+', ' '))),
                      QString::fromUtf8(QByteArray::fromPercentEncoding(value.replace('+', ' '))));
    }
    return fields;
}

Route LoopbackWisprGateway::landing() const {
    if (landing_ == Landing::NoBlock) return Route::reply(HttpReply::html(page("Welcome to Harbourzone", {})));
    if (landing_ == Landing::BlockInRedirect) {
        // WISPr 1.0's own place: the block in the body of the redirect to the portal.
        HttpReply moved = HttpReply::html(page("Harbourzone", redirectBlock()));
        moved.status = 302;
        // Uses the plain port directly instead of address(), so the portal is plain HTTP even when
        // the gateway is set to be secure.
        moved.headers.emplaceBack("Location", server_.url(QString::fromLatin1(kPortalPath)).toEncoded());
        return Route::reply(moved);
    }
    return Route::reply(HttpReply::html(page("Harbourzone", redirectBlock())));
}

QByteArray LoopbackWisprGateway::redirectBlock() const {
    QByteArray redirect = element("AccessProcedure", "1.0") + element("AccessLocation", escaped(accessLocation_)) +
                          element("LocationName", "Loopback harbour");
    // The query is appended after the encoding and is not escaped, which leaves its "&" bare in
    // the XML; the normal case escapes the address.
    if (landing_ == Landing::RawAmpersand)
        redirect += element("LoginURL", loginUrl().toEncoded() + "?session=8a7f&lang=es");
    else if (landing_ != Landing::BlockWithoutLoginUrl)
        redirect += element("LoginURL", escaped(loginUrl().toString()));
    redirect += element("AbortLoginURL", escaped(address("/wispr/abort").toString())) +
                element("MessageType", "100") + element("ResponseCode", "0");
    return block("<Redirect>\r\n" + redirect + "</Redirect>\r\n");
}

// Modes that answer regardless of the pair come first; what is left is decided at the end as
// accepted or refused.
Route LoopbackWisprGateway::login(const RecordedRequest& request) {
    const QMap<QString, QString> fields = formFields(request.body);
    const QString imsi = fields.value(QStringLiteral("UserName"));
    const QString mac = fields.value(QStringLiteral("Password"));
    // A 307 makes the client repeat the POST with its body, which the moved path needs, being
    // routed for POST.
    if (login_ == Login::Moved307)
        return Route::redirect(address(kMovedLoginPath).toEncoded(), 307);
    // After a 302 the client goes on with a GET, matching the target's route. The name localhost
    // reaches the same server but counts as a different host.
    if (login_ == Login::SentOffPartner)
        return Route::redirect(onHost(address(kElsewherePath), QStringLiteral("localhost")).toEncoded(), 302);
    if (login_ == Login::Pending || login_ == Login::PendingAcceptInRedirect) {
        // Stored in the same "imsi|mac" form as the registered pairs so that results() can look it
        // up directly. A later pending login replaces it.
        pendingPair_ = imsi + '|' + mac;
        const QByteArray reply = element("MessageType", "120") + element("ResponseCode", "201") +
                                 element("LoginResultsURL", escaped(address(kResultsPath).toString())) +
                                 element("Delay", QByteArray::number(pendingDelay_));
        return Route::reply(HttpReply::html(
            page("Logging in", block("<AuthenticationReply>\r\n" + reply + "</AuthenticationReply>\r\n"))));
    }
    const bool inRedirect =
        login_ == Login::AcceptInRedirectToStartPage || login_ == Login::AcceptInRedirectToWelcomePage;
    // The two refusing modes match neither half, so they end up refused even for a registered
    // pair.
    const bool accepted = login_ == Login::AcceptAll ||
                          ((login_ == Login::AcceptRegistered || inRedirect) && isRegistered(imsi, mac));
    // A refused login in these modes skips the redirect and gets the ordinary refusal page with
    // status 200.
    if (accepted && inRedirect) {
        // The browser is sent on, the smart client reads the block on the way.
        HttpReply moved = HttpReply::html(authenticationReplyPage(true));
        moved.status = 302;
        // The start page is on the plain port whatever secure_ says, while the welcome page
        // follows that setting.
        const QUrl next = login_ == Login::AcceptInRedirectToStartPage
                              ? server_.url(QString::fromLatin1(kStartPagePath))
                              : address(kWelcomePath);
        moved.headers.emplaceBack("Location", next.toEncoded());
        return Route::reply(moved);
    }
    return authenticationReply(accepted);
}

Route LoopbackWisprGateway::results() {
    if (pendingPair_.isEmpty()) return Route::text(404, "no login pending");
    // With two polls set, the first two requests answer 201 and the third decides. A new login
    // does not refill the counter; zero decides at once.
    if (pollsPending_ > 0) {
        --pollsPending_;
        const QByteArray reply = element("MessageType", "140") + element("ResponseCode", "201") +
                                 element("Delay", QByteArray::number(pendingDelay_));
        return Route::reply(HttpReply::html(
            page("Login results", block("<AuthenticationPollReply>\r\n" + reply + "</AuthenticationPollReply>\r\n"))));
    }
    // Looked up at each poll, and the pending pair is kept, so a pair registered between two polls
    // turns a refusal into an acceptance.
    const bool accepted = registered_.contains(pendingPair_);
    const QByteArray reply = element("MessageType", "140") + element("ResponseCode", accepted ? "50" : "100") +
                             (accepted ? element("LogoffURL", escaped(logoffUrl().toString()))
                                       : element("ReplyMessage", escaped(registrationUrl().toString())));
    HttpReply answer = HttpReply::html(
        page("Login results", block("<AuthenticationPollReply>\r\n" + reply + "</AuthenticationPollReply>\r\n")));
    // A refusal keeps status 200 in this mode too; the redirect is added just for an accepted
    // pair.
    if (accepted && login_ == Login::PendingAcceptInRedirect) {
        answer.status = 302;
        answer.headers.emplaceBack("Location", address(kWelcomePath).toEncoded());
    }
    return Route::reply(answer);
}

Route LoopbackWisprGateway::authenticationReply(bool accepted) const {
    return Route::reply(HttpReply::html(authenticationReplyPage(accepted)));
}

QByteArray LoopbackWisprGateway::authenticationReplyPage(bool accepted) const {
    QByteArray reply = element("MessageType", "120");
    if (accepted) {
        reply += element("ResponseCode", "50") + element("LogoffURL", escaped(logoffUrl().toString()));
    } else {
        reply += element("ResponseCode", "100");
        // A refusal normally names the registration address here, which is how a client learns
        // where to register; this mode withholds it.
        if (login_ != Login::RefuseWithoutMessage)
            reply += element("ReplyMessage", escaped(registrationUrl().toString()));
    }
    return page(accepted ? "Logged in" : "Login refused",
                block("<AuthenticationReply>\r\n" + reply + "</AuthenticationReply>\r\n"));
}

Route LoopbackWisprGateway::registration(const RecordedRequest& request) {
    // The modes that return here never look at the form, so they leave the registered pairs
    // unchanged, including the held one that answers "00".
    switch (registration_) {
        case Registration::OtherText:
            return Route::text(200, "01 refused");
        case Registration::Redirect:
            return Route::redirect(registrationRedirectTarget().toEncoded());
        case Registration::Held:
            return Route::held(HttpReply::text(200, "00"));
        case Registration::ServerError:
            return Route::reply(HttpReply::text(500, page("Registration unavailable", {}), "text/html"));
        case Registration::CheckChallenge:
            break;
    }
    const QMap<QString, QString> fields = formFields(request.body);
    const QString imsi = fields.value(QStringLiteral("imsi"));
    const QString mac = fields.value(QStringLiteral("mac"));
    // Empty fields are refused before the comparison, as a correct challenge could be computed for
    // them as well. A missing "hi" reads as empty and never equals the 32 digits.
    if (imsi.isEmpty() || mac.isEmpty() || fields.value(QStringLiteral("hi")).toLatin1() != challenge(imsi, mac))
        return Route::text(200, "02 challenge refused");
    // Registers before the answer goes out, so a client that has read "00" can log in straight
    // away.
    registerPair(imsi, mac);
    return Route::text(200, "00");
}

}  // namespace pn::testing
