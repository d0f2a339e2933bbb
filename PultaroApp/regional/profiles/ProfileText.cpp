/*
 * Turns profile text into booleans, trimmed names, stored passwords and quoted names. The password
 * and quoting functions convert to UTF-8, lend those bytes to the codec or to plist as a view, and
 * turn the result back into a QString.
 */
#include "PultaroApp/regional/profiles/ProfileText.h"

#include <QByteArray>
#include <string_view>

#include "PultaroApp/foundation/codecs/ObfuscatedPassword.h"
#include "platform/plist/QuotedName.h"

namespace pn::profiletext {

namespace {

// The view borrows the array's bytes, so the array must outlive it.
std::string_view bytesOf(const QByteArray& utf8) {
    return {utf8.constData(), static_cast<std::size_t>(utf8.size())};
}

}  // namespace

bool boolFromText(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace()) ++i;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) ++i;
    while (i < text.size() && text[i] == u'0') ++i;
    // " +007" stops at 7 and is true; "-0" runs out of characters and "0.5" stops at the point, so
    // both are false.
    if (i >= text.size()) return false;
    const QChar c = text[i];
    return c == u'Y' || c == u'y' || c == u'T' || c == u't' || (c >= u'1' && c <= u'9');
}

QString trimBlanks(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (begin < end && blank(text[begin])) ++begin;
    while (end > begin && blank(text[end - 1])) --end;
    return text.mid(begin, end - begin);
}

QString encodedPassword(const QString& password) {
    if (password.isEmpty()) return QStringLiteral("");
    // The temporary from toUtf8() lives until the full expression ends, so the view stays valid
    // during the call.
    return QString::fromStdString(pn::ObfuscatedPassword::defaultEncode(bytesOf(password.toUtf8())));
}

QString decodedPassword(const QString& encoded) {
    if (encoded.isEmpty()) return encoded;
    const auto clear = pn::ObfuscatedPassword::defaultDecode(bytesOf(encoded.toUtf8()));
    return clear ? QString::fromStdString(*clear) : QString();
}

QString quotedName(const QString& name) {
    const QByteArray utf8 = name.toUtf8();
    return QString::fromStdString(plist::quotedName(bytesOf(utf8)));
}

}  // namespace pn::profiletext
