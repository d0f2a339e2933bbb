#pragma once
// Sample content of the scenes (what a modem, a network or a sender would
// give, not the application's own texts) in the interface's language, so that
// a Spanish preview shows no English.

#include <QLocale>
#include <QString>

namespace uishot {

inline QString sampleText(const char* english, const char* spanish) {
    return QString::fromUtf8(QLocale().language() == QLocale::Spanish ? spanish : english);
}

}  // namespace uishot
