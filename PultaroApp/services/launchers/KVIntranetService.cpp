/*
 * Builds the base service with the intranet kind, a fixed id and a fixed image, leaving loading,
 * storage and launching to the base class.
 */
#include "PultaroApp/services/launchers/KVIntranetService.h"

namespace {

CustomizableUrlLauncherSettings intranetSettings(bool installedByDefault) {
    // With url not filled in, the base constructor's override is skipped and the user's stored
    // address stays.
    CustomizableUrlLauncherSettings settings;
    settings.id = KVIntranetServiceID;
    settings.image = ImageRef{QStringLiteral("Intranet")};
    settings.installedByDefault = installedByDefault;
    return settings;
}

}  // namespace

KVIntranetService::KVIntranetService(ServiceContext context, LaunchRequestContext& requests,
                                     KVProfileManager& profiles, bool installedByDefault, ViewMaker makeView)
    : KVCustomizableUrlLauncherService(Kind::Intranet, std::move(context), requests, profiles,
                                       intranetSettings(installedByDefault), std::move(makeView)) {}
