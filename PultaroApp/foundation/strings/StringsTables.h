#pragma once
// The zone's strings tables, found in the "strings" folder of the resources:
// first in a "<language>.lproj" folder for the user's preferred languages,
// then in the folder itself, which holds the English tables (so it comes as
// soon as an English language does). Tables are read once and kept.

#include <QHash>
#include <QLocale>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "PultaroApp/foundation/strings/StringsTable.h"

namespace pn {

class StringsTables {
  public:
    // A constant, not a QString, so that it is set before any code runs:
    // texts looked up while globals are being initialised come from it too.
    static constexpr QLatin1StringView kDefaultTable{"Localizable"};

    // `languages` as QLocale::uiLanguages() gives them ("es-MX", "en").
    StringsTables(QString resourcesDirectory, QStringList languages);

    // The tables of platform::resourcesFolder() for the system's languages,
    // or for those given to preferLanguages() before.
    static StringsTables& shared();

    // The languages shared() follows instead of the system's ("es" for a
    // preview); false, changing nothing, once the shared tables exist.
    static bool preferLanguages(QStringList languages);

    // The locale of the texts the default table gives: the user's language
    // whose table was found ("es-MX" for "es.lproj"), or English (the user's
    // English, else US English) when the table is the English one. Dates and
    // numbers are written in it, so that they match the texts around them.
    QLocale textsLocale() const;

    // The file of the table `name`, if there is one.
    std::optional<QString> tablePath(const QString& name) const;

    // True when the file lies in the English localisation folder.
    static bool isEnglishLocalization(const QString& tablePath);

    // The table `name`, read on first use (problems are logged); null when there is none.
    std::shared_ptr<const StringsTable> table(const QString& name) const;

    std::optional<QString> lookup(const QString& tableName, const QString& key) const;

    // The default table's text for the key, or the key itself.
    QString localizedString(const QString& key) const;

  private:
    QString stringsDirectory_;
    QStringList languages_;
    QStringList folders_;  // searched in order; "" is the strings folder itself
    mutable QMutex mutex_;
    mutable QHash<QString, std::shared_ptr<const StringsTable>> cache_;
};

}  // namespace pn
