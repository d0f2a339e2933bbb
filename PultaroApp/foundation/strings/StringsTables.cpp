/*
 * Finds strings tables for an ordered list of languages and answers lookups from a cache. The
 * constructor turns the languages into folders once; tablePath searches these in order, table
 * loads and keeps the result, and lookup and localizedString read through it. The shared instance
 * takes its languages from a process-wide record that preferLanguages can change only until
 * shared() has first read it.
 */
#include "PultaroApp/foundation/strings/StringsTables.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include "logcore/LCLogMacros.h"
#include "platform/bundle/ResourcesFolder.h"

namespace pn {
namespace {

// "es" of "es-MX" or "es_MX".
QString languageOf(const QString& code) {
    for (qsizetype i = 0; i < code.size(); ++i) {
        if (code[i] == u'-' || code[i] == u'_') return code.left(i);
    }
    return code;
}

QStringList localizationFolders(const QStringList& languages) {
    QStringList folders;
    for (const QString& code : languages) {
        for (const QString& name : {code, languageOf(code)}) {
            const QString folder = name + QStringLiteral(".lproj");
            if (!name.isEmpty() && !folders.contains(folder)) folders.append(folder);
        }
        if (languageOf(code) == QStringLiteral("en") && !folders.contains(QStringLiteral("English.lproj"))) {
            folders.append(QStringLiteral("English.lproj"));
            // The folder's own tables are English: a user who puts English
            // before Spanish gets them, not the Spanish ones.
            folders.append(QString());
        }
    }
    // With no English among the languages the strings folder comes last, so a table lacking in the
    // language folders can still be found.
    if (!folders.contains(QString())) folders.append(QString());
    return folders;
}

// The mutex guards both fields. `used` goes from false to true once and is not reset.
struct SharedLanguages {
    QMutex mutex;
    std::optional<QStringList> preferred;
    bool used = false;
};

SharedLanguages& sharedLanguages() {
    // Built on the first call, so it is ready even for texts looked up while globals are being
    // initialised.
    static SharedLanguages languages;
    return languages;
}

QStringList languagesOfSharedTables() {
    SharedLanguages& shared = sharedLanguages();
    QMutexLocker lock(&shared.mutex);
    // Marking and reading under one lock leaves no gap in which preferLanguages could answer true
    // for a choice the tables no longer take up.
    shared.used = true;
    return shared.preferred.value_or(QLocale::system().uiLanguages());
}

}  // namespace

StringsTables::StringsTables(QString resourcesDirectory, QStringList languages)
    : stringsDirectory_(QDir(resourcesDirectory).filePath(QStringLiteral("strings"))),
      languages_(languages),
      folders_(localizationFolders(languages)) {}

StringsTables& StringsTables::shared() {
    // The arguments are evaluated on the first call only, and threads arriving meanwhile wait, so
    // the folder and the languages are fixed from then on.
    static StringsTables tables(QFile::decodeName(platform::resourcesFolder().c_str()),
                                languagesOfSharedTables());
    return tables;
}

bool StringsTables::preferLanguages(QStringList languages) {
    SharedLanguages& shared = sharedLanguages();
    QMutexLocker lock(&shared.mutex);
    if (shared.used) return false;
    shared.preferred = std::move(languages);
    return true;
}

// Goes by the table found, since a preferred language may have none. With "es-AR" first and only
// es.lproj present, cutting the six characters of ".lproj" leaves "es", and the loop returns the
// locale for "es-AR". With no table, or one directly in the strings folder, "en" stands and the
// loop looks for the user's own English.
QLocale StringsTables::textsLocale() const {
    QString language = QStringLiteral("en");
    if (const std::optional<QString> path = tablePath(kDefaultTable)) {
        const QString folder = QFileInfo(*path).dir().dirName();
        if (folder.endsWith(QStringLiteral(".lproj")) && !isEnglishLocalization(*path)) {
            language = languageOf(folder.chopped(6));
        }
    }
    // The user's own variant of it: Argentina's numbers are not Mexico's.
    for (const QString& code : languages_) {
        if (languageOf(code) == language) return QLocale(code);
    }
    return QLocale(language);
}

std::optional<QString> StringsTables::tablePath(const QString& name) const {
    // The name goes into a path as it is, so one with a slash or a leading dot, such as "../x", is
    // refused.
    if (name.isEmpty() || name.contains(u'/') || name.startsWith(u'.')) return std::nullopt;
    const QDir strings(stringsDirectory_);
    for (const QString& folder : folders_) {
        const QString path =
            strings.filePath(folder.isEmpty() ? name + QStringLiteral(".strings")
                                              : folder + u'/' + name + QStringLiteral(".strings"));
        if (QFileInfo(path).isFile()) return path;
    }
    return std::nullopt;
}

bool StringsTables::isEnglishLocalization(const QString& tablePath) {
    const QString folder = QFileInfo(tablePath).dir().dirName();
    if (!folder.endsWith(QStringLiteral(".lproj"))) return false;
    const QString language = languageOf(folder.chopped(6));
    return language == QStringLiteral("English") || language == QStringLiteral("en");
}

std::shared_ptr<const StringsTable> StringsTables::table(const QString& name) const {
    // Held while the file is read, so two threads asking at once do not load it twice. QMutex is
    // not recursive: nothing called from here may come back to table() on the same object.
    QMutexLocker lock(&mutex_);
    if (const auto it = cache_.constFind(name); it != cache_.constEnd()) return *it;
    std::shared_ptr<const StringsTable> loaded;
    if (const std::optional<QString> path = tablePath(name)) {
        loaded = std::make_shared<const StringsTable>(StringsTable::load(*path));
        for (const StringsTableProblem& problem : loaded->problems()) {
            LC_LOG_WARN("Strings table %s, line %d: %s", qUtf8Printable(*path), problem.line,
                        qUtf8Printable(problem.message));
        }
    }
    // A missing table is kept too, as a null pointer, so the folders are searched once per name
    // and a file added later goes unnoticed.
    cache_.insert(name, loaded);
    return loaded;
}

// A missing table and a missing key look alike to the caller: both give nullopt.
std::optional<QString> StringsTables::lookup(const QString& tableName, const QString& key) const {
    const std::shared_ptr<const StringsTable> found = table(tableName);
    if (!found) return std::nullopt;
    return found->value(key);
}

QString StringsTables::localizedString(const QString& key) const {
    return lookup(kDefaultTable, key).value_or(key);
}

}  // namespace pn
