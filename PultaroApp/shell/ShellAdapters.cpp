/*
 * Turns profile pointers into plain names and the profile manager's alert calls into alert
 * requests. A lookup that finds no profile answers with an empty string. Warnings and ordinary
 * errors go to the shell's alerts, while the error that ends the application goes to the separate
 * fatal handler.
 */
#include "PultaroApp/shell/ShellAdapters.h"

#include "PultaroApp/shell/ShellAlerts.h"
#include "PultaroApp/shell/contracts/UserAlerts.h"

QStringList ProfileManagerChoices::profileNames() const {
    QStringList names;
    for (const auto& profile : profiles_.getProfiles()) names << profile->name();
    return names;
}

QString ProfileManagerChoices::defaultProfileName() const {
    const KVProfilev2* profile = profiles_.defaultProfile();
    return profile ? profile->name() : QString();
}

QString ProfileManagerChoices::profileNameForAPN(const QString& apn) const {
    const KVProfilev2* profile = profiles_.profileFromAPN(apn);
    return profile ? profile->name() : QString();
}

int ProfileManagerChoices::importProfileFile(const QString& path) {
    return profiles_.createNewUserDefinedProfileFromFile(path);
}

int ShellProfileManagerAlerts::runWarningAlert(const QString& messageKey, const QString& informativeKey,
                                               const QStringList& buttonKeys) {
    // The buttons keep the order of `buttonKeys`, so the returned index can be read against that
    // list.
    AlertRequest request;
    request.message = localize_(messageKey);
    request.informativeText = localize_(informativeKey);
    for (const QString& key : buttonKeys) request.buttons << localize_(key);
    return alerts_.runAlert(request).button;
}

void ShellProfileManagerAlerts::presentError(const Error& error) {
    // An Error brings its own texts, so localize_ is not applied. With no buttons given there is
    // nothing to choose, and the answer is dropped.
    AlertRequest request;
    request.style = AlertRequest::Style::Critical;
    request.title = error.localizedDescription();
    request.message = error.localizedRecoverySuggestion();
    alerts_.runAlert(request);
}

void ShellProfileManagerAlerts::presentErrorAndTerminate(const Error& error) { fatal_.presentErrorAndTerminate(error); }
