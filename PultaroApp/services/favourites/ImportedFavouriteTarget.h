#pragma once
// What an imported favourite may open. A favourites file comes from anyone,
// and launching a favourite hands its file (or a "file:" address) to the
// desktop, which runs programs and launchers: such a favourite is refused at
// import. Favourites the user makes in the editor are not checked.

#include <QString>

namespace pn::favouriteimport {

// Why a favourite with this file and address may not be imported; empty when
// it may. An empty file is allowed (a web favourite has none); any other must
// be an absolute path. Neither the file nor a "file:" address may name a
// ".desktop" launcher or an executable file (links followed).
QString problemWithTarget(const QString& file, const QString& url);

}  // namespace pn::favouriteimport
