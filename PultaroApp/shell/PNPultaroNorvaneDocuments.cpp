// The delegate's documents: profile, favourite and Wi-Fi exchange files that
// the user opens with the application.

#include "PultaroApp/foundation/strings/LocalizedFormat.h"
#include "PultaroApp/services/favourites/FavouriteDocumentImport.h"
#include "PultaroApp/shell/OpenedDocument.h"
#include "PultaroApp/shell/PNPultaroNorvane.h"
#include "PultaroApp/shell/ShellAlerts.h"
#include "PultaroApp/shell/ShellNetwork.h"
#include "PultaroApp/shell/ShellProfiles.h"
#include "logcore/LCLogMacros.h"
#include "platform/notifications/NotificationCenter.h"

// Sorts an opened document by its kind and passes it to the part that can import it, or tells the
// user why it was refused. WWAN profiles and favourites are settled within the call. A Wi-Fi
// profile goes to importWifiProfile, which calls itself again through the scheduler until Wi-Fi is
// available or its retries run out, so openFile answers false before the outcome is known. True
// therefore means a WWAN profile that was imported and saved, or whatever the favourites' importer
// answers.
bool PNPultaroNorvane::openFile(const QString& path) {
    LC_LOG_INFO("##################### IMPORT");
    const OpenedDocument document = readOpenedDocument(path);
    AlertRequest refusal;
    refusal.style = AlertRequest::Style::Critical;
    refusal.buttons = {text("button.label.accept")};
    switch (document.kind) {
        case OpenedDocument::Kind::Unreadable:
            LC_LOG_ERROR("Error %s", document.problem.toUtf8().constData());
            refusal.title = text("error.open.document.title");
            refusal.message = pn::fillLocalizedFormat(text("error.open.document.unreadable"), {path, document.problem});
            services_.alerts.runAlert(refusal);
            return false;
        case OpenedDocument::Kind::NotOurs:
            LC_LOG_ERROR("Not a document of ours: %s", path.toUtf8().constData());
            refusal.title = text("error.open.document.title");
            refusal.message = pn::fillLocalizedFormat(text("error.open.document.not.ours"), {path});
            services_.alerts.runAlert(refusal);
            return false;
        case OpenedDocument::Kind::WifiConnection:
            importWifiProfile(document.wifiElementXml, kWifiImportRetries);
            return false;  // the import follows when Wi-Fi is there
        case OpenedDocument::Kind::Favourite:
            if (outlets_.favouriteManager) return outlets_.favouriteManager->importFavouriteDocument(path);
            LC_LOG_WARN("No favourites to import %s into", path.toUtf8().constData());
            refusal.title = text("error.open.document.title");
            refusal.message = pn::fillLocalizedFormat(text("error.open.document.not.ours"), {path});
            services_.alerts.runAlert(refusal);
            return false;
        case OpenedDocument::Kind::WwanConnection: {
            if (!outlets_.profiles) return false;
            const int answer = outlets_.profiles->importProfileFile(path);
            // Only -1 is explained to the user here; every other non-zero answer ends the import
            // without an alert, and neither goes on to save.
            if (answer == -1) {
                refusal.title = text("error.invalid.format.file.profile.name.title");
                refusal.message = text("error.invalid.format.file.profile.name.msg");
                services_.alerts.runAlert(refusal);
                return false;
            }
            if (answer != 0) return false;
            QString why;
            if (!outlets_.profiles->saveProfiles(&why)) {
                refusal.title = text("error.save.profiles.title");
                refusal.message = why;
                services_.alerts.runAlert(refusal);
            }
            // Posted only once saveProfiles has succeeded, so observers are not told of a profile
            // whose saving failed.
            services_.center.post(kKVProfileAddDoubleClick, platform::senderOf(this));
            return true;
        }
    }
    return false;
}

// With kWifiImportRetries = 4 and a 5 s delay, Wi-Fi is checked at 0, 5, 10, 15 and 20 s; the
// check at 20 s arrives with retryCount 0 and shows the failure instead of waiting again. The
// network outlet is read anew on each attempt, so one set in the meantime is used.
void PNPultaroNorvane::importWifiProfile(const QString& elementXml, int retryCount) {
    LC_LOG_INFO("Wifi profile import delayed until wifi available");
    ShellNetwork* network = outlets_.network;
    if (!network || !network->wifiAvailable()) {
        if (retryCount > 0) {
            LC_LOG_INFO("Waiting wifi for import .......");
            services_.scheduler.after(kWifiImportRetryDelay,
                                      [this, elementXml, retryCount] { importWifiProfile(elementXml, retryCount - 1); });
            return;
        }
        AlertRequest failed;
        failed.title = text("Failed wifi import");
        failed.message = text("error.wifi.import.unavailable");
        services_.alerts.runAlert(failed);
        return;
    }
    LC_LOG_INFO("Importing wifi profile.....");
    // A refusal at this point concerns the profile itself, not availability, so it is reported at
    // once and not retried.
    if (network->importWifiProfile(elementXml)) return;
    AlertRequest invalid;
    invalid.title = text("Unable to import profile");
    invalid.message = text("The selected file does not contain a valid profile.");
    invalid.buttons = {text("Accept")};
    services_.alerts.runAlert(invalid);
}
