#include "PultaroApp/services/news/ProgramBuildDate.h"

namespace pn::news {

QDateTime programBuildDate() {
    // Set for this file alone, so that a new configure rebuilds nothing else.
    return QDateTime::fromString(QStringLiteral(PN_BUILD_DATE), Qt::ISODate);
}

}  // namespace pn::news
