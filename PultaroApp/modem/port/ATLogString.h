#pragma once
// How AT traffic appears in the debug log: escaped so that control bytes stay
// visible, and with every secret (PIN, PUK, password) replaced by "****".

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <string>

namespace pn {

// At most this many characters of escaped text; longer answers end in "...".
inline constexpr std::size_t kATLogStringLimit = 128000;

// The text with every occurrence of each non-empty secret replaced by "****";
// overlapping occurrences, of one secret or of several, share one "****", so
// no part of any secret is left.
QString ATMaskSecrets(const QString& text, const QStringList& secrets);

}  // namespace pn

// Printable bytes and the space are copied; tab, line feed, carriage return
// and escape become \t \n \r \e; any other byte a backslash and three octal
// digits. Secrets are masked before escaping.
std::string ATLogString(const QByteArray& bytes, const QStringList& secrets = {});
