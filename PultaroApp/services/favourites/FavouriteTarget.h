#pragma once
// What a favourite may open. Favourites files and operator updates come from
// outside, and launching a favourite hands its file (or a "file:" address) to
// the desktop, which runs programs and launchers as readily as it shows
// documents. The same check runs when a favourite is imported, when an update
// brings operator favourites, and again when any favourite is opened (the
// file may have changed since).

#include <QString>

namespace pn::favouritetarget {

// Why a favourite with this file and address may not be opened; empty when
// it may. An empty file or address is allowed (a web favourite has no file).
// A file, and the path of a "file:" address, must be absolute and, with every
// link in the way followed, an existing regular file of a document type: not
// a ".desktop" launcher, not executable, not a program or script by its name
// or its content. Any other address must be one a launch request opens
// (http, https; no "javascript:", "smb:" and the like).
QString problemWithTarget(const QString& file, const QString& url);

}  // namespace pn::favouritetarget
