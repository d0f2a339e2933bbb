#pragma once
// The sources the import wizard offers, in its order: the operator's
// contact-backup service first where the regional information offers it,
// then the modem's SIM phonebook.

#include <memory>
#include <vector>

#include "PultaroApp/sms/contactimport/PNSIMContactImporter.h"

namespace pn::sms {

std::vector<std::unique_ptr<PNContactImporterProtocol>> contactImportSources(
    bool ferrowAvailable, PNSIMContactImporter::Services sim);

}  // namespace pn::sms
