/*
 * Folds accented vowels by replacing each of the table's texts in turn on a copy of the input.
 */
#include "PultaroApp/foundation/strings/Diacritics.h"

namespace pn {

QString stringWithoutSpanishDiacritics(const QString& text, const StringsTables& tables) {
    static const struct {
        const char* key;
        const char* plain;
    } kFolds[] = {
        {"diacritics.a", "a"}, {"diacritics.e", "e"}, {"diacritics.i", "i"},
        {"diacritics.o", "o"}, {"diacritics.u", "u"}, {"diacritics.u.dieresis", "u"},
    };
    QString out = text;
    for (const auto& fold : kFolds) {
        const QString accented = tables.localizedString(QString::fromLatin1(fold.key));
        // An empty entry would match between every two characters.
        if (accented.isEmpty()) continue;
        // The replacement is lower case whatever was matched: with "á" in the table, "Ávila"
        // becomes "avila".
        out.replace(accented, QString::fromLatin1(fold.plain), Qt::CaseInsensitive);
    }
    return out;
}

}  // namespace pn
