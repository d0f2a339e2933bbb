/*
 * Brings Qt's default locale and Qt's own texts into line with the language the strings tables
 * settled on. applyInterfaceLanguage takes the locale from textsLocale(), makes it the default,
 * asks qtTranslationFile for a file in Qt's translations folder and installs what it finds. A
 * translator that fails to load is only logged; the locale is set and returned all the same.
 */
#include "PultaroApp/foundation/strings/InterfaceLanguage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>

#include "logcore/LCLogMacros.h"

namespace pn {

QString qtTranslationFile(const QLocale& locale, const QString& folder) {
    if (locale.language() == QLocale::English) return {};
    // "qtbase_es_MX.qm" first where a variant has its own, then "qtbase_es.qm".
    const QString name = locale.name();
    // For "es_MX" the suffixes tried are "es_MX" and "es"; section() gives the part before the
    // first underscore.
    for (const QString& suffix : {name, name.section(u'_', 0, 0)}) {
        const QString path = QDir(folder).filePath(QStringLiteral("qtbase_") + suffix + QStringLiteral(".qm"));
        if (QFileInfo(path).isFile()) return path;
    }
    return {};
}

QLocale applyInterfaceLanguage(const StringsTables& tables) {
    const QLocale locale = tables.textsLocale();
    QLocale::setDefault(locale);
    // Kept for the process: the application reads it whenever Qt draws a text.
    static std::unique_ptr<QTranslator> installed;
    // A repeated call drops the earlier translator first; otherwise a change to English, which
    // installs nothing, would leave the old language's texts in place.
    if (installed) {
        QCoreApplication::removeTranslator(installed.get());
        installed.reset();
    }
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    const QString file = qtTranslationFile(locale, folder);
    if (!file.isEmpty()) {
        auto translator = std::make_unique<QTranslator>();
        if (translator->load(file) && QCoreApplication::installTranslator(translator.get())) {
            // The static takes ownership only after a successful install; on failure the local
            // pointer destroys the translator.
            installed = std::move(translator);
        } else {
            LC_LOG_WARN("Qt's translation %s could not be loaded", qUtf8Printable(file));
        }
    } else if (locale.language() != QLocale::English) {
        LC_LOG_INFO("No Qt translation for %s in %s: Qt's own texts stay English", qUtf8Printable(locale.name()),
                    qUtf8Printable(folder));
    }
    LC_LOG_INFO("Interface language: %s", qUtf8Printable(locale.name()));
    return locale;
}

}  // namespace pn
