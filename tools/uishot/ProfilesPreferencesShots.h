#pragma once
// The Connections pane's WWAN profiles view alone: in the "latam" zone with
// log sending and a user profile selected, and in the "gb" subzone with its
// own introduction. The view's scene also serves the pane's scenes.

#include <QImage>
#include <QList>
#include <QString>
#include <memory>
#include <utility>

#include "PultaroApp/preferences/connections/profiles/KVProfilePreferencesController.h"

namespace uishot {

// The WWAN profiles view over two operator profiles and two of the user's,
// with the profile manager and the stand-ins it runs on. Whoever takes the
// view must let it go before the scene ends.
class ProfilesViewScene {
  public:
    explicit ProfilesViewScene(const KVProfilePreferencesController::Regional& regional);
    ~ProfilesViewScene();

    KVProfileManager& manager();
    std::unique_ptr<KVProfilePreferencesController> view;

  private:
    struct World;
    std::unique_ptr<World> world_;
};

// Mexico's answers, with the connection log sent to the operator.
KVProfilePreferencesController::Regional latamProfilesRegional();

QList<std::pair<QString, QImage>> renderProfilesPreferencesShots(qreal scale);

}  // namespace uishot
