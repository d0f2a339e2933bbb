#pragma once
// The company intranet as a service of fixed id "intranet", for a build that
// lists it (the regional documents make the customizable one instead). It
// keeps the customizable service's settings, with three differences: its
// image is "Intranet" and it has no description; the stored profile counts
// only while its own profile is switched on; a press always opens the
// browser and carries the index of its own chosen profile only, so that
// without one the delegate asks which profile to connect with.

#include "PultaroApp/services/launchers/KVCustomizableUrlLauncherService.h"

inline const QString KVIntranetServiceID = QStringLiteral("intranet");

class KVIntranetService final : public KVCustomizableUrlLauncherService {
  public:
    KVIntranetService(ServiceContext context, LaunchRequestContext& requests, KVProfileManager& profiles,
                      bool installedByDefault, ViewMaker makeView = {});
};
