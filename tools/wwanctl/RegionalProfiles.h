#pragma once
// The operator's connection profiles of the regional document, as the
// application's profile manager loads them, in the document's order (the
// first is the default), for connecting headless. Nothing of the user's is
// read or written: the profile manager works in a temporary folder with
// in-memory settings.

#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <optional>

#include "PultaroApp/connection/manager/KVWWANProfileSource.h"
#include "PultaroApp/regional/RegionalDocumentQueries.h"
#include "PultaroApp/regional/profiles/KVCoreDataManager.h"
#include "PultaroApp/regional/profiles/KVProfileManager.h"
#include "PultaroApp/regional/profiles/KVProfileManagerAlerts.h"

class RegionalProfiles final : private KVProfileManagerAlerts {
  public:
    // Loads the profiles of the document at `documentPath`; none, with the
    // reason in `why`, when the document can't be read or names no profile.
    static std::unique_ptr<RegionalProfiles> load(const QString& documentPath, platform::NotificationCenter& center,
                                                  QString& why);
    ~RegionalProfiles() override;

    KVWWANProfileSource& source() { return *source_; }
    // The installed zone's document, else the first of the resources' documents.
    static QString defaultDocumentPath();
    // The regional questions over the document at `documentPath`, its zone
    // and subzone from its file name; none, with the reason in `why`, when
    // the document can't be read.
    static std::unique_ptr<RegionalDocumentQueries> loadQueries(const QString& documentPath, QString& why);

  private:
    RegionalProfiles(std::unique_ptr<RegionalDocumentQueries> regional, platform::NotificationCenter& center);
    int runWarningAlert(const QString&, const QString&, const QStringList&) override { return 0; }
    void presentError(const Error& error) override;
    void presentErrorAndTerminate(const Error& error) override { presentError(error); }

    QTemporaryDir folder_;
    platform::Defaults defaults_ = platform::Defaults::inMemory();
    std::unique_ptr<RegionalDocumentQueries> regional_;
    std::unique_ptr<KVCoreDataManager> coreData_;
    std::unique_ptr<KVProfileManager> manager_;
    std::unique_ptr<KVProfileManagerProfiles> source_;
};
