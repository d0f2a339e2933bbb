/*
 * Reads and writes the desktop entry that starts a program at login. Two layers of escaping apply
 * to Exec: the argument's quoting inside, the string value's escapes outside. Writing quotes first
 * and escapes second; parsing undoes them in the opposite order, so the two directions must change
 * together.
 */
#include "platform/workspace/AutostartEntry.h"

#include <QList>
#include <algorithm>
#include <iterator>
#include <utility>

namespace platform {

namespace {

constexpr char kStartHiddenKey[] = "X-Pultaro-StartHidden";

// The escapes of string values, as letter and character: \s \n \t \r \\.
// A space is read from \s but written as itself.
constexpr std::pair<char16_t, char16_t> kEscapes[] = {
    {u's', u' '}, {u'n', u'\n'}, {u't', u'\t'}, {u'r', u'\r'}, {u'\\', u'\\'}};

QString unescapeValue(QStringView value) {
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        // A backslash at the very end has no letter after it and stays as it is.
        if (value[i] != u'\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        const QChar next = value[++i];
        const auto* escape = std::find_if(std::begin(kEscapes), std::end(kEscapes),
                                          [next](const auto& e) { return e.first == next; });
        if (escape != std::end(kEscapes)) {
            out += QChar(escape->second);
        } else {
            // Unknown escapes keep their backslash, so an Exec value with a single \$ still
            // reaches firstExecArgument as \$.
            out += u'\\';
            out += next;
        }
    }
    return out;
}

QString escapeValue(const QString& value) {
    QString out;
    out.reserve(value.size());
    for (QChar c : value) {
        // Spaces are skipped here, or each one would be written as \s.
        const auto* escape = std::find_if(std::begin(kEscapes), std::end(kEscapes),
                                          [c](const auto& e) { return e.second == c && c != u' '; });
        if (escape != std::end(kEscapes)) {
            out += u'\\';
            out += QChar(escape->first);
        } else {
            out += c;
        }
    }
    return out;
}

bool isTrue(const QString& value) { return value == u"true"; }

}  // namespace

std::optional<AutostartEntry> parseAutostartEntry(const QByteArray& content) {
    if (content.size() > kMaximumAutostartFileSize) return std::nullopt;
    bool inMainGroup = false;
    QString type, exec;
    bool deleted = false, startHidden = false;
    for (const QByteArray& rawLine : content.split('\n')) {
        // Trimming also drops the carriage return of CRLF line ends.
        const QString line = QString::fromUtf8(rawLine).trimmed();
        if (line.isEmpty() || line.startsWith(u'#')) continue;
        if (line.startsWith(u'[')) {
            // Keys of other groups, such as actions, must not override the main ones. Within the
            // main group the last duplicate wins.
            inMainGroup = line == u"[Desktop Entry]";
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (!inMainGroup || equals < 0) continue;
        const QString key = line.left(equals).trimmed();
        const QString value = unescapeValue(QStringView(line).mid(equals + 1).trimmed());
        if (key == u"Type")
            type = value;
        else if (key == u"Exec")
            exec = value;
        else if (key == u"Hidden")
            deleted = isTrue(value);
        else if (key == QLatin1String(kStartHiddenKey))
            startHidden = isTrue(value);
    }
    // An entry with Hidden=true counts as absent, unlike the start-hidden key, which only sets a
    // flag in the result.
    if (type != u"Application" || deleted) return std::nullopt;
    const QString program = firstExecArgument(exec);
    if (program.isEmpty()) return std::nullopt;
    return AutostartEntry{program, startHidden};
}

QByteArray autostartEntryText(const QString& name, const QString& program, bool startHidden, const QString& icon) {
    QString text = QStringLiteral("[Desktop Entry]\nType=Application\n");
    text += QStringLiteral("Name=") + escapeValue(name) + u'\n';
    if (!icon.isEmpty()) text += QStringLiteral("Icon=") + escapeValue(icon) + u'\n';
    // For the program /opt/a$b, quoting gives "/opt/a\$b" and escaping then doubles the backslash:
    // "/opt/a\\$b".
    text += QStringLiteral("Exec=") + escapeValue(quotedExecArgument(program)) + u'\n';
    text += QLatin1String(kStartHiddenKey) + u'=' +
            (startHidden ? QStringLiteral("true") : QStringLiteral("false")) + u'\n';
    return text.toUtf8();
}

QString firstExecArgument(const QString& exec) {
    const QString line = exec.trimmed();
    QString argument;
    if (line.startsWith(u'"')) {
        // Takes the text up to the next unescaped quote, or to the end when none closes it. A
        // backslash is dropped and the character after it is taken literally, even a quote.
        for (qsizetype i = 1; i < line.size(); ++i) {
            if (line[i] == u'"') break;
            if (line[i] == u'\\' && i + 1 < line.size()) ++i;
            argument += line[i];
        }
    } else {
        const qsizetype end = line.indexOf(u' ');
        argument = end < 0 ? line : line.left(end);
    }
    // Undoes the doubling from quotedExecArgument: 50%% becomes 50%. A single % stays.
    return argument.replace(QStringLiteral("%%"), QStringLiteral("%"));
}

QString quotedExecArgument(const QString& argument) {
    QString quoted = QStringLiteral("\"");
    for (QChar c : argument) {
        // These four stay special inside double quotes, so each gets a backslash.
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\') quoted += u'\\';
        quoted += c;
        // A lone % would start a field code in Exec, so it is doubled.
        if (c == u'%') quoted += u'%';
    }
    return quoted + u'"';
}

}  // namespace platform
