// The operator's USSD answer is shown as a menu: any text must split into
// lines without fault, no line keeping a line break, the lines together
// giving the answer back, and a link only for a line that begins with its
// digits and a blank.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <cstdlib>

#include "PultaroApp/services/planmanager/PlanMenuText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString answer = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    (void)pn::planAnswerFault(answer);
    const QList<pn::PlanMenuLine> lines = pn::planMenuLines(answer);
    QStringList texts;
    for (const pn::PlanMenuLine& line : lines) {
        if (line.text.contains(u'\r') || line.text.contains(u'\n')) abort();
        if (line.link) {
            if (line.link->isEmpty() || !line.text.startsWith(*line.link)) abort();
            for (QChar c : *line.link)
                if (c < u'0' || c > u'9') abort();
            const QChar after = line.text[line.link->size()];
            if (after != u' ' && after != u'\t') abort();
        }
        texts << line.text;
    }
    QString normalized = answer;
    normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    if (texts.join(u'\n') != normalized) abort();
    return 0;
}
