/*
 * Builds the list of import sources, which the caller then owns.
 */
#include "PultaroApp/sms/contactimport/ContactImportSources.h"

#include "PultaroApp/sms/contactimport/PNFerrowContactImporter.h"

namespace pn::sms {

std::vector<std::unique_ptr<PNContactImporterProtocol>> contactImportSources(
    bool ferrowAvailable, PNSIMContactImporter::Services sim) {
    std::vector<std::unique_ptr<PNContactImporterProtocol>> sources;
    // Must come before the next push: sim.localize is read here, and sim is moved from there.
    if (ferrowAvailable) sources.push_back(std::make_unique<PNFerrowContactImporter>(sim.localize));
    sources.push_back(std::make_unique<PNSIMContactImporter>(std::move(sim)));
    return sources;
}

}  // namespace pn::sms
