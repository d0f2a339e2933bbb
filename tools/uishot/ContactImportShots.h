#pragma once
// The contact import wizard's pages: the sources (the operator's backup
// service and the SIM phonebook, the SIM chosen), the progress of a SIM
// import, its result, and the result of a modem removed halfway.

#include <QImage>
#include <QList>
#include <QString>
#include <utility>

namespace uishot {

QList<std::pair<QString, QImage>> renderContactImportShots(qreal scale);

}  // namespace uishot
