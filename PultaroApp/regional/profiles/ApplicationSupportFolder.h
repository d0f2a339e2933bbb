#pragma once

#include <QString>

namespace pn {

// The application's own data folder, "$XDG_DATA_HOME/<bundle name>" (XDG's
// default ~/.local/share when unset; the temporary folder when there is no
// home either). Not created here.
QString applicationSupportFolder();

}  // namespace pn
