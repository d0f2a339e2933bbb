/*
 * Builds the profile manager over one regional document and offers its profiles as a source.
 * load() parses the document through loadQueries(), lets the constructor load the profiles, and
 * gives up when none came out. The constructor goes from the bottom up: data manager, profile
 * manager, then the source that reads from it.
 */
#include "RegionalProfiles.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <cstdio>

#include "PultaroApp/regional/RegionalDocument.h"
#include "PultaroApp/regional/RegionalZone.h"
#include "platform/bundle/ResourcesFolder.h"

QString RegionalProfiles::defaultDocumentPath() {
    const pn::RegionalSettings settings = pn::RegionalSettings::fromBuild();
    if (const auto zone = pn::configureZoneAndSubzone(settings))
        return pn::regionalDocumentPath(settings.resourcesDirectory, *zone);
    // No installation tells the subzone (a developer's machine): the first document shipped.
    const QDir folder(QFile::decodeName(platform::resourcesFolder().c_str()) + QStringLiteral("/regional-info"));
    // Sorted by name, so the first document is the same on every run, whatever order the folder
    // lists its files in.
    const QStringList documents = folder.entryList({QStringLiteral("regional-info-*.xml")}, QDir::Files, QDir::Name);
    return documents.isEmpty() ? QString() : folder.filePath(documents.first());
}

std::unique_ptr<RegionalDocumentQueries> RegionalProfiles::loadQueries(const QString& documentPath, QString& why) {
    const pn::RegionalDocumentLoad loaded = pn::loadRegionalDocument(documentPath);
    if (loaded.status != pn::RegionalDocumentLoad::Status::Loaded) {
        why = QStringLiteral("the regional document %1 can't be used: %2").arg(documentPath, loaded.detail);
        return nullptr;
    }
    // "regional-info-<zone>-<subzone>.xml"
    static const QRegularExpression name(QStringLiteral("^regional-info-([a-z]+)-([a-z]+)\\.xml$"));
    // "regional-info-ab-cd.xml" gives "ab" and "cd". With another file name nothing matches and
    // captured() returns empty strings: the document still loads, with an empty zone and subzone.
    const QRegularExpressionMatch zone = name.match(QFileInfo(documentPath).fileName());
    return std::make_unique<RegionalDocumentQueries>(loaded.document, zone.captured(1), zone.captured(2));
}

std::unique_ptr<RegionalProfiles> RegionalProfiles::load(const QString& documentPath,
                                                         platform::NotificationCenter& center, QString& why) {
    std::unique_ptr<RegionalDocumentQueries> regional = loadQueries(documentPath, why);
    if (!regional) return nullptr;
    // The constructor is private, which std::make_unique can't reach, hence the plain new.
    std::unique_ptr<RegionalProfiles> profiles(new RegionalProfiles(std::move(regional), center));
    if (profiles->manager_->getProfiles().empty()) {
        why = QStringLiteral("the regional document %1 has no connection profile").arg(documentPath);
        return nullptr;
    }
    return profiles;
}

RegionalProfiles::RegionalProfiles(std::unique_ptr<RegionalDocumentQueries> regional,
                                   platform::NotificationCenter& center)
    : regional_(std::move(regional)) {
    coreData_ = std::make_unique<KVCoreDataManager>(center, folder_.path(),
                                                    [this](const Error& error) { presentError(error); });
    // The folder and the settings are declared before the manager in the class, so they exist by
    // now and are destroyed after it.
    manager_ = std::make_unique<KVProfileManager>(KVProfileManager::Environment{
        {*regional_, *coreData_, defaults_, center, *this, {}}, folder_.path(), folder_.filePath("none.plist")});
    manager_->loadProfiles();
    source_ = std::make_unique<KVProfileManagerProfiles>(*manager_);
}

RegionalProfiles::~RegionalProfiles() {
    // The source works on the manager, so it goes first; the queries and the data manager follow
    // only when the members are destroyed.
    source_.reset();
    manager_.reset();
}

// Errors are only printed. presentErrorAndTerminate() ends here too, so load() still decides by
// the profiles it finds.
void RegionalProfiles::presentError(const Error& error) {
    std::fprintf(stderr, "wwanctl: profiles: %s (%s %lld)\n", qUtf8Printable(error.localizedDescription()),
                 qUtf8Printable(error.domain), static_cast<long long>(error.code));
}
