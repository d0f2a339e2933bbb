#pragma once
// The sign-on page: the zone's template "signon/form.html", a page that posts
// the portal login and password to the operator's address and goes on to it,
// filled with four values in this order: the address, the login, the
// password and the address again ("%1" to "%4"). Every value is
// HTML-escaped, so it stays text inside an element or an attribute value.

#include <QString>
#include <QUrl>

namespace pn::signon {

// & < > " ' as character references.
QString htmlEscaped(const QString& text);

// The template filled in one pass: a value holding "%2" stays as it is.
QString fillSignOnPage(const QString& pageTemplate, const QUrl& target, const QString& login,
                       const QString& password);

// The template under `resources`; empty when it is missing, larger than a
// page may be or not UTF-8.
QString readSignOnTemplate(const QString& resources);

// The name of a sign-on page this program writes: "pnform…html".
bool isSignOnFileName(const QString& name);

}  // namespace pn::signon
