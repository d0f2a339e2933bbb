/*
 * Opens links and files through Qt's desktop services, starts programs as detached processes, and
 * keeps login items as one .desktop file each in folder_. No list is held in memory: entries()
 * reads the folder again for each listing and removal, and an item's index is its place among the
 * usable files, sorted by name. An index is therefore good only until the folder changes, through
 * this class or another program. Adding goes from a program path to a free file name, then to the
 * entry's text, then to an atomic write.
 */
#include "platform/workspace/XdgWorkspace.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <algorithm>
#include <string_view>

#include "platform/atomicfile/AtomicFile.h"
#include "platform/workspace/AutostartEntry.h"
#include "platform/workspace/MailCommand.h"

namespace platform {

namespace {

// An absolute program is taken as it stands, a bare name is looked up in PATH. One that is not
// found keeps its name in the URL, so the item is still listed and can be removed.
QUrl programUrl(const QString& program) {
    if (QDir::isAbsolutePath(program)) return QUrl::fromLocalFile(program);
    const QString found = QStandardPaths::findExecutable(program);
    return QUrl::fromLocalFile(found.isEmpty() ? program : found);
}

std::optional<QByteArray> readBounded(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    // One byte more than the limit is asked for, so that a file too large shows itself: 65536
    // bytes are accepted, 65537 are refused rather than cut short.
    QByteArray content = file.read(kMaximumAutostartFileSize + 1);
    if (content.size() > kMaximumAutostartFileSize) return std::nullopt;
    return content;
}

// "Pultaro Norvane Latam" -> "pultaro-norvane-latam"
QString fileStem(const QString& program) {
    QString stem;
    for (QChar c : QFileInfo(program).fileName().toLower()) {
        // Letters outside a-z count as separators, as blanks and dots do, and a run of them gives
        // one '-': "My App 2.0" becomes "my-app-2-0". A name of separators alone leaves the stem
        // empty, hence the fallback at the end.
        const bool plain = (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9');
        if (plain)
            stem += c;
        else if (!stem.isEmpty() && !stem.endsWith(u'-'))
            stem += u'-';
    }
    while (stem.endsWith(u'-')) stem.chop(1);
    return stem.isEmpty() ? QStringLiteral("login-item") : stem.left(64);
}

}  // namespace

XdgWorkspace::XdgWorkspace() : XdgWorkspace(defaultAutostartFolder()) {}

XdgWorkspace::XdgWorkspace(QString autostartFolder) : folder_(std::move(autostartFolder)) {}

QString XdgWorkspace::defaultAutostartFolder() {
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty() || !QDir::isAbsolutePath(config))
        config = QDir::homePath() + QStringLiteral("/.config");
    return config + QStringLiteral("/autostart");
}

bool XdgWorkspace::openUrl(const QUrl& url) {
    if (!url.isValid() || url.isEmpty()) return false;
    return QDesktopServices::openUrl(url);
}

bool XdgWorkspace::openFile(const QString& path) {
    if (!QFileInfo::exists(path)) return false;
    // The path is made absolute because a file URL carries no working directory to the program
    // that opens it.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

bool XdgWorkspace::composeMail(const MailDraft& draft) {
    const std::optional<QStringList> arguments = xdgEmailArguments(draft);
    if (!arguments) return false;
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
    if (program.isEmpty()) return false;
    // The program and its arguments as a list: nothing goes through a shell.
    return QProcess::startDetached(program, *arguments);
}

bool XdgWorkspace::launchApplication(const QString& program, const QStringList& arguments) {
    // Never through a shell: the arguments reach the program as they are.
    const QString found = QStandardPaths::findExecutable(program);
    if (found.isEmpty()) return false;
    return QProcess::startDetached(found, arguments);
}

std::optional<QList<XdgWorkspace::Entry>> XdgWorkspace::entries() const {
    const QDir folder(folder_);
    // A missing folder means no login items yet; addLoginItem() creates it. An unreadable one is
    // told apart next, since entryList() would give an empty list for it too.
    if (!folder.exists()) return QList<Entry>{};
    if (!QFileInfo(folder_).isReadable()) return std::nullopt;
    QStringList names =
        folder.entryList({QStringLiteral("*.desktop")}, QDir::Files | QDir::Hidden, QDir::NoSort);
    std::sort(names.begin(), names.end());  // byte order, whatever the locale
    QList<Entry> found;
    for (const QString& name : names) {
        const QString file = folder.filePath(name);
        const std::optional<QByteArray> content = readBounded(file);
        // An unreadable or oversized file is passed over and takes no index, as is one that does
        // not parse, so the rest stay listed.
        if (!content) continue;
        if (std::optional<AutostartEntry> entry = parseAutostartEntry(*content)) {
            found.append(Entry{file, LoginItem{programUrl(entry->program), entry->startHidden}});
        }
    }
    return found;
}

std::optional<QList<LoginItem>> XdgWorkspace::loginItems() const {
    std::optional<QList<Entry>> found = entries();
    if (!found) return std::nullopt;
    QList<LoginItem> items;
    for (const Entry& entry : *found) items.append(entry.item);
    return items;
}

QString XdgWorkspace::unusedFileName(const QString& program) const {
    const QString stem = fileStem(program);
    // The first try has no number, then come "-2" up to "-999"; after that the empty name makes
    // addLoginItem() answer IoError.
    for (int n = 1; n < 1000; ++n) {
        const QString name = n == 1 ? stem + QStringLiteral(".desktop")
                                    : stem + u'-' + QString::number(n) + QStringLiteral(".desktop");
        if (!QFileInfo::exists(QDir(folder_).filePath(name))) return name;
    }
    return {};
}

WorkspaceError XdgWorkspace::addLoginItem(const QString& path, bool hidden, const LoginItemLabel& label) {
    const QFileInfo program(path);
    if (path.isEmpty() || !program.exists()) return WorkspaceError::NotFound;
    if (!QDir().mkpath(folder_)) return WorkspaceError::IoError;
    const QString name = unusedFileName(path);
    if (name.isEmpty()) return WorkspaceError::IoError;
    const QString shownName = label.name.isEmpty() ? program.fileName() : label.name;
    // The absolute path is written, since a relative one would depend on the working directory at
    // login.
    const QByteArray text = autostartEntryText(shownName, program.absoluteFilePath(), hidden, label.icon);
    const atomicfile::Result written = atomicfile::replaceFile(
        QFile::encodeName(QDir(folder_).filePath(name)).toStdString(),
        std::string_view(text.constData(), static_cast<std::size_t>(text.size())), 0644);
    // An entry that stands under its name counts even when the folder could
    // not be synced afterwards.
    return written.replaced ? WorkspaceError::None : WorkspaceError::IoError;
}

WorkspaceError XdgWorkspace::removeLoginItem(qsizetype index) {
    // The same entries() as in loginItems(), so that skipped files and the sort order affect the
    // index in both alike.
    std::optional<QList<Entry>> found = entries();
    if (!found) return WorkspaceError::IoError;
    if (index < 0 || index >= found->size()) return WorkspaceError::BadIndex;
    return QFile::remove(found->at(index).file) ? WorkspaceError::None : WorkspaceError::IoError;
}

}  // namespace platform
