#pragma once
// One language for the whole interface: the one the strings tables chose.
// Dates, month names and numbers (a default QLocale) and Qt's own texts
// (standard buttons, file dialogs) follow it, so that no window mixes two
// languages.

#include <QLocale>
#include <QString>

#include "PultaroApp/foundation/strings/StringsTables.h"

namespace pn {

// The file of Qt's own translation for the locale in `folder` ("qtbase_es.qm"),
// or empty when there is none (English needs none).
QString qtTranslationFile(const QLocale& locale, const QString& folder);

// Makes the tables' textsLocale() the default locale and installs Qt's
// translation for it into the running application when the system has one;
// without it Qt's texts stay English. Answers the locale set.
QLocale applyInterfaceLanguage(const StringsTables& tables = StringsTables::shared());

}  // namespace pn
