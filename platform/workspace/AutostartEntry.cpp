#include "platform/workspace/AutostartEntry.h"

#include <QList>

namespace platform {

namespace {

constexpr char kStartHiddenKey[] = "X-Pultaro-StartHidden";

// The escapes of string values: \s \n \t \r \\.
QString unescapeValue(QStringView value) {
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] != u'\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        switch (const QChar next = value[++i]; next.unicode()) {
            case u's':
                out += u' ';
                break;
            case u'n':
                out += u'\n';
                break;
            case u't':
                out += u'\t';
                break;
            case u'r':
                out += u'\r';
                break;
            case u'\\':
                out += u'\\';
                break;
            default:
                out += u'\\';
                out += next;
                break;
        }
    }
    return out;
}

QString escapeValue(const QString& value) {
    QString out;
    out.reserve(value.size());
    for (QChar c : value) {
        if (c == u'\\')
            out += QStringLiteral("\\\\");
        else if (c == u'\n')
            out += QStringLiteral("\\n");
        else if (c == u'\t')
            out += QStringLiteral("\\t");
        else if (c == u'\r')
            out += QStringLiteral("\\r");
        else
            out += c;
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
        const QString line = QString::fromUtf8(rawLine).trimmed();
        if (line.isEmpty() || line.startsWith(u'#')) continue;
        if (line.startsWith(u'[')) {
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
    if (type != u"Application" || deleted) return std::nullopt;
    const QString program = firstExecArgument(exec);
    if (program.isEmpty()) return std::nullopt;
    return AutostartEntry{program, startHidden};
}

QByteArray autostartEntryText(const QString& name, const QString& program, bool startHidden) {
    QString text = QStringLiteral("[Desktop Entry]\nType=Application\n");
    text += QStringLiteral("Name=") + escapeValue(name) + u'\n';
    text += QStringLiteral("Exec=") + escapeValue(quotedExecArgument(program)) + u'\n';
    text += QLatin1String(kStartHiddenKey) + u'=' +
            (startHidden ? QStringLiteral("true") : QStringLiteral("false")) + u'\n';
    return text.toUtf8();
}

QString firstExecArgument(const QString& exec) {
    const QString line = exec.trimmed();
    QString argument;
    if (line.startsWith(u'"')) {
        for (qsizetype i = 1; i < line.size(); ++i) {
            if (line[i] == u'"') break;
            if (line[i] == u'\\' && i + 1 < line.size()) ++i;
            argument += line[i];
        }
    } else {
        const qsizetype end = line.indexOf(u' ');
        argument = end < 0 ? line : line.left(end);
    }
    return argument.replace(QStringLiteral("%%"), QStringLiteral("%"));
}

QString quotedExecArgument(const QString& argument) {
    QString quoted = QStringLiteral("\"");
    for (QChar c : argument) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\') quoted += u'\\';
        quoted += c;
        if (c == u'%') quoted += u'%';
    }
    return quoted + u'"';
}

}  // namespace platform
