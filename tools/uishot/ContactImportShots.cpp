/*
 * Takes the contact import wizard to four points and pictures each. The SIM source used here
 * starts no import of its own: it keeps the delegate it is given, and the scene then reports
 * progress and results through that delegate by hand. Each block builds a new SceneWizard, so
 * every picture starts from the sources page with the SIM already selected.
 */
#include "tools/uishot/ContactImportShots.h"

#include <QCoreApplication>
#include <memory>
#include <vector>

#include "PultaroApp/foundation/strings/LocalizedFormat.h"
#include "PultaroApp/foundation/strings/StringsTables.h"
#include "PultaroApp/sms/contactimport/PNFerrowContactImporter.h"
#include "PultaroApp/sms/contactimport/ui/PNContactImportWizard.h"
#include "tools/uishot/RenderWidget.h"
#include "tools/uishot/SceneHelpers.h"

namespace uishot {

namespace {

using namespace pn::sms;

// The SIM phonebook as the wizard shows it, its import held where the scene wants it.
class SceneSimSource final : public PNContactImporterProtocol {
  public:
    QString sourceName() const override { return localized(QStringLiteral("addressbook.sim.importer.name")); }
    QString sourceDescription() const override {
        return localized(QStringLiteral("addressbook.sim.importer.description"));
    }
    // Only remembers the delegate, so the import stays open until the scene ends it. The pointer
    // is not owned and is null until this call.
    void importWithModalDelegate(PNContactImportDelegate& delegate) override { delegate_ = &delegate; }
    PNContactImportDelegate* delegate_ = nullptr;
};

struct SceneWizard {
    SceneWizard() {
        std::vector<std::unique_ptr<PNContactImporterProtocol>> sources;
        sources.push_back(std::make_unique<PNFerrowContactImporter>(localized));
        auto made = std::make_unique<SceneSimSource>();
        // The plain pointer is taken before the ownership moves to the wizard; moving a unique_ptr
        // leaves the object where it is, so sim stays good while the wizard keeps its source.
        sim = made.get();
        sources.push_back(std::move(made));
        wizard = std::make_unique<PNContactImportWizard>(std::move(sources), localized);
        // Index 1 is the SIM source, the second one pushed above; changing that order would change
        // what is selected here.
        wizard->selectSource(1);
    }
    // On the progress page, 41 % read.
    void importing() {
        // Has to come first: it starts the import, which hands over the delegate used on the next
        // line.
        wizard->next();
        sim->delegate_->setProgressTo(41);
    }
    SceneSimSource* sim = nullptr;
    std::unique_ptr<PNContactImportWizard> wizard;
};

QString withCount(const char* key, int count) {
    return pn::fillLocalizedFormat(localized(QString::fromLatin1(key)), {QString::number(count)});
}

}  // namespace

QList<std::pair<QString, QImage>> renderContactImportShots(qreal scale) {
    QList<std::pair<QString, QImage>> shots;
    {
        SceneWizard scene;
        shots.append({QStringLiteral("sources"), render(*scene.wizard, scale)});
    }
    {
        SceneWizard scene;
        scene.importing();
        shots.append({QStringLiteral("progress"), render(*scene.wizard, scale)});
    }
    {
        SceneWizard scene;
        scene.importing();
        // The end is reported from the progress page at 41, without passing through 100; the text
        // is already filled with its count.
        scene.sim->delegate_->importEndedWithResult(kContactImportSucceeded,
                                                    withCount("import.sim.contats.ok", 223));
        shots.append({QStringLiteral("result"), render(*scene.wizard, scale)});
    }
    {
        SceneWizard scene;
        scene.importing();
        // Differs from the scene before only in the result code and the text, here with a count of
        // 92.
        scene.sim->delegate_->importEndedWithResult(kContactImportNoSource,
                                                    withCount("import.sim.contacts.error.modem.removed", 92));
        shots.append({QStringLiteral("result-removed"), render(*scene.wizard, scale)});
    }
    return shots;
}

}  // namespace uishot
