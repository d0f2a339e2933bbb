/*
 * Reduces text to a form without accents or letter case, and turns typed text into a LIKE pattern
 * in that form. The text searched must be folded the same way, or "Málaga" would not be found by
 * "malaga".
 */
#include "PultaroApp/services/hotspots/HotspotSearchText.h"

namespace pn::hotspots {

QString foldForSearch(const QString& text) {
    // Decomposition splits "é" into "e" and a combining mark, which the loop can then drop.
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    QString folded;
    folded.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        const QChar::Category category = c.category();
        if (category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining ||
            category == QChar::Mark_Enclosing)
            continue;
        folded.append(c);
    }
    return folded.toCaseFolded();
}

QString likePattern(const QString& typed) {
    const QString folded = foldForSearch(typed);
    QString pattern;
    pattern.reserve(folded.size() + 4);
    for (const QChar c : folded) {
        // These characters are to match themselves, so the query must use the backslash as its
        // escape character. Typed "5%*" becomes "5\%%".
        if (c == u'%' || c == u'_' || c == u'\\') {
            pattern.append(u'\\').append(c);
        } else if (c == u'*') {
            pattern.append(u'%');
        } else if (c == u'?') {
            pattern.append(u'_');
        } else {
            pattern.append(c);
        }
    }
    return pattern;
}

}  // namespace pn::hotspots
