/*
 * Looks up both texts once, at construction, and keeps only the results, so the function passed
 * must not be empty.
 */
#include "PultaroApp/sms/contactimport/PNFerrowContactImporter.h"

namespace pn::sms {

PNFerrowContactImporter::PNFerrowContactImporter(const std::function<QString(const QString&)>& localize)
    : sourceName_(localize(QStringLiteral("addressbook.ferrow.importer.name"))),
      sourceDescription_(localize(QStringLiteral("addressbook.ferrow.importer.description"))) {}

}  // namespace pn::sms
